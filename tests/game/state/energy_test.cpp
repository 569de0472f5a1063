// Coins and energy on a fake clock: refills by time, the daily refill, a clock set back, a broken refill
// period, spending, the start-of-innings rule and the two coin messages.

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "state_fixture.h"

namespace {

// Checks the energy and coin rules of the game manager against a clock that the tests set. A test
// writes stored values straight into the game data, runs a check, a spend, a gain or the start of
// an innings, and reads the same keys back. A check can grant a full refill by the day stamp's
// local date and part refills by the time since the period start, so many tests set the period
// start to the present to keep the second kind out. Energy is expected to end between 0 and 100.
constexpr const char* ENERGY = "GDS_TR_LIVES2V19";
constexpr const char* PERIOD_START = "GDS_START_NEW_TIMERV19";
constexpr const char* DAY_STAMP = "GDS_CURR_TIMESTAMP_LOCAL";
constexpr const char* COINS = "CurrentCurrencyAmountV19";

// The game data keeps times as decimal text, so tests write and compare them in this form.
std::string secondsText(int64_t seconds) {
    return std::to_string(seconds);
}

// Starts every test at noon on a fixed day with a refill of 10 energy each 120 s; the expected
// numbers below are worked out from these unless a test stores other settings.
class EnergyTest : public StateFixture {
  protected:
    void SetUp() override {
        StateFixture::SetUp();
        now_ = localSeconds(2026, 6, 15, 12, 0);
        setNow(now_);
        gm_ = freshGameManager();
        gm_->setGameDataInt("EnergyRefillSecondsV19", 120);
        gm_->setGameDataInt("EnergyRefillAmountV19", 10);
        // A day stamp of today, so only refills by time apply unless a test says otherwise.
        gm_->setGameDataString(DAY_STAMP, secondsText(now_ - 3600));
    }

    // Use it only where the store holds a number: std::stoll throws on text it can't parse or that
    // is out of range.
    int64_t storedStart() { return std::stoll(gm_->getGameDataString(PERIOD_START)); }

