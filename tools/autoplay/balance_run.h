#pragma once
// A balance run: innings of each of the 25 challenges at one or more timing-noise levels, spread over
// worker processes. Each innings is seeded by itself (BattingBot::playChallengeInnings), so the rates
// are the same for any number of workers.

#include <cstdint>
#include <string>
#include <vector>

#include "batting_bot.h"

namespace autoplay {

// The win rate of every challenge at one noise level.
struct BalanceLevel {
    int noiseMs = 0;
    std::vector<ChallengeRate> rates;
};

// Plays `inningsEach` innings of every challenge at each of `noiseLevelsMs`, in `jobs` worker
// processes (1: in this process; the engine is one per process, so workers are processes). Empty,
// with `error` set, when a worker failed.
std::vector<BalanceLevel> runBalance(uint64_t seed, int inningsEach, const std::vector<int>& noiseLevelsMs,
                                     int jobs, std::string& error);

// The machine's cores (at least 1): the default number of jobs.
int defaultJobs();

// The balance run as the plot script reads it:
// {"innings": K, "levels": [{"noiseMs": N, "challenges": [{"challenge": 1, "title": T, "winRate": R}, ...]},
// ...]}
std::string balanceJson(const std::vector<BalanceLevel>& levels, int inningsEach);

// Draws the win rates into `pngPath` with the plot script (Debian's matplotlib); false with `error`
// set when the script could not run or failed.
bool plotBalance(const std::vector<BalanceLevel>& levels, int inningsEach, const std::string& pngPath,
                 std::string& error);

}  // namespace autoplay
