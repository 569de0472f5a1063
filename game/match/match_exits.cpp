/*
 * Carries out the ways out of a running match: pause and resume, retry, home, the challenge menu
 * and the back key. Button handlers change the popup state on the match, and those that leave the
 * scene end in leaveMatch, which switches state once. Retry, home and the challenge menu may first
 * give way to a cross-promotion banner; a flag on the match marks the second pass after it.
 * MyBackKey deals with whatever lies on top and hands the rest to exitClicked.
 */
#include "match/match_exits.h"

#include <cstdio>

#include "engine/log.h"
#include "engine/node.h"
#include "match/game_layer.h"
#include "match/stage_tags.h"
#include "overlays/cross_promo.h"
#include "state/game_manager.h"

namespace {

// True when the two stored day numbers are equal; the banners in replay, homeClicked and
// gotoChallenge depend on it.
bool crossPromoDay() {
    GameManager* gm = GameManager::GetGM();
    return gm->getGameDataInt("cross_promo_day") == gm->getGameDataInt("installed_day");
}

}  // namespace

void MatchExits::tmkCoinsClicked(engine::Ref*) {
    GameManager::GetGM()->playSoundEffect("click.mp3");
    match_.openShop();
}

void MatchExits::goPauseButton(engine::Ref*) {
    GameManager::GetGM()->playSoundEffect("click.mp3");
    match_.showPopup(POPUP_PAUSE);
}

void MatchExits::resumeGame(engine::Ref*) {
    // Without a popup there is nothing to resume from, so a second press does not reset the
    // delivery timer again.
    if (!match_.popupLayer) return;
    match_.deliveryTimer = 0.0f;
    GameManager::GetGM()->playSoundEffect("click.mp3");
    match_.hidePopup();
}

void MatchExits::gotoExit(engine::Ref*) {
    // The quit question can be reached from the pause popup alone, and closeConfirm leads back to
    // it.
    if (match_.currentPopup != POPUP_PAUSE) return;
    match_.leavingMatch = true;
    GameManager::GetGM()->playSoundEffect("click.mp3");
    match_.hidePopup();
    match_.showPopup(POPUP_QUIT_CONFIRM);
}

void MatchExits::gotoMenu(engine::Ref*) {
    GameManager::GetGM()->playSoundEffect("click.mp3");
    leaveMatch(STATE_MAIN_MENU);
}

void MatchExits::exitYes(engine::Ref*) {
    GameManager::GetGM()->playSoundEffect("click.mp3");
    // Goes through gotoChallenge and so may show its banner first in challenge mode; the click
    // sound is played there as well.
    gotoChallenge(nullptr);
}

void MatchExits::closeConfirm(engine::Ref*) {
    if (match_.currentPopup != POPUP_QUIT_CONFIRM) return;
    match_.quitConfirmOpen = false;
    match_.deliveryTimer = 0.0f;
    GameManager::GetGM()->playSoundEffect("click.mp3");
    match_.hidePopup();
    match_.showPopup(POPUP_PAUSE);
}

void MatchExits::replay(engine::Ref*) {
    if (match_.leavingScene_) return;
    GameManager* gm = GameManager::GetGM();
    const bool challenge = gm->gameMode == MODE_CHALLENGE;
    // In free play the first retry, with retryCount 0, passes without a banner; a challenge can
    // show one from the first retry on.
    if (!match_.retryAfterPromo_ && crossPromoDay() && (challenge || match_.retryCount > 0)) {
        if (match_.showCrossPromo("cp_enable_retry",
                                  challenge ? CP_TRIGGER_RETRY_CHALLENGE : CP_TRIGGER_RETRY_ENDLESS)) {
            return;
        }
    }
    int adEvery = gm->getPlayAddCounter();
    // The value divides retryCount below, so 0 must not get through; 1 asks for an ad each time.
    if (adEvery <= 0) {
        engine::log("match", "AdsOnRetryCounter is %d; an ad is asked for on every retry", adEvery);
        adEvery = 1;
    }
    // A retry carried out after its banner closed asks for no ad: the banner took the ad's place.
    if (!match_.retryAfterPromo_ && match_.retryCount % adEvery == 0) {
        // With adEvery 3 the ad is asked for at retryCount 0, 3 and 6, because the count goes up
        // after this test.
        gm->_showFullScreenAd(1);
        ++match_.adRequests_;
    }
    // Counted before the energy check, so a retry refused for lack of energy still moves the ad
    // rhythm on.
    match_.retryCount += 1;
    char key[32];
    snprintf(key, sizeof key, "challeneg_%d", gm->currentChallenge);
    gm->setChallengePlayedCount(key, gm->getChallengePlayedCount(key) + 1);

    gm->playSoundEffect("click.mp3");
    gm->checkMyDateTime();
    const int energy = gm->getGameDataInt("GDS_TR_LIVES2V19");
    const int cost = challenge ? gm->GET_ENERGY_PER_LIFE_CH() : gm->GET_ENERGY_PER_LIFE_EL();
    // Energy equal to the cost is enough. When it falls short, the popup stays and no innings
    // starts.
    if (energy < cost) {
        match_.noEnergy();
        return;
    }
    // The new innings starts only if the spent energy was stored; otherwise the player gets an
    // alert and the popup stays up.
    if (!engine::isStored(gm->consumeTournamentEnergy(cost))) {
        gm->_showCustomAlert(GameManager::NOT_SAVED_MESSAGE);
        return;
    }
    match_.refreshLifeTimer(energy);
    match_.hidePopup();
    match_.showReadyGo();
}

