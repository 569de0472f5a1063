#include "desktop/desktop_window.h"
#include "sdl/sdl_host_runner.h"

// Programs over the static archives (tests) link the SDL backend itself: loading the module would
// bring libcricket.so, a second engine, into them.
int runInWindow(engine::HostEntryPoints& host, const engine::HostRunOptions& options) {
    return engine::SdlHostRunner(host, options).run();
}
