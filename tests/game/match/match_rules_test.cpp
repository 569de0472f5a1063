/*
 * Checks the scoring and delivery rules as plain function calls, with no game or scene running.
 * Most tests walk a table of cases placed on either side of a limit, so a limit moved by one step
 * fails a named row. The streak tests instead feed a list of balls into one innings record,
 * because there the result depends on what came before. The remaining checks cover values outside
 * the normal range: zero or negative balls, results too large for an int, and indexes past a
 * table's end.
 */
#include "match/match_rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "match/challenge_goals.h"
#include "match/innings_data.h"

namespace {

TEST(HitTable, DescribedExamples) {
    // Step 6 without loft or power bat has slope 0.8 and factor 0.02: 150 - 0.8 * 100 = 70, then
    // 0.02 * 70 = 1.4.
    const HitResult drive = MatchRules::hitFor(6, false, false, 100.0f);
    EXPECT_FLOAT_EQ(drive.speed, 70.0f);
    EXPECT_FLOAT_EQ(drive.angle, 1.4f);

    // The power bat at step 3 changes both numbers: 150 - 0.6 * 100 = 90, then 0.3 * 90 = 27.
    const HitResult power = MatchRules::hitFor(3, false, true, 100.0f);
    EXPECT_FLOAT_EQ(power.speed, 90.0f);
    EXPECT_FLOAT_EQ(power.angle, 27.0f);
}

// Each row: bat step, loft, power bat, and the slope k of s = 150 - k y and factor m of a = m s.
struct HitCase {
    int batFrame;
    bool loft;
    bool powerBat;
    double k;
    double m;
};

// Without the power bat the columns change between steps 9 and 10 and between 14 and 15. Loft then
// keeps the slope and raises the angle factor alone, for example 0.02 to 0.15. The power bat has
// edges of its own, such as the one between steps 4 and 5.
TEST(HitTable, RowBoundariesPickTheRightColumn) {
    const std::vector<HitCase> cases = {
        {1, false, false, 0.8, 0.02},  {9, false, false, 0.8, 0.02},  {10, false, false, 0.7, 0.04},
        {14, false, false, 0.7, 0.04}, {15, false, false, 0.6, 0.08}, {21, false, false, 0.6, 0.08},
        {9, true, false, 0.8, 0.15},   {10, true, false, 0.7, 0.2},   {14, true, false, 0.7, 0.2},
        {15, true, false, 0.6, 0.3},   {4, false, true, 0.6, 0.3},    {5, false, true, 0.7, 0.2},
        {9, true, true, 0.7, 0.2},     {12, false, true, 0.7, 0.2},   {16, false, true, 0.6, 0.3},
        {17, true, true, 0.7, 0.2},
    };
    // The height must not be zero, where every slope gives 150 and a wrong column would pass. At
    // 60 the slopes 0.8, 0.7 and 0.6 give the distinct speeds 102, 108 and 114.
    const float y = 60.0f;
    for (const HitCase& c : cases) {
        const HitResult hit = MatchRules::hitFor(c.batFrame, c.loft, c.powerBat, y);
        const float s = static_cast<float>(150.0 - c.k * y);
        SCOPED_TRACE(testing::Message()
                     << "batFrame " << c.batFrame << " loft " << c.loft << " power " << c.powerBat);
        EXPECT_FLOAT_EQ(hit.speed, s);
        EXPECT_FLOAT_EQ(hit.angle, static_cast<float>(c.m * s));
    }
}

// The speed is not clamped at zero. With slope 0.8 it reaches zero at 150 / 0.8 = 187.5, and at
// 200 it is -10, which makes the angle 0.02 * -10 = -0.2.
TEST(HitTable, SpeedTurnsNegativeAbove187AndAHalfPixels) {
    EXPECT_FLOAT_EQ(MatchRules::hitFor(3, false, false, 187.5f).speed, 0.0f);
    const HitResult back = MatchRules::hitFor(3, false, false, 200.0f);
    EXPECT_LT(back.speed, 0.0f);
    EXPECT_LT(back.angle, 0.0f);  // a negative speed also flips the climb angle
    EXPECT_GT(MatchRules::hitFor(3, false, false, 187.0f).speed, 0.0f);
    // Later rows turn at 150 / 0.7 and 150 / 0.6.
    EXPECT_GT(MatchRules::hitFor(12, false, false, 214.0f).speed, 0.0f);
    EXPECT_LT(MatchRules::hitFor(12, false, false, 215.0f).speed, 0.0f);
    EXPECT_LT(MatchRules::hitFor(18, false, false, 251.0f).speed, 0.0f);
}

// With a height of 640 each zone is 160 high and includes its upper edge, so 160 gives one run and
// 160.01 gives two. Heights below zero or above the top fall into the nearest zone instead of
// indexing past the table.
TEST(RunZones, QuarterBoundariesBelongToTheLowerZone) {
    const float h = 640.0f;
    struct ZoneCase {
        float y;
        int runs;
    };
    const std::vector<ZoneCase> cases = {
        {-5.0f, 1},   {0.0f, 1},   {160.0f, 1},  {160.01f, 2}, {320.0f, 2},
        {320.01f, 4}, {480.0f, 4}, {480.01f, 6}, {900.0f, 6},
    };
    for (const ZoneCase& c : cases) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(MatchRules::runsForZone(MatchRules::runZone(c.y, h), 0, 0), c.runs);
    }
    EXPECT_STREQ(MatchRules::runBoardName(MatchRules::runZone(160.0f, h)), "1R");
    EXPECT_STREQ(MatchRules::runBoardName(MatchRules::runZone(480.01f, h)), "6R");
}