void MatchExits::homeClicked(engine::Ref*) {
    if (match_.leavingScene_) return;
    GameManager* gm = GameManager::GetGM();
    // The banner on the way home belongs to free play and needs at least two retries in this
    // match.
    if (!match_.homeAfterPromo_ && gm->gameMode != MODE_CHALLENGE && crossPromoDay() &&
        match_.retryCount > 1) {
        if (match_.showCrossPromo("cp_enable_retry", CP_TRIGGER_HOME)) return;
    }
    if (!match_.homeAfterPromo_) {
        gm->_showFullScreenAd(1);
        ++match_.adRequests_;
    }
    gm->playSoundEffect("click.mp3");
    leaveMatch(STATE_MAIN_MENU);
}

void MatchExits::gotoChallenge(engine::Ref*) {
    if (match_.leavingScene_) return;
    GameManager* gm = GameManager::GetGM();
    if (!match_.ladderAfterPromo_ && gm->gameMode == MODE_CHALLENGE && crossPromoDay()) {
        if (match_.showCrossPromo("cp_enable_retry", CP_TRIGGER_TO_LADDER)) return;
    }
    gm->playSoundEffect("click.mp3");
    // Held before the popup comes down, so its resume step restarts nothing under the cross-fade.
    match_.leavingScene_ = true;
    if (match_.popupLayer) match_.hidePopup();
    leaveMatch(STATE_CHALLENGE_MENU);
}

void MatchExits::leaveMatch(STATE_IDS state) {
    // This has its own flag because gotoChallenge sets leavingScene_ before it calls here; testing
    // that one would stop the switch it asked for.
    if (switchStateCalled_) return;
    switchStateCalled_ = true;
    match_.leavingScene_ = true;
    match_.playHalted = true;
    GameManager::GetGM()->switchState(state);
}

void MatchExits::settingClick(engine::Ref*) {
    // Opening the settings plays the click.
    match_.openSettings();
}

void MatchExits::exitClicked(engine::Ref*) {
    if (match_.leavingScene_) return;
    GameManager* gm = GameManager::GetGM();
    const bool challenge = gm->gameMode == MODE_CHALLENGE;
    // Before the innings, the back key leaves during the help (step 1), plays on from the power-up
    // board (step 3) and otherwise closes the level information.
    if (match_.preInningsPhase && !match_.popupLayer) {
        if (match_.preInningsStep == 1) {
            leaveMatch(challenge ? STATE_CHALLENGE_MENU : STATE_MAIN_MENU);
        } else if (match_.preInningsStep == 3) {
            match_.closeClicked(nullptr);
        } else {
            match_.removeLevelInfo();
        }
        return;
    }
    const bool endScreen = match_.currentPopup == POPUP_CHALLENGE_WON ||
                           match_.currentPopup == POPUP_CHALLENGE_LOST ||
                           match_.currentPopup == POPUP_INNINGS_OVER;
    if (endScreen) {
        const bool celebrating = match_.currentPopup == POPUP_CHALLENGE_WON && match_.stageLayer &&
                                 match_.stageLayer->getChildByTag(GameLayer::CELEBRATION_TAG);
        if (!challenge) {
            gotoMenu(nullptr);
        } else if (!celebrating) {
            // While the celebration is still on the stage in a won challenge, the key is used up
            // without effect.
            gotoChallenge(nullptr);
        }
        return;
    }
    // The extra-wicket animation ends by itself.
    if (match_.currentPopup == POPUP_OUT && match_.extraLifeAnimating) return;
    // A halted match is resumed, unless the quit question is open, which steps back to the pause
    // popup first.
    if (match_.playHalted) {
        if (match_.quitConfirmOpen) {
            closeConfirm(nullptr);
        } else {
            resumeGame(nullptr);
        }
    } else if (match_.popupLayer) {
        match_.hidePopup();
    } else {
        match_.showPopup(POPUP_PAUSE);
    }
}

void MatchExits::MyBackKey() {
    if (match_.leavingScene_) return;
    GameManager* gm = GameManager::GetGM();
    if (gm->getGameDataBOOL("isBee7WallVisible")) {
        gm->_closeBee7Wall();
        return;
    }
    // The key is ignored during the countdown; the scheduled showGo is tested too, so the wait for
    // GO is covered even when neither sign is on the stage.
    if (match_.stageLayer &&
        (match_.stageLayer->getChildByTag(stage_tags::READY) ||
         match_.stageLayer->getChildByTag(stage_tags::GO) || match_.isScheduled("showGo"))) {
        return;
    }
    // The top-most overlay first: shop, energy, settings, help, the power-up board, the popups.
    if (match_.overlays().handleBackKey()) return;
    exitClicked(nullptr);
}

void MatchExits::RemovePowerText(float) {
    if (!match_.stageLayer) return;
    for (int tag : {stage_tags::POWER_TEXT_FIRST, stage_tags::POWER_TEXT_SECOND}) {
        // Either text may already be gone, so each tag is looked up before it is removed.
        if (match_.stageLayer->getChildByTag(tag)) match_.stageLayer->removeChildByTag(tag);
    }
}
