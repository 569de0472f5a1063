// The goal rules of the challenges and the in-match achievement conditions, over innings records.

#include "match/innings_goals.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Record {
    int runs = 0;
    int balls = 0;
    int fours = 0;
    int sixes = 0;
    int fourStreak = 0;
};

InningsData innings(const Record& r) {
    InningsData in;
    in.runs = r.runs;
    in.ballsFaced = r.balls;
    in.fours = r.fours;
    in.sixes = r.sixes;
    in.fourStreak = r.fourStreak;
    return in;
}

const char* name(GoalVerdict v) {
    switch (v) {
        case GoalVerdict::PLAY_ON:
            return "play on";
        case GoalVerdict::WON:
            return "won";
        case GoalVerdict::WON_FRESH_INNINGS:
            return "won, fresh innings";
        case GoalVerdict::LOST:
            return "lost";
    }
    return "?";
}

TEST(InningsGoals, FrameVerdictsAtTheEdgesOfTheChallenges) {
    struct Case {
        int challenge;
        Record record;
        GoalVerdict verdict;
    };
    using V = GoalVerdict;
    const Case cases[] = {
        // "SCORE 10 RUNS": only runs decide.
        {0, {9, 40}, V::PLAY_ON},
        {0, {10, 3}, V::WON},
        // A four in the first 10 balls: on ball 10 it counts, the 11th delivery without one fails.
        {1, {4, 10, 1}, V::WON},
        {1, {0, 10}, V::PLAY_ON},
        {1, {0, 11}, V::LOST},
        {1, {8, 11, 1}, V::LOST},  // the four came too late
        // Three consecutive fours: the streak alone decides, and a fresh innings follows at once.
        {9, {12, 6, 3, 0, 3}, V::WON_FRESH_INNINGS},
        {9, {12, 6, 3, 0, 2}, V::PLAY_ON},
        {9, {40, 200, 10, 0, 0}, V::PLAY_ON},
        // "FACE 100 BALLS": met as the 101st ball is released, never failed by the goal test.
        {10, {0, 100}, V::PLAY_ON},
        {10, {0, 101}, V::WON},
        // 50 in 30 balls.
        {12, {50, 30}, V::WON},
        {12, {49, 30}, V::PLAY_ON},
        {12, {49, 31}, V::LOST},
        // 90 balls with fewer than 150 runs: more than 149 fails at once; 149 on ball 90 clears.
        {20, {150, 40}, V::LOST},
        {20, {149, 89}, V::PLAY_ON},
        {20, {149, 90}, V::WON},
        {20, {10, 91}, V::LOST},
        // A century without a boundary: one boundary fails it.
        {22, {99, 80}, V::PLAY_ON},
        {22, {4, 2, 1}, V::LOST},
        {22, {6, 1, 0, 1}, V::LOST},
        {22, {100, 90}, V::WON},
        {22, {104, 90, 1}, V::LOST},
        // Sixes and fours goals have no losing condition of their own.
        {8, {60, 300, 5, 4}, V::PLAY_ON},
        {8, {60, 300, 5, 5}, V::WON},
        // "FACE 200 BALLS".
        {21, {0, 200}, V::PLAY_ON},
        {21, {0, 201}, V::WON},
        // "MAKE 100 IN 40 BALLS".
        {17, {100, 40}, V::WON},
        {17, {99, 41}, V::LOST},
    };
    for (const Case& c : cases) {
        const ChallengeGoal goals = ChallengeGoals::forChallenge(c.challenge);
        const GoalVerdict got = InningsGoals::judge(innings(c.record), goals, c.challenge);
        EXPECT_EQ(name(got), std::string(name(c.verdict)))
            << "challenge " << c.challenge << ": " << c.record.runs << " runs off " << c.record.balls
            << " balls, 4s " << c.record.fours << " 6s " << c.record.sixes << " streak "
            << c.record.fourStreak;
    }
}

TEST(InningsGoals, ClearedNeedsEveryGoalSet) {
    struct Case {
        int challenge;
        Record record;
        bool cleared;
    };
    const Case cases[] = {
        {3, {10, 10, 1, 0}, false},                              // a four and no six
        {3, {10, 10, 1, 1}, true},  {3, {10, 11, 1, 1}, false},  // past the ball limit
        {11, {100, 500}, true},  // "FIRST CENTURY" at any pace and with boundaries
        {11, {99, 20, 20}, false},  {24, {500, 1}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InningsGoals::levelCleared(innings(c.record), ChallengeGoals::forChallenge(c.challenge),
                                             c.challenge),
                  c.cleared)
            << "challenge " << c.challenge << " runs " << c.record.runs << " balls " << c.record.balls;
    }
    // A score goal, which no challenge sets, compares runs times strike rate.
    ChallengeGoal scoreGoal;
    scoreGoal.targetScore = 1631;
    EXPECT_TRUE(InningsGoals::levelCleared(innings({7, 3}), scoreGoal, 30));
    EXPECT_FALSE(InningsGoals::levelCleared(innings({7, 4}), scoreGoal, 30));
}

TEST(InningsGoals, AchievementConditions) {
    struct Case {
        const char* what;
        InningsData in;
        std::vector<int> slots;
    };
    auto make = [](int runs, int balls, int ones, int twos, int fours, int sixes, int sixStreak) {
        InningsData in;
        in.runs = runs;
        in.ballsFaced = balls;
        in.ones = ones;
        in.twos = twos;
        in.fours = fours;
        in.sixes = sixes;
        in.sixStreak = sixStreak;
        return in;
    };
    const Case cases[] = {
        {"nothing yet", make(0, 0, 0, 0, 0, 0, 0), {}},
        {"a six off the first ball", make(6, 1, 0, 0, 0, 1, 1), {3}},
        {"a six off the second ball", make(6, 2, 0, 0, 0, 1, 1), {}},
        {"one of each value", make(13, 9, 1, 1, 1, 1, 1), {2}},
        {"50 without a boundary", make(50, 40, 30, 10, 0, 0, 0), {4}},
        {"49 without a boundary", make(49, 40, 29, 10, 0, 0, 0), {}},
        {"six sixes in a row", make(36, 6, 0, 0, 0, 6, 6), {6}},
        {"100 off 25 balls", make(100, 25, 0, 2, 24, 0, 0), {7}},
        {"100 off 26 balls", make(100, 26, 0, 2, 24, 0, 0), {}},
        {"all of Variation, Full_Monty and The_Striker", make(120, 30, 1, 1, 1, 19, 7), {2, 6, 7}},
    };
    for (const Case& c : cases) EXPECT_EQ(InningsGoals::earnedAchievements(c.in), c.slots) << c.what;
}

}  // namespace
