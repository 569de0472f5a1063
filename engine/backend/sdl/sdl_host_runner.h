#pragma once
// The desktop's view of the library's host, as a phone's GL view is: an SDL window gives the surface,
// the events and the sound device (or, headless, there is no surface at all), and the game runs only
// through the host's entry points, in the order a phone's Java side calls them: the folders (and seed)
// set by the caller, then real time, context attributes, surface created and changed, one frame call
// per shown frame with touches in pixels, the back key, pause and resume between them, and the end. No
// SDL in this header.

#include "host/host_runner.h"

namespace engine {

class SdlHostRunner {
  public:
    using Options = HostRunOptions;

    // Exit codes besides 0 (normal end) and 1 (the launch failed).
    static constexpr int EXIT_NO_WINDOW = HOST_EXIT_NO_WINDOW;
    static constexpr int EXIT_SCREENSHOT_FAILED = HOST_EXIT_SCREENSHOT_FAILED;

    // `host` is what the runner calls (the Java side's view, or the entry points themselves); it must
    // outlive the runner.
    SdlHostRunner(HostEntryPoints& host, Options options);

    // Makes the surface with the host's context attributes and runs the game until it ends, the window
    // closes, a stop is requested or maxFrames have run; the game is ended through the host at the end.
    // Headless it runs as runHeadless() does, without SDL.
    int run();

  private:
    HostEntryPoints& host_;
    Options options_;
};

}  // namespace engine
