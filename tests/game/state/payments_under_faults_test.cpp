// Every coin and energy operation on a store that fails its k-th write (a full disk): each completes
// in one write or changes nothing, and nothing is shown that was not kept. Also what a store that
// cannot be written (kept for this run only) means for a payment, and coin sums at the int range.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "state_fixture.h"
#include "store_faults.h"

namespace {

constexpr const char* COINS = "CurrentCurrencyAmountV19";
constexpr const char* ENERGY = "GDS_TR_LIVES2V19";
constexpr const char* PERIOD_START = "GDS_START_NEW_TIMERV19";
constexpr const char* DAY_STAMP = "GDS_CURR_TIMESTAMP_LOCAL";

// Runs the real manager on a store whose writes can be made to fail by number. Each test sets a
// known start, arms a fault, acts, and then compares what is stored and what was shown.
class PaymentsUnderFaults : public StateFixture {
  protected:
    void SetUp() override {
        StateFixture::SetUp();
        // The fault layer must be in place before the store is closed, since it takes effect when
        // the store opens again.
        store_faults::install();
        engine::KeyValueStore::getInstance().close();  // reopened on the fault layer at the next use
        gm_ = freshGameManager();
        // A refill of 10 energy every 120 s. The cases below start 250 s into a period, which
        // covers two whole refills, so the period start may have to change along with the energy.
        gm_->setGameDataInt("EnergyRefillSecondsV19", 120);
        gm_->setGameDataInt("EnergyRefillAmountV19", 10);
    }
    void TearDown() override {
        // Disarmed first, so that a fault left by a test that ended early cannot reach the base
        // TearDown.
        store_faults::failWrite(0);
        StateFixture::TearDown();
    }

    // The values an action may touch, as text ("-" when absent).
    static std::map<std::string, std::string> snapshot() {
        std::map<std::string, std::string> out;
        // The last two keys are the flags set by the power-up and reward cases, so a payment
        // without its flag shows in the comparison.
        for (const char* key : {COINS, ENERGY, PERIOD_START, DAY_STAMP, "ExraWicketV19", "gamedata_dict_3"}) {
            auto& store = engine::KeyValueStore::getInstance();
            out[key] = store.hasKey(key) ? store.getStringForKey(key) : "-";
        }
        return out;
    }

    void setStart(int coins, int energy, int64_t periodStart, int64_t dayStamp) {
        // The writes that build the start state must succeed, whatever fault the last round left
        // armed.
        store_faults::failWrite(0);
        gm_->setGameDataInt(COINS, coins);
        gm_->setGameDataInt(ENERGY, energy);
        gm_->setGameDataString(PERIOD_START, std::to_string(periodStart));
        gm_->setGameDataString(DAY_STAMP, std::to_string(dayStamp));
        // Deleted, not set to false: an absent key shows as "-", so each round starts from the
        // same snapshot as the first.
        engine::KeyValueStore::getInstance().deleteValueForKey("ExraWicketV19");
        engine::KeyValueStore::getInstance().deleteValueForKey("gamedata_dict_3");
        alerts().clear();
    }

