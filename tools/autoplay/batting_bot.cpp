#include "batting_bot.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <tuple>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/store.h"
#include "headless/headless_platform.h"
#include "match/game_layer.h"
#include "match/match_rules.h"
#include "match/my_ball.h"
#include "state/game_manager.h"

namespace autoplay {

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

GameLayer* findLayer(engine::Scene* scene) {
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<GameLayer*>(child)) return layer;
    }
    return nullptr;
}

// The delivery row a player can read off the target marker's position.
int rowFromMarker(const engine::Vec2& marker) {
    int best = 0;
    float bestDistance = 1e9f;
    for (int row = 0; row < MatchRules::DELIVERY_ROWS; ++row) {
        const DeliveryRow& d = MatchRules::deliveryRow(row);
        const float distance = std::fabs(d.markerX - marker.x) + std::fabs(d.markerY - marker.y);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = row;
        }
    }
    return best;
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

    // A fresh match scene in place of the running one; the layer is returned once it runs.
    GameLayer* newMatch(bool challenge, int challengeIndex) {
        GameManager* gm = GameManager::GetGM();
        gm->gameMode = challenge ? MODE_CHALLENGE : MODE_ENDLESS;
        gm->currentChallenge = challengeIndex;
        engine::Director* director = engine::Director::getInstance();
        engine::Scene* scene = GameLayer::scene();
        if (director->getRunningScene()) {
            director->replaceScene(scene);
            platform->stepFrame();
        } else {
            director->runWithScene(scene);
        }
        layer = findLayer(scene);
        return layer;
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
            platform->stepFrame();
            if (layer->innings.ballsFaced != before) return true;
        }
        return false;
    }

    void touch(bool drive) {
        const engine::Vec2 point(560.0f, drive ? DRIVE_TOUCH_Y : LOFT_TOUCH_Y);
        platform->touchBegan(point);
        platform->stepFrame();
        platform->touchEnded(point);
    }
};

