// Pause, exit, the back key and the ways out of the match: the HUD's pause and coins buttons, the
// pause popup and quit confirmation buttons, retry, home and to the ladder from the end screens.

#include <cstdio>

#include "engine/log.h"
#include "engine/node.h"
#include "match/game_layer.h"
#include "overlays/cross_promo.h"
#include "state/game_manager.h"

namespace {

bool crossPromoDay() {
    GameManager* gm = GameManager::GetGM();
    return gm->getGameDataInt("cross_promo_day") == gm->getGameDataInt("installed_day");
}

}  // namespace

void GameLayer::tmkCoinsClicked(engine::Ref*) {
    GameManager::GetGM()->playSoundEffect("click.mp3");
    openShop();
}

void GameLayer::goPauseButton(engine::Ref*) {
    GameManager::GetGM()->playSoundEffect("click.mp3");
    showPopup(POPUP_PAUSE);
}

void GameLayer::resumeGame(engine::Ref*) {
    if (!popupLayer) return;
    // The wait for the next ball starts over, so none arrives the moment play resumes.
    deliveryTimer = 0.0f;
    GameManager::GetGM()->playSoundEffect("click.mp3");
    hidePopup();
}

void GameLayer::gotoExit(engine::Ref*) {
    // Works from the pause popup alone, which it swaps for the confirmation. closeConfirm makes
    // the same swap the other way round.
    if (currentPopup != POPUP_PAUSE) return;
    leavingMatch = true;
    GameManager::GetGM()->playSoundEffect("click.mp3");
    hidePopup();
    showPopup(POPUP_QUIT_CONFIRM);
}

void GameLayer::gotoMenu(engine::Ref*) {
    GameManager::GetGM()->playSoundEffect("click.mp3");
    leaveMatch(STATE_MAIN_MENU);
}

void GameLayer::exitYes(engine::Ref*) {
    GameManager::GetGM()->playSoundEffect("click.mp3");
    gotoChallenge(nullptr);
}

void GameLayer::closeConfirm(engine::Ref*) {
    if (currentPopup != POPUP_QUIT_CONFIRM) return;
    quitConfirmOpen = false;
    deliveryTimer = 0.0f;
    GameManager::GetGM()->playSoundEffect("click.mp3");
    hidePopup();
    showPopup(POPUP_PAUSE);
}

void GameLayer::replay(engine::Ref*) {
    if (leavingScene_) return;
    GameManager* gm = GameManager::GetGM();
    const bool challenge = gm->gameMode == MODE_CHALLENGE;
    // The flag marks a retry carried out after a banner, which must not raise another. In endless
    // mode the first retry is spared, as retryCount is still 0.
    if (!retryAfterPromo_ && crossPromoDay() && (challenge || retryCount > 0)) {
        if (showCrossPromo("cp_enable_retry",
                           challenge ? CP_TRIGGER_RETRY_CHALLENGE : CP_TRIGGER_RETRY_ENDLESS)) {
            // Nothing has been counted or paid yet, so the retry can run from the top once the
            // banner closes.
            return;
        }
    }
    int adEvery = gm->getPlayAddCounter();
    if (adEvery <= 0) {
        engine::log("match", "AdsOnRetryCounter is %d; an ad is asked for on every retry", adEvery);
        // Besides asking for an ad each time, this keeps the remainder below from dividing by
        // zero.
        adEvery = 1;
    }
    // A retry carried out after its banner closed asks for no ad: the banner took the ad's place.
    if (!retryAfterPromo_ && retryCount % adEvery == 0) {
        gm->_showFullScreenAd(1);
        ++adRequests_;
    }
    // Both counts go up before the energy test, so they include retries that end in noEnergy.
    retryCount += 1;
    char key[32];
    // The key's spelling is part of the stored data, for example "challeneg_7" for challenge 7.
    // Changing it would lose the counts already kept.
    snprintf(key, sizeof key, "challeneg_%d", gm->currentChallenge);
    gm->setChallengePlayedCount(key, gm->getChallengePlayedCount(key) + 1);

    gm->playSoundEffect("click.mp3");
    gm->checkMyDateTime();
    const int energy = gm->getGameDataInt("GDS_TR_LIVES2V19");
    const int cost = challenge ? gm->GET_ENERGY_PER_LIFE_CH() : gm->GET_ENERGY_PER_LIFE_EL();
    // Energy equal to the cost is enough.
    if (energy < cost) {
        noEnergy();
        return;
    }
    // The innings restarts only when the payment was stored; otherwise the player gets the message
    // and the end screen stays up.
    if (!engine::isStored(gm->consumeTournamentEnergy(cost))) {
        gm->_showCustomAlert(GameManager::NOT_SAVED_MESSAGE);
        return;
    }
    // Passes the amount read before the cost was taken off.
    refreshLifeTimer(energy);
    hidePopup();
    showReadyGo();
}

