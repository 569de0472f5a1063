#pragma once
// Work handed to the main thread: any thread posts, the director drains once per frame.

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class MainThreadQueue {
  public:
    // The process-wide queue.
    static MainThreadQueue& getInstance();

    // Queues task to run on the main thread at the next drain. Safe from any thread.
    void post(std::function<void()> task);
    // Runs task at once when called on the main thread, else posts it.
    void runOnMainThread(std::function<void()> task);

    // Runs, in posting order, every task posted before this call; tasks posted meanwhile wait for
    // the next drain. Marks the caller as the main thread if none is set yet; on another thread it
    // logs and runs nothing. Returns the number of tasks run.
    std::size_t drain();

    // Marks the calling thread as the main thread.
    void setMainThread();
    // True on the main thread (false while none is set).
    bool isMainThread() const;
    // Number of tasks waiting.
    std::size_t pendingCount() const;
    // Drops every waiting task without running it (tests, shutdown).
    void clear();

  private:
    MainThreadQueue() = default;

    mutable std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
    std::thread::id mainThread_{};
    bool hasMainThread_ = false;
};

}  // namespace engine
