#include "batting_bot.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <tuple>

#include "engine/clock.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/json_line.h"
#include "engine/menu.h"
#include "engine/random.h"
#include "engine/replay.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/store.h"
#include "game_settings.h"
#include "headless/headless_platform.h"
#include "match/challenge_goals.h"
#include "match/game_layer.h"
#include "match/innings_goals.h"
#include "match/match_rules.h"
#include "match/my_ball.h"
#include "shot_policy.h"
#include "state/game_manager.h"
#include "temp_dir_cleanup.h"

namespace autoplay {

GameManager* prepareHeadlessGame() {
    GameManager::resetForTesting();
    GameManager* gm = GameManager::GetGM();
    gm->resetJsonForiOS();
    // The bowling pace the desktop Java side writes at start.
    gm->setGameDataInt("BallsForEasyMode", 12);
    gm->setGameDataInt("BallsForMediumMode", 18);
    gm->setGameDataInt("TimeForEasyMode", 4);
    gm->setGameDataInt("TimeForMediumMode", 3);
    gm->setGameDataInt("TimeForHardMode", 2);
    gm->musicOn = false;
    return gm;
}

namespace {

// Innings after innings: no energy charged, no in-game help, no cross promotion between innings.
void keepBotSettings(GameManager* gm) {
    gm->setGameDataBOOL("tutorial", true);
    gm->setGameDataInt("EnergylossperplayV19_el", 0);
    gm->setGameDataInt("EnergylossperplayV19_ch", 0);
    gm->setGameDataBOOL("enableCrossPromoGames", false);
    gm->setGameDataBOOL("cp_enable_retry", false);
    gm->setGameDataInt("cross_promo_day", -1);
    gm->setGameDataInt("installed_day", -2);
}

}  // namespace

void prepareBotSettings(GameManager* gm) {
    keepBotSettings(gm);
    // The save-me offer as the desktop Java side sets it: once an innings, for 100 coins.
    gm->setGameDataInt("SaveMeCount", 1);
    gm->setGameDataInt("CoinsForSaveMe", 100);
}

namespace {

constexpr double FRAME_MS = 1000.0 / 60.0;
constexpr int SWEEP_STEP_MS = 5;
// Where the bot touches: well inside the lower and upper halves of the 640-unit-high screen.
constexpr float DRIVE_TOUCH_Y = 120.0f;
constexpr float LOFT_TOUCH_Y = 420.0f;
// A delivery that has not ended after this long is given up (frames).
constexpr int DELIVERY_TIMEOUT_FRAMES = 360;
// Free-play innings that never lose a wicket are closed after this many balls.
constexpr int MAX_BALLS_PER_INNINGS = 120;
// A challenge innings is given up after this many balls (the longest goals need about 250, fifty sixes more).
constexpr int MAX_BALLS_PER_CHALLENGE = 600;
// A goal-directed shot is played only when its timing window is at least this wide.
constexpr int MIN_AIM_WINDOW_MS = 25;

// What the bot plays for on the next ball.
enum Aim { AIM_RUNS, AIM_SIX, AIM_FOUR, AIM_BOUNDARY, AIM_TWO_OR_LESS, AIM_ONE, AIM_COUNT };

bool aimMet(int aim, int runs) {
    switch (aim) {
        case AIM_SIX:
            return runs == 6;
        case AIM_FOUR:
            return runs == 4;
        case AIM_BOUNDARY:
            return runs >= 4;
        case AIM_TWO_OR_LESS:
            return runs > 0 && runs <= 2;
        case AIM_ONE:
            return runs == 1;
        default:
            return runs > 0;
    }
}

// The aim of a good player in challenge `c` with the innings so far.
int aimFor(int c, const ChallengeGoal& goals, const InningsData& in) {
    if (c == InningsGoals::CONSECUTIVE_FOURS_CHALLENGE) return AIM_FOUR;
    if (c == InningsGoals::NO_BOUNDARY_CENTURY_CHALLENGE) return AIM_TWO_OR_LESS;
    if (goals.targetRuns == 149) {
        // Stay under 150 over the 90 balls: twos while they cannot overshoot, then singles.
        const int ballsLeft = std::max(0, goals.ballLimit - in.ballsFaced);
        return in.runs + 2 * ballsLeft < 150 ? AIM_TWO_OR_LESS : AIM_ONE;
    }
    if (goals.targetSixes > in.sixes) return AIM_SIX;
    if (goals.targetFours > in.fours) return AIM_FOUR;
    if (goals.targetRuns > in.runs) return AIM_BOUNDARY;
    return AIM_RUNS;
}

GameLayer* findLayer(engine::Scene* scene) {
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<GameLayer*>(child)) return layer;
    }
    return nullptr;
}

