#include "balance_run.h"

#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "match/challenge_goals.h"
#include "state/game_manager.h"
#include "temp_dir_cleanup.h"

namespace autoplay {

namespace {

// One innings of the run: level, challenge and innings, numbered (level * 25 + challenge) * K + innings.
struct Unit {
    int level = 0;
    int challenge = 0;
    int innings = 0;
};

Unit unitAt(uint32_t index, int inningsEach) {
    Unit u;
    u.innings = static_cast<int>(index % static_cast<uint32_t>(inningsEach));
    const uint32_t rest = index / static_cast<uint32_t>(inningsEach);
    u.challenge = static_cast<int>(rest % ChallengeGoals::COUNT);
    u.level = static_cast<int>(rest / ChallengeGoals::COUNT);
    return u;
}

// What a worker reports for one innings; 8 bytes, so each write to the pipe arrives whole.
struct Outcome {
    uint32_t index = 0;
    uint32_t won = 0;
};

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

// A worker: takes innings numbers off the shared task pipe until it is empty, plays each and sends
// back whether it was won. Runs in a forked child and never returns.
[[noreturn]] void runWorker(uint64_t seed, int inningsEach, const std::vector<int>& noiseLevelsMs, int tasks,
                            int results, pid_t parent) {
    // The parent's signal thread is not in this process: end with the parent, and clean up our own
    // data folder on the signals.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(1);
    installTempDirCleanup();
    int status = 0;
    {
        BattingBot bot(seed);
        uint32_t index = 0;
        while (readAll(tasks, &index, sizeof index)) {
            const Unit u = unitAt(index, inningsEach);
            Outcome outcome;
            outcome.index = index;
            outcome.won =
                bot.playChallengeInnings(u.challenge, u.innings,
                                         static_cast<float>(noiseLevelsMs[static_cast<size_t>(u.level)]))
                    ? 1
                    : 0;
            if (!writeAll(results, &outcome, sizeof outcome)) {
                status = 1;
                break;
            }
        }
    }
    _exit(status);
}

std::vector<BalanceLevel> ratesFrom(const std::vector<int>& won, int inningsEach,
                                    const std::vector<int>& levels) {
    std::vector<BalanceLevel> out;
    for (size_t level = 0; level < levels.size(); ++level) {
        BalanceLevel l;
        l.noiseMs = levels[level];
        for (int c = 0; c < ChallengeGoals::COUNT; ++c) {
            ChallengeRate rate;
            rate.index = c;
            for (int i = 0; i < inningsEach; ++i) {
                const size_t index = (level * ChallengeGoals::COUNT + static_cast<size_t>(c)) *
                                         static_cast<size_t>(inningsEach) +
                                     static_cast<size_t>(i);
                rate.played += 1;
                rate.won += won[index];
            }
            rate.winRate = static_cast<double>(rate.won) / rate.played;
            l.rates.push_back(rate);
        }
        out.push_back(l);
    }
    return out;
}

}  // namespace

int defaultJobs() {
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

std::vector<BalanceLevel> runBalance(uint64_t seed, int inningsEach, const std::vector<int>& noiseLevelsMs,
                                     int jobs, std::string& error) {
    const size_t total = noiseLevelsMs.size() * ChallengeGoals::COUNT * static_cast<size_t>(inningsEach);
    std::vector<int> won(total, 0);
    if (total == 0) return ratesFrom(won, inningsEach, noiseLevelsMs);
    jobs = std::clamp(jobs, 1, static_cast<int>(std::min<size_t>(total, 1024)));
#if defined(__EMSCRIPTEN__)
    jobs = 1;  // a wasm process cannot fork workers
#endif
    if (jobs == 1) {
        BattingBot bot(seed);
        for (uint32_t index = 0; index < total; ++index) {
            const Unit u = unitAt(index, inningsEach);
            won[index] =
                bot.playChallengeInnings(u.challenge, u.innings,
                                         static_cast<float>(noiseLevelsMs[static_cast<size_t>(u.level)]))
                    ? 1
                    : 0;
        }
        return ratesFrom(won, inningsEach, noiseLevelsMs);
    }

    int tasks[2];
    int results[2];
    if (pipe(tasks) != 0 || pipe(results) != 0) {
        error = "cannot make the pipes to the workers";
        return {};
    }
    std::fflush(nullptr);  // nothing buffered is written twice
    // A pipe whose other end is gone fails the write instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    const pid_t parent = getpid();
    std::vector<pid_t> workers;
    for (int j = 0; j < jobs; ++j) {
        const pid_t pid = fork();
        if (pid == 0) {
            close(tasks[1]);
            close(results[0]);
            runWorker(seed, inningsEach, noiseLevelsMs, tasks[0], results[1], parent);
        }
        if (pid < 0) break;
        workers.push_back(pid);
    }
    close(tasks[0]);
    close(results[1]);
    // The longer challenges (the later ones) first, so no worker is left with a long one at the end.
    // Each number is one write of 4 bytes, which a pipe never splits between two readers.
    bool sent = !workers.empty();
    for (int c = ChallengeGoals::COUNT - 1; c >= 0 && sent; --c) {
        for (size_t level = 0; level < noiseLevelsMs.size() && sent; ++level) {
            for (int i = 0; i < inningsEach && sent; ++i) {
                const auto index =
                    static_cast<uint32_t>((level * ChallengeGoals::COUNT + static_cast<size_t>(c)) *
                                              static_cast<size_t>(inningsEach) +
                                          static_cast<size_t>(i));
                sent = writeAll(tasks[1], &index, sizeof index);
            }
        }
    }
    close(tasks[1]);
    size_t received = 0;
    std::vector<bool> seen(total, false);
    Outcome outcome;
    while (readAll(results[0], &outcome, sizeof outcome)) {
        if (outcome.index >= total || seen[outcome.index]) continue;
        seen[outcome.index] = true;
        won[outcome.index] = outcome.won ? 1 : 0;
        ++received;
    }
    close(results[0]);
    bool workersOk = true;
    for (const pid_t pid : workers) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        workersOk = workersOk && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    if (!sent || !workersOk || received != total) {
        error = "a worker failed: " + std::to_string(received) + " of " + std::to_string(total) +
                " innings came back";
        return {};
    }
    return ratesFrom(won, inningsEach, noiseLevelsMs);
}

std::string balanceJson(const std::vector<BalanceLevel>& levels, int inningsEach) {
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (const BalanceLevel& level : levels) {
        nlohmann::ordered_json challenges = nlohmann::ordered_json::array();
        for (const ChallengeRate& r : level.rates) {
            challenges.push_back({{"challenge", r.index + 1},
                                  {"title", GameManager::challengeTitleAt(r.index)},
                                  {"winRate", r.winRate}});
        }
        all.push_back({{"noiseMs", level.noiseMs}, {"challenges", challenges}});
    }
    return nlohmann::ordered_json{{"innings", inningsEach}, {"levels", all}}.dump();
}

bool plotBalance(const std::vector<BalanceLevel>& levels, int inningsEach, const std::string& pngPath,
                 std::string& error) {
    std::error_code noTemp;
    std::filesystem::path dir = std::filesystem::temp_directory_path(noTemp);
    if (noTemp) dir = "/tmp";
    std::string dataPath = (dir / "cricket-balance-XXXXXX.json").string();
    const int fd = mkstemps(dataPath.data(), 5);
    if (fd < 0) {
        error = "cannot write the plot data in " + dir.string();
        return false;
    }
    const std::string json = balanceJson(levels, inningsEach);
    const bool written = writeAll(fd, json.data(), json.size());
    close(fd);
    int status = -1;
    if (written) {
        // The script and the file names go as separate arguments: nothing passes through a shell.
        const char* python = CRICKET_PLOT_PYTHON;
        const char* script = CRICKET_PLOT_SCRIPT;
        std::vector<char*> argv = {const_cast<char*>(python), const_cast<char*>(script), dataPath.data(),
                                   const_cast<char*>(pngPath.c_str()), nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, python, nullptr, nullptr, argv.data(), environ) == 0) {
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        } else {
            error = std::string("cannot run ") + python + " (install python3-matplotlib)";
        }
    } else {
        error = "cannot write the plot data in " + dataPath;
    }
    std::filesystem::remove(dataPath, noTemp);
    if (!error.empty()) return false;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = std::string("the plot script failed: ") + CRICKET_PLOT_SCRIPT;
        return false;
    }
    return true;
}

}  // namespace autoplay
