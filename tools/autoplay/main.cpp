// build/bin/autoplay: the batting bot on the command line (autoplay --help lists the options).
// Challenges are numbered as the player sees them, 1 to 25; the JSON keeps the 0-based "index" beside
// the 1-based "challenge".

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "balance_run.h"
#include "batting_bot.h"
#include "command_line.h"
#include "engine/log.h"
#include "engine/replay.h"
#include "game_settings.h"
#include "player_days.h"
#include "state/game_manager.h"
#include "sweep_cache.h"
#include "temp_dir_cleanup.h"

namespace {

// Everything the options can set, filled through references that addOptions hands to the parser,
// so the object must stay in place until parsing is done. The settings member is the exception:
// main fills it from settingsFile after the parse.
struct CommandLine {
    autoplay::BotOptions bot;
    int challengeNumber = 6;         // as the player sees it; bot.challengeIndex is one less
    std::vector<int> noiseMs = {8};  // with --challenges, one report per level
    int jobs = autoplay::defaultJobs();
    std::string plotFile;
    std::string recordFile;
    std::string settingsFile = autoplay::GameSettings::builtInPath();
    autoplay::GameSettings settings;
    autoplay::ProgressOptions progress;
    bool json = false;
    bool sweep = false;
    bool allChallenges = false;
    bool showProgress = false;
    bool verbose = false;
};

// The innings of each challenge a progress run plays by default, to draw the players' innings from.
constexpr int PROGRESS_INNINGS_EACH = 100;

// The option table: one entry per option.
void addOptions(CLI::App& app, CommandLine& line) {
    // A callback rather than a plain variable, because one option carries a word and an optional
    // number. The membership check covers just the first word, so the number is checked by hand
    // here: "challenge 7" selects challenge 7, while "endless 7" is refused.
    app.add_option_function<std::vector<std::string>>(
           "--mode",
           [&line](const std::vector<std::string>& mode) {
               line.bot.challenge = mode[0] == "challenge";
               if (mode.size() < 2) return;
               if (!line.bot.challenge)
                   throw CLI::ValidationError("--mode", "only \"challenge\" takes a number");
               // Writes the same field as --challenge, so both spellings reach main as one 1-based
               // number.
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
    // Also matters in free play, where main still turns it into bot.challengeIndex: the default 6
    // becomes index 5.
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
    // Values given here replace the default 8 instead of joining it. At least one value is
    // required, which keeps the list non-empty for the front() calls in main and runProgress.
    CLI::Option* noise =
        app.add_option("--noise", line.noiseMs,
                       "Spread of the touches around the chosen moment, 0-1000 ms (30+: a sloppy player); "
                       "several with --challenges (10 30 60 or 10,30,60)")
            ->type_name("MS")
            ->expected(1, 8)
            ->delimiter(',')
            ->check(CLI::Range(0, 1000).description(""))
            ->capture_default_str();
    CLI::Option* saveMe =
        app.add_flag("--save-me", line.bot.takeSaveMe,
                     "Pay the save-me offer after the last wicket with coins instead of declining it");
    // The result of policyFromName can be ignored because the membership check admits just the
    // three listed names. The default string is for the help text alone; the policy in force
    // without this option is the one BotOptions starts with.
    app.add_option_function<std::string>(
           "--policy", [&line](const std::string& name) { autoplay::policyFromName(name, line.bot.policy); },
           "How the bot picks shot and moment: safe (the widest window), goal (what the challenge needs; "
           "in free play, greedy), greedy (the most runs a person expects)")
        ->type_name("safe|goal|greedy")
        ->check(CLI::IsMember({"safe", "goal", "greedy"}).description(""))
        ->default_str("safe");
    app.add_option("--settings", line.settingsFile,
                   "The desktop Java side's settings file the bot plays with (default: the built-in one)")
        ->type_name("FILE")
        ->check(CLI::ExistingFile.description(""));
    app.add_flag("--json", line.json, "One JSON object per innings (with --challenges: one report)");
    CLI::Option* sweep =
        app.add_flag("--sweep", line.sweep,
                     "Every row and shot at touch times in 5 ms steps: JSON out, a summary on stderr");
    CLI::Option* challenges =
        app.add_flag("--challenges", line.allChallenges,
                     "Play --innings innings of each of the 25 challenges: the win rate of each");
    CLI::Option* progress =
        app.add_flag("--progress", line.showProgress,
                     "A player's days on the ladder: --innings innings of each challenge (default " +
                         std::to_string(PROGRESS_INNINGS_EACH) +
                         ") drawn from as the days go, with energy, coins, save-mes and videos");
    // Like the players, days and videos options below, this writes straight into line.progress, so
    // the defaults shown in the help are those of ProgressOptions. The upper limit of 1440 is the
    // number of minutes in 24 hours.
    CLI::Option* minutes = app.add_option("--minutes", line.progress.habits.minutesPerDay,
                                          "With --progress: minutes played a day")
                               ->type_name("M")
                               ->check(CLI::Range(1, 1440).description(""))
                               ->capture_default_str();
    CLI::Option* players =
        app.add_option("--players", line.progress.players, "With --progress: players simulated")
            ->type_name("P")
            ->check(CLI::Range(1, 100000).description(""))
            ->capture_default_str();
    CLI::Option* days =
        app.add_option("--days", line.progress.maxDays, "With --progress: days simulated at most")
            ->type_name("D")
            ->check(CLI::Range(1, 3650).description(""))
            ->capture_default_str();
    CLI::Option* videos =
        app.add_option("--videos", line.progress.habits.videosPerDay,
                       "With --progress: rewarded videos the player watches a day (energy, save-me)")
            ->type_name("N")
            ->check(CLI::Range(0, 1000).description(""))
            ->capture_default_str();
    CLI::Option* extraWicket =
        app.add_flag("--extra-wicket", line.progress.habits.buysExtraWicket,
                     "With --progress: the player buys the extra wicket when the coins allow");
    bool noWait = false;
    CLI::Option* noWaitFlag =
        app.add_flag("--no-wait", noWait, "With --progress: out of energy, the player stops for the day");
    bool buyEnergy = false;
    CLI::Option* buyEnergyFlag = app.add_flag(
        "--buy-energy", buyEnergy, "With --progress: out of energy, the player buys a refill with coins");
    app.add_flag("--verbose", line.verbose,
                 "Log everything (scenes, analytics calls, ...), not only warnings");
    // Only the text describes the default here, since the number itself differs from machine to
    // machine. Because jobs always holds a value, the callback below asks the option's count
    // whether the user gave one.
    CLI::Option* jobs =
        app.add_option("--jobs", line.jobs,
                       "Worker processes of --challenges and --progress (default: the machine's cores)")
            ->type_name("N")
            ->check(CLI::Range(1, 1024).description(""));
    CLI::Option* plot = app.add_option("--plot", line.plotFile,
                                       "With --challenges: draw the win rates at each --noise level "
                                       "(default 10 30 60); with --progress: the players' days")
                            ->type_name("FILE.png");
    CLI::Option* record =
        app.add_option("--record", line.recordFile,
                       "Write the replay of the innings played into FILE (cricket --replay FILE plays it)")
            ->type_name("FILE");
    // A replay is made of touches alone: the save-me payment the bot tops up is not one.
    record->excludes(sweep)->excludes(challenges)->excludes(saveMe)->excludes(progress);
    // The sweep tries every row and both shots by itself, so a mode has nothing to select.
    // Together with the other exclusions this leaves at most one of --sweep, --challenges and
    // --progress in a run, so the order in which main tests them does not decide between them.
    sweep->excludes(challenges)->excludes("--mode")->excludes(progress);
    // A balance run plays each innings on its own and pays the save-mes itself (its report counts
    // them both ways), so none may spend coins another one would see.
    challenges->excludes("--mode")->excludes("--challenge")->excludes(saveMe)->excludes(progress);
    progress->excludes("--mode")->excludes("--challenge")->excludes(saveMe);
    // Each of these options describes the simulated player, so giving one without --progress is a
    // parse error instead of being silently ignored. A new option of this kind belongs in this
    // list.
    for (CLI::Option* habit : {minutes, players, days, videos, extraWicket, noWaitFlag, buyEnergyFlag})
        habit->needs(progress);
    // Kept for its count: the value 1 alone cannot tell a typed "--innings 1" from the default.
    CLI::Option* innings = app.get_option("--innings");
    // Several noise levels make sense only side by side in a balance report.
    app.callback([&line, noise, plot, jobs, innings, &noWait, &buyEnergy] {
        // These checks depend on two options at once, one of which may be either of two flags,
        // which excludes and needs cannot express. They run after all options are parsed, and a
        // thrown ValidationError is reported like any other usage error.
        if (jobs->count() > 0 && !line.allChallenges && !line.showProgress)
            throw CLI::ValidationError("--jobs", "needs --challenges or --progress");
        if (plot->count() > 0 && !line.allChallenges && !line.showProgress)
            throw CLI::ValidationError("--plot", "needs --challenges or --progress");
        // Keeps the list at one value for everything but a balance report. The other paths read
        // only the first level, so further ones would be dropped without a word.
        if (!line.allChallenges && line.noiseMs.size() > 1)
            throw CLI::ValidationError("--noise", "several levels need --challenges");
        // Defaults that depend on the mode apply only where the user gave no value: --challenges
        // --plot draws levels 10, 30 and 60, but adding --noise 8 draws 8 alone.
        if (line.allChallenges && plot->count() > 0 && noise->count() == 0) line.noiseMs = {10, 30, 60};
        if (line.showProgress && noise->count() == 0) line.noiseMs = {40};
        // A progress run draws from a pool of innings, so the usual default of 1 would give each
        // challenge a single outcome to repeat. An explicit --innings still wins.
        if (line.showProgress && innings->count() == 0) line.bot.innings = PROGRESS_INNINGS_EACH;
        if (!line.recordFile.empty() && line.bot.innings != 1)
            throw CLI::ValidationError("--record", "a replay holds one innings (--innings 1)");
        line.progress.habits.waitsForEnergy = !noWait;
        line.progress.habits.buysEnergyWithCoins = buyEnergy;
    });
}

// The JSON goes to stdout and the readable summary to stderr, so redirecting stdout yields a file
// that parses.
int runSweep(const std::vector<autoplay::SweepSeries>& sweep) {
    std::printf("%s\n", autoplay::BattingBot::sweepJson(sweep).c_str());
    autoplay::endIfOutputClosed(stdout);
    std::fputs(autoplay::BattingBot::sweepSummary(sweep).c_str(), stderr);
    return 0;
}

// Prints the rates of one noise level; runChallenges calls it once per level, so with --json each
// level becomes one line holding its own object. Rates are fractions, so 0.425 prints as 42.5%,
// and the 0-based index is shown as the player's 1-based number.
void printRates(const std::vector<autoplay::ChallengeRate>& rates, const CommandLine& line, int saveMes) {
    if (line.json) {
        std::printf("%s\n", autoplay::BattingBot::challengesJson(rates).c_str());
        return;
    }
    for (const autoplay::ChallengeRate& r : rates) {
        std::printf("challenge %2d  %-42s  won %3d of %3d  win rate %5.1f%%  with %d save-me %5.1f%%\n",
                    r.index + 1, GameManager::challengeTitleAt(r.index), r.won, r.played, 100.0 * r.winRate,
                    saveMes, 100.0 * r.winRateWithSaveMe);
    }
}

// Shared by runChallenges and runProgress, so both measure innings in the same way. It needs
// line.settings to be read already, because the save-me allowance comes from there.
autoplay::BalanceOptions balanceOptions(const CommandLine& line) {
    autoplay::BalanceOptions options;
    options.seed = line.bot.seed;
    options.inningsEach = line.bot.innings;
    options.noiseLevelsMs = line.noiseMs;
    options.jobs = line.jobs;
    options.policy = line.bot.policy;
    options.settings = line.settings;
    // A missing or non-numeric SaveMeCount counts as 1. The result is then capped at the number of
    // save-mes a balance run records, and printRates shows this capped figure beside the second
    // win rate.
    options.saveMes =
        std::min(line.settings.number("SaveMeCount", 1, 0, 1000), autoplay::MAX_RECORDED_SAVE_MES);
    return options;
}

// Runs the balance, prints each level, then draws the plot if one was asked for. A failed run
// prints no rates and returns 1.
int runChallenges(const CommandLine& line) {
    std::string error;
    const autoplay::BalanceOptions options = balanceOptions(line);
    autoplay::BalanceRun run;
    if (!autoplay::runBalance(options, run, error)) {
        std::fprintf(stderr, "autoplay: %s\n", error.c_str());
        return 1;
    }
    for (const autoplay::BalanceLevel& level : run.levels) {
        // The heading separates levels in the text report. It is left out with --json, where it
        // would break the output, and for a single level, where there is nothing to tell apart.
        if (run.levels.size() > 1 && !line.json) std::printf("noise %d ms\n", level.noiseMs);
        printRates(level.rates, line, options.saveMes);
    }
    autoplay::endIfOutputClosed(stdout);
    // The plot comes after the printed report, so when drawing fails the win rates are already out
    // and only the exit code and stderr show the failure.
    if (!line.plotFile.empty() && !autoplay::plotBalance(run.levels, options, line.plotFile, error)) {
        std::fprintf(stderr, "autoplay: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// Works in two stages: a balance run first plays real innings of each challenge, then
// simulateProgress draws from those results to build the players' days. The number of players
// therefore adds no match play, while --innings does.
int runProgress(const CommandLine& line) {
    std::string error;
    const autoplay::BalanceOptions options = balanceOptions(line);
    autoplay::BalanceRun run;
    if (!autoplay::runBalance(options, run, error)) {
        std::fprintf(stderr, "autoplay: %s\n", error.c_str());
        return 1;
    }
    // A copy, since the command line is const here. The same seed drives both stages, so one
    // --seed value covers the whole run.
    autoplay::ProgressOptions progress = line.progress;
    progress.seed = line.bot.seed;
    // The 0 picks the first noise level, which is the only one here because the option callback
    // refuses several without --challenges.
    const autoplay::ProgressReport report =
        autoplay::simulateProgress(run, 0, options.inningsEach, line.settings, progress);
    // The label names the settings in the report without their folder: a path ending in
    // days/easy.properties gives "easy.properties". The comparison is on the path text, so the
    // built-in file reached by another spelling is labelled by its file name.
    const std::string label = line.settingsFile == autoplay::GameSettings::builtInPath()
                                  ? "the built-in settings.properties"
                                  : std::filesystem::path(line.settingsFile).filename().string();
    if (line.json) {
        std::printf("%s\n", autoplay::progressJson(report, progress, label).c_str());
    } else {
        std::printf("%d players at %d ms (policy %s), %d min a day, %s, %d video(s) a day%s; settings %s\n",
                    progress.players, line.noiseMs.front(), autoplay::policyName(options.policy),
                    progress.habits.minutesPerDay,
                    progress.habits.waitsForEnergy ? "waiting for energy" : "stopping when out of energy",
                    progress.habits.videosPerDay,
                    progress.habits.buysExtraWicket ? ", buying the extra wicket" : "", label.c_str());
        std::fputs(autoplay::progressText(report, progress).c_str(), stdout);
    }
    autoplay::endIfOutputClosed(stdout);
    // The plot script is given the JSON form whether or not --json was set, so the picture and the
    // printed report come from the same data.
    if (!line.plotFile.empty() &&
        !autoplay::runPlotScript(CRICKET_PROGRESS_PLOT_SCRIPT,
                                 autoplay::progressJson(report, progress, label), line.plotFile, error)) {
        std::fprintf(stderr, "autoplay: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// Plays the innings asked for and prints them, with totals at the end in text mode. It returns 0
// whatever the results were, so a lost challenge is not an error to the calling shell.
int runInnings(autoplay::BattingBot& bot, const CommandLine& line) {
    int scoring = 0;
    int won = 0;
    // Each innings is printed as it ends and then forgotten, so a long run keeps its memory flat.
    const int played = bot.play(line.bot, [&](const autoplay::InningsLog& innings) {
        // Both counters run for every innings, but just one is shown at the end: scoring in free
        // play, won in a challenge.
        if (innings.runs > 0) ++scoring;
        if (innings.result == "won") ++won;
        if (line.json) {
            std::printf("%s\n", autoplay::BattingBot::inningsJson(innings).c_str());
        } else {
            int doubled = 0;
            for (const autoplay::DeliveryLog& d : innings.deliveries) doubled += d.doubledRuns;
            std::printf("innings: %d runs off %d balls (1s %d, 2s %d, 4s %d, 6s %d", innings.runs,
                        innings.balls, innings.ones, innings.twos, innings.fours, innings.sixes);
            if (doubled > 0) std::printf(", %d doubled by the pick-up", doubled);
            std::printf("), %d wicket(s)", innings.wickets);
            // Only an innings with a challenge index has a goal to report on; a negative index
            // marks one without, and its line ends after the wickets.
            if (innings.challenge >= 0)
                std::printf(": %s (%s)", innings.result.c_str(), innings.reason.c_str());
            std::printf("\n");
        }
        autoplay::endIfOutputClosed(stdout);
    });
    // One frame is 1/60 s of game time, so 3600 frames are logged as 60.0 s. This is simulated
    // time, not how long the run took.
    engine::logInfo("autoplay", "stepped %lld frames, %.1f s of game time", bot.framesStepped(),
                    static_cast<double>(bot.framesStepped()) / 60.0);
    // Leaves before the totals, which are plain text, so that stdout keeps exactly one JSON object
    // per innings.
    if (line.json) return 0;
    if (line.bot.challenge) {
        std::printf("challenge %d won %d of %d\n", line.challengeNumber, won, played);
    } else {
        std::printf("innings with runs: %d of %d\n", scoring, played);
    }
    autoplay::endIfOutputClosed(stdout);
    return 0;
}

}  // namespace

// Parses the options, loads the settings, then hands over to one kind of run. The steps build on
// each other: the mode functions expect a checked command line and loaded settings, and the bot
// for single runs is made only when no other mode has returned first.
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
    // A code of 0 or more means the program should end now with that code; a negative one means
    // carry on.
    if (const int code = command_line::parse(app, argc, argv); code >= 0) return code;
    engine::setLogVerbose(line.verbose);
    // The one place where the player's number becomes the 0-based index, so 25 turns into 24. It
    // has to follow the parse, as --mode and --challenge both change the number.
    line.bot.challengeIndex = line.challengeNumber - 1;
    line.bot.timingNoiseMs = static_cast<float>(line.noiseMs.front());
    std::string error;
    // The option's own check proves only that a given file exists. A line that is not key=value is
    // found here, and counts as a usage error, before anything is played.
    if (!line.settings.read(line.settingsFile, error)) {
        std::fprintf(stderr, "autoplay: %s\n", error.c_str());
        return command_line::USAGE_ERROR;
    }

    // A balance run makes its bots itself, one per worker process.
    if (line.allChallenges) return runChallenges(line);
    // Returns before the sweep below, which would be wasted on a run that builds its bots
    // elsewhere.
    if (line.showProgress) return runProgress(line);
    // Measured once per game and kept (or read back), before this run's own bot exists.
    const std::vector<autoplay::SweepSeries> sweep = autoplay::SweepCache::shared();
    if (line.sweep) return runSweep(sweep);
    autoplay::BattingBot bot(line.bot.seed);
    // The settings must be in the bot's store before the first innings. applySettings also puts
    // the bot's own settings back on top, so a settings file cannot bring back the energy charge.
    bot.applySettings(line.settings);
    bot.useSweep(sweep);
    if (line.recordFile.empty()) return runInnings(bot, line);
    // The bot gets a plain pointer to this object and fills it during play, so it has to outlive
    // runInnings. It is written to disk only once the innings has ended.
    engine::Replay replay;
    line.bot.record = &replay;
    if (const int code = runInnings(bot, line); code != 0) return code;
    if (!engine::writeReplay(replay, line.recordFile, error)) {
        std::fprintf(stderr, "autoplay: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