// Starts a recording of the innings `options` is about to play: what it starts from, then its inputs.
void startRecording(engine::Replay& replay, const BotOptions& options,
                    std::optional<engine::ReplayRecorder>& recorder) {
    replay = engine::Replay{};
    replay.seed = options.seed;
    engine::clock().setFixedTime(engine::clock().now());
    replay.clockStart = static_cast<int64_t>(engine::clock().now());
    replay.scene =
        (options.challenge ? "challenge " : "endless ") + std::to_string(options.challengeIndex + 1);
    for (const engine::KeyValueStore::Entry& e : engine::KeyValueStore::getInstance().entries()) {
        replay.settings.push_back({e.type, e.key, e.text});
    }
    recorder.emplace(replay);
}

}  // namespace

struct BattingBot::Impl {
    std::unique_ptr<engine::HeadlessPlatform> platform;
    std::filesystem::path dataDir;
    uint64_t seed = 1;
    uint64_t sweepSeed = 1;
    GameLayer* layer = nullptr;
    // Outcome per (row, drive, touch frame) of the sweep; touches in the same frame play alike.
    std::map<std::tuple<int, bool, int>, SweepPoint> memo;
    // The bot's chosen touch time per (row, drive), from the sweep.
    std::map<std::pair<int, bool>, int> timing;
    std::map<std::pair<int, bool>, int> expectedRuns;
    // Per (row, drive, aim): the middle of the widest window of touch times meeting the aim and its
    // width in ms (0 when there is none).
    std::map<std::tuple<int, bool, int>, std::pair<int, int>> aimWindows;
    bool calibrated = false;
    // The sweep the bot was calibrated with, and the odds of each aim per touch spread (policies).
    std::vector<SweepSeries> sweepData;
    std::map<int, std::unique_ptr<ShotTable>> shotTables;
    // Frames stepped since the bot started, and the clock of the innings being played.
    long long frames = 0;
    long long inningsStartFrame = 0;
    InningsClock clock;
    InningsClock lastClock;  // of the innings last handed out

    // While an innings is watched: told of each touch as it begins (its height in design units) and
    // after each frame, as a replay tells its watcher.
    std::function<void(float)> onTouchBegan;
    std::function<void()> onFrameStepped;

    void step() {
        platform->stepFrame();
        ++frames;
        if (onFrameStepped) onFrameStepped();
    }
    void touchBegan(const engine::Vec2& point) {
        if (onTouchBegan) onTouchBegan(point.y);
        platform->touchBegan(point);
    }
    void startInningsClock() {
        inningsStartFrame = frames;
        clock = InningsClock{};
    }
    double inningsSeconds() const {
        return static_cast<double>(frames - inningsStartFrame) * FRAME_MS / 1000.0;
    }

    // The odds of every aim for touches spread by `noiseMs`, made once per spread.
    const ShotTable& shotTable(float noiseMs) {
        const int key = static_cast<int>(std::lround(noiseMs * 10.0f));
        std::unique_ptr<ShotTable>& table = shotTables[key];
        if (!table) table = std::make_unique<ShotTable>(sweepData, noiseMs);
        return *table;
    }

    // The timing of each row and shot and of each aim, from a sweep.
    void calibrate(const std::vector<SweepSeries>& sweep);

