#pragma once
// The settings overlay (music and big-head switches, the way to help) and the help overlay that pages
// through nine pictures of the power-ups. One per scene; what differs between the main menu and the
// match comes in its hooks. Main thread only.

#include <cstdint>
#include <functional>

namespace engine {
class Menu;
class MenuItemSprite;
class Node;
class ScrollView;
}  // namespace engine

class OverlayStack;

// What the scene hands the settings overlay. The defaults are the main menu's.
struct SettingsOverlayHooks {
    OverlayStack* stack = nullptr;
    std::function<void()> prepare;     // once settings are open (hide the bubble, disable the buttons)
    std::function<void()> undo;        // on closing settings
    std::function<void()> startMusic;  // how the music starts again when switched on
    std::function<void()> helpOpened;  // once help is up (its nodes readable through the getters)
    std::function<void()> helpClosed;  // once help is down
    int settingsZ = 200;
    int helpZ = 300;
    uint8_t musicOpacity = 255;
    float musicScale = 1.3f;
    bool helpPressedSmall = false;  // help button's pressed look at 0.9 (the match) or 1.05
    const char* musicEvent = "MAIN MENU";
    const char* musicParam = "Music_pressed";
    const char* bigHeadParam = "Big_Head_Toggle";
    bool helpHidesSettings = false;  // the match hides settings under help; the menu disables its menu
};

class SettingsOverlay {
  public:
    static constexpr const char* NAME = "settings";
    static constexpr const char* HELP_NAME = "help";
    static constexpr int TAG_LEFT_ARROW = 400;
    static constexpr int TAG_RIGHT_ARROW = 500;
    static constexpr int TAG_PAGES = 50000;
    static constexpr int PAGE_COUNT = 9;
    static constexpr float PAGE_WIDTH = 420.0f;

    explicit SettingsOverlay(SettingsOverlayHooks hooks) : hooks_(std::move(hooks)) {}

    // settingClick / settingBackClicked. False when already open / not open.
    bool open();
    bool close();
    bool isOpen() const;
    // Sound_on_off_fun (Sound_on_off_funMenu in the main menu) and bigHeadClicked: flip and store.
    void toggleMusic();
    void toggleBigHead();

    // helpClicked / helpBackClicked (closing forgets the help layer, its scroller and its menu).
    bool openHelp();
    bool closeHelp();
    bool isHelpOpen() const;
    // helpLeftClicked / helpRightClicked: one page back / on, ignored while a page move runs.
    void previousPage();
    void nextPage();
    // The arrow refresh of the scene's per-frame step: each arrow shows only where there is a page to go.
    void tick();

    // Nodes for the scene and tests (non-owning; null while closed).
    engine::Node* getLayer() const;
    engine::Node* getHelpLayer() const;
    engine::ScrollView* getHelpScroll() const { return isHelpOpen() ? helpScroll_ : nullptr; }
    engine::Menu* getHelpMenu() const { return isHelpOpen() ? helpMenu_ : nullptr; }
    engine::MenuItemSprite* getMusicItem() const { return isOpen() ? musicItem_ : nullptr; }
    engine::MenuItemSprite* getBigHeadItem() const { return isOpen() ? bigHeadItem_ : nullptr; }
    bool isPageMoving() const { return helpScrolling_; }

  private:
    void movePages(float offset);
    void forgetHelp();

    SettingsOverlayHooks hooks_;
    engine::Menu* settingsMenu_ = nullptr;
    engine::MenuItemSprite* musicItem_ = nullptr;
    engine::MenuItemSprite* bigHeadItem_ = nullptr;
    engine::Node* helpLayer_ = nullptr;
    engine::ScrollView* helpScroll_ = nullptr;
    engine::Menu* helpMenu_ = nullptr;
    bool helpScrolling_ = false;
};
