#pragma once
// The innings start: the in-game help of the very first match, the power-up board of free play with
// its purchases, and the level information of a challenge; closing the last of them starts the countdown
// and the innings. Main thread only.

#include <vector>

#include "engine/types.h"
#include "overlays/power_up_button.h"

namespace engine {
class Menu;
class MenuItem;
class Ref;
}  // namespace engine

class GameLayer;

class InningsStart {
  public:
    // `match` owns this component and outlives it.
    explicit InningsStart(GameLayer& match) : match_(match) {}

    // The work behind GameLayer's names of the same name, in its order and with its contracts.
    // The first screen of a new match: the in-game help on the very first match, else the power-up
    // board in free play or the level information in a challenge.
    void showInningsStart();
    // Each of the three screens by itself: the help (preInningsStep 1), the power-up board (3), the
    // level information (2).
    void showIngameHelp();
    void showAnimationPowerups();
    void showLevelInfo();
    // Closes the level information and starts the countdown and the innings; once, however often asked.
    void removeLevelInfo();
    // The power-up board's play and close buttons (also its back key and a tap on the board).
    void playClicked(engine::Ref* sender);
    void closeClicked(engine::Ref* sender);
    // Purchases from the power-up board and the pause popup; `sender` is the pressed button.
    void extraLifeClicked(engine::Ref* sender);
    void scoreMultClicked(engine::Ref* sender);
    void easyBallsClicked(engine::Ref* sender);
    void allFoursClicked(engine::Ref* sender);
    void allSixesClicked(engine::Ref* sender);
    // The five power-up buttons at the given points (null point: not shown), in menu order extra
    // wicket, easy balls, score doubler, all fours, all sixes.
    std::vector<engine::MenuItem*> powerUpButtons(const engine::Vec2* points[5]);

  private:
    GameLayer& match_;
    PowerUpPurchaseHooks purchaseHooks();
    // The level information is up; removeLevelInfo acts once while it is.
    bool levelInfoOpen_ = false;
};