    // A fresh match scene in place of the running one; the layer is returned once it runs.
    GameLayer* newMatch(bool challenge, int challengeIndex) {
        GameManager* gm = GameManager::GetGM();
        gm->gameMode = challenge ? MODE_CHALLENGE : MODE_ENDLESS;
        gm->currentChallenge = challengeIndex;
        engine::Director* director = engine::Director::getInstance();
        // Every match replaces a running scene, the first one too (a blank one stands before it): a
        // replay starts its match the same way, frame for frame, whatever the bot played before.
        if (!director->getRunningScene()) director->runWithScene(engine::Scene::create());
        engine::Scene* scene = GameLayer::scene();
        director->replaceScene(scene);
        step();
        layer = findLayer(scene);
        if (layer && !passInningsStart()) layer = nullptr;
        return layer;
    }

    // Whether `menu` has slid into place and can be pressed.
    static bool menuReady(engine::Node* menu) {
        return menu && menu->getParent() && menu->getNumberOfRunningActions() == 0 &&
               menu->getPosition().x == 0.0f;
    }

    // Presses `item` as a player does: a touch on its centre, lifted a frame later.
    void press(engine::Node* item) {
        if (!item || !item->getParent()) return;
        const engine::Vec2 point = item->getParent()->convertToWorldSpace(item->getPosition());
        touchBegan(point);
        step();
        platform->touchEnded(point);
        step();
    }

    // The `index`-th button of `menu` (negative: from the end), or null.
    static engine::Node* button(engine::Node* menu, int index) {
        if (!menu) return nullptr;
        const auto& items = menu->getChildren();
        const int n = static_cast<int>(items.size());
        const int i = index < 0 ? n + index : index;
        return i >= 0 && i < n ? items[static_cast<size_t>(i)] : nullptr;
    }

    // The first screens of a match: play on from the power-up board, tap the level information away
    // and wait until it has closed; false when the match never got there.
    bool passInningsStart() {
        for (int frame = 0; frame < 900; ++frame) {
            if (!layer->preInningsPhase) return true;
            if (layer->powerUpsScreenOpen && layer->powerUpsScreenLayer) {
                engine::Node* menu = nullptr;
                for (engine::Node* child : layer->powerUpsScreenLayer->getChildren()) {
                    if (dynamic_cast<engine::Menu*>(child)) menu = child;
                }
                if (menuReady(menu)) {
                    press(button(menu, 1));  // play
                    continue;
                }
            } else if (layer->preInningsStep == 2 && layer->stageLayer &&
                       layer->stageLayer->getChildByTag(GameLayer::TAP_TO_CONTINUE_TAG)) {
                press(layer->stageLayer->getChildByTag(GameLayer::TAP_TO_CONTINUE_TAG));
                continue;
            }
            step();
        }
        return false;
    }

    // Ends the countdown and the first-ball wait of a fresh scene and settles the sub-steps, so the
    // next frame step bowls.
    void bowlNow(int row) {
        layer->setForcedDeliveryRow(row);
        layer->physicsSubSteps = 3;
        layer->countdownRunning = false;
        layer->playHalted = false;
        layer->firstDeliveryPending = true;
        layer->deliveryTimer = 2.0f;
    }

    // Steps frames until the next ball is released (at most `limit` frames); false when none came.
    bool stepUntilRelease(int limit) {
        const int before = layer->innings.ballsFaced;
        for (int i = 0; i < limit; ++i) {
            step();
            if (layer->innings.ballsFaced != before) return true;
        }
        return false;
    }

    void touch(bool drive) {
        const engine::Vec2 point(560.0f, drive ? DRIVE_TOUCH_Y : LOFT_TOUCH_Y);
        touchBegan(point);
        step();
        platform->touchEnded(point);
    }
};