BattingBot::BattingBot(uint64_t seed) : impl_(std::make_unique<Impl>()) {
    impl_->seed = seed;
    char pattern[] = "/tmp/cricket-autoplay-XXXXXX";
    if (const char* dir = mkdtemp(pattern)) impl_->dataDir = dir;
    engine::HeadlessPlatform::Options options;
    options.resourceRoot = CRICKET_RESOURCE_ROOT;
    options.render = false;
    impl_->platform = std::make_unique<engine::HeadlessPlatform>(options);
    engine::FileUtils::getInstance().setWritablePath(impl_->dataDir.string());
    engine::KeyValueStore::getInstance().open((impl_->dataDir / "store.sqlite3").string());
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
    gm->setGameDataBOOL("tutorial", true);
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
    if (!impl_->dataDir.empty()) std::filesystem::remove_all(impl_->dataDir, ignored);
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
            m.platform->stepFrame();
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

std::vector<InningsLog> BattingBot::play(const BotOptions& options) {
    Impl& m = *impl_;
    // Calibrate: for each row and shot, the middle of the widest scoring window, and what it scores.
    const std::vector<SweepSeries> calibration = sweep();
    for (const SweepSeries& series : calibration) {
        int bestStart = -1, bestLength = 0, runStart = -1, runs = 0, bestRuns = 0, last = -1;
        for (const SweepPoint& point : series.results) {
            if (point.outcome == "runs") {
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
        const auto key = std::make_pair(series.row, series.drive);
        m.timing[key] = bestStart < 0 ? -1 : bestStart + bestLength / 2;
        m.expectedRuns[key] = bestLength > 0 ? bestRuns : 0;
    }

    engine::random().seed(options.seed);
    std::vector<InningsLog> played;
    GameLayer* layer = m.newMatch(options.challenge, options.challengeIndex);
    if (!layer) return played;
    InningsLog current;
    const std::string* shotName = nullptr;
    static const std::string DRIVE = "drive", LOFT = "loft", NONE = "none";
    layer->onDeliveryDone = [&](const GameLayer::DeliveryRecord& record) {
        DeliveryLog log;
        log.row = record.row;
        log.shot = shotName ? *shotName : NONE;
        log.batFrame = record.batFrame;
        log.exitHeight = record.exitHeight;
        log.runs = record.runs;
        current.deliveries.push_back(log);
    };

    // A small pseudo-random source of the bot's own for its noise and shot choice, so the game's draws
    // are the game's alone.
    uint64_t state = options.seed * 6364136223846793005ULL + 1442695040888963407ULL;
    auto nextUnit = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    };

    // The record as it stood before the last frame: a lost challenge resets the innings in the same
    // frame that raises its popup.
    InningsData seen = layer->innings;
    auto finishInnings = [&] {
        const InningsData& in = layer->innings.ballsFaced >= seen.ballsFaced ? layer->innings : seen;
        current.runs = in.runs;
        current.balls = in.ballsFaced;
        current.ones = in.ones;
        current.twos = in.twos;
        current.fours = in.fours;
        current.sixes = in.sixes;
        current.wickets = in.wickets;
        played.push_back(current);
        current = InningsLog{};
    };

    int lastBalls = layer->innings.ballsFaced;
    int touchAt = -1;  // frames from now; -1 none pending
    bool touchDrive = true;
    const long long frameLimit = static_cast<long long>(options.innings) * MAX_BALLS_PER_INNINGS * 400;
    for (long long frame = 0; frame < frameLimit && static_cast<int>(played.size()) < options.innings;
         ++frame) {
        if (layer->currentPopup != POPUP_NONE || layer->innings.ballsFaced >= MAX_BALLS_PER_INNINGS) {
            // Let the last delivery report itself, then start the next innings.
            m.platform->stepFrame();
            finishInnings();
            if (static_cast<int>(played.size()) >= options.innings) break;
            layer->restartInnings();
            seen = layer->innings;
            lastBalls = layer->innings.ballsFaced;
            touchAt = -1;
            continue;
        }
        if (layer->innings.ballsFaced != lastBalls) {
            lastBalls = layer->innings.ballsFaced;
            const int row = rowFromMarker(layer->crossHairSprite->getPosition());
            const bool driveOk = m.timing[{row, true}] >= 0;
            const bool loftOk = m.timing[{row, false}] >= 0;
            // Prefer the shot that scores more; a fifth of the time play the other one for variety.
            bool drive = m.expectedRuns[{row, true}] >= m.expectedRuns[{row, false}];
            if (nextUnit() < 0.2) drive = !drive;
            if (drive && !driveOk) drive = false;
            if (!drive && !loftOk) drive = true;
            const int chosen = m.timing[{row, drive}];
            if (chosen >= 0) {
                // Box-Muller noise around the chosen moment.
                const double u1 = std::max(nextUnit(), 1e-12), u2 = nextUnit();
                const double noise = std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
                const double t = std::max(0.0, chosen + noise * options.timingNoiseMs);
                touchAt = static_cast<int>(std::floor(t / FRAME_MS));
                touchDrive = drive;
                shotName = drive ? &DRIVE : &LOFT;
            } else {
                touchAt = -1;
                shotName = &NONE;
            }
        }
        if (touchAt == 0) {
            seen = layer->innings;
            m.touch(touchDrive);
            touchAt = -1;
            continue;
        }
        if (touchAt > 0) --touchAt;
        seen = layer->innings;
        m.platform->stepFrame();
    }
    layer->onDeliveryDone = nullptr;
    return played;
}

std::string BattingBot::sweepJson(const std::vector<SweepSeries>& sweep) {
    std::ostringstream out;
    out << "{\"sweep\": [";
    for (size_t i = 0; i < sweep.size(); ++i) {
        const SweepSeries& series = sweep[i];
        out << (i ? ", " : "") << "{\"row\": " << series.row << ", \"shot\": \""
            << (series.drive ? "drive" : "loft") << "\", \"results\": [";
        for (size_t k = 0; k < series.results.size(); ++k) {
            const SweepPoint& p = series.results[k];
            out << (k ? ", " : "") << "{\"t_ms\": " << p.tMs << ", \"outcome\": \"" << p.outcome
                << "\", \"runs\": " << p.runs << "}";
        }
        out << "]}";
    }
    out << "]}";
    return out.str();
}

std::string BattingBot::inningsJson(const InningsLog& innings) {
    std::ostringstream out;
    out << "{\"runs\": " << innings.runs << ", \"balls\": " << innings.balls << ", \"ones\": " << innings.ones
        << ", \"twos\": " << innings.twos << ", \"fours\": " << innings.fours
        << ", \"sixes\": " << innings.sixes << ", \"wickets\": " << innings.wickets << ", \"deliveries\": [";
    for (size_t i = 0; i < innings.deliveries.size(); ++i) {
        const DeliveryLog& d = innings.deliveries[i];
        char height[32];
        snprintf(height, sizeof height, "%.1f", d.exitHeight);
        out << (i ? ", " : "") << "{\"row\": " << d.row << ", \"shot\": \"" << d.shot
            << "\", \"batFrame\": " << d.batFrame << ", \"exitHeight\": " << height
            << ", \"runs\": " << d.runs << "}";
    }
    out << "]}";
    return out.str();
}

}  // namespace autoplay
