// The balance run's worker pool: results come back whole and in place for any number of workers, also
// when there are far more of them than the pipes hold, and a failing worker fails the run.

#include "worker_pool.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Result {
    uint32_t index = 0;
    uint64_t square = 0;
    uint32_t worker = 0;
};

std::vector<uint32_t> backwards(uint32_t total) {
    std::vector<uint32_t> order;
    for (uint32_t i = total; i-- > 0;) order.push_back(i);
    return order;
}

TEST(WorkerPool, ResultsFarBeyondAPipesBufferAllComeBackInPlace) {
    // 100,000 results of 16 bytes and 100,000 numbers of 4: many times what either pipe holds (64 KiB).
    const uint32_t total = 100000;
    for (const int jobs : {1, 4}) {
        std::vector<Result> results(total);
        std::string error;
        const bool ok = autoplay::WorkerPool::run<Result>(
            backwards(total), jobs, nullptr,
            [](uint32_t index, Result& out) {
                out.index = index;
                out.square = static_cast<uint64_t>(index) * index;
                return true;
            },
            nullptr, results, error);
        ASSERT_TRUE(ok) << jobs << " jobs: " << error;
        for (uint32_t i = 0; i < total; ++i) {
            ASSERT_EQ(results[i].index, i) << jobs << " jobs";
            ASSERT_EQ(results[i].square, static_cast<uint64_t>(i) * i) << jobs << " jobs";
        }
    }
}

TEST(WorkerPool, EachWorkerStartsOnceAndTheWorkIsShared) {
    // Each worker numbers itself in `start`; with four workers more than one takes part. Each task
    // takes half a millisecond, so one worker cannot drain the whole pipe before the others have
    // started, however loaded the machine.
    uint32_t me = 0;
    std::vector<Result> results(2000);
    std::string error;
    ASSERT_TRUE(autoplay::WorkerPool::run<Result>(
        backwards(2000), 4, [&me] { me = static_cast<uint32_t>(getpid()); },
        [&me](uint32_t index, Result& out) {
            out.index = index;
            out.worker = me;
            usleep(500);
            return true;
        },
        nullptr, results, error))
        << error;
    std::vector<uint32_t> workers;
    for (const Result& r : results) {
        EXPECT_NE(r.worker, 0u);
        if (std::find(workers.begin(), workers.end(), r.worker) == workers.end()) workers.push_back(r.worker);
    }
    EXPECT_GT(workers.size(), 1u);
    EXPECT_LE(workers.size(), 4u);
}

TEST(WorkerPool, AFailedTaskFailsTheRunAndSaysHowManyCameBack) {
    for (const int jobs : {1, 3}) {
        std::vector<Result> results(100);
        std::string error;
        const bool ok = autoplay::WorkerPool::run<Result>(
            backwards(100), jobs, nullptr, [](uint32_t index, Result&) { return index != 50; }, nullptr,
            results, error);
        EXPECT_FALSE(ok) << jobs;
        EXPECT_FALSE(error.empty()) << jobs;
    }
    // A number outside the results is refused before anything runs.
    std::vector<Result> results(3);
    std::string error;
    EXPECT_FALSE(autoplay::WorkerPool::run<Result>(
        {0, 7}, 2, nullptr, [](uint32_t, Result&) { return true; }, nullptr, results, error));
    EXPECT_NE(error.find("task 7"), std::string::npos) << error;
}

}  // namespace
