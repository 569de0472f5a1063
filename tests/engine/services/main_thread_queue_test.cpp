/*
 * Checks that work posted from several threads is run by drain on the main thread, in order and
 * once. The queue is a process-wide singleton, so the fixture empties it before and after each
 * test and makes the test's own thread the main one. Tests post lambdas that change local
 * variables, then drain and look at the results.
 */
#include "engine/main_thread_queue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/log.h"

using engine::MainThreadQueue;

namespace {

class MainThreadQueueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Tasks hold references to locals of the test that posted them, so none may survive into
        // the next test.
        queue().clear();
        queue().setMainThread();
    }
    void TearDown() override { queue().clear(); }
    static MainThreadQueue& queue() { return MainThreadQueue::getInstance(); }
};

}  // namespace

TEST_F(MainThreadQueueTest, WorkPostedFromOtherThreadsRunsInOrderOnTheMainThread) {
    constexpr int THREADS = 4;
    constexpr int TASKS = 500;
    const auto mainId = std::this_thread::get_id();
    std::vector<std::vector<int>> seen(THREADS);
    // Neither this counter nor the lists are locked, because only the tasks write to them and
    // drain is expected to run those on this one thread.
    int offMain = 0;

    std::vector<std::thread> posters;
    for (int t = 0; t < THREADS; ++t) {
        posters.emplace_back([&, t] {
            EXPECT_FALSE(queue().isMainThread());
            for (int i = 0; i < TASKS; ++i) {
                queue().post([&, t, i] {
                    if (std::this_thread::get_id() != mainId) ++offMain;
                    seen[t].push_back(i);
                });
            }
        });
    }
    // Drain while the posters are still going: nothing may be lost or run twice.
    std::size_t ran = 0;
    // Ends once 4 * 500 = 2000 tasks are reported as run, so a lost task would keep the loop going
    // instead of failing a check.
    while (ran < THREADS * TASKS) {
        ran += queue().drain();
        std::this_thread::yield();
    }
    for (auto& poster : posters) poster.join();
    // With the posters finished, one more drain picks up anything left over; a task queued twice
    // would push the total above 2000.
    ran += queue().drain();

    EXPECT_TRUE(queue().isMainThread());
    EXPECT_EQ(ran, static_cast<std::size_t>(THREADS * TASKS));
    EXPECT_EQ(offMain, 0);
    // Order is promised per posting thread only, as the threads interleave freely; hence one list
    // for each.
    for (int t = 0; t < THREADS; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(TASKS));
        for (int i = 0; i < TASKS; ++i) ASSERT_EQ(seen[t][i], i);
    }
}

TEST_F(MainThreadQueueTest, WorkPostedDuringADrainWaitsForTheNextOne) {
    std::vector<int> order;
    queue().post([&] {
        order.push_back(1);
        queue().post([&] { order.push_back(3); });
    });
    queue().post([&] { order.push_back(2); });

    // The first task posts a third while running. A drain that ran until the queue was empty would
    // return 3 here.
    EXPECT_EQ(queue().drain(), 2u);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(queue().pendingCount(), 1u);
    EXPECT_EQ(queue().drain(), 1u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(queue().drain(), 0u);
}

TEST_F(MainThreadQueueTest, RunOnMainThreadRunsAtOnceOnlyOnTheMainThread) {
    int value = 0;
    queue().runOnMainThread([&] { value = 1; });
    EXPECT_EQ(value, 1);
    // From another thread the call only queues the work: after the join the value is still 1, and
    // the drain makes it 2.
    std::thread([&] { queue().runOnMainThread([&] { value = 2; }); }).join();
    EXPECT_EQ(value, 1);
    queue().drain();
    EXPECT_EQ(value, 2);
}

TEST_F(MainThreadQueueTest, DrainOffTheMainThreadRunsNothing) {
    int value = 0;
    queue().post([&] { value = 1; });
    engine::LogCapture capture;
    // Starts at a value drain should not return, so the 0 below proves that the thread stored a
    // result.
    std::size_t ran = 99;
    std::thread([&] { ran = queue().drain(); }).join();
    EXPECT_EQ(ran, 0u);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(capture.count("[main-thread]"), 1u);
    // The refused drain left the task in the queue, so it runs now.
    EXPECT_EQ(queue().drain(), 1u);
    EXPECT_EQ(value, 1);
}

TEST_F(MainThreadQueueTest, AThrowingTaskIsLoggedAndTheRestStillRun) {
    std::vector<int> order;
    queue().post([&] { order.push_back(1); });
    queue().post([] { throw std::runtime_error("boom"); });
    queue().post([&] { order.push_back(3); });
    engine::LogCapture capture;
    // The task that throws counts as run, which makes the result 3 although only two tasks add to
    // the list.
    EXPECT_EQ(queue().drain(), 3u);
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
    EXPECT_EQ(capture.count("boom"), 1u);
}
