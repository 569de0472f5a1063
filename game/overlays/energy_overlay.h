#pragma once
// The energy overlay: the energy, the countdown to the next free refill, a full refill for coins and,
// when rewarded video is on, a partial refill for a video. One per scene; what differs between the main
// menu, the ladder and the match comes in its hooks. Main thread only.

#include <functional>

namespace engine {
class Label;
class Node;
}  // namespace engine

class OverlayStack;

// What the scene hands the energy overlay.
struct EnergyOverlayHooks {
    OverlayStack* stack = nullptr;    // the scene's overlay stack (the panel's host is the stack's)
    std::function<void()> prepare;    // disables or hides what lies beneath, once the panel is open
    std::function<void()> afterOpen;  // after building (the ladder and the match show the bubble)
    std::function<void()> close;      // the scene's close: resumeGame, closeClicked, closeYesNoEnergy
    std::function<void()> refresh;    // the scene's refreshLifeTimer (coins and energy texts)
    std::function<void()> openShop;   // the scene's openShop, when coins are short for a refill
    float iconStartY = 0.45f;         // energy icon's start height, a fraction of the screen height
    float timerPatchY = 0.48f;        // the timer patch's target height, likewise
    bool logUsedCoins = true;         // analytics "ENERGY REFILL MENU" / "Used_Coins" on a coin refill
    bool logShowInap = false;         // the log line "show inap" when coins are short
};

class EnergyOverlay {
  public:
    static constexpr const char* NAME = "energy";
    static constexpr int TAG_PANEL = 4000;
    static constexpr int TAG_ICON = 2000;
    static constexpr int TAG_COUNTDOWN = 3214;
    static constexpr const char* TIMER_KEY = "timer";

    explicit EnergyOverlay(EnergyOverlayHooks hooks) : hooks_(std::move(hooks)) {}

    // noEnergy: runs the preparation and opens the overlay with its countdown running every frame.
    // False, and nothing happens, when it is open already.
    bool open();
    // Takes the panel down (its countdown stops with it). The scene's close calls this and then undoes
    // its preparation. False when the overlay was not open.
    bool close();
    bool isOpen() const;

    // The countdown, every frame while the overlay is up: a free refill that falls due (the energy rule
    // of GameManager::checkMyDateTime) refreshes the texts and closes the overlay by itself.
    void timer(float dt);
    // Full refill for coins. Refused with a message and no charge when energy is full already; the shop
    // opens over the overlay when coins are short.
    void onCoinClicked();
    // Asks for a rewarded video when one is available.
    void playVideoCalled();
    // The reward of one watched video: the video refill, the texts, and the scene's close when the overlay
    // is up. The scene calls it from its "onVideoPlayed" handler only while it is the running scene.
    void grantVideoRefill();

    // The panel (tag 4000), the countdown text and the overlay's energy text, or null while closed.
    engine::Node* getPanel() const;
    engine::Label* getCountdownText() const;
    engine::Label* getEnergyText() const;

  private:
    EnergyOverlayHooks hooks_;
};
