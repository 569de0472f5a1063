#pragma once
// The match popups: the shared frame with its refusals, the pause popup, the quit confirmation, the
// last wicket (extra-wicket animation or the save-me rule), taking a popup down and the resume table that
// follows it. One popup at a time, on the match's overlay stack. Main thread only.

#include "match/popup_screen_ids.h"

class GameLayer;

class MatchPopups {
  public:
    // `match` owns this component and outlives it.
    explicit MatchPopups(GameLayer& match) : match_(match) {}

    // The work behind GameLayer's names of the same name, in its order and with its contracts.
    // The single-popup frame: refuses a second popup and (except the out popup) any during the
    // countdown; otherwise records `id`, halts play, lays the translucent popup layer on the overlay
    // stack and builds the popup of `id` on it.
    void showPopup(POPUP_SCREEN_IDS id);
    // Takes the popup down (its layer leaves the stack and is forgotten) and resumes as the popup asks.
    void hidePopup();
    // The resume step that follows every popup and the level information.
    void popupHideAnimationOver();
    // (Re)creates popupPanel, the board of the level information, on stageLayer.
    void AddPopupLayer();

  private:
    GameLayer& match_;
    void popupBack();
    void buildPausePopup();
    void buildQuitConfirm();
    void buildLastWicket();
    // Restarts play one frame later unless a popup or the scene change holds it by then.
    void doresetLater();
};
