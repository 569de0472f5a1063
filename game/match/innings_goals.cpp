/*
 * Decides whether a challenge is won, lost or still open, and which achievement slots an innings
 * has earned. judge first asks levelCleared whether the goals are met, then looks for outcomes
 * that can no longer be saved. The functions only read their arguments, and a goal of zero or less
 * counts as not set.
 */
#include "match/innings_goals.h"

#include "match/match_rules.h"

namespace {

// Challenges whose runs goal is reached at any pace.
bool isPlainRunsChallenge(int c) {
    return c == 0 || c == 6 || c == 11 || c == 16 || c == 18 || c == 19 || c == 24;
}

// Runs to make within a ball limit: 50 in 30, 50 in 20, 100 in 40.
bool isRunsInBallsPair(int runs, int limit) {
    return (runs == 50 && limit == 30) || (runs == 50 && limit == 20) || (runs == 100 && limit == 40);
}

// Face the limit's balls while staying under 150.
bool isStayUnderPair(int runs, int limit) {
    return runs == 149 && limit == 90;
}

// The first matching case decides. A pair of runs and limit that no case knows counts as met, so a
// new pair needs its own case here and in judge.
bool runsGoalMet(const InningsData& in, int t, int l, int c) {
    if (isPlainRunsChallenge(c)) return in.runs >= t;
    if (t == 100 && l <= 0) return in.fours == 0 && in.sixes == 0 && in.runs >= 100;
    if (isRunsInBallsPair(t, l)) return in.runs >= t && in.ballsFaced <= l;
    if (isStayUnderPair(t, l)) return in.runs < 150 && in.ballsFaced == 90;
    return true;
}

}  // namespace

bool InningsGoals::levelCleared(const InningsData& in, const ChallengeGoal& goals, int c) {
    const int t = goals.targetRuns;
    const int l = goals.ballLimit;
    if (t > 0 && !runsGoalMet(in, t, l, c)) return false;
    if (l > 0 && t <= 0) {
        // "Face N balls" is met once ball N + 1 is bowled; otherwise the limit is a deadline.
        const bool faceBalls = c == 10 || c == 21;
        // With a limit of 12, facing balls is met at ball 13, while a deadline still holds at 12
        // and fails at 13.
        if (faceBalls ? in.ballsFaced <= l : in.ballsFaced > l) return false;
    }
    if (goals.targetSixes > 0 && in.sixes < goals.targetSixes) return false;
    if (goals.targetFours > 0 && in.fours < goals.targetFours) return false;
    if (goals.targetScore > 0 && MatchRules::score(in.runs, in.ballsFaced) < goals.targetScore) return false;
    return true;
}

GoalVerdict InningsGoals::judge(const InningsData& in, const ChallengeGoal& goals, int c) {
    const bool cleared = levelCleared(in, goals, c);
    const int t = goals.targetRuns;
    const int l = goals.ballLimit;
    const int r = in.runs;
    const int b = in.ballsFaced;
    // Comes first because this challenge is won by its streak alone; the general win below
    // excludes it.
    if (c == CONSECUTIVE_FOURS_CHALLENGE && in.fourStreak == 3) return GoalVerdict::WON_FRESH_INNINGS;
    if (l <= 0 || t <= 0 || cleared) {
        if (l > 0 && t <= 0 && b > l && !cleared) return GoalVerdict::LOST;
        if (t == 100 && c == NO_BOUNDARY_CENTURY_CHALLENGE && !cleared) {
            return in.fours > 0 || in.sixes > 0 ? GoalVerdict::LOST : GoalVerdict::PLAY_ON;
        }
        if (cleared && c != CONSECUTIVE_FOURS_CHALLENGE) return GoalVerdict::WON;
        return GoalVerdict::PLAY_ON;
    }
    // For 50 in 30, a batsman on 49 loses when ball 31 is counted, so ball 30 can still be played
    // out.
    if (isRunsInBallsPair(t, l) && r < t && b > l) return GoalVerdict::LOST;
    if (isStayUnderPair(t, l) && (r > 149 || b > l)) return GoalVerdict::LOST;
    return GoalVerdict::PLAY_ON;
}

// Several slots can be returned together, and again on later calls; unlocking once is left to the
// caller.
std::vector<int> InningsGoals::earnedAchievements(const InningsData& in) {
    std::vector<int> slots;
    if (in.ones > 0 && in.twos > 0 && in.fours > 0 && in.sixes > 0) slots.push_back(2);  // Variation
    if (in.ballsFaced == 1 && in.sixes == 1) slots.push_back(3);                         // Kick_Start
    if (in.runs >= 50 && in.fours == 0 && in.sixes == 0) slots.push_back(4);             // Safe_Play
    if (in.sixStreak >= 6) slots.push_back(6);                                           // Full_Monty
    if (in.runs >= 100 && MatchRules::strikeRate(in.runs, in.ballsFaced) >= 400) slots.push_back(7);
    return slots;
}
