#pragma once
// A surface owner's run of the library's host, in the order a phone's Java side calls it: the folders
// (and seed) set by the caller, then real time, the surface created, one frame call after another until
// the game ends, a stop is requested or a frame limit is reached, and the end. This file holds the
// frame loop and the headless run, which needs no window library; a window (engine/backend/sdl) adds
// its events, its swap and its waits through HostWindowHooks.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {

class AudioBackend;
class HostEntryPoints;

struct HostRunOptions {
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
    std::function<bool()> stopRequested;  // polled before each frame call (e.g. after SIGINT); may be empty
    std::function<bool()> launched;       // after the launch (false: stop); may be empty
    // Where the SDL_mixer device goes: empty, it is the audio engine's backend; else it is handed
    // here (and nullptr before it closes), for a Java side's player that plays the game's sound.
    std::function<void(AudioBackend*)> soundDevice;
};

// Exit codes besides 0 (normal end) and 1 (the launch failed).
constexpr int HOST_EXIT_NO_WINDOW = 3;  // no window or GL context: the caller may go headless
constexpr int HOST_EXIT_SCREENSHOT_FAILED = 4;

// What a window adds to the frame loop; each may be empty (headless: all are).
struct HostWindowHooks {
    std::function<bool()> handleEvents;  // before each frame call: false once the window was closed
    std::function<bool()> hidden;        // true while minimised: no frame call (after waiting a little)
    std::function<void()> present;       // after each frame call: show what it drew
    std::function<void()> idle;          // after a frame call that stepped nothing: wait a little
};

// The frame calls of a launched run until it ends (see above), the screenshot among them when one is
// asked for; the caller then ends the game through the host. Returns the exit code.
int runHostFrames(HostEntryPoints& host, const HostRunOptions& options, const HostWindowHooks& window);

// The whole run without a window: a surface without GL, the frames, the end. `host` (the Java side's
// view, or the entry points themselves) must outlive the call. Returns the exit code.
int runHeadless(HostEntryPoints& host, const HostRunOptions& options);

}  // namespace engine
