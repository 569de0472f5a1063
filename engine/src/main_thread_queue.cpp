/*
 * Carries work from any thread to the main thread. Tasks are appended under a mutex and run in
 * posting order when the main thread calls drain(). The main thread is the one named by
 * setMainThread() or, failing that, the first to drain.
 */
#include "engine/main_thread_queue.h"

#include <exception>

#include "engine/log.h"

namespace engine {

MainThreadQueue& MainThreadQueue::getInstance() {
    static MainThreadQueue instance;
    return instance;
}

void MainThreadQueue::post(std::function<void()> task) {
    if (!task) return;
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
}

void MainThreadQueue::runOnMainThread(std::function<void()> task) {
    if (!task) return;
    // Until a main thread is known this is false, so the task is queued even if the caller later
    // turns out to be that thread.
    if (isMainThread()) {
        task();
    } else {
        post(std::move(task));
    }
}

std::size_t MainThreadQueue::drain() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!hasMainThread_) {
        mainThread_ = std::this_thread::get_id();
        hasMainThread_ = true;
    } else if (mainThread_ != std::this_thread::get_id()) {
        lock.unlock();
        logLine("main-thread", "drain called off the main thread; nothing run");
        return 0;
    }
    // Most frames post nothing: an empty queue costs no allocation (a deque allocates when made).
    if (tasks_.empty()) return 0;
    std::deque<std::function<void()>> batch;
    // The tasks run from a private batch with the lock released, so they may post more. New posts
    // wait for the next drain, and a task that reposts itself cannot keep this loop going.
    batch.swap(tasks_);
    lock.unlock();
    std::size_t ran = 0;
    for (auto& task : batch) {
        // One failing task must not take the frame, or the tasks after it, down.
        try {
            task();
        } catch (const std::exception& e) {
            logLine("main-thread", std::string("a posted task threw: ") + e.what());
        } catch (...) {
            logLine("main-thread", "a posted task threw");
        }
        // A task that threw counts as run.
        ++ran;
    }
    return ran;
}

void MainThreadQueue::setMainThread() {
    std::lock_guard<std::mutex> lock(mutex_);
    mainThread_ = std::this_thread::get_id();
    hasMainThread_ = true;
}

bool MainThreadQueue::isMainThread() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return hasMainThread_ && mainThread_ == std::this_thread::get_id();
}

std::size_t MainThreadQueue::pendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tasks_.size();
}

void MainThreadQueue::clear() {
    // Declared outside the locked block, so the tasks are destroyed after the unlock. A captured
    // object whose destructor posts would otherwise block on the mutex.
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dropped.swap(tasks_);
    }
}

}  // namespace engine
