#include "temp_dir_cleanup.h"

#include <pthread.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): sigwait and pthread_sigmask are POSIX

#include <cerrno>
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
    sigaddset(&set, SIGHUP);
    return set;
}

void removeDirs() {
    std::lock_guard<std::mutex> lock(dirsMutex());
    for (const std::string& dir : dirs()) {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
}

// Ends the process with `number`'s default action, which the caller has unblocked in its own thread.
[[noreturn]] void endWith(int number) {
    ::signal(number, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(number);
    _exit(128 + number);  // not reached: the default action of these signals ends the process
}

// Waits on its own thread, so the folders are removed with ordinary code rather than inside a
// signal handler; the process then ends with the signal's default action.
void waitForEndSignal() {
    const sigset_t set = endSignals();
    int number = 0;
    if (sigwait(&set, &number) != 0) return;
    removeDirs();
    endWith(number);
}

}  // namespace

void installTempDirCleanup() {
    const sigset_t set = endSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // SIGPIPE goes to the thread that wrote, where no waiting thread can take it: ignored, the write
    // fails with EPIPE and endIfOutputClosed ends the process.
    ::signal(SIGPIPE, SIG_IGN);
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

void forgetTempDirs() {
    std::lock_guard<std::mutex> lock(dirsMutex());
    dirs().clear();
}

void endIfOutputClosed(FILE* out) {
    errno = 0;
    if (std::fflush(out) == 0 && !std::ferror(out)) return;
    if (errno != EPIPE) return;
    removeDirs();
    endWith(SIGPIPE);
}

}  // namespace autoplay
