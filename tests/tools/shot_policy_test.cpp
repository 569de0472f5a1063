// The bot's policies on a made-up row: a wide window of singles on the drive, a narrow six window and
// a four window on the loft, wickets before both and misses after. Each goal picks the shot a person
// playing for it would.

#include "shot_policy.h"

#include <gtest/gtest.h>

#include <string>

#include "batting_bot.h"
#include "match/challenge_goals.h"

namespace {

std::vector<autoplay::SweepSeries> madeUpRow() {
    autoplay::SweepSeries drive;
    drive.row = 0;
    drive.drive = true;
    autoplay::SweepSeries loft = drive;
    loft.drive = false;
    for (int t = 0; t <= 800; t += 5) {
        drive.results.push_back(t < 200    ? autoplay::SweepPoint{t, "wicket", 0}
                                : t <= 500 ? autoplay::SweepPoint{t, "runs", 1}
                                           : autoplay::SweepPoint{t, "miss", 0});
        loft.results.push_back(t < 300    ? autoplay::SweepPoint{t, "wicket", 0}
                               : t < 345  ? autoplay::SweepPoint{t, "runs", 6}
                               : t <= 400 ? autoplay::SweepPoint{t, "runs", 4}
                                          : autoplay::SweepPoint{t, "miss", 0});
    }
    return {drive, loft};
}

autoplay::InningsNeed need(int challenge, int runs = 0, int balls = 1) {
    autoplay::InningsNeed n;
    n.challenge = challenge;
    n.goals = ChallengeGoals::forChallenge(challenge);
    n.innings.runs = runs;
    n.innings.ballsFaced = balls;
    return n;
}

TEST(ShotOdds, TheOddsOfEveryAimAddUpToOne) {
    const autoplay::ShotTable table(madeUpRow(), 40.0);
    ASSERT_FALSE(table.aims(0).empty());
    for (const autoplay::ShotChoice& c : table.aims(0)) {
        double sum = c.odds.wicket + c.odds.miss;
        for (int r = 1; r < 7; ++r) sum += c.odds.runs[r];
        ASSERT_NEAR(sum, 1.0, 1e-9) << c.aimMs;
    }
    EXPECT_TRUE(table.aims(5).empty());  // a row the sweep did not play
}

TEST(ShotPolicy, EachGoalPicksTheShotItNeeds) {
    const autoplay::ShotTable table(madeUpRow(), 20.0);
    struct Case {
        const char* what;
        autoplay::Policy policy;
        autoplay::InningsNeed need;
        int drive;       // 1 the drive, 0 the loft, -1 either
        double minRuns;  // expected runs of the choice at least
        double maxRuns;
        double maxWicket;
    };
    const Case cases[] = {
        // Sixes needed: the loft, aimed into the six window.
        {"HIT 5 SIXES", autoplay::Policy::GOAL, need(4), 0, 3.0, 6.0, 0.3},
        // Balls needed: the safest window, whatever it scores.
        {"FACE 100 BALLS", autoplay::Policy::GOAL, need(10), 1, 0.0, 1.0, 0.001},
        // 50 runs in 20 balls from none: singles cannot make it, boundaries can.
        {"SCORE 50 IN 20 BALLS", autoplay::Policy::GOAL, need(13), 0, 3.0, 6.0, 0.3},
        // A century without a boundary: singles only.
        {"CENTURY WITHOUT BOUNDARY", autoplay::Policy::GOAL, need(22), 1, 0.5, 1.0, 0.001},
        // Under 150 in 90 balls, at 148 already: nothing that scores much, nothing that risks a wicket.
        {"FACE 90 BALLS WITH < 150", autoplay::Policy::GOAL, need(20, 148, 10), -1, 0.0, 1.0, 0.001},
        // Free play: the most runs over the next balls.
        {"free play, greedy", autoplay::Policy::GREEDY, need(-1), 0, 3.0, 6.0, 0.3},
        {"free play, goal", autoplay::Policy::GOAL, need(-1), 0, 3.0, 6.0, 0.3},
    };
    for (const Case& c : cases) {
        const autoplay::ShotChoice choice = table.choose(c.policy, 0, c.need);
        if (c.drive >= 0) {
            EXPECT_EQ(choice.drive, c.drive == 1) << c.what;
        }
        EXPECT_GE(choice.odds.expectedRuns(), c.minRuns) << c.what;
        EXPECT_LE(choice.odds.expectedRuns(), c.maxRuns) << c.what;
        EXPECT_LE(choice.odds.wicket, c.maxWicket) << c.what;
    }
}

TEST(ShotPolicy, ASixChaserLeansToTheSafeSideOfTheWindow) {
    // Early is bowled, late is only a four or a miss: the aim sits past the six window's middle.
    const autoplay::ShotTable table(madeUpRow(), 20.0);
    const autoplay::ShotChoice choice = table.choose(autoplay::Policy::GOAL, 0, need(4));
    EXPECT_GT(choice.aimMs, 322);
    EXPECT_LT(choice.odds.wicket, choice.odds.runs[6]);
}

TEST(Policies, AreNamedAsOnTheCommandLine) {
    for (const autoplay::Policy p :
         {autoplay::Policy::SAFE, autoplay::Policy::GOAL, autoplay::Policy::GREEDY}) {
        autoplay::Policy read = autoplay::Policy::SAFE;
        ASSERT_TRUE(autoplay::policyFromName(autoplay::policyName(p), read));
        EXPECT_EQ(read, p);
    }
    autoplay::Policy read = autoplay::Policy::GOAL;
    EXPECT_FALSE(autoplay::policyFromName("bold", read));
}

}  // namespace
