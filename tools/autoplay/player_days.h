#pragma once
// A player's days on the ladder, simulated with the game's own rules around the innings: energy spent
// per innings and refilled by the clock (as GameManager does it: each spend restarts the refill
// period), a new day's full refill, coins earned by wins and spent on save-mes, extra wickets and
// refills, rewarded videos, full-screen ads between retries. The innings themselves are not a formula:
// each one is an innings the bot really played on that challenge in a balance run, drawn at random.

#include <cstdint>
#include <string>
#include <vector>

#include "balance_run.h"
#include "game_settings.h"

namespace autoplay {

// How the simulated player plays.
struct PlayerHabits {
    int minutesPerDay = 20;
    bool waitsForEnergy = true;    // out of energy: waits for the next refill (else stops for the day)
    int videosPerDay = 0;          // rewarded videos watched at most a day, for energy or a save-me
    bool buysExtraWicket = false;  // buys the extra wicket before each innings when the coins allow
    bool paysSaveMe = true;        // pays the save-me offer with coins when the coins allow
    bool buysEnergyWithCoins = false;
};

// What the game's screens around an innings take of a player's time, in seconds: assumptions of the
// model, not measured (the bot presses every button at once).
struct ScreenTimes {
    double betweenInnings = 15.0;  // end screen, retry, level information, countdown
    double saveMeOffer = 5.0;      // reading the offer and paying
    double video = 30.0;           // a rewarded video
    double fullScreenAd = 15.0;    // a full-screen ad after a retry
};

struct ProgressOptions {
    PlayerHabits habits;
    ScreenTimes screens;
    int players = 1000;
    int maxDays = 60;
    uint64_t seed = 1;
};

// One day, over the players still on the ladder that day (finished ones count as done).
struct DayFigures {
    int day = 0;                      // 1-based
    double challengesWon[3] = {};     // by the day's end, all challenges so far: p10, p50, p90 over players
    double inningsMean = 0.0;         // innings played that day, mean over players still playing
    double blockedMeanMinutes = 0.0;  // waited for energy that day, mean over players still playing
    double blockedMaxMinutes = 0.0;   // the most any player waited that day
    double coinsMean = 0.0;           // coins at the day's end
    double finishedShare = 0.0;       // players who have finished the ladder by then
};

struct ProgressReport {
    std::vector<DayFigures> days;  // until every player finished or maxDays
    // Days to finish the ladder, p10 / p50 / p90 over players; maxDays + 1 stands for "not within
    // maxDays".
    int daysToFinish[3] = {};
    double blockedMaxMinutes = 0.0;  // the longest wait of any player's day
    double blockedOver3Share = 0.0;  // share of played days with more than 3 minutes waited
    double inningsPerDayMean = 0.0;
};

// Simulates `options.players` players on the innings of `run`'s level `level` (all 25 challenges,
// `inningsEach` each), with the economy of `settings`.
ProgressReport simulateProgress(const BalanceRun& run, size_t level, int inningsEach,
                                const GameSettings& settings, const ProgressOptions& options);

// The report as text: one line per day, then the days to finish and the energy figures.
std::string progressText(const ProgressReport& report, const ProgressOptions& options);
// The same as one JSON object (the plot script reads it); `label` names the settings.
std::string progressJson(const ProgressReport& report, const ProgressOptions& options,
                         const std::string& label);

}  // namespace autoplay
