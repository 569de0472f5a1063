/*
 * Fills the function table by expanding the shared list once more, this time into one loader call,
 * cast and null check per row.
 */
#include "gl_api.h"

#include "engine/log.h"

namespace engine {

bool GlApi::load(GlProcLoader loader, bool es) {
    isEs = es;
    if (loader == nullptr) {
        engine::log("render", "no GL loader");
        return false;
    }
    // A missing function doesn't stop the loop, so one run logs the whole set of missing names
    // instead of the first.
    bool complete = true;
// #name turns the row's name into the string given to the loader, so the member and the looked-up
// symbol can't differ. The cast rebuilds the full function type from the row, as the loader
// returns a bare void*.
#define ENGINE_GL_LOAD(name, ret, params)                             \
    name = reinterpret_cast<ret(GL_APIENTRY*) params>(loader(#name)); \
    if (name == nullptr) {                                            \
        engine::log("render", "GL function %s is missing", #name);    \
        complete = false;                                             \
    }
    ENGINE_GL_FUNCTIONS(ENGINE_GL_LOAD)
#undef ENGINE_GL_LOAD
    return complete;
}

}  // namespace engine
