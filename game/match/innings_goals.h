#pragma once
// What an innings is played for: whether a challenge's goals are met, what the goal test of a frame
// step decides, and which of the in-match achievements the innings has earned. Pure rules over the
// innings record and the goal fields; GameLayer shows the popups and sends the unlocks.

#include <vector>

#include "match/challenge_goals.h"
#include "match/innings_data.h"

// Outcome of the goal test of one frame step in challenge mode.
enum class GoalVerdict {
    PLAY_ON,            // the innings goes on
    WON,                // success popup; the popup's close starts the next innings
    WON_FRESH_INNINGS,  // success popup and a fresh innings at once (the consecutive-fours challenge)
    LOST,               // failure popup and a fresh innings at once
};

class InningsGoals {
  public:
    // Index of the challenge whose goal is three fours on consecutive balls.
    static constexpr int CONSECUTIVE_FOURS_CHALLENGE = 9;
    // Index of the century that must be made without a boundary.
    static constexpr int NO_BOUNDARY_CENTURY_CHALLENGE = 22;

    // Whether `innings` meets every goal of `goals` set for challenge `challenge` (0-based). A goal of
    // 0 is no goal; the ball-limit challenges 10 and 21 are met once the ball after the limit is bowled.
    static bool levelCleared(const InningsData& innings, const ChallengeGoal& goals, int challenge);

    // The goal test that runs at the start of each frame step in challenge mode.
    static GoalVerdict judge(const InningsData& innings, const ChallengeGoal& goals, int challenge);

    // Achievement slots (GameManager's status indices 2, 3, 4, 6, 7) whose condition `innings` meets,
    // in slot order, whether or not they were already unlocked.
    static std::vector<int> earnedAchievements(const InningsData& innings);
};