void GameLayer::homeClicked(engine::Ref*) {
    if (leavingScene_) return;
    GameManager* gm = GameManager::GetGM();
    // The banner needs an endless match with at least two retries. When this runs again after the
    // banner, the flag skips both the banner and the ad.
    if (!homeAfterPromo_ && gm->gameMode != MODE_CHALLENGE && crossPromoDay() && retryCount > 1) {
        if (showCrossPromo("cp_enable_retry", CP_TRIGGER_HOME)) return;
    }
    if (!homeAfterPromo_) {
        gm->_showFullScreenAd(1);
        ++adRequests_;
    }
    gm->playSoundEffect("click.mp3");
    leaveMatch(STATE_MAIN_MENU);
}

void GameLayer::gotoChallenge(engine::Ref*) {
    if (leavingScene_) return;
    GameManager* gm = GameManager::GetGM();
    if (!ladderAfterPromo_ && gm->gameMode == MODE_CHALLENGE && crossPromoDay()) {
        if (showCrossPromo("cp_enable_retry", CP_TRIGGER_TO_LADDER)) return;
    }
    gm->playSoundEffect("click.mp3");
    // Held before the popup comes down, so its resume step restarts nothing under the cross-fade.
    leavingScene_ = true;
    if (popupLayer) hidePopup();
    leaveMatch(STATE_CHALLENGE_MENU);
}

void GameLayer::leaveMatch(STATE_IDS state) {
    // The first request wins, and later ones cannot start a second scene switch. leavingScene_
    // could not serve as this guard, because gotoChallenge sets it before calling here.
    if (sceneSwitchAsked_) return;
    sceneSwitchAsked_ = true;
    leavingScene_ = true;
    // Stops tick, so no ball moves or scores during the change of scene.
    playHalted = true;
    GameManager::GetGM()->switchState(state);
}

void GameLayer::settingClick(engine::Ref*) {
    // Opening the settings plays the click.
    openSettings();
}

void GameLayer::exitClicked(engine::Ref*) {
    if (leavingScene_) return;
    GameManager* gm = GameManager::GetGM();
    const bool challenge = gm->gameMode == MODE_CHALLENGE;
    if (preInningsPhase && !popupLayer) {
        // Before the innings, back leaves the match at step 1, closes the panel at step 3 and
        // takes down the level info at any other step.
        if (preInningsStep == 1) {
            leaveMatch(challenge ? STATE_CHALLENGE_MENU : STATE_MAIN_MENU);
        } else if (preInningsStep == 3) {
            closeClicked(nullptr);
        } else {
            removeLevelInfo();
        }
        return;
    }
    const bool endScreen = currentPopup == POPUP_CHALLENGE_WON || currentPopup == POPUP_CHALLENGE_LOST ||
                           currentPopup == POPUP_INNINGS_OVER;
    if (endScreen) {
        // Back is ignored on the success screen while the celebration node is on the stage. An
        // endless innings goes straight to the menu, without the banner or ad of homeClicked.
        const bool celebrating =
            currentPopup == POPUP_CHALLENGE_WON && stageLayer && stageLayer->getChildByTag(CELEBRATION_TAG);
        if (!challenge) {
            gotoMenu(nullptr);
        } else if (!celebrating) {
            gotoChallenge(nullptr);
        }
        return;
    }
    // The extra-wicket animation ends by itself.
    if (currentPopup == POPUP_OUT && extraLifeAnimating) return;
    // Checked before popupLayer, so a popup that halts play is closed through resumeGame, which
    // also resets the delivery timer. From the quit confirmation, back returns to the pause popup
    // and not to play.
    if (playHalted) {
        if (quitConfirmOpen) {
            closeConfirm(nullptr);
        } else {
            resumeGame(nullptr);
        }
    } else if (popupLayer) {
        hidePopup();
    } else {
        showPopup(POPUP_PAUSE);
    }
}

void GameLayer::MyBackKey() {
    if (leavingScene_) return;
    GameManager* gm = GameManager::GetGM();
    if (gm->getGameDataBOOL("isBee7WallVisible")) {
        gm->_closeBee7Wall();
        return;
    }
    // The key is swallowed while either tagged node is on the stage or showGo is still scheduled,
    // so no popup can open in that time.
    if (stageLayer &&
        (stageLayer->getChildByTag(2115) || stageLayer->getChildByTag(2116) || isScheduled("showGo"))) {
        return;
    }
    // The top-most overlay first: shop, energy, settings, help, the power-up board, the popups.
    if (overlays().handleBackKey()) return;
    exitClicked(nullptr);
}

void GameLayer::RemovePowerText(float) {
    if (!stageLayer) return;
    for (int tag : {13719, 13720}) {
        if (stageLayer->getChildByTag(tag)) stageLayer->removeChildByTag(tag);
    }
}