BattingBot::BattingBot(uint64_t seed) : impl_(std::make_unique<Impl>()) {
    impl_->seed = seed;
    std::error_code noTemp;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(noTemp);  // $TMPDIR first
    std::string pattern =
        ((noTemp ? std::filesystem::path("/tmp") : temp) / "cricket-autoplay-XXXXXX").string();
    if (const char* dir = mkdtemp(pattern.data())) {
        impl_->dataDir = dir;
        registerTempDir(dir);
    }
    engine::HeadlessPlatform::Options options;
    options.resourceRoot = CRICKET_RESOURCE_ROOT;
    options.render = false;
    impl_->platform = std::make_unique<engine::HeadlessPlatform>(options);
    engine::FileUtils::getInstance().setWritablePath(impl_->dataDir.string());
    engine::KeyValueStore::getInstance().open((impl_->dataDir / "store.sqlite3").string());
    GameManager* gm = prepareHeadlessGame();
    prepareBotSettings(gm);
    // The sweep measures the common ball: pick a seed whose first draw keeps restitution at 0.5.
    for (uint64_t s = 1; s < 1000; ++s) {
        engine::random().seed(s);
        if (engine::random().nextInt(5) != 0) {
            impl_->sweepSeed = s;
            break;
        }
    }
    engine::random().seed(seed);
}

BattingBot::~BattingBot() {
    engine::Director::getInstance()->reset();
    impl_->platform.reset();
    engine::KeyValueStore::getInstance().close();
    std::error_code ignored;
    if (!impl_->dataDir.empty()) {
        std::filesystem::remove_all(impl_->dataDir, ignored);
        unregisterTempDir(impl_->dataDir.string());
    }
}

SweepPoint BattingBot::tryTouch(int row, bool drive, int tMs) {
    const int touchFrame = tMs < 0 ? -1 : static_cast<int>(std::floor(tMs / FRAME_MS));
    const auto key = std::make_tuple(row, drive, touchFrame);
    if (auto found = impl_->memo.find(key); found != impl_->memo.end()) {
        SweepPoint point = found->second;
        point.tMs = tMs;
        return point;
    }

    Impl& m = *impl_;
    engine::random().seed(m.sweepSeed);
    GameLayer* layer = m.newMatch(false, 5);
    SweepPoint point;
    point.tMs = tMs;
    point.outcome = "miss";
    if (!layer) return point;
    bool done = false;
    layer->onDeliveryDone = [&](const GameLayer::DeliveryRecord& record) {
        if (done) return;
        done = true;
        if (record.wicket) {
            point.outcome = "wicket";
        } else if (record.runs > 0) {
            point.outcome = "runs";
            point.runs = record.runs;
        }
    };
    m.bowlNow(row);
    if (m.stepUntilRelease(10)) {
        for (int frame = 0; frame < DELIVERY_TIMEOUT_FRAMES && !done; ++frame) {
            if (frame == touchFrame) {
                m.touch(drive);
                ++frame;
            }
            m.step();
        }
    }
    layer->onDeliveryDone = nullptr;
    m.memo[key] = point;
    return point;
}

std::vector<SweepSeries> BattingBot::sweep(int maxMs) {
    std::vector<SweepSeries> all;
    for (int row = 0; row < MatchRules::DELIVERY_ROWS; ++row) {
        for (bool drive : {true, false}) {
            SweepSeries series;
            series.row = row;
            series.drive = drive;
            for (int t = 0; t <= maxMs; t += SWEEP_STEP_MS) series.results.push_back(tryTouch(row, drive, t));
            all.push_back(std::move(series));
        }
    }
    return all;
}

int BattingBot::longestScoringWindowMs(const SweepSeries& series) {
    int best = 0;
    int start = -1;
    int last = -1;
    for (const SweepPoint& point : series.results) {
        if (point.outcome == "runs" && point.runs > 0) {
            if (start < 0 || point.tMs - last > SWEEP_STEP_MS) start = point.tMs;
            last = point.tMs;
            best = std::max(best, last - start + SWEEP_STEP_MS);
        } else {
            start = -1;
        }
    }
    return best;
}

