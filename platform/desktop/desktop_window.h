#pragma once
// The desktop window. build/bin/cricket loads the SDL backend's module (libcricket_sdl.so) on the
// first run that opens a window, so a headless run never loads SDL (desktop_window_module.cpp);
// programs over the static archives link the backend itself (desktop_window_linked.cpp).

#include "host/host_runner.h"

// Runs the game through `host` in a window as SdlHostRunner does. HOST_EXIT_NO_WINDOW (one log line)
// when the module cannot be loaded, as when no window can be opened.
int runInWindow(engine::HostEntryPoints& host, const engine::HostRunOptions& options);
