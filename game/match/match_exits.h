#pragma once
// Pause, exit, the back key and the ways out of the match: the HUD's pause and coins buttons, the pause
// popup's and the quit confirmation's buttons, retry, home and to the ladder from the end screens, and
// the one scene switch a match makes. Main thread only.

#include "state/game_manager.h"

namespace engine {
class Ref;
}  // namespace engine

class GameLayer;

class MatchExits {
  public:
    // `match` owns this component and outlives it.
    explicit MatchExits(GameLayer& match) : match_(match) {}

    // The work behind GameLayer's names of the same name, in its order and with its contracts.
    // The HUD's buttons: the coin shop; the pause popup.
    void tmkCoinsClicked(engine::Ref* sender);
    void goPauseButton(engine::Ref* sender);
    // The pause popup: play on (the next ball after the countdown), home (sets leavingMatch and asks
    // the quit confirmation), settings.
    void resumeGame(engine::Ref* sender);
    void gotoExit(engine::Ref* sender);
    void settingClick(engine::Ref* sender);
    // The quit confirmation: yes leaves for the menu (free play) or the ladder (exitYes, a challenge);
    // no goes back to the pause popup.
    void gotoMenu(engine::Ref* sender);
    void exitYes(engine::Ref* sender);
    void closeConfirm(engine::Ref* sender);
    // End screens: retry (the cross promotion, the ad counter, the energy rule, the countdown), home
    // and to the ladder; each may stand back for a cross-promotion banner first.
    void replay(engine::Ref* sender);
    void homeClicked(engine::Ref* sender);
    void gotoChallenge(engine::Ref* sender);
    // The back key's last resort (what the screen on top asks for), and the back key itself: the offer
    // wall, the countdown, the overlay stack, then exitClicked.
    void exitClicked(engine::Ref* sender);
    void MyBackKey();
    // Removes the power texts (stage tags 13719, 13720) when present. Nothing in the match shows them
    // today; the fixed name stays, doing just that.
    void RemovePowerText(float dt);
    // Switches to `state` once; later requests and the frame step wait for the cross-fade.
    void leaveMatch(STATE_IDS state);

  private:
    GameLayer& match_;
    // switchState was called: once per scene (the third of the leaving flags, see GameLayer).
    bool switchStateCalled_ = false;
};