    int64_t now_ = 0;
    GameManager* gm_ = nullptr;
};

TEST_F(EnergyTest, FirstCheckEverFillsEnergyAndStampsTheDay) {
    gm_->setGameDataString(DAY_STAMP, "");
    gm_->setGameDataInt(ENERGY, 0);
    gm_->checkMyDateTime();
    EXPECT_EQ(gm_->getGameDataInt(ENERGY), 100);
    EXPECT_EQ(gm_->getGameDataString(DAY_STAMP), secondsText(now_));
    // The period for refills by time starts at this check too, so later refills are not counted
    // from an older moment.
    EXPECT_EQ(storedStart(), now_);
}

TEST_F(EnergyTest, WholePeriodsRefillAndThePartPeriodCarriesOver) {
    // 250 s with a 120 s period: two refills of 10, 10 s already counted towards the next one.
    gm_->setGameDataInt(ENERGY, 50);
    gm_->setGameDataString(PERIOD_START, secondsText(now_ - 250));
    gm_->checkMyDateTime();
    EXPECT_EQ(gm_->getGameDataInt(ENERGY), 70);
    // The start moves on by the two periods used, 240 s, and not to the present; otherwise the 10
    // s left over would be lost at every check.
    EXPECT_EQ(storedStart(), now_ - 10);
    EXPECT_EQ(gm_->getSecondsToNextRefill(), 110);

    // 110 s later exactly one more refill is due.
    setNow(now_ + 110);
    gm_->checkMyDateTime();
    EXPECT_EQ(gm_->getGameDataInt(ENERGY), 80);
    // setNow moves the clock but leaves now_ as it was. From now_ - 10 to now_ + 110 is exactly
    // one period, so nothing is left over and the start meets the clock.
    EXPECT_EQ(storedStart(), now_ + 110);
}

TEST_F(EnergyTest, RefillsStopAtTheMaximumAndLeaveThePeriodStart) {
    gm_->setGameDataInt(ENERGY, 95);
    gm_->setGameDataString(PERIOD_START, secondsText(now_ - 1000));
    gm_->checkMyDateTime();
    // 1000 s hold eight whole periods, worth 80, but 95 + 80 is cut to 100.
    EXPECT_EQ(gm_->getGameDataInt(ENERGY), 100);
    EXPECT_EQ(storedStart(), now_ - 1000);
    // With energy full there is no refill to wait for, and -1 says so.
    EXPECT_EQ(gm_->getSecondsToNextRefill(), -1);
}

TEST_F(EnergyTest, AnUnparsablePeriodStartCountsTheWholeClockAsElapsed) {
    gm_->setGameDataInt(ENERGY, 10);
    // Text that is no number reads as time 0, so the elapsed time is the whole clock. Filling up
    // from 10 takes nine refills, or 1080 s, which is far less.
    gm_->setGameDataString(PERIOD_START, "not a time");
    gm_->checkMyDateTime();
    EXPECT_EQ(gm_->getGameDataInt(ENERGY), 100);
}

TEST_F(EnergyTest, StoredTimesOutOfRangeReadAsZeroAndHugeRefillsOnlyFillEnergy) {
    struct Case {
        const char* periodStart;
        int refillAmount;
        int period;
    };
    // Each would overflow the elapsed time or the refilled energy if taken as it stands.
    const Case cases[] = {
        {"-9223372036854775808", 10, 120},
        {"9223372036854775807", 10, 120},
        {"99999999999999999999", 10, 120},
        {"-1099511627776", 2147483647, 1},  // 2^40 s back: a legal time, refills far beyond the maximum
    };
    for (const Case& c : cases) {
        // Everything a case depends on is stored again, since the check before it left energy at
        // 100 and may have moved the period start.
        gm_->setGameDataInt("EnergyRefillAmountV19", c.refillAmount);
        gm_->setGameDataInt("EnergyRefillSecondsV19", c.period);
        gm_->setGameDataInt(ENERGY, 40);
        gm_->setGameDataString(PERIOD_START, c.periodStart);
        // Asked before the check, while the odd start is still stored: the wait must stay between
        // 0 and one period even then. In the last case about 2^40 refills of nearly 2^31 each
        // would come to some 2^71, beyond 64 bits.
        EXPECT_GE(gm_->getSecondsToNextRefill(), 0) << c.periodStart;
        EXPECT_LE(gm_->getSecondsToNextRefill(), c.period) << c.periodStart;
        gm_->checkMyDateTime();
        EXPECT_EQ(gm_->getGameDataInt(ENERGY), 100) << c.periodStart;
    }
    // A day stamp out of range is not a date: the first check takes it as long ago and refills.
    gm_->setGameDataString(DAY_STAMP, "99999999999999999999");
    // With the period starting now no refill by time is due, so the 100 can only come from the day
    // stamp.
    gm_->setGameDataString(PERIOD_START, secondsText(now_));
    gm_->setGameDataInt(ENERGY, 20);
    gm_->checkMyDateTime();
    EXPECT_EQ(gm_->getGameDataInt(ENERGY), 100);
    EXPECT_EQ(gm_->getGameDataString(DAY_STAMP), secondsText(now_));
}

TEST_F(EnergyTest, ALaterLocalCalendarDateRefillsInFull) {
    struct Case {
        int stampYear, stampMonth, stampDay, nowYear, nowMonth, nowDay;
        bool newDay;
    };
    const Case cases[] = {
        {2026, 1, 31, 2026, 2, 1, true},    // 31st -> 1st
        {2026, 4, 30, 2026, 5, 1, true},    // 30th before a month of 31
        {2026, 2, 28, 2026, 3, 1, true},    // end of February
        {2026, 12, 31, 2027, 1, 1, true},   // new year
        {2026, 3, 5, 2026, 4, 4, true},     // a smaller day of the month, a month later
        {2026, 6, 15, 2026, 6, 15, false},  // same date, later hour
    };
    // The stamp is at 08:00 and the check at 20:00, so in the last case twelve hours pass without
    // a new date. The whole date has to be compared: from 5 March to 4 April the day of the month
    // gets smaller, yet a refill is due.
    for (const Case& c : cases) {
        const int64_t stamp = localSeconds(c.stampYear, c.stampMonth, c.stampDay, 8, 0);
        const int64_t now = localSeconds(c.nowYear, c.nowMonth, c.nowDay, 20, 0);
        setNow(now);
        gm_->setGameDataString(DAY_STAMP, secondsText(stamp));
        gm_->setGameDataString(PERIOD_START, secondsText(now));
        gm_->setGameDataInt(ENERGY, 20);
        gm_->checkMyDateTime();
        const std::string label = std::to_string(c.stampMonth) + "/" + std::to_string(c.stampDay) + " -> " +
                                  std::to_string(c.nowMonth) + "/" + std::to_string(c.nowDay);
        EXPECT_EQ(gm_->getGameDataInt(ENERGY), c.newDay ? 100 : 20) << label;
        // The stamp moves only together with a refill; on the same date it keeps its earlier hour.
        EXPECT_EQ(gm_->getGameDataString(DAY_STAMP), secondsText(c.newDay ? now : stamp)) << label;
    }
}

TEST_F(EnergyTest, ADayStampAheadOfTheCalendarGrantsNothingAndRestartsAtThePresent) {
    // The calendar set back a month: no refill, and the stamp moves to today, so tomorrow refills.
    const int64_t stamp = localSeconds(2026, 6, 15, 8, 0);
    const int64_t now = localSeconds(2026, 5, 20, 20, 0);
    setNow(now);
    gm_->setGameDataString(DAY_STAMP, secondsText(stamp));
    gm_->setGameDataString(PERIOD_START, secondsText(now));
    gm_->setGameDataInt(ENERGY, 20);
    gm_->checkMyDateTime();
    EXPECT_EQ(gm_->getGameDataInt(ENERGY), 20);
    // If the stamp stayed on 15 June, the calendar would have to pass that date again before the
    // next daily refill.
    EXPECT_EQ(gm_->getGameDataString(DAY_STAMP), secondsText(now));

    setNow(localSeconds(2026, 5, 21, 9, 0));
    gm_->checkMyDateTime();
    EXPECT_EQ(gm_->getGameDataInt(ENERGY), 100);
}

TEST_F(EnergyTest, TheDateIsTheLocalOneNotUtc) {
    // 20:00 UTC on 31 January is already 1 February at UTC+5:30.
    setTimeZoneOffset(5 * 3600 + 30 * 60);
    const int64_t stamp = localSeconds(2026, 1, 31, 10, 0);
    const int64_t now = stamp + 11 * 3600;  // 21:00 local on the 31st
    setNow(now);
    gm_->setGameDataString(DAY_STAMP, secondsText(stamp));
    gm_->setGameDataString(PERIOD_START, secondsText(now));
    gm_->setGameDataInt(ENERGY, 20);
    gm_->checkMyDateTime();
    // 21:00 local is 15:30 UTC, the 31st by either reckoning.
    EXPECT_EQ(gm_->getGameDataInt(ENERGY), 20);
    // Local midnight is 18:30 UTC, still 31 January there, so a date taken in UTC would not have
    // changed yet.
    setNow(now + 3 * 3600);  // 00:00 local on 1 February
    gm_->checkMyDateTime();
    EXPECT_EQ(gm_->getGameDataInt(ENERGY), 100);
}

TEST_F(EnergyTest, AClockSetBackGrantsNothingAndRestartsThePeriod) {
    gm_->setGameDataInt(ENERGY, 40);
    gm_->setGameDataString(PERIOD_START, secondsText(now_ + 1000));
    gm_->checkMyDateTime();
    EXPECT_EQ(gm_->getGameDataInt(ENERGY), 40);
    // The start is pulled back to the present. Left 1000 s ahead, it would make the player wait
    // for the clock to catch up before a new period could even begin.
    EXPECT_EQ(storedStart(), now_);
    EXPECT_EQ(gm_->getSecondsToNextRefill(), 120);
}

TEST_F(EnergyTest, ARefillPeriodOfZeroOrLessGrantsNothingAndLogsOnce) {
    for (int period : {0, -120}) {
        // A new manager for each period, so that the message, given once however many checks run,
        // can be counted for both values.
        gm_ = freshGameManager();
        gm_->setGameDataInt("EnergyRefillSecondsV19", period);
        gm_->setGameDataInt(ENERGY, 30);
        gm_->setGameDataString(PERIOD_START, secondsText(now_ - 5000));
        LogCapture log;
        gm_->checkMyDateTime();
        gm_->checkMyDateTime();
        EXPECT_EQ(gm_->getGameDataInt(ENERGY), 30) << period;
        // The start stays where it was, so the time already passed is not thrown away while the
        // period is unusable.
        EXPECT_EQ(storedStart(), now_ - 5000) << period;
        EXPECT_EQ(log.count("refill period"), 1) << period;
        // No refill will come by time, so the answer is -1, the same as for full energy.
        EXPECT_EQ(gm_->getSecondsToNextRefill(), -1) << period;
    }
}

TEST_F(EnergyTest, EnergyStaysInRangeWhateverTheStoreHeld) {
    struct Case {
        int stored;
        int spend;
        int gain;
        int afterSpend;
        int afterGain;
    };
    // The period start is "now" after each operation, so no refill by time interferes.
    const Case cases[] = {
        {30, 50, 0, 0, 0},     // spending more than stored leaves 0
        {250, 10, 0, 90, 90},  // an out-of-range store reads as 100
        {-40, 0, 15, 0, 15},   // a negative store reads as 0
        {90, 0, 30, 90, 100},  // gains stop at 100
        {50, -500, 0, 100, 100},
    };
    for (const Case& c : cases) {
        gm_->setGameDataInt(ENERGY, c.stored);
        EXPECT_EQ(gm_->getEnergy(), std::clamp(c.stored, 0, 100));
        gm_->setGameDataString(PERIOD_START, secondsText(now_));
        // The gain below works on what this spend leaves. A negative spend acts as a gain and
        // meets the same limit: 50 + 500 stops at 100.
        gm_->consumeTournamentEnergy(c.spend);
        EXPECT_EQ(gm_->getGameDataInt(ENERGY), c.afterSpend) << c.stored << " - " << c.spend;
        gm_->updateEnergy(c.gain);
        EXPECT_EQ(gm_->getGameDataInt(ENERGY), c.afterGain) << c.stored << " + " << c.gain;
        EXPECT_EQ(storedStart(), now_);
    }
}

TEST_F(EnergyTest, ACheckMendsAStoredEnergyOutOfRangeHoweverItEnds) {
    struct Case {
        int stored;
        int period;
        int64_t startAgo;  // seconds since the period start; negative for a clock set back
        int expected;
    };
    // A check can stop early, with energy full, no usable period or a clock set back. The stored
    // number must be brought into range on each of these ways out, not only when a refill is
    // added.
    const Case cases[] = {
        {250, 120, 0, 100},     // already full
        {-40, 0, 5000, 0},      // no refills by time
        {-40, 120, -1000, 0},   // clock set back
        {-40, 120, 250, 20},    // two refills on top of 0
    };
    for (const Case& c : cases) {
        gm_->setGameDataInt("EnergyRefillSecondsV19", c.period);
        gm_->setGameDataInt(ENERGY, c.stored);
        gm_->setGameDataString(PERIOD_START, secondsText(now_ - c.startAgo));
        gm_->checkMyDateTime();
        EXPECT_EQ(gm_->getGameDataInt(ENERGY), c.expected) << c.stored << "/" << c.period << "/" << c.startAgo;
    }
}

TEST_F(EnergyTest, EveryGainRestartsTheRunningPeriod) {
    gm_->setGameDataInt(ENERGY, 40);
    gm_->setGameDataString(PERIOD_START, secondsText(now_ - 100));
    gm_->updateEnergy(30);
    EXPECT_EQ(gm_->getGameDataInt(ENERGY), 70);
    // The 100 s already waited are dropped: the next refill was 20 s away and is now a full 120 s
    // away.
    EXPECT_EQ(storedStart(), now_);
}

TEST_F(EnergyTest, StartingAnInningsChargesTheModesCostOrOpensTheOverlay) {
    gm_->setGameDataInt("EnergylossperplayV19_el", 10);
    gm_->setGameDataInt("EnergylossperplayV19_ch", 25);
    struct Case {
        int mode;
        int energy;
        bool starts;
        int energyAfter;
    };
    // Energy equal to the cost is enough: 10 pays for an innings that costs 10, while 9 is refused
    // and stays 9.
    const Case cases[] = {
        {MODE_ENDLESS, 10, true, 0},     {MODE_ENDLESS, 9, false, 9},     {MODE_CHALLENGE, 25, true, 0},
        {MODE_CHALLENGE, 24, false, 24}, {MODE_CHALLENGE, 100, true, 75},
    };
    for (const Case& c : cases) {
        // Cleared before each case, so that a refused start can be seen to leave the mode alone.
        gm_->gameMode = 0;
        gm_->setGameDataInt(ENERGY, c.energy);
        gm_->setGameDataString(PERIOD_START, secondsText(now_));
        int overlays = 0;
        // The callback stands for the overlay; it must run once when the start is refused and not
        // at all when it succeeds.
        const bool started = gm_->tryStartInnings(c.mode, [&] { ++overlays; });
        EXPECT_EQ(started, c.starts) << c.mode << "/" << c.energy;
        EXPECT_EQ(overlays, c.starts ? 0 : 1) << c.mode << "/" << c.energy;
        EXPECT_EQ(gm_->gameMode, c.starts ? c.mode : 0);
        EXPECT_EQ(gm_->getGameDataInt(ENERGY), c.energyAfter) << c.mode << "/" << c.energy;
    }
}

TEST_F(EnergyTest, ANegativeInningsCostChargesNothingAndLogs) {
    // Taken as it stands, a cost of -50 would hand out energy and turn 40 into 90.
    gm_->setGameDataInt("EnergylossperplayV19_ch", -50);
    gm_->setGameDataInt(ENERGY, 40);
    gm_->setGameDataString(PERIOD_START, secondsText(now_));
    LogCapture log;
    // No callback is passed here: the overlay argument may be left out.
    EXPECT_TRUE(gm_->tryStartInnings(MODE_CHALLENGE));
    EXPECT_EQ(gm_->getGameDataInt(ENERGY), 40);
    EXPECT_TRUE(log.contains("\"EnergylossperplayV19_ch\" is -50"));
}

TEST_F(EnergyTest, StartingAnInningsCountsRefillsDueFirst) {
    gm_->setGameDataInt("EnergylossperplayV19_el", 10);
    gm_->setGameDataInt(ENERGY, 5);
    // 130 s bring one refill: 5 + 10 = 15, then the cost of 10 leaves 5. Without counting the
    // refill first, 5 would not pay for the innings.
    gm_->setGameDataString(PERIOD_START, secondsText(now_ - 130));
    EXPECT_TRUE(gm_->tryStartInnings(MODE_ENDLESS));
    EXPECT_EQ(gm_->getGameDataInt(ENERGY), 5);
}

TEST_F(EnergyTest, CoinsChangeWithTheirMessagesAndNeverGoBelowZero) {
    struct Case {
        int stored;
        int delta;  // > 0 adds, < 0 consumes
        int after;
        const char* message;
    };
    // The message names the amount asked for, not the real change: taking 80 from 50 leaves 0 but
    // still reads 80. A negative store counts as 0 before coins are added, so -50 and 10 give 10,
    // and a sum beyond the largest int stops there.
    const Case cases[] = {
        {0, 300, 300, "300 Coins added"},
        {120, -100, 20, "100 Coins consumed"},
        {50, -80, 0, "80 Coins consumed"},
        {-50, 10, 10, "10 Coins added"},
        {2147483000, 1000, 2147483647, "1000 Coins added"},
    };
    for (const Case& c : cases) {
        gm_->setGameDataInt(COINS, c.stored);
        // Emptied for each case, so that exactly one message can be expected from the change.
        alerts().clear();
        if (c.delta > 0) {
            gm_->updateCurrencyIncrease(c.delta);
        } else {
            // The decrease takes a positive amount, so the sign used in the table is turned round.
            gm_->updateCurrencyDecrease(-c.delta);
        }
        EXPECT_EQ(gm_->getCurrency(), c.after) << c.message;
        ASSERT_EQ(alerts().size(), 1u) << c.message;
        EXPECT_EQ(alerts()[0], c.message);
    }
    // Reading alone must also hide a negative store, with no change of coins before it.
    gm_->setGameDataInt(COINS, -7);
    EXPECT_EQ(gm_->getCurrency(), 0);
}

}  // namespace
