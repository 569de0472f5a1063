#pragma once
// Plays a recorded innings back in the desktop game: a fresh temporary store holding the recorded
// values, the recorded seed and clock, the match started as the recording started it, and each frame's
// recorded input queued before that frame. At the end it prints the innings record as the batting bot
// prints it, so a replay of a bot innings can be compared with the bot's own line.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/replay.h"

class GameLayer;
class InningsWatcher;

class DesktopReplay {
  public:
    explicit DesktopReplay(engine::Replay replay);
    // Removes the temporary folder; a replay stopped by a signal (or whose record met a closed pipe)
    // then ends the process by that signal.
    ~DesktopReplay();
    DesktopReplay(const DesktopReplay&) = delete;
    DesktopReplay& operator=(const DesktopReplay&) = delete;

    // Before the application launches: the temporary store with the recorded values, the seed and the
    // clock, and SIGINT, SIGTERM and SIGHUP taken to stop the replay (SIGPIPE ignored). False with
    // `error` set when no temporary store can be made.
    bool prepare(std::string& error);
    // After the launch: the match scene the recording started with. False with `error` set when the
    // recorded scene is not one this game starts.
    bool start(std::string& error);
    // Before each frame step: queues the frame's input; background and foreground go to `lifecycle`
    // (true: into the background).
    void beforeFrame(const std::function<void(bool)>& lifecycle);
    // After each frame step.
    void afterFrame();
    // True at the recorded end, or once a stop signal came.
    bool finished() const;
    // The innings record as one JSON line on standard output; the match is let go of. A replay
    // stopped by a signal prints no record, only a line on standard error.
    void report();

  private:
    engine::Replay replay_;
    engine::ReplayPlayer player_;
    std::filesystem::path dataDir_;
    std::unique_ptr<InningsWatcher> watcher_;
    const GameLayer* watchedLayer_ = nullptr;  // the match watched (a replay from the menu)
    uint64_t frame_ = 0;
    size_t nextTouch_ = 0;
};
