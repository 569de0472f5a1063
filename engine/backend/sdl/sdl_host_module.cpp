/*
 * Turns null pointers into exit code 1 and otherwise runs an SdlHostRunner to its end.
 */
#include "sdl/sdl_host_module.h"

#include "sdl/sdl_host_runner.h"

extern "C" int cricketSdlHostRun(engine::HostEntryPoints* host, const engine::HostRunOptions* options) {
    if (host == nullptr || options == nullptr) return 1;
    return engine::SdlHostRunner(*host, *options).run();
}
