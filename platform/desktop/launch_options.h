#pragma once
// The desktop game's command line: what the launcher hands to runDesktopGame.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct LaunchOptions {
    bool headless = false;          // no window: frames are stepped as fast as they run
    std::optional<int64_t> frames;  // stop after this many frames; unset = until the game ends
    std::string dataDir;            // the player's data folder (store.sqlite3); empty = XDG default
    std::optional<uint64_t> seed;   // seeded random source; unset = the system's strong source
    std::string resourceRoot;       // folder holding "iphonehd"; empty = the build's resources
    std::string screenshotPath;     // write frame `frames` (at least the first) as PNG and exit
    bool verbose = false;           // log information lines too, not only warnings and errors
    std::string replayPath;         // play this recorded innings back and print its record
    std::string recordPath;         // record the run into this replay file
    bool showHelp = false;          // print the usage and exit
    bool showVersion = false;       // print the version and exit
};

// Parses the launcher's arguments (argv[0] excluded). On a malformed or unknown option the result is
// empty and `error` says what is wrong, naming the option.
std::optional<LaunchOptions> parseLaunchOptions(const std::vector<std::string>& args, std::string& error);

// The --help text: what the game is and one entry per option.
std::string launchUsage();

// The game's version, for --version.
const char* launchVersion();
