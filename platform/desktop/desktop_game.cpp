#include "desktop/desktop_game.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

#include "app/app_delegate.h"
#include "desktop/desktop_replay.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/replay.h"
#include "engine/store.h"
#include "headless/headless_platform.h"
#include "sdl/desktop_runner.h"

namespace {

std::atomic<bool> stopRequested{false};
bool playerStoreOpen = false;

void requestStop(int) {
    stopRequested = true;
}

// Headless: with a frame limit frames run as fast as they can; without one the game keeps real time,
// so a headless game behaves like a windowed one for anything that watches it.
int runHeadless(AppDelegate& app, const LaunchOptions& options) {
    engine::HeadlessPlatform::Options platformOptions;
    platformOptions.resourceRoot = resourceRootFor(options);
    platformOptions.render = false;  // nobody sees a headless frame: none is drawn
    engine::HeadlessPlatform platform(platformOptions);
    if (!platform.launch(app)) {
        engine::log("app", "launch failed");
        return 1;
    }
    auto* director = engine::Director::getInstance();
    const auto frameTime = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(director->getAnimationInterval()));
    auto nextFrame = std::chrono::steady_clock::now();
    for (int64_t frame = 0; !options.frames || frame < *options.frames; ++frame) {
        if (director->isEndRequested() || stopRequested) break;
        platform.stepFrame();
        if (!options.frames) {
            nextFrame += frameTime;
            std::this_thread::sleep_until(nextFrame);
        }
    }
    engine::logInfo("app", "stopped after %llu frames",
                    static_cast<unsigned long long>(director->getTotalFrames()));
    return 0;
}

// In a window: real-time frames, mouse and keyboard, sound; a screenshot run stops at its frame.
int runWindowed(AppDelegate& app, const LaunchOptions& options) {
    engine::DesktopRunner::Options runOptions;
    if (options.frames) runOptions.maxFrames = static_cast<uint64_t>(*options.frames);
    runOptions.screenshotPath = options.screenshotPath;
    runOptions.stopRequested = [] { return stopRequested.load(); };
    return engine::DesktopRunner(runOptions).run(app);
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
    AppDelegate app;
    auto started = [&replay, &error] {
        if (replay.start(error)) return true;
        std::fprintf(stderr, "cricket: %s\n", error.c_str());
        return false;
    };
    if (!options.headless) {
        engine::DesktopRunner::Options runOptions;
        runOptions.stopRequested = [] { return stopRequested.load(); };
        runOptions.launched = started;
        runOptions.beforeFrame = [&replay, &app] {
            if (replay.finished()) {
                // Before the window closes, while the match is still the running scene.
                replay.report();
                return false;
            }
            replay.beforeFrame([&app](bool background) {
                if (background) {
                    app.applicationDidEnterBackground();
                } else {
                    app.applicationWillEnterForeground();
                }
            });
            return true;
        };
        runOptions.afterFrame = [&replay] { replay.afterFrame(); };
        const int status = engine::DesktopRunner(runOptions).run(app);
        if (status != engine::DesktopRunner::EXIT_NO_WINDOW) return status;
        engine::log("app", "no window could be opened: replaying headless");
    }
    engine::HeadlessPlatform::Options platformOptions;
    platformOptions.resourceRoot = resourceRootFor(options);
    platformOptions.render = false;  // nobody sees a headless frame: none is drawn
    engine::HeadlessPlatform platform(platformOptions);
    if (!platform.launch(app)) {
        engine::log("app", "launch failed");
        return 1;
    }
    if (!started()) return 1;
    while (!replay.finished() && !stopRequested) {
        replay.beforeFrame([&platform](bool background) {
            if (background) {
                platform.enterBackground();
            } else {
                platform.enterForeground();
            }
        });
        platform.stepFrame();
        replay.afterFrame();
    }
    replay.report();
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

    // The application object of the process: the desktop's counterpart of the phone's start hook.
    AppDelegate app;
    const DesktopRecording recording(options);
    int status = options.headless ? runHeadless(app, options) : runWindowed(app, options);
    if (status == engine::DesktopRunner::EXIT_NO_WINDOW && options.screenshotPath.empty()) {
        engine::log("app", "no window could be opened: running headless");
        status = runHeadless(app, options);
    }
    engine::KeyValueStore::getInstance().close();
    playerStoreOpen = false;
    return status;
}
