// Timers under the fixed 1/60 s frame: firing frames, dt passed, re-scheduling and one-shots.
#include "engine/scheduler.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/node.h"
#include "engine/scene.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

// The tests step the director a known number of frames of 1/60 s and compare when timer callbacks
// ran with the frames worked out by hand. A recorder callback appends the frame number and the dt
// it was given to a log that belongs to the test, while simpler tests just count calls. Timers
// hang on nodes, and the shared node is put into the fixture's scene before a test begins, because
// a node outside the running scene has its timers held. The later tests change timers from inside
// callbacks, pause the director and let a node enter late.
struct Firing {
    uint64_t frame;
    float dt;
};

class SchedulerTest : public enginetest::SceneTest {
  protected:
    void SetUp() override {
        // The base set-up has to come first, since it provides the scene that the node joins.
        SceneTest::SetUp();
        node = Node::create();
        scene->addChild(node);
    }
    // Records the frame (1-based: the frame being stepped) and dt of every call.
    ScheduleCallback recorder(std::vector<Firing>& log) {
        // The director has not yet counted the frame in progress when the callback runs, hence the
        // + 1. The log is captured by reference, so it must outlive the timer's last call.
        return [this, &log](float dt) { log.push_back({director()->getTotalFrames() + 1, dt}); };
    }
    Node* node = nullptr;
};

TEST_F(SchedulerTest, FrameStepOfTwoHundredthsFiresEverySecondFrameWithTwoFramesOfTime) {
    std::vector<Firing> fired;
    // 0.02 s is 1.2 frames: one frame (0.0167 s) is too short and two (0.0333 s) are enough. The
    // callback gets the time that really passed, 2/60 s, not the interval.
    node->schedule(recorder(fired), "step", 0.02f);
    platform().stepFrames(10);
    ASSERT_EQ(fired.size(), 5u);
    for (std::size_t i = 0; i < fired.size(); ++i) {
        EXPECT_EQ(fired[i].frame, 2 * (i + 1));
        EXPECT_NEAR(fired[i].dt, 2.0 / 60.0, 1e-6);
    }
}

TEST_F(SchedulerTest, IntervalsFireWhenTheirTimeHasBuiltUpWithoutCatchUp) {
    struct Case {
        float interval;
        std::vector<uint64_t> frames;  // within the first 12 frames
    };
    // 0.05 s and 0.1 s are exactly 3 and 6 frames, so a sum of frame times that fell a hair short
    // through rounding would show up as firing one frame late.
    const std::vector<Case> cases = {
        {0.f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},  // every frame
        {1.f / 60.f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {0.05f, {3, 6, 9, 12}},
        {0.1f, {6, 12}},
        {0.07f, {5, 10}},  // 5 frames = 0.0833 s: the rest is dropped, not carried
    };
    for (const Case& c : cases) {
        // The expected frames count from 1 in each case, so the director has to start afresh, and
        // the previous case's scene and timer have to go.
        director()->reset();
        Scene* s = Scene::create();
        director()->runWithScene(s);
        std::vector<Firing> fired;
        s->schedule(recorder(fired), "t", c.interval);
        platform().stepFrames(12);
        std::vector<uint64_t> frames;
        for (const Firing& f : fired) frames.push_back(f.frame);
        EXPECT_EQ(frames, c.frames) << "interval " << c.interval;
    }
}

TEST_F(SchedulerTest, SchedulingAScheduledKeyOnlyRetimesIt) {
    int first = 0, second = 0;
    node->schedule([&](float) { ++first; }, "tick", 0.1f);
    platform().stepFrames(3);
    // Same key again with another callback and a shorter interval: still one timer, the old callback.
    node->schedule([&](float) { ++second; }, "tick", 0.05f);
    EXPECT_EQ(director()->getScheduler()->getTimerCount(), 1u);
    // These are frames 4 to 12. The kept timer fires at 4, 7 and 10, and its next call would come
    // at frame 13, hence three calls.
    platform().stepFrames(9);
    EXPECT_EQ(second, 0);
    // The elapsed time is kept: it is already past the new interval at frame 4, then every 3 frames.
    EXPECT_EQ(first, 3);
    EXPECT_TRUE(node->isScheduled("tick"));
}

TEST_F(SchedulerTest, OneShotFiresOnceAfterItsDelayAndCanBeRetimedWhilePending) {
    std::vector<Firing> fired;
    node->scheduleOnce(recorder(fired), "once", 0.5f);
    // Both requests write to the same log, so a second timer under this key would show as two
    // entries at frame 30.
    node->scheduleOnce(recorder(fired), "once", 0.5f);  // re-scheduling keeps one instance
    platform().stepFrames(29);
    EXPECT_TRUE(fired.empty());
    platform().stepFrames(1);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].frame, 30u);
    EXPECT_NEAR(fired[0].dt, 0.5, 1e-5);
    EXPECT_FALSE(node->isScheduled("once"));
    platform().stepFrames(60);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(SchedulerTest, RepeatCountAndInitialDelay) {
    std::vector<Firing> fired;
    // The repeat count covers the calls after the first, so 2 gives three calls. The 30 frames
    // leave ample room for an unwanted fourth.
    node->schedule(recorder(fired), "r", 0.05f, 2, 0.1f);  // after 6 frames, then every 3, three calls
    platform().stepFrames(30);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(fired[0].frame, 6u);
    EXPECT_EQ(fired[1].frame, 9u);
    EXPECT_EQ(fired[2].frame, 12u);
}

