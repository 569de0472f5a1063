#pragma once
// The innings goals in play: the challenge's goal test of each frame step, whether the level is clear,
// and the in-match achievements. The rules are InningsGoals'; the goals are the scene's target fields.
// Main thread only.

#include "match/challenge_goals.h"

class GameLayer;

class GoalsInPlay {
  public:
    // `match` owns this component and outlives it.
    explicit GoalsInPlay(GameLayer& match) : match_(match) {}

    // The work behind GameLayer's names of the same name, in its order and with its contracts.
    // Whether the current challenge's goals are met; false outside challenge mode.
    bool CheckLevelClear() const;
    // The in-match achievements the innings has earned, each sent once per run of the app.
    void CheckAchievements() const;
    // The goal test of a challenge-mode frame step: the success or failure popup once the outcome is
    // settled, and a fresh innings where it must; true when it ended this frame's processing.
    bool runGoalTest();
    // The goal fields as one record.
    ChallengeGoal currentGoals() const;

  private:
    GameLayer& match_;
};
