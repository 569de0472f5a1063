// The walk through the whole game that build/bin/tour draws, taken headless on a fresh data folder:
// every step reaches what the player should see (scene, popup, coins, energy, open cells).

#include "tour_walk.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/clock.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/random.h"
#include "engine/store.h"
#include "headless/headless_platform.h"
#include "state/game_manager.h"

namespace {

class TourWalk : public ::testing::Test {
  protected:
    // The bot's timing is measured once, before any test's engine exists.
    static void SetUpTestSuite() { plan_ = tour::measureStrikePlan(1); }

    void SetUp() override {
        char pattern[] = "/tmp/cricket-walk-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        engine::HeadlessPlatform::Options options;
        options.resourceRoot = CRICKET_RESOURCE_ROOT;
        options.render = false;
        platform_ = std::make_unique<engine::HeadlessPlatform>(options);
        engine::FileUtils::getInstance().setWritablePath(dir_);
        engine::KeyValueStore::getInstance().open(dir_ + "/store.sqlite3");
        engine::random().seed(1);
        // A fixed time of day: no refill falls due and no new day begins during the walk.
        engine::clock().setFixedTime(static_cast<std::time_t>(1781524800));
        ASSERT_TRUE(tour::writeJavaSettings(CRICKET_JAVA_SETTINGS));
    }

    void TearDown() override {
        GameManager::resetForTesting();
        platform_.reset();
        engine::KeyValueStore::getInstance().close();
        engine::FileUtils::getInstance().setWritablePath("");
        engine::random().useSystemSource();
        engine::clock().useWallClock();
        std::filesystem::remove_all(dir_);
    }

    static tour::StrikePlan plan_;
    std::string dir_;
    std::unique_ptr<engine::HeadlessPlatform> platform_;
};

tour::StrikePlan TourWalk::plan_;

TEST_F(TourWalk, ANewPlayerWalksThroughTheWholeGame) {
    // The bot found a scoring touch for most rows.
    int scoringRows = 0;
    for (int ms : plan_.touchMs) scoringRows += ms >= 0;
    EXPECT_GE(scoringRows, 6);

    tour::Walk walk(*platform_, plan_);
    const std::vector<tour::StepReport> reports = walk.run();
    ASSERT_FALSE(reports.empty());
    for (const tour::StepReport& report : reports)
        EXPECT_TRUE(report.passed) << report.name << ": " << report.detail;
    EXPECT_EQ(reports.size(), walk.stepCount());
}

}  // namespace