TEST_F(SchedulerTest, CallbacksMayUnscheduleAndScheduleDuringTheStep) {
    int a = 0, b = 0, c = 0;
    Node* other = Node::create();
    scene->addChild(other);
    // Scheduled before "b", so that it runs first in the frame and can still stop it. The callback
    // also removes its own timer while it is running, which must disturb neither the step in
    // progress nor the values it captured.
    node->schedule(
        [&](float) {
            ++a;
            other->unschedule("b");                         // a later timer this frame: must not run
            node->unschedule("a");                          // itself
            node->schedule([&](float) { ++c; }, "c", 0.f);  // starts next frame
        },
        "a", 0.f);
    other->schedule([&](float) { ++b; }, "b", 0.f);
    platform().stepFrames(1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 0);
    platform().stepFrames(2);
    EXPECT_EQ(a, 1);
    // Two calls in two frames: the new timer missed the frame that created it but no later one.
    EXPECT_EQ(c, 2);
}

TEST_F(SchedulerTest, AOneShotMayScheduleItsOwnKeyAgain) {
    int calls = 0;
    // The function is named and captured by reference so that it can schedule itself again.
    std::function<void(float)> again = [&](float) {
        ++calls;
        // The key is taken again while its one-shot is still being finished. Clearing up the old
        // timer must not remove the new one, or the chain would stop at one call.
        if (calls < 3) node->scheduleOnce(again, "chain", 0.f);
    };
    node->scheduleOnce(again, "chain", 0.f);
    platform().stepFrames(6);
    EXPECT_EQ(calls, 3);
}

TEST_F(SchedulerTest, PausingTheDirectorHoldsTimersAndUpdates) {
    struct Counter : Node {
        int updates = 0;
        void update(float) override { ++updates; }
    };
    auto* counter = new Counter();
    counter->autorelease();
    scene->addChild(counter);
    counter->scheduleUpdate();
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "t", 0.f);
    platform().stepFrames(2);
    director()->pause();
    // Five paused frames add nothing, and the single frame after resume() adds exactly one call,
    // so the held time is not made up.
    platform().stepFrames(5);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(counter->updates, 2);
    director()->resume();
    platform().stepFrames(1);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(counter->updates, 3);
}

TEST_F(SchedulerTest, TimersOfANodeOutsideTheRunningSceneWaitUntilItEnters) {
    Node* loose = Node::create();
    // The node has no parent yet, so this reference keeps it alive over the frames stepped before
    // addChild(). The release() at the end balances it.
    loose->retain();
    int ticks = 0;
    loose->schedule([&](float) { ++ticks; }, "t", 0.f);
    platform().stepFrames(3);
    EXPECT_EQ(ticks, 0);
    scene->addChild(loose);
    platform().stepFrames(2);
    // Two calls for the two frames in the scene: the three frames spent outside are not caught up.
    EXPECT_EQ(ticks, 2);
    loose->release();
}

}  // namespace