namespace {

// The widest run of consecutive touch times whose outcome meets `aim`: {middle, width} in ms, and the
// most runs scored in it; {-1, 0} when none.
std::pair<int, int> widestWindow(const SweepSeries& series, int aim, int* bestRunsOut) {
    int bestStart = -1, bestLength = 0, runStart = -1, runs = 0, bestRuns = 0, last = -1;
    for (const SweepPoint& point : series.results) {
        if (point.outcome == "runs" && aimMet(aim, point.runs)) {
            if (runStart < 0 || point.tMs - last > SWEEP_STEP_MS) {
                runStart = point.tMs;
                runs = 0;
            }
            last = point.tMs;
            runs = std::max(runs, point.runs);
            if (last - runStart + SWEEP_STEP_MS > bestLength) {
                bestLength = last - runStart + SWEEP_STEP_MS;
                bestStart = runStart;
                bestRuns = runs;
            }
        } else {
            runStart = -1;
        }
    }
    if (bestRunsOut) *bestRunsOut = bestLength > 0 ? bestRuns : 0;
    return {bestStart < 0 ? -1 : bestStart + bestLength / 2, bestLength};
}

}  // namespace

void BattingBot::Impl::calibrate(const std::vector<SweepSeries>& sweep) {
    // For each row and shot, the middle of the widest scoring window and what it scores, and the
    // widest window of each aim.
    for (const SweepSeries& series : sweep) {
        const auto key = std::make_pair(series.row, series.drive);
        int runs = 0;
        timing[key] = widestWindow(series, AIM_RUNS, &runs).first;
        expectedRuns[key] = runs;
        for (int aim = 0; aim < AIM_COUNT; ++aim) {
            aimWindows[{series.row, series.drive, aim}] = widestWindow(series, aim, nullptr);
        }
    }
    sweepData = sweep;
    shotTables.clear();
    calibrated = true;
}

void BattingBot::useSweep(const std::vector<SweepSeries>& sweep) {
    impl_->calibrate(sweep);
}

long long BattingBot::framesStepped() const {
    return impl_->frames;
}

const InningsClock& BattingBot::lastInningsClock() const {
    return impl_->lastClock;
}

std::vector<InningsLog> BattingBot::play(const BotOptions& options) {
    std::vector<InningsLog> played;
    play(options, [&played](const InningsLog& innings) { played.push_back(innings); });
    return played;
}

