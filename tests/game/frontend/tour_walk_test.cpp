// The walk through the whole game that build/bin/tour draws, taken headless on a fresh data folder:
// every step reaches what the player should see (scene, popup, coins, energy, open cells).

#include "tour_walk.h"

#include <gtest/gtest.h>

#include <vector>

#include "walk_fixture.h"

namespace {

class TourWalk : public WalkFixture {};

TEST_F(TourWalk, ANewPlayerWalksThroughTheWholeGame) {
    // The bot found a scoring touch for most rows.
    int scoringRows = 0;
    for (int ms : strikePlan().touchMs) scoringRows += ms >= 0;
    EXPECT_GE(scoringRows, 6);

    tour::Walk walk(*platform_, strikePlan());
    const std::vector<tour::StepReport> reports = walk.run();
    ASSERT_FALSE(reports.empty());
    for (const tour::StepReport& report : reports)
        EXPECT_TRUE(report.passed) << report.name << ": " << report.detail;
    EXPECT_EQ(reports.size(), walk.stepCount());
}

}  // namespace
