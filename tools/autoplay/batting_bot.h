#pragma once
// The batting bot: plays innings of the real match scene headless, with a seeded random source,
// watching the ball and touching the lower (drive) or upper (loft) half of the screen at a chosen
// moment. Its sweep tries every delivery row and both shots at touch times in 5 ms steps. In a
// challenge it plays for the goal: sixes, fours or safe runs as the challenge asks.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "match/innings_log.h"
#include "shot_policy.h"

class GameManager;

namespace autoplay {
class GameSettings;
}

namespace engine {
struct Replay;
}

namespace autoplay {

// A fresh GameManager for a headless match on the open store: built-in settings, the bowling pace the
// desktop Java side writes at start, and no sound. Tests, the bot and the benchmarks share it.
GameManager* prepareHeadlessGame();
// The bot's settings on top: no energy charged per innings, no in-game help, no cross promotion.
void prepareBotSettings(GameManager* gm);

// What came of one touch time: "miss" (nothing scored, no wicket), "wicket" or "runs".
struct SweepPoint {
    int tMs = 0;
    std::string outcome;
    int runs = 0;
};

// Every touch time tried for one row and one shot.
struct SweepSeries {
    int row = 0;
    bool drive = true;
    std::vector<SweepPoint> results;
};

// The innings record is the game's own (match/innings_log.h), shared with replays.
using ::DeliveryLog;
using ::InningsLog;

// Outcome of the innings played in one challenge.
struct ChallengeRate {
    int index = 0;
    int played = 0;
    int won = 0;
    double winRate = 0.0;
    // Balance runs: won by a player who pays the save-mes the settings allow, and the mean game time
    // of an innings for that player.
    int wonWithSaveMe = 0;
    double winRateWithSaveMe = 0.0;
    double meanSeconds = 0.0;
};

struct BotOptions {
    bool challenge = false;  // challenge mode instead of free play
    int challengeIndex = 5;  // challenge played in challenge mode (and the ladder index in free play)
    int innings = 1;
    uint64_t seed = 1;
    float timingNoiseMs = 8.0f;    // spread of the bot's touch time around its chosen moment
    bool takeSaveMe = false;       // pay the save-me offer with coins instead of declining it
    Policy policy = Policy::SAFE;  // how the shot and its moment are chosen (shot_policy.h)
    // Set: the first innings is recorded into it (seed, clock, store values, every input), with the
    // clock held at its start so a replay reads the same time.
    engine::Replay* record = nullptr;
};

// When things happened in the innings last played, in seconds of game time from the start of its
// match (or of its retry): the wickets, then its end screen.
struct InningsClock {
    double seconds = 0.0;
    std::vector<double> wicketSeconds;
};

class BattingBot {
  public:
    // Sets up the headless engine, the game data path and a fresh game state (in a temporary data folder).
    explicit BattingBot(uint64_t seed);
    ~BattingBot();
    BattingBot(const BattingBot&) = delete;
    BattingBot& operator=(const BattingBot&) = delete;

    // Every row and both shots, touch times from the release 0..maxMs in 5 ms steps.
    std::vector<SweepSeries> sweep(int maxMs = SWEEP_MAX_MS);
    static constexpr int SWEEP_MAX_MS = 1700;
    // Calibrates the bot's timing with a sweep measured before (sweep(), or the shared cache) instead
    // of measuring its own when it first plays.
    void useSweep(const std::vector<SweepSeries>& sweep);
    // The outcome of a touch `tMs` after the release of a `row` ball (tMs < 0: the ball is left alone).
    SweepPoint tryTouch(int row, bool drive, int tMs);

    // Plays `options.innings` innings through the match's own screens: it plays on from the power-up
    // board, taps the level information away, declines (or pays) the save-me offer and presses retry
    // on each end screen.
    std::vector<InningsLog> play(const BotOptions& options);
    // The same, handing each innings to `onInnings` as it ends instead of keeping them (long runs);
    // returns how many were played.
    int play(const BotOptions& options, const std::function<void(const InningsLog&)>& onInnings);
    // Plays `inningsEach` innings of each of the 25 challenges with touches spread by `noiseMs`; the
    // win rate of each, in index order. Each innings is playChallengeInnings.
    std::vector<ChallengeRate> playChallenges(int inningsEach, float noiseMs = 8.0f);
    // Innings number `innings` (0-based) of challenge `challenge` (0-based) in a balance run: seeded by
    // the bot's seed, the challenge and the innings alone, so it plays the same in whichever process
    // and order it is played. True when the goal was met.
    bool playChallengeInnings(int challenge, int innings, float noiseMs);
    // The same innings played with `policy`, paying every save-me offer when `takeSaveMe`; its
    // record (lastInningsClock() has its times).
    InningsLog playChallengeInnings(int challenge, int innings, float noiseMs, Policy policy,
                                    bool takeSaveMe);

    // Writes the tunable `settings` into the bot's store (as the desktop Java side does at start),
    // then the bot's own settings again: no energy charged, no cross promotion.
    void applySettings(const GameSettings& settings);

    // The clock of the innings last handed out by play().
    const InningsClock& lastInningsClock() const;
    // Frames this bot has stepped (1/60 s of game time each), the sweep's included.
    long long framesStepped() const;

    // Widest continuous run of touch times (ms, from the first to the last time of the run plus one
    // 5 ms step) in which the ball was struck for runs.
    static int longestScoringWindowMs(const SweepSeries& series);

    static std::string sweepJson(const std::vector<SweepSeries>& sweep);
    // The sweep for a person: per row and shot, the span of touch times that score, the windows of each
    // run value and the holes inside the span (misses and wickets), one block of lines per series.
    static std::string sweepSummary(const std::vector<SweepSeries>& sweep);
    static std::string inningsJson(const InningsLog& innings);
    // {"challenges": [{"index": I, "challenge": I + 1, "played": P, "won": W, "winRate": R,
    // "wonWithSaveMe": W2, "winRateWithSaveMe": R2}, ...]}
    static std::string challengesJson(const std::vector<ChallengeRate>& rates);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace autoplay
