// Mesa's software GL driver (llvmpipe, and the LLVM it carries) and the libraries SDL opens for video
// keep allocations in their globals for the life of the process. SDL unloads them when its last window
// closes, and the leak check at exit then counts those allocations as leaks of unknown origin. This
// test program keeps every library loaded at its first GL window until the end, so the check sees them
// as still referenced, and leaks of the game's and the engine's own code are still reported.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sdl/sdl_window.h"

namespace engine {
namespace {

void pinLoadedLibraries() {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] == '/') {
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            }
            return 0;
        },
        &names);
    // A second reference that is never dropped, and no unloading at the last dlclose either.
    for (const std::string& name : names) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

// Before any test: one offscreen GL window loads the driver, which is then pinned.
class PinGlDriver : public ::testing::Environment {
  public:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SdlWindowConfig config;
        config.hidden = true;
        config.width = 64;
        config.height = 64;
        const std::unique_ptr<SdlWindow> window = SdlWindow::create(config);
        if (window != nullptr) pinLoadedLibraries();
    }
};

[[maybe_unused]] ::testing::Environment* const PIN_GL_DRIVER =
    ::testing::AddGlobalTestEnvironment(new PinGlDriver);

}  // namespace
}  // namespace engine