TEST(RunZones, FlapChangeAndBoughtPowerColumns) {
    // activePickup 4 is the flap change; boughtPower 2 all fours, 3 all sixes.
    struct RunsCase {
        int activePickup;
        int boughtPower;
        // Indexed by zone, lowest zone first.
        int runs[4];
    };
    // When both are active the flap change wins over bought power: pickup 4 with power 3 still
    // gives 6, 4, 2, 1. Pickups 2 and 3 leave the column alone.
    const std::vector<RunsCase> cases = {
        {0, 0, {1, 2, 4, 6}}, {4, 0, {6, 4, 2, 1}}, {0, 2, {4, 4, 4, 4}}, {0, 3, {6, 6, 6, 6}},
        {4, 2, {6, 4, 2, 1}}, {4, 3, {6, 4, 2, 1}}, {2, 3, {6, 6, 6, 6}}, {3, 0, {1, 2, 4, 6}},
    };
    for (const RunsCase& c : cases) {
        for (int zone = 0; zone < 4; ++zone) {
            SCOPED_TRACE(testing::Message()
                         << "pickup " << c.activePickup << " power " << c.boughtPower << " zone " << zone);
            EXPECT_EQ(MatchRules::runsForZone(zone, c.activePickup, c.boughtPower), c.runs[zone]);
        }
    }
}

// Books `runs` on each ball of `balls` (ball numbers) and returns the record.
InningsData playBalls(const std::vector<std::pair<int, int>>& balls, bool fourChallenge) {
    InningsData innings;
    for (auto [ball, runs] : balls) {
        // The ball number has to be set before the runs are booked, since a streak continues or
        // breaks by comparing it with the ball of the previous four or six. A ball left out of the
        // list therefore acts as a gap.
        innings.ballsFaced = ball;
        innings.countScoringBall(runs, fourChallenge);
    }
    return innings;
}

TEST(Streaks, FoursCountOnlyInTheConsecutiveFoursChallenge) {
    EXPECT_EQ(playBalls({{3, 4}, {4, 4}, {5, 4}}, true).fourStreak, 3);
    EXPECT_EQ(playBalls({{3, 4}, {4, 4}, {5, 4}}, false).fourStreak, 0);
    EXPECT_EQ(playBalls({{3, 4}, {4, 4}, {5, 4}}, false).fours, 3);

    // Ball 5 breaks the streak to zero without counting; ball 6 starts again at one.
    const InningsData gap = playBalls({{3, 4}, {5, 4}, {6, 4}}, true);
    EXPECT_EQ(gap.fourStreak, 1);
    EXPECT_EQ(gap.lastFourBall, 6);
    EXPECT_EQ(gap.fours, 3);

    // Any other run value resets the four streak but keeps its ball number.
    const InningsData six = playBalls({{4, 4}, {5, 6}}, true);
    EXPECT_EQ(six.fourStreak, 0);
    EXPECT_EQ(six.lastFourBall, 4);
}

