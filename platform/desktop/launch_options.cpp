/*
 * Turns the command line into a LaunchOptions or an error text. One option table serves both the
 * parser and the help text, so the two cannot drift apart. Parsing first checks each value on its
 * own, then copies the frame count and seed if they were given, and last refuses options that
 * contradict each other. Help and version return early and skip these last checks.
 */
#include "desktop/launch_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>

namespace {

// A whole number of at least 0 that fits T (the parser alone would wrap "-1" into an unsigned value).
template <typename T>
CLI::Validator wholeNumber() {
    // CLI11 takes an empty string from a validator as acceptance and any other text as the error
    // message.
    return CLI::Validator(
        [](std::string& text) {
            T value = 0;
            const char* end = text.data() + text.size();
            const auto [ptr, ec] = std::from_chars(text.data(), end, value);
            // The whole text has to be used up: "12x" stops at the x and is refused. So are "+5",
            // since from_chars takes no plus sign, and a number too large for T, such as
            // 9223372036854775808 for int64_t.
            if (!text.empty() && text.front() != '-' && ec == std::errc() && ptr == end) return std::string();
            return "needs a whole number of at least 0, not \"" + text + "\"";
        },
        "");
}

CLI::Validator notEmpty(const std::string& what) {
    // An empty value, as in --data-dir=, is refused because an empty field means the default, and
    // the slip would go unnoticed. `what` is captured by value since the validator outlives this
    // call.
    return CLI::Validator(
        [what](std::string& text) { return text.empty() ? "needs " + what : std::string(); }, "");
}

// The option table, one entry per option, writing into `options`.
void addOptions(CLI::App& app, LaunchOptions& options, int64_t& frames, uint64_t& seed) {
    // CLI11 keeps references to the variables bound below, so `options`, `frames` and `seed` have
    // to outlive the parse.
    app.set_help_flag("-h,--help", "Print this help and exit");
    app.set_version_flag("--version", launchVersion(), "Print the version and exit");
    app.add_flag("--headless", options.headless, "Run without a window");
    app.add_option("--frames", frames, "Stop after N frames, run as fast as they can (else real time)")
        ->type_name("N")
        ->check(wholeNumber<int64_t>());
    app.add_option("--data-dir", options.dataDir, "Keep the player's data (store.sqlite3) in DIR")
        ->type_name("DIR")
        ->check(notEmpty("a folder"));
    app.add_option("--seed", seed, "Seed the random source, for repeatable runs")
        ->type_name("S")
        ->check(wholeNumber<uint64_t>());
    app.add_option("--resource-root", options.resourceRoot,
                   "Folder holding the game data \"iphonehd\" (default: $CRICKET_RESOURCE_ROOT, else the "
                   "build's)")
        ->type_name("DIR")
        ->check(notEmpty("a folder"));
    app.add_option("--screenshot", options.screenshotPath,
                   "Draw frame N of --frames N (default 1) into FILE as a PNG and exit")
        ->type_name("FILE")
        ->check(notEmpty("a file name"));
    app.add_option("--replay", options.replayPath,
                   "Play the recorded innings FILE back (--headless: as fast as it runs) and print "
                   "its record as one JSON line")
        ->type_name("FILE")
        ->check(notEmpty("a file name"));
    app.add_option("--record", options.recordPath, "Record the innings played into the replay FILE")
        ->type_name("FILE")
        ->check(notEmpty("a file name"));
    app.add_flag("--verbose", options.verbose,
                 "Log everything (scenes, analytics calls, start-up), not only warnings");
}

CLI::App makeApp() {
    return CLI::App(
        "A side-on cricket batting game. The player's data lives in $XDG_DATA_HOME/cricket\n"
        "unless --data-dir says otherwise.",
        "cricket");
}

}  // namespace

const char* launchVersion() {
    return CRICKET_VERSION;
}

std::string launchUsage() {
    CLI::App app = makeApp();
    // These three only give the table something to bind to; nothing is parsed into them here.
    LaunchOptions options;
    int64_t frames = 0;
    uint64_t seed = 0;
    addOptions(app, options, frames, seed);
    return app.help();
}

std::optional<LaunchOptions> parseLaunchOptions(const std::vector<std::string>& args, std::string& error) {
    CLI::App app = makeApp();
    LaunchOptions options;
    int64_t frames = 0;
    uint64_t seed = 0;
    addOptions(app, options, frames, seed);
    // CLI11 skips the first entry as the program's name, and `args` comes without one. The other
    // pointers borrow from `args`, which lasts through the parse.
    std::vector<const char*> argv = {"cricket"};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    // The help and version exceptions derive from ParseError, so they have to be caught before it,
    // or --help would end as an error.
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::CallForHelp&) {
        options.showHelp = true;
        return options;
    } catch (const CLI::CallForVersion&) {
        options.showVersion = true;
        return options;
    } catch (const CLI::ParseError& e) {
        error = e.what();
        return std::nullopt;
    }
    // The count tells "--frames 0" from no --frames at all: the first stores 0, the second leaves
    // the optional unset, though the plain variable is 0 in both cases.
    if (app.count("--frames")) options.frames = frames;
    if (app.count("--seed")) options.seed = seed;
    if (!options.replayPath.empty() && !options.recordPath.empty()) {
        error = "--replay plays a recording back and cannot be used with --record";
        return std::nullopt;
    }
    if (options.headless && !options.screenshotPath.empty()) {
        error = "--screenshot draws in a window and cannot be used with --headless";
        return std::nullopt;
    }
    // An unset optional does not equal 0, so --screenshot without --frames passes, and only an
    // explicit 0 is refused.
    if (!options.screenshotPath.empty() && options.frames == 0) {
        error = "--screenshot draws frame N of --frames N, which must be at least 1 (0 frames draw nothing)";
        return std::nullopt;
    }
    return options;
}
