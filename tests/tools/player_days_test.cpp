// A player's days on innings made up for the purpose (every one won after a minute), so what the
// simulation adds (energy, its refill period, save-mes, coins) shows alone.

#include "player_days.h"

#include <gtest/gtest.h>

namespace {

// One innings per challenge: won at 60 s of game time, after `wickets` wickets at 30 s.
autoplay::BalanceRun madeUpRun(int wickets) {
    autoplay::BalanceRun run;
    autoplay::InningsOutcome o;
    o.result = autoplay::InningsOutcome::WON;
    o.seconds = 60.0f;
    o.wickets = static_cast<uint8_t>(wickets);
    for (int w = 0; w < wickets; ++w) o.wicketSeconds[w] = 30.0f;
    run.outcomes.assign(25, o);
    return run;
}

autoplay::GameSettings economy(int cost, int refillSeconds, int saveMes) {
    autoplay::GameSettings s;
    s.set("EnergylossperplayV19_ch", std::to_string(cost));
    s.set("EnergyRefillAmountV19", "10");
    s.set("EnergyRefillSecondsV19", std::to_string(refillSeconds));
    s.set("SaveMeCount", std::to_string(saveMes));
    s.set("CoinsForSaveMe", "100");
    return s;
}

autoplay::ProgressOptions twentyMinutes(bool waits) {
    autoplay::ProgressOptions o;
    o.players = 3;
    o.maxDays = 40;
    o.habits.minutesPerDay = 20;
    o.habits.waitsForEnergy = waits;
    o.screens.betweenInnings = 15.0;  // so an innings takes 75 s of the day
    return o;
}

TEST(PlayerDays, WithoutAnEnergyCostOnlyTheDaysLengthCounts) {
    // 16 innings of 75 s fill a 20-minute day: 25 wins take two days, and nobody waits.
    const autoplay::ProgressReport r =
        autoplay::simulateProgress(madeUpRun(0), 0, 1, economy(0, 120, 1), twentyMinutes(true));
    EXPECT_EQ(r.daysToFinish[1], 2);
    EXPECT_DOUBLE_EQ(r.blockedMaxMinutes, 0.0);
    ASSERT_FALSE(r.days.empty());
    EXPECT_DOUBLE_EQ(r.days[0].inningsMean, 16.0);
    EXPECT_DOUBLE_EQ(r.days[0].challengesWon[1], 16.0);
}

TEST(PlayerDays, EachSpendRestartsTheRefillPeriod) {
    // 100 energy buys 10 innings (to 750 s); the last spend, at 675 s, restarted the period, so the
    // next 10 come at 975 s: one more innings (to 1050 s), then the next refill (1275 s) is past the
    // day's end. Waited: 225 s + 150 s.
    const autoplay::ProgressReport r =
        autoplay::simulateProgress(madeUpRun(0), 0, 1, economy(10, 300, 1), twentyMinutes(true));
    ASSERT_FALSE(r.days.empty());
    EXPECT_DOUBLE_EQ(r.days[0].inningsMean, 11.0);
    EXPECT_NEAR(r.days[0].blockedMeanMinutes, 375.0 / 60.0, 1e-9);
    // A player who does not wait stops after the tenth.
    const autoplay::ProgressReport quits =
        autoplay::simulateProgress(madeUpRun(0), 0, 1, economy(10, 300, 1), twentyMinutes(false));
    EXPECT_DOUBLE_EQ(quits.days[0].inningsMean, 10.0);
    EXPECT_DOUBLE_EQ(quits.days[0].blockedMeanMinutes, 0.0);
}

TEST(PlayerDays, AWicketIsSurvivedOnlyWithASaveMeTheSettingsAllowAndTheCoinsPay) {
    // Every innings loses a wicket on the way to its win.
    const autoplay::ProgressReport none =
        autoplay::simulateProgress(madeUpRun(1), 0, 1, economy(0, 120, 0), twentyMinutes(true));
    EXPECT_DOUBLE_EQ(none.days.back().challengesWon[1], 0.0);
    EXPECT_GT(none.daysToFinish[1], 40);
    // With one save-me an innings the 500 start coins pay the first, and each win's 300 the next.
    const autoplay::ProgressReport one =
        autoplay::simulateProgress(madeUpRun(1), 0, 1, economy(0, 120, 1), twentyMinutes(true));
    EXPECT_LE(one.daysToFinish[1], 3);
}

}  // namespace
