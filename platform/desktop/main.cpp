// The desktop launcher: reads the command line, then starts the game the way a phone does: an
// embedded Java VM runs the app's Java side, which loads the game library and hands it the frame
// loop. Without a usable Java VM the game runs on its own (one log line says so).

#include <cstdio>
#include <string>
#include <vector>

#include "desktop/java_launcher.h"
#include "desktop/launch_options.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto options = parseLaunchOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "cricket: %s\n%s", error.c_str(), launchUsage());
        return 2;
    }
    if (options->showHelp) {
        std::fputs(launchUsage(), stdout);
        return 0;
    }
    return JavaLauncher::run(*options, args);
}
