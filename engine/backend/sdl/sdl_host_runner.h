#pragma once
// The desktop window as a phone's GL view: SDL gives the surface, the events and the sound device, and
// the game runs through the library's EngineHost entry points, in the order a phone's Java side calls
// them (context attributes, surface created and changed, one frame call per shown frame, touches in
// pixels, the back key, pause and resume). No SDL in this header.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {

class SdlHostRunner {
  public:
    struct Options {
        std::optional<uint64_t> maxFrames;  // stop after this many frames; unset: until the game ends
        std::string screenshotPath;         // write frame maxFrames (at least the first) as PNG, then stop
        bool audio = true;                  // SDL_mixer sound; off keeps the recording backend
        std::string title = "Cricket";
        std::function<bool()> stopRequested;  // polled each loop turn (e.g. after SIGINT); may be empty
        std::function<bool()> launched;       // after the launch (false: stop); may be empty
    };

    // Exit codes besides 0 (normal end) and 1 (the launch failed); the same as DesktopRunner's.
    static constexpr int EXIT_NO_WINDOW = 3;  // no window or GL context: the caller may go headless
    static constexpr int EXIT_SCREENSHOT_FAILED = 4;

    explicit SdlHostRunner(Options options);

    // Opens the window with the application's context attributes, then runs the game through the host
    // until it ends, the window closes or maxFrames have run; the host is shut down at the end.
    int run();

  private:
    Options options_;
};

}  // namespace engine
