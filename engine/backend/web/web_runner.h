#pragma once
// The browser's game loop: a WebGL 1 context on the page's canvas drawn by the GLES2 renderer, Web
// Audio, mouse and touch as touches, Escape, Backspace and the browser's back as the back key, the
// page hidden or shown as background and foreground, and fixed 1/60 s frames stepped on the browser's
// animation frame as real time calls for.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Application;

class WebRunner {
  public:
    struct Options {
        std::string canvas = "#canvas";  // CSS selector of the canvas to draw on
        bool audio = true;               // Web Audio; off keeps the recording backend
        // Called once the game has ended and the engine was reset (the exit confirmation, or exitGame).
        std::function<void()> ended;
    };

    explicit WebRunner(Options options);
    ~WebRunner();
    WebRunner(const WebRunner&) = delete;
    WebRunner& operator=(const WebRunner&) = delete;

    // Makes the context, installs the decoders, the renderer, sound, messages and input, launches the
    // application and hands the frames to the browser; returns at once. False (logged) when there is no WebGL
    // or the launch failed. The runner and the application must live until `ended` has run.
    bool start(Application& app);

    // The running runner (null before start and after the end), for the page's calls.
    static WebRunner* active();

    // The browser's back button: a back key press and release in the next frame.
    void backPressed();
    // Frames stepped so far.
    uint64_t frames() const;
    // Milliseconds the game took per animation frame (stepping, and handing the drawing to WebGL),
    // averaged over about the last second.
    double frameMilliseconds() const;

    // The loop's state, shared with the browser's event callbacks.
    struct State;

  private:
    std::unique_ptr<State> state_;
};

}  // namespace engine