TEST(Streaks, SixesAlwaysCountAndIgnoreOtherRuns) {
    // A single leaves the six streak alone; the next six then breaks it through the ball gap.
    const InningsData single = playBalls({{1, 6}, {2, 6}, {3, 1}}, false);
    EXPECT_EQ(single.sixStreak, 2);
    EXPECT_EQ(single.lastSixBall, 2);
    EXPECT_EQ(single.ones, 1);
    const InningsData after = playBalls({{1, 6}, {2, 6}, {3, 1}, {4, 6}}, false);
    EXPECT_EQ(after.sixStreak, 0);
    EXPECT_EQ(after.lastSixBall, 0);
    EXPECT_EQ(after.sixes, 3);

    // Traced ball by ball, the streak goes 1, 2, then 0 at ball 4 because ball 3 is missing, then
    // 1 at ball 5.
    const InningsData broken = playBalls({{1, 6}, {2, 6}, {4, 6}, {5, 6}}, false);
    EXPECT_EQ(broken.sixStreak, 1);
    EXPECT_EQ(broken.lastSixBall, 5);

    // Clearing the streaks also drops their ball numbers but keeps the totals, so the two sixes
    // still count.
    InningsData cleared = playBalls({{1, 6}, {2, 6}}, true);
    cleared.clearStreaks();
    EXPECT_EQ(cleared.sixStreak + cleared.lastSixBall + cleared.fourStreak + cleared.lastFourBall, 0);
    EXPECT_EQ(cleared.sixes, 2);
}

TEST(Streaks, CountsEachValue) {
    const InningsData all = playBalls({{1, 1}, {2, 2}, {3, 2}, {4, 4}, {5, 6}}, false);
    EXPECT_EQ(all.ones, 1);
    EXPECT_EQ(all.twos, 2);
    EXPECT_EQ(all.fours, 1);
    EXPECT_EQ(all.sixes, 1);
}

TEST(StrikeRateAndScore, TruncatedSinglePrecision) {
    EXPECT_EQ(MatchRules::strikeRate(7, 3), 233);
    // The score multiplies by the already truncated rate: 7 * 233 = 1631, where the unrounded rate
    // would give 1633.
    EXPECT_EQ(MatchRules::score(7, 3), 1631);
    EXPECT_EQ(MatchRules::strikeRate(5, 0), 0);
    EXPECT_EQ(MatchRules::score(5, 0), 0);
    EXPECT_EQ(MatchRules::strikeRate(5, -2), 0);
    EXPECT_EQ(MatchRules::strikeRate(1, 3), 33);
    EXPECT_EQ(MatchRules::strikeRate(400, 100), 400);
}

TEST(StrikeRateAndScore, SaturateInsteadOfOverflowing) {
    EXPECT_EQ(MatchRules::strikeRate(INT_MAX, 1), INT_MAX);
    // The rate here is 10,000,000, so the product of 10^12 is far beyond an int and is held at
    // INT_MAX.
    EXPECT_EQ(MatchRules::score(100000, 1), INT_MAX);
    EXPECT_EQ(MatchRules::score(100000, -1), 0);
}

// The picker receives the number of rows in play and returns an index below it. Returning n - 1
// shows that the last row can be reached. Challenge -1 counts as easy because it is also below 5.
TEST(Delivery, EasySetUpToChallengeFourOrUnderEasyBalls) {
    struct RowCase {
        int challenge;
        bool easy;
        int rows;
    };
    const std::vector<RowCase> cases = {{0, false, 3},  {4, false, 3}, {5, false, 8},
                                        {24, false, 8}, {24, true, 3}, {-1, false, 3}};
    for (const RowCase& c : cases) {
        int asked = 0;
        const int row = MatchRules::chooseDeliveryRow(c.challenge, c.easy, [&](int n) {
            asked = n;
            return n - 1;
        });
        EXPECT_EQ(asked, c.rows);
        EXPECT_EQ(row, c.rows - 1);
    }
    // A random source out of range cannot pick a row outside the table.
    EXPECT_EQ(MatchRules::chooseDeliveryRow(10, false, [](int) { return 99; }), 0);
}

