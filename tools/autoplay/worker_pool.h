#pragma once
// Numbered tasks spread over forked worker processes (the engine is one per process, so workers are
// processes, not threads). The parent hands the numbers out and gathers one fixed-size result per
// task at the same time, so neither pipe can fill while the other waits: a run of any length ends.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace autoplay {

// What each worker does. `start` runs once in a worker before its first task, `run` plays task
// `index` into the `resultSize` bytes at `result` (false: the worker has failed and stops), `finish`
// runs once after its last task. With one job they all run in the calling process.
struct WorkerTasks {
    std::function<void()> start;
    std::function<bool(uint32_t index, void* result)> run;
    std::function<void()> finish;
};

class WorkerPool {
  public:
    // Most bytes one result may have: a task number and its result travel as one write to the
    // results pipe, which the system keeps whole only up to PIPE_BUF bytes.
    static constexpr size_t MAX_RESULT_SIZE = 512;

    // Runs the tasks numbered `order` (each number below `total` at most once; the order they are
    // handed out in) in `jobs` worker processes (1: here) and writes task i's result at
    // results + i * resultSize. False, with `error` set, when a worker failed or a result is missing;
    // `resultSize` must be 1..MAX_RESULT_SIZE.
    static bool run(const std::vector<uint32_t>& order, uint32_t total, int jobs, size_t resultSize,
                    const WorkerTasks& tasks, void* results, std::string& error);

    // The same with a result type of its own (trivially copyable, at most MAX_RESULT_SIZE bytes).
    template <typename Result>
    static bool run(const std::vector<uint32_t>& order, int jobs, const std::function<void()>& start,
                    const std::function<bool(uint32_t, Result&)>& play, const std::function<void()>& finish,
                    std::vector<Result>& results, std::string& error) {
        static_assert(sizeof(Result) <= MAX_RESULT_SIZE, "a result must fit one pipe write");
        WorkerTasks tasks;
        tasks.start = start;
        tasks.run = [&play](uint32_t index, void* out) { return play(index, *static_cast<Result*>(out)); };
        tasks.finish = finish;
        return run(order, static_cast<uint32_t>(results.size()), jobs, sizeof(Result), tasks, results.data(),
                   error);
    }
};

}  // namespace autoplay
