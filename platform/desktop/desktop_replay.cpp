#include "desktop/desktop_replay.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/clock.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/store.h"
#include "match/game_layer.h"
#include "match/innings_log.h"
#include "state/game_manager.h"

namespace {

GameLayer* findLayer(engine::Scene* scene) {
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<GameLayer*>(child)) return layer;
    }
    return nullptr;
}

// "challenge N" or "endless N" (N 1-25: the challenge, or in free play the ladder position, which sets
// the rows bowled; plain "endless" is position 6): the mode and the 0-based challenge.
bool parseScene(const std::string& scene, int& mode, int& challenge) {
    if (scene == "endless") {
        mode = MODE_ENDLESS;
        challenge = 5;
        return true;
    }
    const size_t space = scene.find(' ');
    if (space == std::string::npos) return false;
    const std::string name = scene.substr(0, space);
    if (name != "endless" && name != "challenge") return false;
    int number = 0;
    const char* begin = scene.data() + space + 1;
    const char* end = scene.data() + scene.size();
    const auto [last, error] = std::from_chars(begin, end, number);
    if (error != std::errc() || last != end || number < 1 || number > CHALLENGE_COUNT) return false;
    mode = name == "challenge" ? MODE_CHALLENGE : MODE_ENDLESS;
    challenge = number - 1;
    return true;
}

// Every replay this program reads is checked against the scenes the game starts, so a bad scene is
// refused with the file and the line like any other damage.
std::string sceneProblem(const std::string& scene) {
    int mode = 0;
    int challenge = 0;
    if (scene == "menu" || parseScene(scene, mode, challenge)) return {};
    return "the replay starts in \"" + scene +
           "\", not a scene this game starts (\"menu\", \"endless\", "
           "\"endless N\" or \"challenge N\" with N from 1 to " +
           std::to_string(CHALLENGE_COUNT) + ")";
}
[[maybe_unused]] const bool sceneCheckInstalled = (engine::setReplaySceneCheck(&sceneProblem), true);

// The signal that stopped the replay, or 0.
std::atomic<int> stopSignal{0};

void noteStop(int signal) {
    stopSignal = signal;
}

}  // namespace

DesktopReplay::DesktopReplay(engine::Replay replay) : replay_(std::move(replay)), player_(replay_) {}

DesktopReplay::~DesktopReplay() {
    watcher_.reset();
    if (!dataDir_.empty()) {
        engine::KeyValueStore::getInstance().close();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }
    // Stopped by a signal: once the temporary folder is gone, the process ends by that signal, so
    // whoever started it sees an interrupted run, not a finished one.
    if (const int signal = stopSignal.exchange(0); signal != 0) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
}

bool DesktopReplay::prepare(std::string& error) {
    // A hang-up, an interrupt or a stop request ends the replay between frames and removes its
    // folder; a reader gone from the output pipe makes the write fail instead of killing the process.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, noteStop);
    std::signal(SIGPIPE, SIG_IGN);
    std::error_code noTemp;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(noTemp);
    std::string pattern =
        ((noTemp ? std::filesystem::path("/tmp") : temp) / "cricket-replay-XXXXXX").string();
    const char* dir = mkdtemp(pattern.data());
    if (!dir) {
        error = "cannot make a temporary data folder for the replay";
        return false;
    }
    dataDir_ = dir;
    engine::FileUtils::getInstance().setWritablePath(dataDir_.string());
    auto& store = engine::KeyValueStore::getInstance();
    // Thrown away with its folder: no write of the replay needs to reach the disk, and waiting on it
    // would only slow the replay down.
    store.open((dataDir_ / "store.sqlite3").string(), engine::StoreSync::OFF);
    // One transaction: thousands of values would otherwise be one file commit each.
    engine::KeyValueStore::Transaction values;
    for (const engine::ReplaySetting& s : replay_.settings) {
        if (s.type == "int") {
            values.setIntegerForKey(s.key, std::atoi(s.value.c_str()));
        } else if (s.type == "bool") {
            values.setBoolForKey(s.key, s.value == "true");
        } else if (s.type == "float") {
            values.setFloatForKey(s.key, std::strtof(s.value.c_str(), nullptr));
        } else if (s.type == "double") {
            values.setDoubleForKey(s.key, std::strtod(s.value.c_str(), nullptr));
        } else {
            values.setStringForKey(s.key, s.value);
        }
    }
    if (!engine::isStored(store.commit(values))) {
        error = "cannot write the replay's values into the temporary store";
        return false;
    }
    engine::clock().setFixedTime(static_cast<std::time_t>(replay_.clockStart));
    engine::random().seed(replay_.seed);
    return true;
}

