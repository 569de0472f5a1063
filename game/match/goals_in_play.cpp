/*
 * Gathers the scene's target fields into a ChallengeGoal, passes them with the innings record to
 * the InningsGoals rules and acts on the answer. The scene is held by reference, so targets and
 * innings are read afresh at each call. Verdicts become popups and sounds, and earned slots become
 * achievement unlocks.
 */
#include "match/goals_in_play.h"

#include "match/game_layer.h"
#include "match/innings_goals.h"
#include "state/game_manager.h"

ChallengeGoal GoalsInPlay::currentGoals() const {
    ChallengeGoal goals;
    goals.targetRuns = match_.targetRuns;
    goals.ballLimit = match_.ballLimit;
    goals.targetSixes = match_.targetSixes;
    goals.targetFours = match_.targetFours;
    goals.targetScore = match_.targetScore;
    return goals;
}

bool GoalsInPlay::CheckLevelClear() const {
    GameManager* gm = GameManager::GetGM();
    if (gm->gameMode != MODE_CHALLENGE) return false;
    return InningsGoals::levelCleared(match_.innings, currentGoals(), gm->currentChallenge);
}

// Does not check the game mode itself, unlike CheckLevelClear, so call it only in challenge mode.
bool GoalsInPlay::runGoalTest() {
    GameManager* gm = GameManager::GetGM();
    const GoalVerdict verdict = InningsGoals::judge(match_.innings, currentGoals(), gm->currentChallenge);
    if (verdict == GoalVerdict::PLAY_ON) return false;
    // The listener must see the innings before the reset below can empty it.
    if (match_.onGoalDecided) match_.onGoalDecided(verdict, match_.innings);
    const bool won = verdict != GoalVerdict::LOST;
    match_.showPopup(won ? POPUP_CHALLENGE_WON : POPUP_CHALLENGE_LOST);
    gm->playSoundEffect(won ? "ztc_sfx_crowdcheerloud.ogg" : "ztc_sfx_crowdoh.ogg");
    // A plain success keeps the innings for the success screen, which starts the next one.
    if (verdict != GoalVerdict::WON) match_.resetCurrentInningsData();
    return true;
}

void GoalsInPlay::CheckAchievements() const {
    static constexpr const AchievementInfo* IN_MATCH[] = {&ACH_VARIATION, &ACH_KICK_START, &ACH_SAFE_PLAY,
                                                          &ACH_FULL_MONTY, &ACH_THE_STRIKER};
    GameManager* gm = GameManager::GetGM();
    for (int slot : InningsGoals::earnedAchievements(match_.innings)) {
        for (const AchievementInfo* achievement : IN_MATCH) {
            // The rules return bare slot numbers, matched here to achievements by statusIndex.
            if (achievement->statusIndex == slot) gm->unlockAchievementOnce(*achievement);
        }
    }
}
