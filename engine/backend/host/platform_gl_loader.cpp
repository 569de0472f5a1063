/*
 * Hands out a lookup function that finds GL functions by name with dlsym, in a GL ES library
 * opened at the first lookup.
 */
#include "host/platform_gl_loader.h"

#include <dlfcn.h>

#include "engine/log.h"

namespace engine {

namespace {

// Android names the library without a version, desktop Linux with one.
constexpr const char* GLES_LIBRARIES[] = {"libGLESv2.so.2", "libGLESv2.so"};

void* glesLibrary() {
    // The static runs its initialiser once, so a failed open is remembered too: later lookups give
    // null without retrying or logging.
    static void* library = [] {
        for (const char* name : GLES_LIBRARIES) {
            if (void* handle = dlopen(name, RTLD_NOW | RTLD_GLOBAL)) return handle;
        }
        engine::log("render", "no GL ES library: %s", dlerror());
        return static_cast<void*>(nullptr);
    }();
    return library;
}

void* lookUp(const char* name) {
    void* library = glesLibrary();
    return library != nullptr ? dlsym(library, name) : nullptr;
}

}  // namespace

GlProcLoader platformGlLoader() {
    return lookUp;
}

}  // namespace engine
