#pragma once
// The desktop game's run: files, store and random source, then the window (or no surface, headless)
// driving the game through the host's entry points, the same calls a phone's Java side makes.

#include <string>

#include "desktop/launch_options.h"

namespace engine {
class HostEntryPoints;
}

// The folder holding "iphonehd": the option, then $CRICKET_RESOURCE_ROOT, then the build's own data.
std::string resourceRootFor(const LaunchOptions& options);

// Opens the player's store in the data folder of `options`, once per run: the Java side writes its
// settings into it before the game starts, and a store that cannot be written keeps those values in
// memory only, so it must not be opened again afterwards.
void openPlayerStore(const LaunchOptions& options);

// Sets up files, the store (unless open already) and random source from `options`, then runs the game
// through `host` (the Java side's view inside the JVM, else the entry points themselves) in the window,
// or headless, until it ends or `options.frames` have run; a replay plays its recording instead.
// Returns the process exit code.
int runDesktopGame(const LaunchOptions& options, engine::HostEntryPoints& host);
