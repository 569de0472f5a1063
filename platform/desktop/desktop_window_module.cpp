#include <dlfcn.h>

#include <string>

#include "desktop/desktop_window.h"
#include "desktop/java_launcher.h"
#include "engine/log.h"
#include "sdl/sdl_host_module.h"

namespace {

// The module lies beside libcricket.so: loaded by its full path, since a sanitizer build's dlopen
// searches the library path of its own runtime, not the launcher's.
std::string modulePath() {
    const std::string folder = JavaLauncher::libraryDir();
    return folder.empty() ? engine::SDL_HOST_MODULE : folder + "/" + engine::SDL_HOST_MODULE;
}

// The module's entry, loaded once; it stays loaded until the process ends (the sound device it makes
// may be in use until then). Null, logged, when it cannot be loaded.
engine::SdlHostModuleEntry loadModule() {
    void* module = dlopen(modulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        engine::log("desktop", "the window backend could not be loaded: %s", dlerror());
        return nullptr;
    }
    void* entry = dlsym(module, engine::SDL_HOST_MODULE_ENTRY);
    if (entry == nullptr) {
        engine::log("desktop", "the window backend %s has no %s", engine::SDL_HOST_MODULE,
                    engine::SDL_HOST_MODULE_ENTRY);
        return nullptr;
    }
    return reinterpret_cast<engine::SdlHostModuleEntry>(entry);
}

}  // namespace

int runInWindow(engine::HostEntryPoints& host, const engine::HostRunOptions& options) {
    static const engine::SdlHostModuleEntry entry = loadModule();
    if (entry == nullptr) return engine::HOST_EXIT_NO_WINDOW;
    return entry(&host, &options);
}