bool DesktopReplay::start(std::string& error) {
    // A recording of the whole game starts at the main menu, as the launch leaves it.
    if (replay_.scene == "menu") return true;
    int mode = 0;
    int challenge = 0;
    if (!parseScene(replay_.scene, mode, challenge)) {
        error = "the replay starts in \"" + replay_.scene + "\", not a match this game starts";
        return false;
    }
    GameManager* gm = GameManager::GetGM();
    gm->gameMode = mode;
    gm->currentChallenge = challenge;
    // The recording seeded the random source just before it made the match scene.
    engine::random().seed(replay_.seed);
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = GameLayer::scene();
    if (director->getRunningScene()) {
        director->replaceScene(scene);
    } else {
        director->runWithScene(scene);
    }
    GameLayer* layer = findLayer(scene);
    if (!layer) {
        error = "the match scene could not be made";
        return false;
    }
    watcher_ = std::make_unique<InningsWatcher>(layer, mode == MODE_CHALLENGE ? challenge : -1);
    return true;
}

void DesktopReplay::beforeFrame(const std::function<void(bool)>& lifecycle) {
    for (; nextTouch_ < replay_.inputs.size() && replay_.inputs[nextTouch_].frame <= frame_; ++nextTouch_) {
        const engine::ReplayInput& in = replay_.inputs[nextTouch_];
        if (in.kind == engine::ReplayInput::Kind::TOUCH_BEGAN && watcher_) watcher_->touchBegan(in.y);
    }
    for (const engine::ReplayInput::Kind kind : player_.queueFrame(frame_)) {
        lifecycle(kind == engine::ReplayInput::Kind::BACKGROUND);
    }
}

void DesktopReplay::afterFrame() {
    ++frame_;
    if (replay_.scene == "menu") {
        // The match the player went into from the menu: the latest one is the innings reported.
        GameLayer* layer = findLayer(engine::Director::getInstance()->getRunningScene());
        if (layer && layer != watchedLayer_) {
            watcher_.reset();
            watchedLayer_ = layer;
            const GameManager* gm = GameManager::GetGM();
            watcher_ = std::make_unique<InningsWatcher>(
                layer, gm->gameMode == MODE_CHALLENGE ? gm->currentChallenge : -1);
        }
    }
    if (watcher_) watcher_->frameStepped();
}

bool DesktopReplay::finished() const {
    return stopSignal != 0 || player_.finished(frame_);
}

void DesktopReplay::report() {
    if (const int signal = stopSignal.load(); signal != 0) {
        // A partial innings is not the recorded one: no record.
        std::fprintf(stderr,
                     "cricket: the replay was stopped by %s at frame %llu of %llu; no record printed\n",
                     strsignal(signal), static_cast<unsigned long long>(frame_),
                     static_cast<unsigned long long>(replay_.frames));
        watcher_.reset();
        return;
    }
    if (!watcher_) return;
    std::printf("%s\n", inningsLogJson(watcher_->finish()).c_str());
    if (std::fflush(stdout) != 0 && errno == EPIPE) stopSignal = SIGPIPE;
    // Let go of the match while the director still runs it.
    watcher_.reset();
}
