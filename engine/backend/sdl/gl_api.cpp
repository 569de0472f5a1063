/*
 * Looks up each function of the ENGINE_GL_FUNCTIONS list by name through SDL and stores its
 * address in the member of that name.
 */
#include "gl_api.h"

#include <SDL.h>

#include <cstdio>

#include "engine/log.h"

namespace engine {

bool GlApi::load(bool es) {
    isEs = es;
    bool complete = true;
#define ENGINE_GL_LOAD(name, ret, params)                                            \
    name = reinterpret_cast<ret(GL_APIENTRY*) params>(SDL_GL_GetProcAddress(#name)); \
    if (name == nullptr) {                                                           \
        engine::log("render", "GL function %s is missing", #name);                   \
        complete = false;                                                            \
    }
    // A missing function does not end the pass: its pointer stays null, later names are still
    // tried and logged, and load returns false.
    ENGINE_GL_FUNCTIONS(ENGINE_GL_LOAD)
#undef ENGINE_GL_LOAD
    return complete;
}

}  // namespace engine
