#pragma once
// The Java-facing host's entry points as a view calls them: one call for each native of
// com/zelvorant/engine/EngineHost, in the natives' own terms. A surface owner (the desktop window, a
// test) drives the game through this interface alone: through the desktop Java side's view, whose
// methods call the natives, or without a Java VM through DirectEntryPoints, which is what each native
// runs. Main (GL) thread only, as the natives.

#include <cstdint>
#include <string>

#include "engine/gl_view.h"
#include "host/engine_host.h"

namespace engine {

class HostEntryPoints {
  public:
    virtual ~HostEntryPoints() = default;

    // setFolders(resourceRoot, dataDir): before the first surface.
    virtual void setFolders(const std::string& resourceRoot, const std::string& dataDir) = 0;
    // setRandomSeed(seed): repeatable runs; before the first surface.
    virtual void setRandomSeed(uint64_t seed) = 0;
    // setRealTime(realTime): false steps exactly one frame per drawFrame.
    virtual void setRealTime(bool realTime) = 0;
    // contextAttributes(): the bits to make the surface's context with.
    virtual GLContextAttrs contextAttributes() = 0;
    // onSurfaceCreated() with the surface's GL current (drawing), else onHeadlessSurfaceCreated().
    virtual bool surfaceCreated(bool drawing) = 0;
    // onSurfaceChanged(width, height), in pixels.
    virtual void surfaceChanged(int width, int height) = 0;
    // onSurfaceDestroyed(): the surface goes, its context still current.
    virtual void surfaceDestroyed() = 0;
    // onDrawFrame(): false once the game has ended.
    virtual bool drawFrame() = 0;
    // onTouchesBegin/Move/End/Cancel: `count` pointers, in surface pixels (origin top left).
    virtual void touches(EngineHost::TouchPhase phase, const int* ids, const float* xs, const float* ys,
                         int count) = 0;
    // onKeyDown / onKeyUp with the phone's key code.
    virtual void keyDown(int keyCode) = 0;
    virtual void keyUp(int keyCode) = 0;
    // onPause / onResume.
    virtual void pause() = 0;
    virtual void resume() = 0;
    // end(): the game ends with the surface's context still current.
    virtual void end() = 0;
};

// The entry points in the process itself: exactly what the natives do once their Java arguments are
// read (engine_host_natives.cpp calls these).
class DirectEntryPoints final : public HostEntryPoints {
  public:
    void setFolders(const std::string& resourceRoot, const std::string& dataDir) override;
    void setRandomSeed(uint64_t seed) override;
    void setRealTime(bool realTime) override;
    GLContextAttrs contextAttributes() override;
    bool surfaceCreated(bool drawing) override;
    void surfaceChanged(int width, int height) override;
    void surfaceDestroyed() override;
    bool drawFrame() override;
    void touches(EngineHost::TouchPhase phase, const int* ids, const float* xs, const float* ys,
                 int count) override;
    void keyDown(int keyCode) override;
    void keyUp(int keyCode) override;
    void pause() override;
    void resume() override;
    void end() override;
};

}  // namespace engine
