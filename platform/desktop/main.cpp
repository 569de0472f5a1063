// The desktop launcher: reads the command line and hands it to the game library.

#include <cstdio>
#include <string>
#include <vector>

#include "app/desktop_game.h"
#include "app/launch_options.h"

int main(int argc, char** argv) {
    std::string error;
    const auto options = parseLaunchOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "cricket: %s\n%s", error.c_str(), launchUsage());
        return 2;
    }
    if (options->showHelp) {
        std::fputs(launchUsage(), stdout);
        return 0;
    }
    return runDesktopGame(*options);
}
