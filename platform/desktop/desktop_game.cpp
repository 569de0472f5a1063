#include "desktop/desktop_game.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "desktop/desktop_replay.h"
#include "desktop/desktop_sound.h"
#include "desktop/desktop_window.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/replay.h"
#include "engine/store.h"
#include "host/engine_host.h"
#include "host/host_entry_points.h"
#include "host/host_runner.h"
#include "host/java_audio_backend.h"

namespace {

std::atomic<bool> stopRequested{false};
bool playerStoreOpen = false;

void requestStop(int) {
    stopRequested = true;
}

// Runs the game in the window, or headless without loading any window library.
int runOnce(engine::HostEntryPoints& host, const engine::HostRunOptions& run) {
    return run.headless ? engine::runHeadless(host, run) : runInWindow(host, run);
}

// Runs the game once, and again headless when no window could be opened (a screenshot needs the
// window); `headlessPace`: the headless run keeps real time.
int runWithFallback(engine::HostEntryPoints& host, engine::HostRunOptions run, const char* what,
                    bool headlessPace) {
    const int status = runOnce(host, run);
    if (status != engine::HOST_EXIT_NO_WINDOW || run.headless || !run.screenshotPath.empty()) return status;
    engine::log("app", "no window could be opened: %s headless", what);
    run.headless = true;
    run.realTime = false;
    run.paced = headlessPace;
    return runOnce(host, run);
}

// The run the command line asks for. With a frame limit frames run as fast as they can; without one
// the game keeps real time: in the window by the host's clock, headless one frame each 1/60 s, so a
// headless game behaves like a windowed one for anything that watches it.
engine::HostRunOptions runOptionsFor(const LaunchOptions& options) {
    engine::HostRunOptions run;
    run.headless = options.headless;
    if (options.frames) run.maxFrames = static_cast<uint64_t>(*options.frames);
    run.screenshotPath = options.screenshotPath;
    run.realTime = !options.frames && !options.headless;
    run.paced = !options.frames;
    run.stopRequested = [] { return stopRequested.load(); };
    // Inside the JVM the library plays its sound through the Java side, as on a phone, and the desktop
    // Java side's player hands it back to the window's SDL_mixer device; without one the library has the
    // device.
    if (engine::JavaAudioBackend::isAvailable()) run.soundDevice = setDesktopSoundDevice;
    return run;
}

// A recorded innings played back: headless as fast as the frames run, else in the window at real
// speed; every frame steps, in the background too, as recorded, and only the recording's input reaches
// the game. The innings record is printed at the end.
int runReplay(const LaunchOptions& options, engine::HostEntryPoints& host) {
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
    host.setFolders(resourceRootFor(options), engine::FileUtils::getInstance().getWritablePath());
    bool reported = false;
    // While the match is still the running scene.
    auto report = [&replay, &reported] {
        if (reported) return;
        reported = true;
        replay.report();
    };
    auto lifecycle = [&host](bool background) {
        if (background) {
            host.pause();
        } else {
            host.resume();
        }
    };
    engine::EngineHost::getInstance().setFrameHooks(
        [&replay, &report, &lifecycle] {
            if (replay.finished()) {
                report();
                return false;
            }
            replay.beforeFrame(lifecycle);
            return true;
        },
        [&replay, &report] {
            replay.afterFrame();
            // The recorded run ended the game itself (the exit confirmed).
            if (engine::Director::getInstance()->isEndRequested()) report();
        });
    engine::HostRunOptions run;
    run.headless = options.headless;
    run.realTime = false;
    run.paced = !options.headless;
    run.playerInput = false;
    run.stopRequested = [] { return stopRequested.load(); };
    run.launched = [&replay, &error] {
        if (replay.start(error)) return true;
        std::fprintf(stderr, "cricket: %s\n", error.c_str());
        return false;
    };
    const int status = runWithFallback(host, run, "replaying", false);
    engine::EngineHost::getInstance().setFrameHooks(nullptr, nullptr);
    return status;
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

int runDesktopGame(const LaunchOptions& options, engine::HostEntryPoints& host) {
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    if (!options.replayPath.empty()) return runReplay(options, host);

    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(resourceRootFor(options));
    openPlayerStore(options);
    if (options.seed) host.setRandomSeed(*options.seed);

    const DesktopRecording recording(options);
    host.setFolders(resourceRootFor(options), files.getWritablePath());
    const int status = runWithFallback(host, runOptionsFor(options), "running", !options.frames);
    engine::KeyValueStore::getInstance().close();
    playerStoreOpen = false;
    return status;
}