int BattingBot::play(const BotOptions& options, const std::function<void(const InningsLog&)>& onInnings) {
    Impl& m = *impl_;
    if (!m.calibrated) m.calibrate(sweep());

    engine::random().seed(options.seed);
    std::optional<engine::ReplayRecorder> recorder;
    if (options.record) startRecording(*options.record, options, recorder);
    int played = 0;
    m.startInningsClock();
    GameLayer* layer = m.newMatch(options.challenge, options.challengeIndex);
    if (!layer) return played;
    bool inningsRecorded = false;
    const int challenge = options.challenge ? options.challengeIndex : -1;
    const ChallengeGoal goals = ChallengeGoals::forChallenge(challenge);
    const int ballCap = options.challenge ? MAX_BALLS_PER_CHALLENGE : MAX_BALLS_PER_INNINGS;
    // The innings is recorded as a replay of it records it: the game's own watcher, told of every
    // touch and frame. Each innings has a watcher of its own; the wicket times are the bot's.
    std::optional<InningsWatcher> watcher;
    int deliveriesDone = 0;
    int saveMesTaken = 0;
    auto watch = [&](GameLayer* match) {
        watcher.reset();
        watcher.emplace(match, challenge);
        deliveriesDone = 0;
        saveMesTaken = 0;
        auto record = match->onDeliveryDone;
        match->onDeliveryDone = [&, record](const GameLayer::DeliveryRecord& delivery) {
            if (delivery.wicket) m.clock.wicketSeconds.push_back(m.inningsSeconds());
            ++deliveriesDone;
            record(delivery);
        };
    };
    m.onTouchBegan = [&](float y) {
        if (watcher) watcher->touchBegan(y);
    };
    m.onFrameStepped = [&] {
        if (watcher) watcher->frameStepped();
    };
    watch(layer);

    // A small pseudo-random source of the bot's own for its noise and shot choice, so the game's draws
    // are the game's alone.
    uint64_t state = options.seed * 6364136223846793005ULL + 1442695040888963407ULL;
    auto nextUnit = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    };

    auto finishInnings = [&] {
        InningsLog current = watcher->finish();
        current.saveMesTaken = saveMesTaken;
        ++played;
        recorder.reset();  // the replay ends with the first innings
        m.clock.seconds = m.inningsSeconds();
        m.lastClock = m.clock;
        onInnings(current);
        watch(layer);
        m.startInningsClock();
    };

    // The first bot's way: the middle of the widest window of the shot that scores most (a fifth of
    // the time the other shot, for variety), or of the widest window meeting a challenge's aim.
    auto chooseSafe = [&](int row, bool& drive, int& chosen) {
        const bool driveOk = m.timing[{row, true}] >= 0;
        const bool loftOk = m.timing[{row, false}] >= 0;
        drive = m.expectedRuns[{row, true}] >= m.expectedRuns[{row, false}];
        if (nextUnit() < 0.2) drive = !drive;
        if (drive && !driveOk) drive = false;
        if (!drive && !loftOk) drive = true;
        chosen = m.timing[{row, drive}];
        const int aim = options.challenge ? aimFor(challenge, goals, layer->innings) : AIM_RUNS;
        if (aim != AIM_RUNS) {
            const auto driveWindow = m.aimWindows[{row, true, aim}];
            const auto loftWindow = m.aimWindows[{row, false, aim}];
            const bool driveBest = driveWindow.second >= loftWindow.second;
            const auto& best = driveBest ? driveWindow : loftWindow;
            if (best.second >= MIN_AIM_WINDOW_MS) {
                drive = driveBest;
                chosen = best.first;
            }
        }
    };

    int lastBalls = layer->innings.ballsFaced;
    int capWaitFrames = 0;
    int touchAt = -1;  // frames from now; -1 none pending
    bool touchDrive = true;
    const long long frameLimit = static_cast<long long>(options.innings) * ballCap * 400;
    for (long long frame = 0; frame < frameLimit && played < options.innings; ++frame) {
        const POPUP_SCREEN_IDS popup = layer->currentPopup;
        const bool endScreen =
            popup == POPUP_CHALLENGE_WON || popup == POPUP_CHALLENGE_LOST || popup == POPUP_INNINGS_OVER;
        if (popup == POPUP_OUT && layer->saveMeOpen) {
            // The save-me offer: pay to go on, or decline for the end screen.
            m.step();
            if (Impl::menuReady(layer->popupMenu)) {
                if (options.takeSaveMe) {
                    GameManager* gm = GameManager::GetGM();
                    if (gm->getCurrency() < gm->GET_COINS_FOR_SAVE_ME()) gm->updateCurrencyIncrease(1000);
                    m.press(Impl::button(layer->popupMenu, -2));  // coins
                    ++saveMesTaken;
                } else {
                    m.press(Impl::button(layer->popupMenu, -1));  // close
                }
            }
            touchAt = -1;
            continue;
        }
        if (endScreen) {
            if (!inningsRecorded) {
                // Let the last delivery report itself, then record the innings as it ended.
                m.step();
                finishInnings();
                inningsRecorded = true;
                if (played >= options.innings) break;
            }
            m.step();
            if (layer->currentPopup == popup && Impl::menuReady(layer->popupMenu)) {
                m.press(Impl::button(layer->popupMenu, 0));  // retry
                inningsRecorded = false;
                lastBalls = layer->innings.ballsFaced;
            }
            touchAt = -1;
            continue;
        }
        if (popup == POPUP_NONE && layer->innings.ballsFaced >= ballCap &&
            (deliveriesDone >= layer->innings.ballsFaced || ++capWaitFrames > DELIVERY_TIMEOUT_FRAMES)) {
            // An innings that never ends is closed by starting a new match, as the menu does, once
            // its last ball has ended: its balls and its deliveries agree.
            capWaitFrames = 0;
            // A ball that never ended (stopped on the field) is taken off, which reports it.
            if (deliveriesDone < layer->innings.ballsFaced) layer->removeAllBalls();
            finishInnings();
            if (played >= options.innings) break;
            watcher.reset();
            layer = m.newMatch(options.challenge, options.challengeIndex);
            if (!layer) break;
            watch(layer);
            lastBalls = layer->innings.ballsFaced;
            touchAt = -1;
            continue;
        }
        // At the cap, the next ball is held back while the last one ends.
        if (layer->innings.ballsFaced >= ballCap) layer->deliveryTimer = 0.0f;
        if (layer->innings.ballsFaced != lastBalls) {
            lastBalls = layer->innings.ballsFaced;
            const engine::Vec2 marker = layer->crossHairSprite->getPosition();
            const int row = MatchRules::rowNearestMarker(marker.x, marker.y);
            int chosen = -1;
            bool drive = true;
            if (options.policy == Policy::SAFE) {
                chooseSafe(row, drive, chosen);
            } else {
                InningsNeed need;
                need.challenge = challenge;
                need.goals = goals;
                need.innings = layer->innings;
                const ShotChoice choice =
                    m.shotTable(options.timingNoiseMs).choose(options.policy, row, need);
                drive = choice.drive;
                chosen = choice.aimMs;
            }
            if (chosen >= 0) {
                // Box-Muller noise around the chosen moment.
                const double u1 = std::max(nextUnit(), 1e-12), u2 = nextUnit();
                const double noise = std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
                const double t = std::max(0.0, chosen + noise * options.timingNoiseMs);
                touchAt = static_cast<int>(std::floor(t / FRAME_MS));
                touchDrive = drive;
            } else {
                touchAt = -1;
            }
        }
        if (touchAt == 0) {
            m.touch(touchDrive);
            touchAt = -1;
            continue;
        }
        if (touchAt > 0) --touchAt;
        m.step();
    }
    m.onTouchBegan = nullptr;
    m.onFrameStepped = nullptr;
    watcher.reset();
    return played;
}

