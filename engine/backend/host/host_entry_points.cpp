/*
 * Passes calls on to the process's one EngineHost and keeps no state, so every caller drives the
 * same game. Seeding is the exception: it goes to the engine's random generator and never touches
 * the host.
 */
#include "host/host_entry_points.h"

#include "engine/random.h"

namespace engine {

namespace {

// Looked up on each call, so building a DirectEntryPoints object, even a static one, does not
// create the host.
EngineHost& host() {
    return EngineHost::getInstance();
}

}  // namespace

void DirectEntryPoints::setFolders(const std::string& resourceRoot, const std::string& dataDir) {
    host().setFolders(resourceRoot, dataDir);
}

void DirectEntryPoints::setRandomSeed(uint64_t seed) {
    random().seed(seed);
}

void DirectEntryPoints::setRealTime(bool realTime) {
    host().setRealTime(realTime);
}

GLContextAttrs DirectEntryPoints::contextAttributes() {
    return host().getContextAttributes();
}

bool DirectEntryPoints::surfaceCreated(bool drawing) {
    EngineHost& h = host();
    // The null loader is what makes a run headless; the stored loader is never null, as
    // setGlLoader replaces null with the platform's.
    return drawing ? h.surfaceCreated(h.glLoader(), h.glIsEs()) : h.surfaceCreated(nullptr);
}

void DirectEntryPoints::surfaceChanged(int width, int height) {
    host().surfaceChanged(width, height);
}

void DirectEntryPoints::surfaceDestroyed() {
    host().surfaceDestroyed();
}

bool DirectEntryPoints::drawFrame() {
    return host().drawFrame();
}

void DirectEntryPoints::touches(EngineHost::TouchPhase phase, const int* ids, const float* xs,
                                const float* ys, int count) {
    host().touches(phase, ids, xs, ys, count);
}

void DirectEntryPoints::keyDown(int keyCode) {
    host().keyDown(keyCode);
}

void DirectEntryPoints::keyUp(int keyCode) {
    host().keyUp(keyCode);
}

void DirectEntryPoints::pause() {
    host().pause();
}

void DirectEntryPoints::resume() {
    host().resume();
}

void DirectEntryPoints::end() {
    host().shutDown();
}

}  // namespace engine
