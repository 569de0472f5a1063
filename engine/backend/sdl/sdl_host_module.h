#pragma once
// The SDL backend as a module that a launcher loads with dlopen only when it opens a window, so a
// headless run loads no SDL (SDL and SDL_mixer bring some eighty libraries with them). The module takes
// the engine from libcricket.so, as the launcher does, so the process keeps one engine. No SDL in this
// header.

#include "host/host_runner.h"

namespace engine {

// The module's file name, found along the launcher's library path.
constexpr const char* SDL_HOST_MODULE = "libcricket_sdl.so";
// The name of the one function the module exports, of type SdlHostModuleEntry.
constexpr const char* SDL_HOST_MODULE_ENTRY = "cricketSdlHostRun";
// SdlHostRunner(*host, *options).run(); both must outlive the call.
using SdlHostModuleEntry = int (*)(HostEntryPoints* host, const HostRunOptions* options);

}  // namespace engine

extern "C" int cricketSdlHostRun(engine::HostEntryPoints* host, const engine::HostRunOptions* options);
