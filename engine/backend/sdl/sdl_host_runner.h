#pragma once
// The desktop's view of the library's host, as a phone's GL view is: an SDL window gives the surface,
// the events and the sound device (or, headless, there is no surface at all), and the game runs only
// through the host's entry points, in the order a phone's Java side calls them: the folders (and seed)
// set by the caller, then real time, context attributes, surface created and changed, one frame call
// per shown frame with touches in pixels, the back key, pause and resume between them, and the end. No
// SDL in this header.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {

class AudioBackend;
class HostEntryPoints;

class SdlHostRunner {
  public:
    struct Options {
        bool headless = false;  // no window: a surface without GL, no events, no sound device
        // Stop after this many frames (0: launch only); unset: until the game ends or the window closes.
        std::optional<uint64_t> maxFrames;
        std::string screenshotPath;  // write frame maxFrames (at least the first) as PNG, then stop
        // Real time: a frame call steps the frames real time calls for. Without it each call steps one
        // frame, back to back, or one each 1/60 s when paced. A screenshot never keeps real time.
        bool realTime = true;
        bool paced = false;
        // Mouse, keys and minimising reach the game. Off (a replay plays its own input): the window's
        // events only close it or resize the surface.
        bool playerInput = true;
        bool audio = true;  // SDL_mixer sound; off keeps whatever audio backend is installed
        bool hiddenWindow = false;
        std::string title = "Cricket";
        std::function<bool()>
            stopRequested;               // polled before each frame call (e.g. after SIGINT); may be empty
        std::function<bool()> launched;  // after the launch (false: stop); may be empty
        // Where the SDL_mixer device goes: empty, it is the audio engine's backend; else it is handed
        // here (and nullptr before it closes), for a Java side's player that plays the game's sound.
        std::function<void(AudioBackend*)> soundDevice;
    };

    // Exit codes besides 0 (normal end) and 1 (the launch failed).
    static constexpr int EXIT_NO_WINDOW = 3;  // no window or GL context: the caller may go headless
    static constexpr int EXIT_SCREENSHOT_FAILED = 4;

    // `host` is what the runner calls (the Java side's view, or the entry points themselves); it must
    // outlive the runner.
    SdlHostRunner(HostEntryPoints& host, Options options);

    // Makes the surface with the host's context attributes and runs the game until it ends, the window
    // closes, a stop is requested or maxFrames have run; the game is ended through the host at the end.
    int run();

  private:
    HostEntryPoints& host_;
    Options options_;
};

}  // namespace engine
