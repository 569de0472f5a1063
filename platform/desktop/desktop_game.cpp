#include "desktop/desktop_game.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "app/app_delegate.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/store.h"
#include "headless/headless_platform.h"
#include "sdl/desktop_runner.h"

namespace {

std::atomic<bool> stopRequested{false};

void requestStop(int) {
    stopRequested = true;
}

// Headless: with a frame limit frames run as fast as they can; without one the game keeps real time,
// so a headless game behaves like a windowed one for anything that watches it.
int runHeadless(AppDelegate& app, const LaunchOptions& options) {
    engine::HeadlessPlatform::Options platformOptions;
    platformOptions.resourceRoot = resourceRootFor(options);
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

}  // namespace

std::string resourceRootFor(const LaunchOptions& options) {
    if (!options.resourceRoot.empty()) return options.resourceRoot;
    if (const char* fromEnvironment = std::getenv("CRICKET_RESOURCE_ROOT");
        fromEnvironment && *fromEnvironment) {
        return fromEnvironment;
    }
    return CRICKET_RESOURCE_ROOT;
}

int runDesktopGame(const LaunchOptions& options) {
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);

    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(resourceRootFor(options));
    if (!options.dataDir.empty()) files.setWritablePath(options.dataDir);
    engine::KeyValueStore::getInstance().open(files.getWritablePath() + "store.sqlite3");
    if (options.seed) engine::random().seed(*options.seed);

    // The application object of the process: the desktop's counterpart of the phone's start hook.
    AppDelegate app;
    int status = options.headless ? runHeadless(app, options) : runWindowed(app, options);
    if (status == engine::DesktopRunner::EXIT_NO_WINDOW && options.screenshotPath.empty()) {
        engine::log("app", "no window could be opened: running headless");
        status = runHeadless(app, options);
    }
    engine::KeyValueStore::getInstance().close();
    return status;
}
