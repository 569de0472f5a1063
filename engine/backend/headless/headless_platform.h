#pragma once
// Runs the engine without a window: the caller steps frames and injects input. Tests and the batting bot
// use it.

#include <memory>
#include <string>

#include "engine/application.h"
#include "engine/event.h"
#include "engine/types.h"
#include "headless/headless_renderer.h"

namespace engine {

class RecordingAudioBackend;

// Construction prepares the engine: the director is reset, a windowless 1136 x 640 view, the
// HeadlessRenderer, a recording audio backend and the picture and font decoders are installed, and
// FileUtils gets the resource root (the option, else CRICKET_RESOURCE_ROOT from the environment) with
// the search path "iphonehd". Destruction resets the director again. One platform at a time.
class HeadlessPlatform {
  public:
    struct Options {
        std::string resourceRoot;  // folder holding "iphonehd"; empty: $CRICKET_RESOURCE_ROOT, else unchanged
        Size frameSize{1136.f, 640.f};
        bool render = true;  // draw every frame through the HeadlessRenderer
    };

    HeadlessPlatform();
    explicit HeadlessPlatform(const Options& options);
    ~HeadlessPlatform();
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    // Lifecycle: initGLContextAttrs, then applicationDidFinishLaunching; its result.
    bool launch(Application& app);
    // Launches, then steps frames until the director's end is requested or maxFrames have run (0: until
    // the end). Returns 0 on a normal end, 1 when the launch failed.
    int run(Application& app, uint64_t maxFrames);

    // Steps one / n frames of the animation interval (also while in the background: the caller decides).
    void stepFrame();
    void stepFrames(int n);
    // Steps as many frames as cover the given seconds (rounded to the nearest frame).
    void stepSeconds(double seconds);

    // Input, delivered at the start of the next frame. Points are in design units.
    void touchBegan(const Vec2& point, int id = 0);
    void touchMoved(const Vec2& point, int id = 0);
    void touchEnded(const Vec2& point, int id = 0);
    void touchCancelled(const Vec2& point, int id = 0);
    // Began, one frame, ended, one frame.
    void tap(const Vec2& point, int id = 0);
    void keyPressed(EventKeyboard::KeyCode key);
    void keyReleased(EventKeyboard::KeyCode key);
    // Press, one frame, release, one frame.
    void pressKey(EventKeyboard::KeyCode key);

    // The application goes to the background / comes back (its lifecycle calls are made).
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return background_; }

    HeadlessRenderer& getRenderer() { return renderer_; }
    // The recording audio backend installed at construction.
    RecordingAudioBackend* getAudio();
    Application* getApplication() const { return app_; }

  private:
    void setUp(const Options& options);

    Options options_;
    HeadlessRenderer renderer_;
    Application* app_ = nullptr;
    bool background_ = false;
};

}  // namespace engine