std::vector<ChallengeRate> BattingBot::playChallenges(int inningsEach, float noiseMs) {
    std::vector<ChallengeRate> rates;
    for (int c = 0; c < ChallengeGoals::COUNT; ++c) {
        ChallengeRate rate;
        rate.index = c;
        for (int i = 0; i < inningsEach; ++i) {
            rate.played += 1;
            rate.won += playChallengeInnings(c, i, noiseMs) ? 1 : 0;
        }
        rate.winRate = rate.played > 0 ? static_cast<double>(rate.won) / rate.played : 0.0;
        rates.push_back(rate);
    }
    return rates;
}

bool BattingBot::playChallengeInnings(int challenge, int innings, float noiseMs) {
    return playChallengeInnings(challenge, innings, noiseMs, Policy::SAFE, false).result == "won";
}

InningsLog BattingBot::playChallengeInnings(int challenge, int innings, float noiseMs, Policy policy,
                                            bool takeSaveMe) {
    BotOptions options;
    options.challenge = true;
    options.challengeIndex = challenge;
    options.innings = 1;
    options.timingNoiseMs = noiseMs;
    options.policy = policy;
    options.takeSaveMe = takeSaveMe;
    // splitmix64 of (seed, challenge, innings): neighbouring innings get unrelated draws.
    uint64_t z = impl_->seed + 0x9E3779B97F4A7C15ULL * (static_cast<uint64_t>(challenge) * 100003ULL +
                                                        static_cast<uint64_t>(innings) + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    options.seed = z ^ (z >> 31);
    const std::vector<InningsLog> played = play(options);
    return played.empty() ? InningsLog{} : played.front();
}

void BattingBot::applySettings(const GameSettings& settings) {
    GameManager* gm = GameManager::GetGM();
    settings.writeTo(gm);
    keepBotSettings(gm);
}

namespace {

using Json = nlohmann::ordered_json;

// A number as printf would show it with `format` ("%.1f"), read back so the JSON text stays the same.
double rounded(double value, const char* format) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return std::strtod(text, nullptr);
}

}  // namespace

std::string BattingBot::sweepJson(const std::vector<SweepSeries>& sweep) {
    Json all = Json::array();
    for (const SweepSeries& series : sweep) {
        Json results = Json::array();
        for (const SweepPoint& p : series.results) {
            results.push_back({{"t_ms", p.tMs}, {"outcome", p.outcome}, {"runs", p.runs}});
        }
        all.push_back({{"row", series.row}, {"shot", series.drive ? "drive" : "loft"}, {"results", results}});
    }
    return engine::jsonLine({{"sweep", all}});
}

