#pragma once
// The desktop game's run loop: files, store, random source, then the window or headless backend.

#include <string>

#include "desktop/launch_options.h"

// The folder holding "iphonehd": the option, then $CRICKET_RESOURCE_ROOT, then the build's own data.
std::string resourceRootFor(const LaunchOptions& options);

// Sets up files, store and random source from `options`, creates the application object, launches it
// and runs frames until the game ends or `options.frames` have run. Returns the process exit code.
int runDesktopGame(const LaunchOptions& options);