    GameManager* gm_ = nullptr;
};

TEST_F(PaymentsUnderFaults, EveryCoinAndEnergyActionIsOneWriteOrNothing) {
    const int64_t now = localSeconds(2026, 6, 15, 12, 0);
    // Only the last case gets this stamp; the others carry today's, so a new-day refill does not
    // mix with the payment under test.
    const int64_t yesterday = localSeconds(2026, 6, 14, 12, 0);
    struct Case {
        const char* name;
        int64_t dayStamp;
        std::function<engine::StoreWrite(GameManager&)> action;
    };
    const Case cases[] = {
        {"reward", now, [](GameManager& gm) { return gm.updateCurrencyIncrease(300); }},
        {"reward with its flag", now,
         [](GameManager& gm) { return gm.updateCurrencyIncreaseWithFlags(300, {"gamedata_dict_3"}); }},
        {"save-me coins", now, [](GameManager& gm) { return gm.updateCurrencyDecrease(100); }},
        {"power-up", now,
         [](GameManager& gm) { return gm.updateCurrencyDecreaseWithFlags(50, {"ExraWicketV19"}); }},
        {"energy bought with coins", now,
         [](GameManager& gm) { return gm.updateCurrencyDecreaseWithEnergy(200, 100); }},
        {"video refill", now, [](GameManager& gm) { return gm.updateEnergy(30); }},
        {"innings energy", now, [](GameManager& gm) { return gm.consumeTournamentEnergy(10); }},
        {"new day refill", yesterday,
         [](GameManager& gm) {
             gm.checkMyDateTime();
             // checkMyDateTime gives no result to pass on, so a fixed KEPT fits it to the table.
             // For that reason the check for FAILED below leaves this case out.
             return engine::StoreWrite::KEPT;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setStart(1000, 40, now - 250, c.dayStamp);
        const auto before = snapshot();
        // Reset after setStart, so that only the action's own writes are counted.
        store_faults::resetCounts();
        ASSERT_EQ(c.action(*gm_), engine::StoreWrite::KEPT);
        const uint64_t writes = store_faults::writesBegun();
        const auto after = snapshot();
        const std::vector<std::string> shown = alerts();
        // If the action changed nothing, the two snapshots would be equal and the torn check below
        // would prove nothing.
        ASSERT_NE(after, before);
        // An EXPECT, so an action that takes more writes still goes through the loop and shows
        // which of them tears it.
        EXPECT_EQ(writes, 1u) << "the action takes " << writes << " writes";

        // The disk full at each of its writes: all of the action or none of it, and a message only
        // for what was kept.
        for (uint64_t k = 1; k <= writes; ++k) {
            setStart(1000, 40, now - 250, c.dayStamp);
            store_faults::failWrite(k);
            const engine::StoreWrite result = c.action(*gm_);
            // Disarmed before the store is read or set up again.
            store_faults::failWrite(0);
            const auto seen = snapshot();
            // Whole maps are compared. A power-up that took 50 coins but left its flag unset would
            // give 950 and "-", which matches neither.
            EXPECT_TRUE(seen == before || seen == after) << "write " << k << " of " << writes << " torn";
            if (seen == before) {
                for (const std::string& line : alerts()) {
                    // Messages about a payment contain "Coins", as in "100 Coins consumed", so
                    // none may appear when nothing changed.
                    EXPECT_EQ(line.find("Coins"), std::string::npos) << line;
                }
                if (c.name != std::string("new day refill")) {
                    EXPECT_EQ(result, engine::StoreWrite::FAILED);
                }
            }
        }
    }
}

TEST_F(PaymentsUnderFaults, AFailedCoinWriteShowsWhyAndAStoreForThisRunStillPays) {
    setStart(1000, 40, 0, 0);
    store_faults::failWrite(1);
    EXPECT_EQ(gm_->updateCurrencyDecrease(100), engine::StoreWrite::FAILED);
    EXPECT_EQ(gm_->getCurrency(), 1000);
    EXPECT_EQ(alerts(), std::vector<std::string>{GameManager::NOT_SAVED_MESSAGE});

    // A store held in memory (one this run cannot write) keeps the payment for the run.
    engine::KeyValueStore::getInstance().open(":memory:");
    // The store in memory does not hold the earlier balance, so the coins are set again.
    gm_->setGameDataInt(COINS, 1000);
    alerts().clear();
    // A separate result from KEPT: the payment counts and its message is shown, but only for this
    // run.
    EXPECT_EQ(gm_->updateCurrencyDecrease(100), engine::StoreWrite::KEPT_FOR_THIS_RUN);
    EXPECT_EQ(gm_->getCurrency(), 900);
    EXPECT_EQ(alerts(), std::vector<std::string>{"100 Coins consumed"});
}

TEST_F(PaymentsUnderFaults, AnInningsWhoseEnergyIsNotStoredDoesNotStart) {
    const int64_t now = localSeconds(2026, 6, 15, 12, 0);
    setStart(0, 50, now, now);
    gm_->setGameDataInt("EnergylossperplayV19_el", 10);
    store_faults::failWritesFrom(1);
    bool overlay = false;
    EXPECT_FALSE(gm_->tryStartInnings(MODE_ENDLESS, [&overlay] { overlay = true; }));
    store_faults::failWrite(0);
    // The callback must stay unused: 50 energy covers the cost of 10, and the refusal comes from
    // the failed write.
    EXPECT_FALSE(overlay);
    EXPECT_EQ(gm_->getEnergy(), 50);
    EXPECT_EQ(alerts(), std::vector<std::string>{GameManager::NOT_SAVED_MESSAGE});
    // The same call with writes working again takes the 10 once, 50 to 40, so the refused try left
    // no charge behind.
    EXPECT_TRUE(gm_->tryStartInnings(MODE_ENDLESS));
    EXPECT_EQ(gm_->getEnergy(), 40);
}

TEST_F(PaymentsUnderFaults, CoinSumsSaturateAtTheIntRange) {
    setStart(INT_MAX - 100, 40, 0, 0);
    // The true sum is 400 above INT_MAX. Signed overflow is undefined in C++, so the limit has to
    // be applied without first adding in plain int.
    EXPECT_EQ(gm_->updateCurrencyIncrease(500), engine::StoreWrite::KEPT);
    EXPECT_EQ(gm_->getCurrency(), INT_MAX);
    // An empty flag list is accepted and leaves a payment of coins alone, which stays at the
    // limit.
    EXPECT_EQ(gm_->updateCurrencyIncreaseWithFlags(INT_MAX, {}), engine::StoreWrite::KEPT);
    EXPECT_EQ(gm_->getCurrency(), INT_MAX);
    // Taking the largest amount from a full balance lands exactly on 0.
    EXPECT_EQ(gm_->updateCurrencyDecrease(INT_MAX), engine::StoreWrite::KEPT);
    EXPECT_EQ(gm_->getCurrency(), 0);
}

}  // namespace
