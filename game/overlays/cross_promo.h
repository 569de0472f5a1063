#pragma once
// The cross-promotion banner: at a few moments of navigation a full-screen banner for another game of
// the publisher may stand in front of the action the player asked for. Its store link leaves the action
// undone; get-later or the back key close it and carry the action out. One per scene. Main thread only.

#include <cstdint>
#include <functional>

namespace engine {
class Node;
}  // namespace engine

class OverlayStack;

// The triggers; each one's number is the banner's tag in its scene.
enum CP_TRIGGERS : int {
    CP_TRIGGER_LADDER_PLAY = 0,
    CP_TRIGGER_TO_LADDER = 1,
    CP_TRIGGER_RETRY_CHALLENGE = 2,
    CP_TRIGGER_RETRY_ENDLESS = 3,
    CP_TRIGGER_HOME = 4,
    CP_TRIGGER_MENU_START = 5,
};

// What the scene hands the banner.
struct CrossPromoHooks {
    OverlayStack* stack = nullptr;  // the scene's overlay stack; the banner joins its host
    std::function<void(CP_TRIGGERS trigger)> carryOut;  // the interrupted action, after a close
    std::function<void()> onClosed;  // after the banner went, whichever way (before carryOut)
};

class CrossPromo {
  public:
    static constexpr const char* NAME = "crossPromo";
    static constexpr int Z_ORDER = 99999999;
    // The dim laid over the scene beneath the banner (0 to 255).
    static constexpr uint8_t DIM_OPACITY = 150;

    explicit CrossPromo(CrossPromoHooks hooks) : hooks_(std::move(hooks)) {}

    // showCrossPromo: shows the banner of the next promoted game that is not installed, tagged `trigger`,
    // when the switch "enableCrossPromoGames" and the bool key `key` are on and the last banner was not
    // left through its store link (that one trigger is let through). True when a banner is shown: the
    // caller then leaves its action to the banner. A banner already up is not shown again (false).
    bool show(const char* key, CP_TRIGGERS trigger);
    // onCPBackPressed: closes a banner that is up and carries its action out; true when there was one.
    // A banner can always be closed, whatever the switch says by now.
    bool onBackPressed();
    // Main_Cric_Menu::startCrossPromo: trigger 5, tried once per run of the app.
    void startAtMenu();

    // The three buttons of the banner (getLaterClicked is the "get later" button, not a getter: name
    // fixed by the Java side / stored files).
    void bannerClicked();
    void playNowClicked();
    void getLaterClicked();

    // The banner node (tagged by its trigger), or null.
    engine::Node* getBanner() const;

  private:
    // Leaves through the store link: the action stays undone.
    void leaveForStore(const char* action);

    CrossPromoHooks hooks_;
    // The promoted game on the banner: its events name it, while cpIndex already names the next.
    int shownGame_ = 0;
};
