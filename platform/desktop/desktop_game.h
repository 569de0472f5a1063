#pragma once
// The desktop game's run loop: files, store, random source, then the window or headless backend.

#include <string>

#include "desktop/launch_options.h"

// The folder holding "iphonehd": the option, then $CRICKET_RESOURCE_ROOT, then the build's own data.
std::string resourceRootFor(const LaunchOptions& options);

// Opens the player's store in the data folder of `options`, once per run: the Java side writes its
// settings into it before the game starts, and a store that cannot be written keeps those values in
// memory only, so it must not be opened again afterwards.
void openPlayerStore(const LaunchOptions& options);

// Sets up files, the store (unless open already) and random source from `options`, creates the
// application object, launches it and runs frames until the game ends or `options.frames` have run.
// Returns the process exit code.
int runDesktopGame(const LaunchOptions& options);
