// build/bin/autoplay: the batting bot on the command line (autoplay --help lists the options).
// Challenges are numbered as the player sees them, 1 to 25; the JSON keeps the 0-based "index" beside
// the 1-based "challenge".

#include <cstdio>
#include <string>
#include <vector>

#include "balance_run.h"
#include "batting_bot.h"
#include "command_line.h"
#include "engine/log.h"
#include "engine/replay.h"
#include "state/game_manager.h"
#include "temp_dir_cleanup.h"

namespace {

struct CommandLine {
    autoplay::BotOptions bot;
    int challengeNumber = 6;         // as the player sees it; bot.challengeIndex is one less
    std::vector<int> noiseMs = {8};  // with --challenges, one report per level
    int jobs = autoplay::defaultJobs();
    std::string plotFile;
    std::string recordFile;
    bool json = false;
    bool sweep = false;
    bool allChallenges = false;
    bool verbose = false;
};

// The option table: one entry per option.
void addOptions(CLI::App& app, CommandLine& line) {
    app.add_option_function<std::vector<std::string>>(
           "--mode",
           [&line](const std::vector<std::string>& mode) {
               line.bot.challenge = mode[0] == "challenge";
               if (mode.size() < 2) return;
               if (!line.bot.challenge)
                   throw CLI::ValidationError("--mode", "only \"challenge\" takes a number");
               line.challengeNumber = 0;
               if (!CLI::detail::lexical_cast(mode[1], line.challengeNumber) || line.challengeNumber < 1 ||
                   line.challengeNumber > CHALLENGE_COUNT) {
                   throw CLI::ValidationError("--mode", "challenge number " + mode[1] + " is not in 1 to " +
                                                            std::to_string(CHALLENGE_COUNT));
               }
           },
           "Free play (endless, the default) or a challenge; \"challenge N\" names it (1-25)")
        ->expected(1, 2)
        ->type_name("endless|challenge [N]")
        ->check(CLI::IsMember({"endless", "challenge"}).application_index(0).description(""));
    app.add_option("--challenge", line.challengeNumber,
                   "Challenge played (1-25); in free play the ladder position (6: all rows bowled)")
        ->type_name("N")
        ->check(CLI::Range(1, CHALLENGE_COUNT).description(""))
        ->capture_default_str();
    app.add_option("--innings", line.bot.innings,
                   "Innings to play, 1-100000 (with --challenges: of each challenge)")
        ->type_name("K")
        ->check(CLI::Range(1, 100000).description(""))
        ->capture_default_str();
    app.add_option("--seed", line.bot.seed, "Seed of the random source (a whole number of at least 0)")
        ->type_name("S")
        ->check(command_line::WHOLE_NUMBER)
        ->capture_default_str();
    CLI::Option* noise =
        app.add_option("--noise", line.noiseMs,
                       "Spread of the touches around the chosen moment, 0-1000 ms (30+: a sloppy player); "
                       "several with --challenges")
            ->type_name("MS")
            ->expected(1, 8)
            ->check(CLI::Range(0, 1000).description(""))
            ->capture_default_str();
    CLI::Option* saveMe =
        app.add_flag("--save-me", line.bot.takeSaveMe,
                     "Pay the save-me offer after the last wicket with coins instead of declining it");
    app.add_flag("--json", line.json, "One JSON object per innings (with --challenges: one report)");
    CLI::Option* sweep =
        app.add_flag("--sweep", line.sweep,
                     "Every row and shot at touch times in 5 ms steps: JSON out, a summary on stderr");
    CLI::Option* challenges =
        app.add_flag("--challenges", line.allChallenges,
                     "Play --innings innings of each of the 25 challenges: the win rate of each");
    app.add_flag("--verbose", line.verbose,
                 "Log everything (scenes, analytics calls, ...), not only warnings");
    CLI::Option* jobs =
        app.add_option("--jobs", line.jobs, "Worker processes of --challenges (default: the machine's cores)")
            ->type_name("N")
            ->check(CLI::Range(1, 1024).description(""));
    CLI::Option* plot = app.add_option("--plot", line.plotFile,
                                       "With --challenges: draw the win rates at each --noise level "
                                       "(default 10 30 60)")
                            ->type_name("FILE.png");
    CLI::Option* record =
        app.add_option("--record", line.recordFile,
                       "Write the replay of the innings played into FILE (cricket --replay FILE plays it)")
            ->type_name("FILE");
    // A replay is made of touches alone: the save-me payment the bot tops up is not one.
    record->excludes(sweep)->excludes(challenges)->excludes(saveMe);
    sweep->excludes(challenges)->excludes("--mode");
    // A balance run plays each innings on its own, so none may spend coins another one would see.
    challenges->excludes("--mode")->excludes("--challenge")->excludes(saveMe);
    jobs->needs(challenges);
    plot->needs(challenges);
    // Several noise levels make sense only side by side in a balance report.
    app.callback([&line, noise, plot] {
        if (!line.allChallenges && line.noiseMs.size() > 1)
            throw CLI::ValidationError("--noise", "several levels need --challenges");
        if (plot->count() > 0 && noise->count() == 0) line.noiseMs = {10, 30, 60};
        if (!line.recordFile.empty() && line.bot.innings != 1)
            throw CLI::ValidationError("--record", "a replay holds one innings (--innings 1)");
    });
}

int runSweep(autoplay::BattingBot& bot) {
    const std::vector<autoplay::SweepSeries> sweep = bot.sweep();
    std::printf("%s\n", autoplay::BattingBot::sweepJson(sweep).c_str());
    std::fflush(stdout);
    std::fputs(autoplay::BattingBot::sweepSummary(sweep).c_str(), stderr);
    return 0;
}

void printRates(const std::vector<autoplay::ChallengeRate>& rates, const CommandLine& line) {
    if (line.json) {
        std::printf("%s\n", autoplay::BattingBot::challengesJson(rates).c_str());
        return;
    }
    for (const autoplay::ChallengeRate& r : rates) {
        std::printf("challenge %2d  %-42s  won %3d of %3d  win rate %5.1f%%\n", r.index + 1,
                    GameManager::challengeTitleAt(r.index), r.won, r.played, 100.0 * r.winRate);
    }
}

int runChallenges(const CommandLine& line) {
    std::string error;
    const std::vector<autoplay::BalanceLevel> levels =
        autoplay::runBalance(line.bot.seed, line.bot.innings, line.noiseMs, line.jobs, error);
    if (levels.empty()) {
        std::fprintf(stderr, "autoplay: %s\n", error.c_str());
        return 1;
    }
    for (const autoplay::BalanceLevel& level : levels) {
        if (levels.size() > 1 && !line.json) std::printf("noise %d ms\n", level.noiseMs);
        printRates(level.rates, line);
    }
    if (!line.plotFile.empty()) {
        if (!autoplay::plotBalance(levels, line.bot.innings, line.plotFile, error)) {
            std::fprintf(stderr, "autoplay: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}

int runInnings(autoplay::BattingBot& bot, const CommandLine& line) {
    int scoring = 0;
    int won = 0;
    // Each innings is printed as it ends and then forgotten, so a long run keeps its memory flat.
    const int played = bot.play(line.bot, [&](const autoplay::InningsLog& innings) {
        if (innings.runs > 0) ++scoring;
        if (innings.result == "won") ++won;
        if (line.json) {
            std::printf("%s\n", autoplay::BattingBot::inningsJson(innings).c_str());
        } else {
            std::printf("innings: %d runs off %d balls (1s %d, 2s %d, 4s %d, 6s %d), %d wicket(s)",
                        innings.runs, innings.balls, innings.ones, innings.twos, innings.fours, innings.sixes,
                        innings.wickets);
            if (innings.challenge >= 0)
                std::printf(": %s (%s)", innings.result.c_str(), innings.reason.c_str());
            std::printf("\n");
        }
        std::fflush(stdout);
    });
    if (line.json) return 0;
    if (line.bot.challenge) {
        std::printf("challenge %d won %d of %d\n", line.challengeNumber, won, played);
    } else {
        std::printf("innings with runs: %d of %d\n", scoring, played);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // First, before any thread: an interrupted run removes its temporary data folder.
    autoplay::installTempDirCleanup();
    CLI::App app(
        "The batting bot: plays innings of the real match scene headless, with a seeded random\n"
        "source. Challenges are numbered 1 to 25, as on the ladder.",
        "autoplay");
    command_line::setUp(app);
    CommandLine line;
    addOptions(app, line);
    if (const int code = command_line::parse(app, argc, argv); code >= 0) return code;
    engine::setLogVerbose(line.verbose);
    line.bot.challengeIndex = line.challengeNumber - 1;
    line.bot.timingNoiseMs = static_cast<float>(line.noiseMs.front());

    // A balance run makes its bots itself, one per worker process.
    if (line.allChallenges) return runChallenges(line);
    autoplay::BattingBot bot(line.bot.seed);
    if (line.sweep) return runSweep(bot);
    if (line.recordFile.empty()) return runInnings(bot, line);
    engine::Replay replay;
    line.bot.record = &replay;
    if (const int code = runInnings(bot, line); code != 0) return code;
    std::string error;
    if (!engine::writeReplay(replay, line.recordFile, error)) {
        std::fprintf(stderr, "autoplay: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
