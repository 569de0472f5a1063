#pragma once
// The game as a new player first starts it, for the walks through the whole game: the test harness's
// headless game on a fresh data folder (random source seeded with 1, the clock held at a time of day
// at which no refill falls due and no new day begins during a walk), the desktop Java side's settings
// of a first start in its store, and the batting bot's timing measured once.

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <optional>

#include "game_harness.h"
#include "headless/headless_platform.h"
#include "tour_walk.h"

class WalkFixture : public ::testing::Test {
  protected:
    // The bot's timing is read (or measured, by a bot that makes and takes down an engine of its own)
    // before any test's engine exists.
    static void SetUpTestSuite() {
        if (!plan()) plan() = tour::measureStrikePlan();
    }

    void SetUp() override {
        GameHarness::Options options;
        options.seed = 1;
        options.heldTime = static_cast<std::time_t>(1781524800);
        game_ = std::make_unique<GameHarness>(options);
        ASSERT_TRUE(game_->ready());
        ASSERT_TRUE(tour::writeJavaSettings(CRICKET_JAVA_SETTINGS));
        platform_ = &game_->platform();
    }

    void TearDown() override {
        platform_ = nullptr;
        game_.reset();
    }

    // The strike plan the walks bat with.
    static const tour::StrikePlan& strikePlan() { return *plan(); }

    std::unique_ptr<GameHarness> game_;
    engine::HeadlessPlatform* platform_ = nullptr;

  private:
    static std::optional<tour::StrikePlan>& plan() {
        static std::optional<tour::StrikePlan> measured;
        return measured;
    }
};
