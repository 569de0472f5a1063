// Innings goals: the challenge goal test of each frame step and the achievements earned in the match.

#include "match/game_layer.h"
#include "match/innings_goals.h"
#include "state/game_manager.h"

// Built anew from the members on each call, so the goal test and CheckLevelClear judge by the same
// current limits.
ChallengeGoal GameLayer::currentGoals() const {
    ChallengeGoal goals;
    goals.targetRuns = targetRuns;
    goals.ballLimit = ballLimit;
    goals.targetSixes = targetSixes;
    goals.targetFours = targetFours;
    goals.targetScore = targetScore;
    return goals;
}

// Answers without side effects; runGoalTest is the one that acts on a verdict. Endless innings are
// never cleared.
bool GameLayer::CheckLevelClear() const {
    GameManager* gm = GameManager::GetGM();
    if (gm->gameMode != MODE_CHALLENGE) return false;
    return InningsGoals::levelCleared(innings, currentGoals(), gm->currentChallenge);
}

// Called by the frame step in challenge mode before the delivery clock. A true result ends that
// frame's work, so no ball is bowled after the decision.
bool GameLayer::runGoalTest() {
    GameManager* gm = GameManager::GetGM();
    const GoalVerdict verdict = InningsGoals::judge(innings, currentGoals(), gm->currentChallenge);
    if (verdict == GoalVerdict::PLAY_ON) return false;
    // The listener is told first, while the innings still holds the figures that decided it.
    if (onGoalDecided) onGoalDecided(verdict, innings);
    // More than one verdict counts as a win, so the test is for not having lost.
    const bool won = verdict != GoalVerdict::LOST;
    showPopup(won ? POPUP_CHALLENGE_WON : POPUP_CHALLENGE_LOST);
    gm->playSoundEffect(won ? "ztc_sfx_crowdcheerloud.ogg" : "ztc_sfx_crowdoh.ogg");
    // A plain success keeps the innings for the success screen, which starts the next one.
    if (verdict != GoalVerdict::WON) resetCurrentInningsData();
    return true;
}

void GameLayer::CheckAchievements() const {
    static constexpr const AchievementInfo* IN_MATCH[] = {&ACH_VARIATION, &ACH_KICK_START, &ACH_SAFE_PLAY,
                                                          &ACH_FULL_MONTY, &ACH_THE_STRIKER};
    GameManager* gm = GameManager::GetGM();
    for (int slot : InningsGoals::earnedAchievements(innings)) {
        for (const AchievementInfo* achievement : IN_MATCH) {
            // An earned slot with no entry in the table is passed over.
            if (achievement->statusIndex == slot) gm->unlockAchievementOnce(*achievement);
        }
    }
}
