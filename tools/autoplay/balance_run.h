#pragma once
// A balance run: innings of each of the 25 challenges at one or more timing-noise levels, spread over
// worker processes. Each innings is seeded by itself (BattingBot::playChallengeInnings), so the figures
// are the same for any number of workers. The bot pays every save-me offer up to a few an innings and
// notes when each wicket fell, so one run tells how each innings ends with any number of save-mes up to
// that: declined at the first wicket, or paid.

#include <cstdint>
#include <string>
#include <vector>

#include "batting_bot.h"
#include "game_settings.h"

namespace autoplay {

// The save-mes a balance run's bot pays at most in one innings (so it notes up to one wicket more).
constexpr int MAX_RECORDED_SAVE_MES = 3;

// What one innings of a balance run came to; plain bytes, sent whole through a pipe.
struct InningsOutcome {
    enum Result : uint8_t { LOST, WON, UNFINISHED };
    uint8_t result = LOST;
    uint8_t wickets = 0;  // wickets that fell, the first MAX_RECORDED_SAVE_MES + 1 timed below
    uint16_t balls = 0;
    uint16_t runs = 0;
    float seconds = 0.0f;  // game time from the match's start to its end screen
    float wicketSeconds[MAX_RECORDED_SAVE_MES + 1] = {};

    // Whether the innings is won by a player who pays `saveMes` save-mes (0: declines the first offer).
    bool wonWith(int saveMes) const;
    // How long it lasts for that player, in seconds: to its end, or to the wicket that ends it.
    double secondsWith(int saveMes) const;
    // Save-mes that player pays in it.
    int saveMesPaidWith(int saveMes) const;
};

// The win rate of every challenge at one noise level.
struct BalanceLevel {
    int noiseMs = 0;
    std::vector<ChallengeRate> rates;
};

struct BalanceOptions {
    uint64_t seed = 1;
    int inningsEach = 1;
    std::vector<int> noiseLevelsMs = {8};
    int jobs = 1;
    Policy policy = Policy::SAFE;
    // The save-mes a player may pay in one innings (the settings' "SaveMeCount"), for the rates that
    // count them; at most MAX_RECORDED_SAVE_MES.
    int saveMes = 1;
    GameSettings settings;
};

struct BalanceRun {
    std::vector<BalanceLevel> levels;
    // Every innings, numbered (level * 25 + challenge) * inningsEach + innings.
    std::vector<InningsOutcome> outcomes;

    const InningsOutcome& outcome(size_t level, int challenge, int innings, int inningsEach) const;
};

// Plays `options.inningsEach` innings of every challenge at each noise level, in `options.jobs` worker
// processes (1: in this process). The sweep the bots time their shots with is measured (or read from
// the cache) once, before the workers start. False, with `error` set, when a worker failed.
bool runBalance(const BalanceOptions& options, BalanceRun& run, std::string& error);

// The machine's cores (at least 1): the default number of jobs.
int defaultJobs();

// The balance run as the plot script reads it:
// {"innings": K, "policy": P, "saveMes": S, "levels": [{"noiseMs": N, "challenges": [{"challenge": 1,
// "title": T, "winRate": R, "winRateWithSaveMe": R2}, ...]}, ...]}
std::string balanceJson(const std::vector<BalanceLevel>& levels, const BalanceOptions& options);

// Runs `script` (a Python script drawing with Debian's matplotlib) on `json` to draw `pngPath`; false
// with `error` set when it could not run or failed.
bool runPlotScript(const char* script, const std::string& json, const std::string& pngPath,
                   std::string& error);

// Draws the win rates into `pngPath` with the balance plot script.
bool plotBalance(const std::vector<BalanceLevel>& levels, const BalanceOptions& options,
                 const std::string& pngPath, std::string& error);

}  // namespace autoplay
