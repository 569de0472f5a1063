/*
 * Keeps the challenge goals as constant rows and hands one out by value as a ChallengeGoal.
 */
#include "match/challenge_goals.h"

namespace {

// targetRuns, ballLimit, targetSixes, targetFours per challenge.
constexpr int GOAL_TABLE[ChallengeGoals::COUNT][4] = {
    {10, 0, 0, 0},   {0, 10, 0, 1},  {0, 10, 1, 0},   {0, 10, 1, 1},  {0, 0, 5, 0},
    {0, 0, 0, 10},   {50, 0, 0, 0},  {0, 0, 10, 0},   {0, 0, 5, 5},   {0, 0, 0, 0},
    {0, 100, 0, 0},  {100, 0, 0, 0}, {50, 30, 0, 0},  {50, 20, 0, 0}, {0, 0, 0, 20},
    {0, 0, 20, 0},   {150, 0, 0, 0}, {100, 40, 0, 0}, {200, 0, 0, 0}, {300, 0, 0, 0},
    {149, 90, 0, 0}, {0, 200, 0, 0}, {100, 0, 0, 0},  {0, 0, 50, 0},  {500, 0, 0, 0},
};

}  // namespace

ChallengeGoal ChallengeGoals::forChallenge(int index) {
    ChallengeGoal goal;
    // Index 9 is a valid row that is also all zeros, so a caller cannot tell it from an index out
    // of range.
    if (index < 0 || index >= COUNT) return goal;
    // Index 12, for example, gives 50 runs with a ball limit of 30.
    goal.targetRuns = GOAL_TABLE[index][0];
    goal.ballLimit = GOAL_TABLE[index][1];
    goal.targetSixes = GOAL_TABLE[index][2];
    goal.targetFours = GOAL_TABLE[index][3];
    return goal;
}
