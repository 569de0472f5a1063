#pragma once
// The desktop game loop: a window, the GL renderer, SDL_mixer sound and mouse and keyboard input around
// the director, stepping fixed 1/60 s frames as real time calls for. No SDL in this header.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {

class Application;

class DesktopRunner {
  public:
    struct Options {
        std::optional<uint64_t>
            maxFrames;                  // stop after this many frames (0: launch only); unset: until the end
        std::string screenshotPath;     // write frame maxFrames (at least the first) as PNG, then stop
        bool hiddenWindow = false;      // no visible window (tests)
        bool audio = true;              // SDL_mixer sound; off keeps the recording backend
        bool realTime = true;           // false: frames back to back, each drawn (tests)
        std::string title = "Cricket";  // the window view is made before the launch, so it is the title
        std::function<bool()> stopRequested;  // polled each loop turn (e.g. after SIGINT); may be empty
        // A replay's hooks, each may be empty: after the launch (false: stop), before each frame step
        // (false: the run is over) and after it.
        std::function<bool()> launched;
        std::function<bool()> beforeFrame;
        std::function<void()> afterFrame;
    };

    // Exit codes of run besides 0 (normal end) and 1 (the launch failed).
    static constexpr int EXIT_NO_WINDOW = 3;  // no window or GL context: the caller may go headless
    static constexpr int EXIT_SCREENSHOT_FAILED = 4;

    explicit DesktopRunner(Options options);

    // Opens the window with the application's context attributes, launches it and runs frames until the
    // director's end is requested, the window closes or maxFrames have run. Screenshots step frames as
    // fast as they draw (the game advances by whole frames either way). Ends by resetting the director.
    int run(Application& app);

  private:
    Options options_;
};

}  // namespace engine
