/*
 * Plays a grid of noise levels, challenges and innings on a pool of workers and condenses the
 * outcomes into win rates, JSON and a plot. runBalance gives every innings one number, and that
 * number is both the task handed to the pool and the slot its outcome lands in, so the order of
 * play does not matter. Innings are played with the largest recorded number of save-mes, and the
 * results for smaller numbers are worked out afterwards from the wicket times, without playing
 * again. ratesFrom does this once the pool has succeeded, and balanceJson and plotBalance work
 * from the levels it makes.
 */
#include "balance_run.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "match/challenge_goals.h"
#include "state/game_manager.h"
#include "sweep_cache.h"
#include "temp_dir_cleanup.h"
#include "worker_pool.h"

namespace autoplay {

namespace {

// One innings of the run: level, challenge and innings, numbered (level * 25 + challenge) * K + innings.
struct Unit {
    int level = 0;
    int challenge = 0;
    int innings = 0;
};

// Undoes indexOf, so the two must change together. With 25 challenges and 4 innings each, index
// 111 gives innings 3 and rest 27, hence challenge 2 of level 1; back again, (1 * 25 + 2) * 4 + 3
// = 111. inningsEach must be at least 1, since it is the divisor.
Unit unitAt(uint32_t index, int inningsEach) {
    Unit u;
    u.innings = static_cast<int>(index % static_cast<uint32_t>(inningsEach));
    const uint32_t rest = index / static_cast<uint32_t>(inningsEach);
    u.challenge = static_cast<int>(rest % ChallengeGoals::COUNT);
    u.level = static_cast<int>(rest / ChallengeGoals::COUNT);
    return u;
}

// The product is formed in size_t and narrowed at the end, so the whole grid has to fit in 32
// bits.
uint32_t indexOf(size_t level, int challenge, int innings, int inningsEach) {
    return static_cast<uint32_t>((level * ChallengeGoals::COUNT + static_cast<size_t>(challenge)) *
                                     static_cast<size_t>(inningsEach) +
                                 static_cast<size_t>(innings));
}

InningsOutcome outcomeOf(const InningsLog& log, const InningsClock& clock) {
    InningsOutcome o;
    // A result that is neither "won" nor "lost" counts as unfinished, which wonWith treats as not
    // won.
    o.result = log.result == "won"    ? InningsOutcome::WON
               : log.result == "lost" ? InningsOutcome::LOST
                                      : InningsOutcome::UNFINISHED;
    // The counts are capped at what their small fields hold, so an extreme innings stays at the
    // maximum instead of wrapping round to a low number.
    o.wickets = static_cast<uint8_t>(std::min<size_t>(clock.wicketSeconds.size(), UINT8_MAX));
    o.balls = static_cast<uint16_t>(std::clamp(log.balls, 0, static_cast<int>(UINT16_MAX)));
    o.runs = static_cast<uint16_t>(std::clamp(log.runs, 0, static_cast<int>(UINT16_MAX)));
    o.seconds = static_cast<float>(clock.seconds);
    // One time more than MAX_RECORDED_SAVE_MES is kept, because with every save-me spent it is the
    // next wicket that ends the innings, and secondsWith needs its time.
    for (size_t w = 0; w < clock.wicketSeconds.size() && w <= MAX_RECORDED_SAVE_MES; ++w)
        o.wicketSeconds[w] = static_cast<float>(clock.wicketSeconds[w]);
    return o;
}

std::vector<BalanceLevel> ratesFrom(const BalanceRun& run, const BalanceOptions& options) {
    std::vector<BalanceLevel> out;
    // Wicket times are recorded only up to this limit, so a larger allowance could not be judged
    // from the outcomes.
    const int saveMes = std::clamp(options.saveMes, 0, MAX_RECORDED_SAVE_MES);
    for (size_t level = 0; level < options.noiseLevelsMs.size(); ++level) {
        BalanceLevel l;
        l.noiseMs = options.noiseLevelsMs[level];
        for (int c = 0; c < ChallengeGoals::COUNT; ++c) {
            ChallengeRate rate;
            rate.index = c;
            double seconds = 0.0;
            for (int i = 0; i < options.inningsEach; ++i) {
                const InningsOutcome& o = run.outcome(level, c, i, options.inningsEach);
                rate.played += 1;
                rate.won += o.wonWith(0) ? 1 : 0;
                rate.wonWithSaveMe += o.wonWith(saveMes) ? 1 : 0;
                // The time follows the save-me allowance, so meanSeconds belongs with
                // winRateWithSaveMe and not with winRate.
                seconds += o.secondsWith(saveMes);
            }
            rate.winRate = static_cast<double>(rate.won) / rate.played;
            rate.winRateWithSaveMe = static_cast<double>(rate.wonWithSaveMe) / rate.played;
            rate.meanSeconds = seconds / rate.played;
            l.rates.push_back(rate);
        }
        out.push_back(l);
    }
    return out;
}

}  // namespace

// The recorded innings went on past its wickets, so a win counts only if the allowance covers them
// all: a win with 2 wickets is a loss with 1 save-me and a win with 2.
bool InningsOutcome::wonWith(int saveMes) const {
    return result == WON && wickets <= saveMes;
}

double InningsOutcome::secondsWith(int saveMes) const {
    // The first wicket without a save-me ends the innings. With wickets at 30 s and 50 s, no
    // save-me ends it at 30 s, one at 50 s, and two let it run its full time. The count is used as
    // the index, so it must not be negative.
    if (wickets > saveMes && saveMes <= MAX_RECORDED_SAVE_MES) return wicketSeconds[saveMes];
    return seconds;
}

int InningsOutcome::saveMesPaidWith(int saveMes) const {
    // Wickets beyond the allowance end the innings unpaid: 5 wickets with 2 save-mes cost 2.
    return std::min<int>(wickets, saveMes);
}

const InningsOutcome& BalanceRun::outcome(size_t level, int challenge, int innings, int inningsEach) const {
    return outcomes[indexOf(level, challenge, innings, inningsEach)];
}

int defaultJobs() {
    // hardware_concurrency may return 0 when the number is unknown; one worker is then used.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

bool runBalance(const BalanceOptions& options, BalanceRun& run, std::string& error) {
    const size_t total =
        options.noiseLevelsMs.size() * ChallengeGoals::COUNT * static_cast<size_t>(options.inningsEach);
    // The pool fills the results by index, so every slot has to exist before it runs.
    run.outcomes.assign(total, InningsOutcome{});
    run.levels.clear();
    // Measured (or read) here, once: every worker inherits it instead of measuring its own.
    const std::vector<SweepSeries> sweep = SweepCache::shared();

    // The longer challenges (the later ones) first, so no worker is left with a long one at the end.
    std::vector<uint32_t> order;
    order.reserve(total);
    for (int c = ChallengeGoals::COUNT - 1; c >= 0; --c) {
        for (size_t level = 0; level < options.noiseLevelsMs.size(); ++level) {
            for (int i = 0; i < options.inningsEach; ++i)
                order.push_back(indexOf(level, c, i, options.inningsEach));
        }
    }
    std::unique_ptr<BattingBot> bot;
    // Taken before the pool starts, so that start can tell a forked worker from this process.
    const pid_t parent = getpid();
    const auto start = [&] {
        if (getpid() != parent) {
            // A worker cleans up its own data folder on the signals (the parent's signal thread is
            // not in a forked child), and only its own.
            forgetTempDirs();
            installTempDirCleanup();
        }
        bot = std::make_unique<BattingBot>(options.seed);
        // The settings go in before SaveMeCount is raised below; the other way round, a
        // SaveMeCount among them could replace the recording limit.
        bot->applySettings(options.settings);
        // Offers enough to note the wickets a player paying up to MAX_RECORDED_SAVE_MES would see.
        GameManager::GetGM()->setGameDataInt("SaveMeCount", MAX_RECORDED_SAVE_MES);
        bot->useSweep(sweep);
    };
    const auto play = [&](uint32_t index, InningsOutcome& outcome) {
        const Unit u = unitAt(index, options.inningsEach);
        const float noise = static_cast<float>(options.noiseLevelsMs[static_cast<size_t>(u.level)]);
        const InningsLog log = bot->playChallengeInnings(u.challenge, u.innings, noise, options.policy, true);
        outcome = outcomeOf(log, bot->lastInningsClock());
        // A lost or unfinished innings is still a valid result. Returning false would fail the
        // whole run.
        return true;
    };
    const auto finish = [&] { bot.reset(); };
    // After a failure the levels stay empty, as cleared above, and error holds the pool's message.
    if (!WorkerPool::run<InningsOutcome>(order, options.jobs, start, play, finish, run.outcomes, error))
        return false;
    run.levels = ratesFrom(run, options);
    return true;
}

std::string balanceJson(const std::vector<BalanceLevel>& levels, const BalanceOptions& options) {
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (const BalanceLevel& level : levels) {
        nlohmann::ordered_json challenges = nlohmann::ordered_json::array();
        for (const ChallengeRate& r : level.rates) {
            // Challenges are numbered from 0 inside the program and from 1 in the JSON.
            challenges.push_back({{"challenge", r.index + 1},
                                  {"title", GameManager::challengeTitleAt(r.index)},
                                  {"winRate", r.winRate},
                                  {"winRateWithSaveMe", r.winRateWithSaveMe}});
        }
        all.push_back({{"noiseMs", level.noiseMs}, {"challenges", challenges}});
    }
    return nlohmann::ordered_json{{"innings", options.inningsEach},
                                  {"policy", policyName(options.policy)},
                                  {"saveMes", options.saveMes},
                                  {"levels", all}}
        .dump();
}

// Hands the JSON to the script through a temporary file and waits for it to end. error must be
// empty on entry, because any text in it after the spawn is taken as a failure.
bool runPlotScript(const char* script, const std::string& json, const std::string& pngPath,
                   std::string& error) {
    std::error_code noTemp;
    std::filesystem::path dir = std::filesystem::temp_directory_path(noTemp);
    if (noTemp) dir = "/tmp";
    std::string dataPath = (dir / "cricket-plot-XXXXXX.json").string();
    // mkstemps replaces the X's in dataPath itself, so the string then names the real file; 5 is
    // the length of the ".json" suffix it must leave alone.
    const int fd = mkstemps(dataPath.data(), 5);
    if (fd < 0) {
        error = "cannot write the plot data in " + dir.string();
        return false;
    }
    size_t done = 0;
    while (done < json.size()) {
        // write may accept only part of the data, so the loop goes on from where it stopped. An
        // interrupted call is repeated; another error leaves done short, which the size check
        // below reports.
        const ssize_t n = write(fd, json.data() + done, json.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    close(fd);
    // Does not read as a normal exit, so a waitpid that fails without setting it ends as a failed
    // script.
    int status = -1;
    if (done == json.size()) {
        // The script and the file names go as separate arguments: nothing passes through a shell.
        const char* python = CRICKET_PLOT_PYTHON;
        std::vector<char*> argv = {const_cast<char*>(python), const_cast<char*>(script), dataPath.data(),
                                   const_cast<char*>(pngPath.c_str()), nullptr};
        // The script gets the signals' usual actions, whatever this process ignores.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t all;
        sigfillset(&all);
        // Ignored signals and the signal mask are both inherited by a new program, so both are
        // reset; the two sets take effect only through the flags set below.
        posix_spawnattr_setsigdefault(&attributes, &all);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        pid_t pid = 0;
        // posix_spawn does not search PATH, so python must be a usable path. It returns an error
        // number, with 0 for success.
        if (posix_spawn(&pid, python, nullptr, &attributes, argv.data(), environ) == 0) {
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        } else {
            error = std::string("cannot run ") + python + " (install python3-matplotlib)";
        }
        posix_spawnattr_destroy(&attributes);
    } else {
        error = "cannot write the plot data in " + dataPath;
    }
    // Reached whether or not the script ran, so the data file is not left behind; passing an error
    // code keeps a failed removal from throwing.
    std::filesystem::remove(dataPath, noTemp);
    if (!error.empty()) return false;
    // Death by a signal counts as failure just like a non-zero exit code.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = std::string("the plot script failed: ") + script;
        return false;
    }
    return true;
}

bool plotBalance(const std::vector<BalanceLevel>& levels, const BalanceOptions& options,
                 const std::string& pngPath, std::string& error) {
    // Draws the levels it is given, so runBalance must have filled them first.
    return runPlotScript(CRICKET_PLOT_SCRIPT, balanceJson(levels, options), pngPath, error);
}

}  // namespace autoplay
