// The desktop launcher: reads the command line, checks the game data, then starts the game the way a
// phone does: an embedded Java VM runs the app's Java side, which loads the game library and puts its
// view, which calls the library's EngineHost natives, in the launcher's window. Without a usable Java
// VM the launcher calls the same entry points itself (one log line says so).

#include <cstdio>
#include <string>
#include <vector>

#include "desktop/desktop_game.h"
#include "desktop/game_data_check.h"
#include "desktop/java_launcher.h"
#include "desktop/launch_options.h"
#include "engine/log.h"
#include "engine/replay.h"
#include "host/host_entry_points.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto options = parseLaunchOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "cricket: %s\nRun with --help for more information.\n", error.c_str());
        return 2;
    }
    if (options->showHelp) {
        std::fputs(launchUsage().c_str(), stdout);
        return 0;
    }
    if (options->showVersion) {
        std::printf("%s\n", launchVersion());
        return 0;
    }
    engine::setLogVerbose(options->verbose);
    // Before any window or VM: a wrong folder is one clear line, not a black window.
    if (const std::string problem = checkGameData(resourceRootFor(*options)); !problem.empty()) {
        std::fprintf(stderr, "cricket: %s\n", problem.c_str());
        return 2;
    }
    if (!options->replayPath.empty()) {
        // Refused before anything starts; a replay carries every stored value the Java side would
        // write, so it runs without the Java side.
        engine::Replay replay;
        if (!engine::readReplay(options->replayPath, replay, error)) {
            std::fprintf(stderr, "cricket: %s\n", error.c_str());
            return 2;
        }
        engine::DirectEntryPoints host;
        return runDesktopGame(*options, host);
    }
    return JavaLauncher::run(*options, args);
}