namespace {

// A run of consecutive touch times with the same outcome and runs.
struct SweepSegment {
    int fromMs = 0;
    int toMs = 0;
    std::string outcome;
    int runs = 0;
    bool scores() const { return outcome == "runs" && runs > 0; }
};

std::vector<SweepSegment> segments(const SweepSeries& series) {
    std::vector<SweepSegment> out;
    for (const SweepPoint& p : series.results) {
        if (!out.empty() && out.back().outcome == p.outcome && out.back().runs == p.runs &&
            p.tMs - out.back().toMs == SWEEP_STEP_MS) {
            out.back().toMs = p.tMs;
        } else {
            out.push_back({p.tMs, p.tMs, p.outcome, p.runs});
        }
    }
    return out;
}

std::string timeRange(const SweepSegment& s) {
    return s.fromMs == s.toMs ? std::to_string(s.fromMs)
                              : std::to_string(s.fromMs) + "-" + std::to_string(s.toMs);
}

}  // namespace

std::string BattingBot::sweepSummary(const std::vector<SweepSeries>& sweep) {
    std::string out = "sweep: touch times in ms after the release, in " + std::to_string(SWEEP_STEP_MS) +
                      " ms steps (a-b: every step from a to b)\n";
    for (const SweepSeries& series : sweep) {
        const std::vector<SweepSegment> all = segments(series);
        char head[64];
        std::snprintf(head, sizeof head, "row %d %-5s  ", series.row, series.drive ? "drive" : "loft");
        out += head;
        const auto first =
            std::find_if(all.begin(), all.end(), [](const SweepSegment& s) { return s.scores(); });
        if (first == all.end()) {
            out += "no touch scores\n";
            continue;
        }
        const auto last =
            std::find_if(all.rbegin(), all.rend(), [](const SweepSegment& s) { return s.scores(); });
        out += "scores " + std::to_string(first->fromMs) + "-" + std::to_string(last->toMs) +
               " (widest run " + std::to_string(longestScoringWindowMs(series)) + " ms)\n";
        // Every run value the game awards, and any other one the sweep met.
        std::vector<int> values = {1, 2, 4, 6};
        for (const SweepSegment& s : all) {
            if (s.scores() && std::find(values.begin(), values.end(), s.runs) == values.end())
                values.push_back(s.runs);
        }
        std::sort(values.begin(), values.end());
        for (const int runs : values) {
            std::string windows;
            for (const SweepSegment& s : all) {
                if (s.scores() && s.runs == runs) windows += (windows.empty() ? "" : ", ") + timeRange(s);
            }
            char label[32];
            std::snprintf(label, sizeof label, "  %d run%s ", runs, runs == 1 ? " " : "s");
            out += label + (windows.empty() ? std::string("-") : windows) + "\n";
        }
        std::string holes;
        for (auto s = first; s != last.base(); ++s) {
            if (!s->scores()) holes += (holes.empty() ? "" : ", ") + timeRange(*s) + " " + s->outcome;
        }
        out += "  holes  " + (holes.empty() ? std::string("none") : holes) + "\n";
    }
    return out;
}

std::string BattingBot::inningsJson(const InningsLog& innings) {
    return inningsLogJson(innings);
}

std::string BattingBot::challengesJson(const std::vector<ChallengeRate>& rates) {
    Json all = Json::array();
    for (const ChallengeRate& r : rates) {
        all.push_back({{"index", r.index},
                       {"challenge", r.index + 1},
                       {"played", r.played},
                       {"won", r.won},
                       {"winRate", rounded(r.winRate, "%.3f")},
                       {"wonWithSaveMe", r.wonWithSaveMe},
                       {"winRateWithSaveMe", rounded(r.winRateWithSaveMe, "%.3f")}});
    }
    return engine::jsonLine({{"challenges", all}});
}

}  // namespace autoplay