TEST(Delivery, ReleaseForceFromTheTableColumns) {
    float fx = 0.0f;
    float fy = 0.0f;
    MatchRules::releaseForce(MatchRules::deliveryRow(4), fx, fy);
    // Row 4 works out to -30 across and, on the next line, -3.75 down.
    EXPECT_FLOAT_EQ(fx, -4800.0f * 0.2f / 32.0f);
    EXPECT_FLOAT_EQ(fy, -800.0f * 0.15f / 32.0f);
    EXPECT_FLOAT_EQ(MatchRules::deliveryRow(7).markerX, 191.03061f);
    // Row 7 is the last one; an index past it falls back to row 0.
    EXPECT_FLOAT_EQ(MatchRules::deliveryRow(8).markerX, MatchRules::deliveryRow(0).markerX);
}

TEST(Delivery, EndlessIntervalBands) {
    struct IntervalCase {
        int balls;
        float seconds;
        int band;
    };
    const std::vector<IntervalCase> cases = {{0, 4.0f, 0},  {11, 4.0f, 0}, {12, 3.0f, 1},
                                             {29, 3.0f, 1}, {30, 2.0f, 2}, {500, 2.0f, 2}};
    for (const IntervalCase& c : cases) {
        // The arguments 12 and 18 are band lengths, not ball numbers, so the second band ends at
        // ball 12 + 18 = 30.
        const DeliveryInterval interval = MatchRules::deliveryIntervalEndless(c.balls, 12, 18, 4, 3, 2);
        EXPECT_FLOAT_EQ(interval.seconds, c.seconds) << c.balls;
        EXPECT_EQ(interval.band, c.band) << c.balls;
    }
    // Never shorter than the hard time.
    EXPECT_FLOAT_EQ(MatchRules::deliveryIntervalEndless(0, 12, 18, 1, 3, 2.5f).seconds, 2.5f);
    // Absent settings must not make a ball come every frame.
    EXPECT_FLOAT_EQ(MatchRules::deliveryIntervalEndless(0, 0, 0, 0, 0, 0).seconds, 2.0f);
    // A first band of 5 balls puts ball 0 in band 0, whose fallback is 4 seconds. With both
    // lengths zero, as above, ball 0 is already in the last band and gets 2.
    EXPECT_FLOAT_EQ(MatchRules::deliveryIntervalEndless(0, 5, 0, 0, 0, 0).seconds, 4.0f);
    EXPECT_FLOAT_EQ(MatchRules::deliveryIntervalChallenge(3, 2), 3.0f);
    EXPECT_FLOAT_EQ(MatchRules::deliveryIntervalChallenge(0, 0), 3.0f);
    // The two band sizes are added: their largest values must not overflow the sum.
    EXPECT_EQ(MatchRules::deliveryIntervalEndless(5, 1, INT_MAX, 4, 3, 2).band, 1);
    // The first band ends at INT_MAX, so this ball is just past it, yet still short of the true
    // sum of both lengths.
    EXPECT_EQ(MatchRules::deliveryIntervalEndless(INT_MAX, INT_MAX, INT_MAX, 4, 3, 2).band, 1);
}

TEST(ChallengeGoals, RowsAndOutOfRange) {
    const ChallengeGoal c12 = ChallengeGoals::forChallenge(12);
    EXPECT_EQ(c12.targetRuns, 50);
    EXPECT_EQ(c12.ballLimit, 30);
    const ChallengeGoal c8 = ChallengeGoals::forChallenge(8);
    EXPECT_EQ(c8.targetSixes, 5);
    EXPECT_EQ(c8.targetFours, 5);
    // For this challenge the number is a ceiling: 149 runs are allowed and 150 lose.
    EXPECT_EQ(ChallengeGoals::forChallenge(20).targetRuns, 149);
    // An unknown challenge yields a goal with every target zero, which stands for no goal set; -1
    // and 25 lie just outside the valid range.
    for (int index : {-1, 25, 1000}) {
        const ChallengeGoal none = ChallengeGoals::forChallenge(index);
        EXPECT_EQ(none.targetRuns + none.ballLimit + none.targetSixes + none.targetFours, 0);
    }
}

}  // namespace
