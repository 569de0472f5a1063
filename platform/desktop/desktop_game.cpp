#include "desktop/desktop_game.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

#include "desktop/desktop_replay.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/replay.h"
#include "engine/store.h"
#include "host/engine_host.h"
#include "sdl/sdl_host_runner.h"

namespace {

std::atomic<bool> stopRequested{false};
bool playerStoreOpen = false;

void requestStop(int) {
    stopRequested = true;
}

// Headless, the phone's way: the library's host gets a surface without GL and one frame per frame call.
// With a frame limit frames run as fast as they can; without one the game keeps real time, so a
// headless game behaves like a windowed one for anything that watches it.
int runHeadless(const LaunchOptions& options) {
    engine::EngineHost& host = engine::EngineHost::getInstance();
    host.setFolders(resourceRootFor(options), engine::FileUtils::getInstance().getWritablePath());
    host.setRealTime(false);
    if (!host.surfaceCreated(nullptr)) {
        engine::log("app", "launch failed");
        return 1;
    }
    auto* director = engine::Director::getInstance();
    const auto frameTime = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(director->getAnimationInterval()));
    auto nextFrame = std::chrono::steady_clock::now();
    for (int64_t frame = 0; !options.frames || frame < *options.frames; ++frame) {
        if (stopRequested || !host.drawFrame()) break;
        if (!options.frames) {
            nextFrame += frameTime;
            std::this_thread::sleep_until(nextFrame);
        }
    }
    engine::logInfo("app", "stopped after %llu frames", static_cast<unsigned long long>(host.frames()));
    host.shutDown();
    return 0;
}

// In a window, the phone's way: the window is the library host's surface and event source; real-time
// frames, mouse and keyboard, sound; a screenshot run stops at its frame.
int runWindowed(const LaunchOptions& options) {
    engine::EngineHost::getInstance().setFolders(resourceRootFor(options),
                                                 engine::FileUtils::getInstance().getWritablePath());
    engine::SdlHostRunner::Options runOptions;
    if (options.frames) runOptions.maxFrames = static_cast<uint64_t>(*options.frames);
    runOptions.screenshotPath = options.screenshotPath;
    runOptions.stopRequested = [] { return stopRequested.load(); };
    return engine::SdlHostRunner(runOptions).run();
}

// A recorded innings played back: headless as fast as the frames run, else in the window at real
// speed; the innings record is printed at the end.
int runReplay(const LaunchOptions& options) {
    engine::Replay recorded;
    std::string error;
    if (!engine::readReplay(options.replayPath, recorded, error)) {
        std::fprintf(stderr, "cricket: %s\n", error.c_str());
        return 2;
    }
    engine::FileUtils::getInstance().setResourceRoot(resourceRootFor(options));
    DesktopReplay replay(std::move(recorded));
    if (!replay.prepare(error)) {
        std::fprintf(stderr, "cricket: %s\n", error.c_str());
        return 1;
    }
    auto started = [&replay, &error] {
        if (replay.start(error)) return true;
        std::fprintf(stderr, "cricket: %s\n", error.c_str());
        return false;
    };
    engine::EngineHost& host = engine::EngineHost::getInstance();
    host.setFolders(resourceRootFor(options), engine::FileUtils::getInstance().getWritablePath());
    auto lifecycle = [&host](bool background) {
        if (background) {
            host.pause();
        } else {
            host.resume();
        }
    };
    if (!options.headless) {
        host.setFrameHooks(
            [&replay, &lifecycle] {
                if (replay.finished()) {
                    // Before the window closes, while the match is still the running scene.
                    replay.report();
                    return false;
                }
                replay.beforeFrame(lifecycle);
                return true;
            },
            [&replay] { replay.afterFrame(); });
        engine::SdlHostRunner::Options runOptions;
        runOptions.stopRequested = [] { return stopRequested.load(); };
        runOptions.launched = started;
        const int status = engine::SdlHostRunner(runOptions).run();
        if (status != engine::SdlHostRunner::EXIT_NO_WINDOW) return status;
        engine::log("app", "no window could be opened: replaying headless");
        host.setFrameHooks(nullptr, nullptr);
    }
    host.setRealTime(false);
    if (!host.surfaceCreated(nullptr)) {
        engine::log("app", "launch failed");
        return 1;
    }
    if (!started()) {
        host.shutDown();
        return 1;
    }
    while (!replay.finished() && !stopRequested) {
        replay.beforeFrame(lifecycle);
        if (!host.drawFrame()) break;
        replay.afterFrame();
    }
    replay.report();
    host.shutDown();
    return 0;
}

// Records the run into options.recordPath: the store's values as the game starts, a seed (drawn when
// none was given) and the clock held at its start, then every input until the game ends.
class DesktopRecording {
  public:
    explicit DesktopRecording(const LaunchOptions& options) : path_(options.recordPath) {
        if (path_.empty()) return;
        replay_.seed = options.seed
                           ? *options.seed
                           : (uint64_t{engine::random().nextUInt32()} << 32 | engine::random().nextUInt32());
        engine::random().seed(replay_.seed);
        engine::clock().setFixedTime(engine::clock().now());
        replay_.clockStart = static_cast<int64_t>(engine::clock().now());
        replay_.scene = "menu";
        for (const engine::KeyValueStore::Entry& e : engine::KeyValueStore::getInstance().entries()) {
            replay_.settings.push_back({e.type, e.key, e.text});
        }
        recorder_.emplace(replay_);
    }
    ~DesktopRecording() {
        if (path_.empty()) return;
        recorder_.reset();
        std::string error;
        if (!engine::writeReplay(replay_, path_, error)) engine::log("app", "%s", error.c_str());
    }
    DesktopRecording(const DesktopRecording&) = delete;
    DesktopRecording& operator=(const DesktopRecording&) = delete;

  private:
    std::string path_;
    engine::Replay replay_;
    std::optional<engine::ReplayRecorder> recorder_;
};

}  // namespace

std::string resourceRootFor(const LaunchOptions& options) {
    if (!options.resourceRoot.empty()) return options.resourceRoot;
    if (const char* fromEnvironment = std::getenv("CRICKET_RESOURCE_ROOT");
        fromEnvironment && *fromEnvironment) {
        return fromEnvironment;
    }
    return CRICKET_RESOURCE_ROOT;
}

void openPlayerStore(const LaunchOptions& options) {
    if (playerStoreOpen) return;
    auto& files = engine::FileUtils::getInstance();
    if (!options.dataDir.empty()) files.setWritablePath(options.dataDir);
    engine::KeyValueStore::getInstance().open(files.getWritablePath() + "store.sqlite3");
    playerStoreOpen = true;
}

int runDesktopGame(const LaunchOptions& options) {
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    if (!options.replayPath.empty()) return runReplay(options);

    engine::FileUtils::getInstance().setResourceRoot(resourceRootFor(options));
    openPlayerStore(options);
    if (options.seed) engine::random().seed(*options.seed);

    const DesktopRecording recording(options);
    int status = 0;
    if (!options.headless) status = runWindowed(options);
    if (options.headless ||
        (status == engine::SdlHostRunner::EXIT_NO_WINDOW && options.screenshotPath.empty())) {
        if (!options.headless) engine::log("app", "no window could be opened: running headless");
        status = runHeadless(options);
    }
    engine::KeyValueStore::getInstance().close();
    playerStoreOpen = false;
    return status;
}
