#include "worker_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace autoplay {

namespace {

static_assert(sizeof(uint32_t) + WorkerPool::MAX_RESULT_SIZE <= PIPE_BUF,
              "a task number and its result must travel as one write");

constexpr int MAX_JOBS = 1024;
// How much the parent reads from the results pipe at a time.
constexpr size_t READ_CHUNK = 64 * 1024;

bool writeAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Reads exactly `size` bytes; false at the end of the pipe.
bool readAll(int fd, void* data, size_t size) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// A worker: takes task numbers off the shared task pipe until it is closed and empty, runs each and
// sends back its number and result in one write. Runs in a forked child and never returns.
[[noreturn]] void workerMain(const WorkerTasks& tasks, size_t resultSize, int taskFd, int resultFd,
                             pid_t parent) {
    // End with the parent: nobody would read our results.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(1);
    if (tasks.start) tasks.start();
    std::vector<char> message(sizeof(uint32_t) + resultSize);
    // The result is made in storage aligned for any type, then copied behind its number.
    std::vector<std::max_align_t> result((resultSize + sizeof(std::max_align_t) - 1) /
                                         sizeof(std::max_align_t));
    int status = 0;
    uint32_t index = 0;
    // Each number is one write of 4 bytes and each read asks for 4, so no reader gets half of one.
    while (readAll(taskFd, &index, sizeof index)) {
        std::memset(result.data(), 0, resultSize);
        const bool ran = tasks.run(index, result.data());
        std::memcpy(message.data(), &index, sizeof index);
        std::memcpy(message.data() + sizeof index, result.data(), resultSize);
        if (!ran || !writeAll(resultFd, message.data(), message.size())) {
            status = 1;
            break;
        }
    }
    if (tasks.finish) tasks.finish();
    _exit(status);
}

bool runHere(const std::vector<uint32_t>& order, size_t resultSize, const WorkerTasks& tasks, char* results,
             std::string& error) {
    if (tasks.start) tasks.start();
    bool ok = true;
    for (const uint32_t index : order) {
        if (!tasks.run(index, results + static_cast<size_t>(index) * resultSize)) {
            ok = false;
            error = "task " + std::to_string(index) + " failed";
            break;
        }
    }
    if (tasks.finish) tasks.finish();
    return ok;
}

}  // namespace

bool WorkerPool::run(const std::vector<uint32_t>& order, uint32_t total, int jobs, size_t resultSize,
                     const WorkerTasks& tasks, void* resultsOut, std::string& error) {
    char* results = static_cast<char*>(resultsOut);
    if (resultSize == 0 || resultSize > MAX_RESULT_SIZE) {
        error = "a result of " + std::to_string(resultSize) + " bytes does not fit one pipe write";
        return false;
    }
    for (const uint32_t index : order) {
        if (index >= total) {
            error = "task " + std::to_string(index) + " is outside 0 to " + std::to_string(total);
            return false;
        }
    }
    if (order.empty()) return true;
    jobs = std::clamp(jobs, 1, static_cast<int>(std::min<size_t>(order.size(), MAX_JOBS)));
    if (jobs == 1) return runHere(order, resultSize, tasks, results, error);

    int taskPipe[2];
    int resultPipe[2];
    if (pipe2(taskPipe, O_CLOEXEC) != 0) {
        error = "cannot make the pipes to the workers";
        return false;
    }
    if (pipe2(resultPipe, O_CLOEXEC) != 0) {
        close(taskPipe[0]);
        close(taskPipe[1]);
        error = "cannot make the pipes to the workers";
        return false;
    }
    std::fflush(nullptr);  // nothing buffered is written twice
    // A pipe whose readers are gone fails the write instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    const pid_t parent = getpid();
    std::vector<pid_t> workers;
    for (int j = 0; j < jobs; ++j) {
        const pid_t pid = fork();
        if (pid == 0) {
            close(taskPipe[1]);
            close(resultPipe[0]);
            workerMain(tasks, resultSize, taskPipe[0], resultPipe[1], parent);
        }
        if (pid < 0) break;
        workers.push_back(pid);
    }
    close(taskPipe[0]);
    close(resultPipe[1]);
    fcntl(taskPipe[1], F_SETFL, fcntl(taskPipe[1], F_GETFL) | O_NONBLOCK);

    // Hand out numbers while there is room in the task pipe and gather results as they come: the
    // parent never blocks on one pipe while the workers block on the other.
    const size_t messageSize = sizeof(uint32_t) + resultSize;
    std::vector<bool> seen(total, false);
    std::vector<char> pending;
    std::vector<char> chunk(READ_CHUNK);
    size_t next = 0;
    size_t received = 0;
    bool tasksOpen = !workers.empty();
    bool handedOut = true;
    if (!tasksOpen) close(taskPipe[1]);
    for (;;) {
        pollfd fds[2];
        nfds_t count = 0;
        if (tasksOpen) fds[count++] = {taskPipe[1], POLLOUT, 0};
        const nfds_t resultSlot = count;
        fds[count++] = {resultPipe[0], POLLIN, 0};
        if (poll(fds, count, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (tasksOpen && fds[0].revents != 0) {
            while (next < order.size()) {
                const ssize_t n = write(taskPipe[1], &order[next], sizeof(uint32_t));
                if (n == static_cast<ssize_t>(sizeof(uint32_t))) {
                    ++next;
                } else if (n < 0 && errno == EINTR) {
                    continue;
                } else {
                    // Full for now, or no worker is left to read (then the results tell).
                    if (!(n < 0 && errno == EAGAIN)) handedOut = false;
                    break;
                }
            }
            if (next == order.size() || !handedOut) {
                close(taskPipe[1]);
                tasksOpen = false;
            }
        }
        if (fds[resultSlot].revents != 0) {
            const ssize_t n = read(resultPipe[0], chunk.data(), chunk.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;  // every worker has ended
            pending.insert(pending.end(), chunk.data(), chunk.data() + n);
            size_t used = 0;
            for (; pending.size() - used >= messageSize; used += messageSize) {
                uint32_t index = 0;
                std::memcpy(&index, pending.data() + used, sizeof index);
                if (index >= total || seen[index]) continue;
                seen[index] = true;
                std::memcpy(results + static_cast<size_t>(index) * resultSize,
                            pending.data() + used + sizeof index, resultSize);
                ++received;
            }
            pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
        }
    }
    if (tasksOpen) close(taskPipe[1]);
    close(resultPipe[0]);
    bool workersOk = static_cast<int>(workers.size()) == jobs;
    for (const pid_t pid : workers) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        workersOk = workersOk && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    if (!handedOut || !workersOk || received != order.size()) {
        error = "a worker failed: " + std::to_string(received) + " of " + std::to_string(order.size()) +
                " tasks came back";
        return false;
    }
    return true;
}

}  // namespace autoplay
