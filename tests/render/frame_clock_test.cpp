// The desktop loop's fixed steps: whole 1/60 s frames as real time calls for, a few at most after a
// stall, nothing for time that does not make sense.

#include "host/frame_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace engine {
namespace {

constexpr double FRAME = 1.0 / 60.0;

TEST(FrameClock, StepsFollowRealTime) {
    struct Case {
        const char* name;
        std::vector<double> ticks;  // real seconds between loop turns
        std::vector<int> steps;     // steps each turn must run
    };
    const std::vector<Case> cases = {
        {"one frame per turn", {FRAME, FRAME, FRAME}, {1, 1, 1}},
        {"fast loop collects time", {0.005, 0.005, 0.005, 0.005}, {0, 0, 0, 1}},
        {"120 Hz display: every second turn", {FRAME / 2, FRAME / 2, FRAME / 2, FRAME / 2}, {0, 1, 0, 1}},
        {"a late turn catches up", {2.5 * FRAME, FRAME / 2}, {2, 1}},
        {"a stall runs at most four", {3.0, FRAME}, {4, 1}},
        {"time running backwards counts as none", {-1.0, FRAME}, {0, 1}},
        {"not a number counts as none", {std::numeric_limits<double>::quiet_NaN(), FRAME}, {0, 1}},
        {"infinity counts as none", {std::numeric_limits<double>::infinity(), FRAME}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameClock clock(FRAME, 4);
        ASSERT_EQ(c.ticks.size(), c.steps.size());
        for (size_t i = 0; i < c.ticks.size(); ++i)
            EXPECT_EQ(clock.tick(c.ticks[i]), c.steps[i]) << "turn " << i;
    }
}

TEST(FrameClock, LongRunsKeepTheFrameRate) {
    // Ten real seconds in uneven turns give 600 steps, give or take the one still collecting.
    FrameClock clock;
    int steps = 0;
    const double turns[] = {0.004, 0.011, 0.017, 0.023, 0.0055};
    double elapsed = 0;
    for (int i = 0; elapsed < 10.0; ++i) {
        const double dt = turns[i % 5];
        elapsed += dt;
        steps += clock.tick(dt);
    }
    EXPECT_NEAR(steps, std::floor(elapsed * 60.0), 1.0);
}

TEST(FrameClock, ResetForgetsCollectedTimeAndBadSettingsFallBack) {
    FrameClock clock(FRAME, 4);
    clock.tick(FRAME * 0.9);
    EXPECT_NEAR(clock.secondsUntilNextStep(), FRAME * 0.1, 1e-9);
    clock.reset();
    EXPECT_EQ(clock.tick(FRAME * 0.5), 0);

    FrameClock broken(0.0, 0);  // a zero step would divide by zero and loop forever
    EXPECT_DOUBLE_EQ(broken.frameSeconds(), FRAME);
    EXPECT_EQ(broken.tick(1.0), 1);
}

}  // namespace
}  // namespace engine
