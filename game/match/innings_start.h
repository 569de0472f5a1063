#pragma once
// The innings start: the in-game help of the very first match, the power-up board of free play with
// its purchases, and the level information of a challenge; closing the last of them starts the countdown
// and the innings. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "engine/types.h"
#include "overlays/power_up_button.h"

namespace engine {
class Menu;
class MenuItem;
class MenuItemSprite;
class Node;
class Ref;
class Sprite;
}  // namespace engine

class GameLayer;
class MyBall;

class InningsStart {
  public:
    // `match` owns this component and outlives it.
    explicit InningsStart(GameLayer& match) : match_(match) {}

    // The first screen of a new match: the in-game help on the very first match, else the power-up
    // board in free play or the level information in a challenge.
    void showInningsStart();
    void showIngameHelp();
    void showAnimationPowerups();
    // The power-up board's play and close buttons (also its back key and a tap on the board).
    void playClicked(engine::Ref* sender);
    void closeClicked(engine::Ref* sender);
    void showLevelInfo();
    // Closes the level information and starts the countdown and the innings; once, however often asked.
    void removeLevelInfo();
    // The five power-up buttons at the given points (null point: not shown), in menu order extra
    // wicket, easy balls, score doubler, all fours, all sixes.
    std::vector<engine::MenuItem*> powerUpButtons(const engine::Vec2* points[5]);
    // Purchases from the power-up board and the pause popup; `sender` is the pressed button.
    void extraLifeClicked(engine::Ref* sender);
    void scoreMultClicked(engine::Ref* sender);
    void easyBallsClicked(engine::Ref* sender);
    void allFoursClicked(engine::Ref* sender);
    void allSixesClicked(engine::Ref* sender);

  private:
    GameLayer& match_;
    PowerUpPurchaseHooks purchaseHooks();
    bool levelInfoOpen_ = false;
};
