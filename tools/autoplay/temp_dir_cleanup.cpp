#include "temp_dir_cleanup.h"

#include <pthread.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): sigwait and pthread_sigmask are POSIX

#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

namespace autoplay {

namespace {

std::mutex& dirsMutex() {
    static std::mutex mutex;
    return mutex;
}

std::set<std::string>& dirs() {
    static std::set<std::string> registered;
    return registered;
}

sigset_t endSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

// Waits on its own thread, so the folders are removed with ordinary code rather than inside a
// signal handler; the process then ends with the signal's default action.
void waitForEndSignal() {
    const sigset_t set = endSignals();
    int number = 0;
    if (sigwait(&set, &number) != 0) return;
    {
        std::lock_guard<std::mutex> lock(dirsMutex());
        for (const std::string& dir : dirs()) {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    }
    ::signal(number, SIG_DFL);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(number);
}

}  // namespace

void installTempDirCleanup() {
#if defined(__EMSCRIPTEN__)
    return;  // a wasm process has no threads to wait for signals on, nor signals
#endif
    const sigset_t set = endSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(waitForEndSignal).detach();
}

void registerTempDir(const std::string& dir) {
    std::lock_guard<std::mutex> lock(dirsMutex());
    dirs().insert(dir);
}

void unregisterTempDir(const std::string& dir) {
    std::lock_guard<std::mutex> lock(dirsMutex());
    dirs().erase(dir);
}

}  // namespace autoplay
