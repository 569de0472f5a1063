#pragma once
// The engine's Java-facing host: what a phone's GL view drives through the natives of
// com/zelvorant/engine/EngineHost, and the desktop through the same entry points. The surface and its
// context belong to the caller; the host creates the application once, launches it on the first
// surface and steps the engine's fixed 1/60 s frames on each frame call. Every call but setFolders is
// made on the GL thread, which is the game's main thread.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/frame_clock.h"
#include "engine/gl_view.h"
#include "gles/gl_api.h"

namespace engine {

class Application;
class GlRenderer;
class HostGLView;
class ToastOverlay;

class EngineHost {
  public:
    enum class TouchPhase { BEGAN, MOVED, ENDED, CANCELLED };
    // The phone's key code of the back key (Android's KEYCODE_BACK).
    static constexpr int KEY_CODE_BACK = 4;

    // The process's host.
    static EngineHost& getInstance();

    // The folder holding "iphonehd" and the player's data folder (the store lives there, its path ending
    // in '/' or not). Before the first surface; later calls are ignored with one log line.
    void setFolders(const std::string& resourceRoot, const std::string& dataDir);

    // The application's surface attributes (red, green, blue, alpha, depth, stencil bits), for the Java
    // side to make its context with. Creates the application object when there is none yet.
    GLContextAttrs getContextAttributes();

    // The surface exists and its GL context is current on the calling thread. loader gives the context's
    // GL ES 2 entry points; null runs without drawing (headless). The first call opens the store, creates
    // the application (the native start hook's work) and launches it; a later one (the context was
    // lost) uploads every texture again. es: the context is GL ES (a desktop GL context takes the same
    // ES 2 subset). False when the renderer or the launch failed.
    bool surfaceCreated(GlProcLoader loader, bool es = true);
    // Where the GL entry points of the surfaces to come are found, as the surface's maker says (the
    // desktop window: SDL's loader, ES or desktop GL); by default the platform's GL ES library. The
    // onSurfaceCreated native launches with these.
    void setGlLoader(GlProcLoader loader, bool es);
    GlProcLoader glLoader() const { return glLoader_; }
    bool glIsEs() const { return glIsEs_; }

    // The surface's size in pixels; touches arrive in these pixels, and the frame covers it.
    void surfaceChanged(int width, int height);
    // The surface is going away with its context still current: GL objects are freed.
    void surfaceDestroyed();

    // With real time (the default) a frame call steps as many 1/60 s frames as real time calls for (a few
    // at most after a stall) and draws the last; without, each call steps exactly one frame (scripted
    // runs, screenshots, replays).
    void setRealTime(bool realTime) { realTime_ = realTime; }
    // One frame call of the view: input queued so far is dispatched by the frames stepped. Draws the
    // scene as it stands when no frame is due. In the background (real time) nothing steps; without real
    // time every call steps its frame, in the background too (the caller decides, as a replay does).
    // False once the game has ended (the view should stop).
    bool drawFrame();
    // Called around every frame the host steps (a replay queues each frame's input before it); `before`
    // returning false ends the game instead of stepping. Either may be empty.
    void setFrameHooks(std::function<bool()> before, std::function<void()> after) {
        beforeFrame_ = std::move(before);
        afterFrame_ = std::move(after);
    }

    // Touches of several pointers at once, positions in surface pixels (origin top left).
    void touches(TouchPhase phase, const int* ids, const float* xs, const float* ys, int count);
    // A key pressed or let go, by the phone's key codes; only the back key means something to the game.
    void keyDown(int keyCode);
    void keyUp(int keyCode);
    // The app goes to the background / comes back (the application's lifecycle calls).
    void pause();
    void resume();

    // Frames stepped since the launch.
    uint64_t frames() const { return frames_; }
    bool isLaunched() const { return launched_; }
    bool isEnded() const { return ended_; }
    // The pixels of the last frame drawn (RGBA rows top down); empty without GL.
    std::vector<uint8_t> readPixels(int& width, int& height);
    // Ends the game from outside (the view closes): scenes, textures and GL objects go while the context
    // is current, then the application. Safe to call twice.
    void shutDown();

    // Tests only: makes a host whose game has ended ready for a new launch, which runs `app` (null: the
    // game's own application) with real time on and the default GL loader.
    void prepareLaunchForTesting(std::unique_ptr<Application> app);

  private:
    EngineHost();
    ~EngineHost();
    EngineHost(const EngineHost&) = delete;
    EngineHost& operator=(const EngineHost&) = delete;

    bool launch();
    void stepFrame(bool draw);

    std::unique_ptr<Application> app_;
    GlApi gl_;  // the entry points of the current context; the renderer points at them
    GlProcLoader glLoader_;
    bool glIsEs_ = true;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<ToastOverlay> toast_;
    HostGLView* view_ = nullptr;  // retained
    FrameClock clock_;
    std::chrono::steady_clock::time_point lastCall_;
    std::function<bool()> beforeFrame_;
    std::function<void()> afterFrame_;
    std::string resourceRoot_;
    std::string dataDir_;
    int width_ = 1136;
    int height_ = 640;
    uint64_t frames_ = 0;
    bool realTime_ = true;
    bool launched_ = false;
    bool ended_ = false;
    bool paused_ = false;
    bool clockStarted_ = false;
};

}  // namespace engine
