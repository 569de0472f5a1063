#pragma once
// Pause, exit, the back key and the ways out of the match: the HUD's pause and coins buttons, the pause
// popup's and the quit confirmation's buttons, retry, home and to the ladder from the end screens, and
// the one scene switch a match makes. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "engine/types.h"
#include "state/game_manager.h"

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

class MatchExits {
  public:
    // `match` owns this component and outlives it.
    explicit MatchExits(GameLayer& match) : match_(match) {}

    // ---- Pause, exit, back key and navigation (game_layer_flow.cpp) ----
    void tmkCoinsClicked(engine::Ref* sender);
    void goPauseButton(engine::Ref* sender);
    void resumeGame(engine::Ref* sender);
    void gotoExit(engine::Ref* sender);
    void gotoMenu(engine::Ref* sender);
    void exitYes(engine::Ref* sender);
    void closeConfirm(engine::Ref* sender);
    // End screens: retry (the cross promotion, the ad counter, the energy rule, the countdown).
    void replay(engine::Ref* sender);
    void homeClicked(engine::Ref* sender);
    void gotoChallenge(engine::Ref* sender);
    // Switches to `state` once; later requests and the frame step wait for the cross-fade.
    void leaveMatch(STATE_IDS state);
    void settingClick(engine::Ref* sender);
    // The back key's last resort, and the back key itself.
    void exitClicked(engine::Ref* sender);
    void MyBackKey();
    void RemovePowerText(float dt);

  private:
    GameLayer& match_;
    // switchState was called: once per scene (the third of the leaving flags, see GameLayer).
    bool switchStateCalled_ = false;
};
