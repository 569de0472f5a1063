// The match against the physics it runs on, each figure beside Box2D alone in the same run:
//  - one match frame step (three physics sub-steps plus the per-frame logic, a ball in flight) against
//    the same world stepped by Box2D alone;
//  - the batting bot, as wall time per simulated second of its innings, against Box2D alone stepping
//    the match's world for one simulated second;
//  - the game replaying a recorded 120-ball innings headless (build/bin/cricket --headless --replay, the
//    whole process), as wall time per simulated second, against the same floor.
// A benchmark whose loop stepped nothing fails the program.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "batting_bot.h"
#include "bench_main.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/menu.h"
#include "engine/random.h"
#include "engine/replay.h"
#include "engine/scene.h"
#include "engine/store.h"
#include "headless/headless_platform.h"
#include "match/collision_filter.h"
#include "match/game_layer.h"
#include "match/my_ball.h"
#include "state/game_manager.h"

extern char** environ;

namespace {

constexpr float FRAME_STEP = 1.0f / 30.0f;  // the 0.02 s timer fires every second 60 Hz frame
constexpr int TICKS_PER_SIMULATED_SECOND = 30;
constexpr double FRAMES_PER_SECOND = 60.0;
constexpr int TICKS_PER_FLIGHT = 40;
constexpr int PICKUP_SAVING_THE_STUMPS = 1;  // the field pick-up under which a ball takes no wicket
constexpr int FRAMES_TO_REACH_PLAY = 900;
constexpr uint64_t BOT_SEED = 1;
// A delivery clock this far back never reaches the next ball: the benchmarks bowl for themselves.
constexpr float DELIVERY_CLOCK_HELD = -1e9f;

// The match scene in play as a player reaches it: the power-up board played on, the level information
// tapped away and the countdown run out, with the frame step running at three sub-steps.
class MatchWorld {
  public:
    MatchWorld() {
        char pattern[] = "/tmp/cricket-bench-XXXXXX";
        if (const char* made = mkdtemp(pattern)) dir_ = made;
        engine::HeadlessPlatform::Options options;
        options.resourceRoot = CRICKET_RESOURCE_ROOT;
        options.render = false;
        platform_ = std::make_unique<engine::HeadlessPlatform>(options);
        engine::FileUtils::getInstance().setWritablePath(dir_.string());
        engine::KeyValueStore::getInstance().open((dir_ / "store.sqlite3").string());
        engine::random().seed(3);
        GameManager* gm = autoplay::prepareHeadlessGame();
        autoplay::prepareBotSettings(gm);
        gm->gameMode = MODE_ENDLESS;
        gm->currentChallenge = 5;
        engine::Scene* scene = GameLayer::scene();
        engine::Director::getInstance()->runWithScene(scene);
        for (engine::Node* child : scene->getChildren()) {
            if (auto* found = dynamic_cast<GameLayer*>(child)) layer = found;
        }
        if (layer && reachPlay()) {
            layer->setForcedDeliveryRow(0);
            layer->deliveryTimer = DELIVERY_CLOCK_HELD;
        } else {
            layer = nullptr;
        }
    }

    ~MatchWorld() {
        engine::Director::getInstance()->reset();
        platform_.reset();
        engine::KeyValueStore::getInstance().close();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // A fresh ball from the bowler's end, one that passes the stumps so play never halts.
    void bowl() {
        layer->activePickup = PICKUP_SAVING_THE_STUMPS;
        layer->throwBall();
        layer->deliveryTimer = DELIVERY_CLOCK_HELD;
        // Colliding from the start, so both benchmarks step the same contacts.
        MyBall* ball = layer->currentBall;
        b2Filter filter = ball->body->GetFixtureList()->GetFilterData();
        filter.maskBits = collision::MASK_BALL_IN_PLAY;
        ball->body->GetFixtureList()->SetFilterData(filter);
        ball->maskWidened = true;
    }

    // Both benchmarks pace their balls here, a fresh one every TICKS_PER_FLIGHT steps and off the clock,
    // so their figures cover the same flights.
    void bowlEveryFlight(benchmark::State& state, int& ticks) {
        if (ticks++ < TICKS_PER_FLIGHT) return;
        state.PauseTiming();
        bowl();
        ticks = 1;
        state.ResumeTiming();
    }

    GameLayer* layer = nullptr;

  private:
    // Presses a menu item as a player does: a touch on its centre, lifted a frame later.
    void press(engine::Node* item) {
        const engine::Vec2 point = item->getParent()->convertToWorldSpace(item->getPosition());
        platform_->touchBegan(point);
        platform_->stepFrame();
        platform_->touchEnded(point);
        platform_->stepFrame();
    }

    bool reachPlay() {
        for (int frame = 0; frame < FRAMES_TO_REACH_PLAY; ++frame) {
            if (!layer->preInningsPhase && !layer->countdownRunning && !layer->playHalted) return true;
            engine::Node* play = nullptr;
            if (layer->powerUpsScreenOpen && layer->powerUpsScreenLayer) {
                for (engine::Node* child : layer->powerUpsScreenLayer->getChildren()) {
                    auto* menu = dynamic_cast<engine::Menu*>(child);
                    const bool settled = menu && menu->getNumberOfRunningActions() == 0 &&
                                         menu->getPosition().x == 0.0f && menu->getChildren().size() > 1;
                    if (settled) play = menu->getChildren()[1];
                }
            } else if (layer->preInningsStep == 2 && layer->stageLayer) {
                play = layer->stageLayer->getChildByTag(GameLayer::TAP_TO_CONTINUE_TAG);
            }
            if (play) {
                press(play);
            } else {
                platform_->stepFrame();
            }
        }
        return false;
    }

    std::filesystem::path dir_;
    std::unique_ptr<engine::HeadlessPlatform> platform_;
};

std::unique_ptr<MatchWorld> world;

MatchWorld* matchWorld() {
    if (!world) world = std::make_unique<MatchWorld>();
    return world->layer ? world.get() : nullptr;
}

// The bot and the innings it recorded, made once the match world is gone (both run the one director).
struct Bot {
    std::unique_ptr<autoplay::BattingBot> bot;
    std::string replayFile;
    uint64_t replayFrames = 0;
    int replayBalls = 0;
};

std::unique_ptr<Bot> bot;

Bot& calibratedBot() {
    if (bot) return *bot;
    world.reset();
    bot = std::make_unique<Bot>();
    bot->bot = std::make_unique<autoplay::BattingBot>(BOT_SEED);
    // Its first innings runs the timing sweep and is the innings the replay benchmark plays back.
    engine::Replay replay;
    autoplay::BotOptions options;
    options.seed = BOT_SEED;
    options.record = &replay;
    const std::vector<autoplay::InningsLog> innings = bot->bot->play(options);
    bot->replayBalls = innings.empty() ? 0 : innings.front().balls;
    bot->replayFile =
        (std::filesystem::temp_directory_path() / ("bench-match-" + std::to_string(getpid()) + ".replay"))
            .string();
    std::string error;
    if (writeReplay(replay, bot->replayFile, error)) bot->replayFrames = replay.frames;
    return *bot;
}

void BM_FrameStep(benchmark::State& state) {
    MatchWorld* m = matchWorld();
    if (!m) return state.SkipWithError("the match never reached play");
    const long before = m->layer->frameStepCount();
    int ticks = TICKS_PER_FLIGHT;
    for (auto _ : state) {
        m->bowlEveryFlight(state, ticks);
        m->layer->tick(FRAME_STEP);
    }
    const long stepped = m->layer->frameStepCount() - before;
    state.counters["stepped"] = static_cast<double>(stepped);
    if (stepped != static_cast<long>(state.iterations()))
        state.SkipWithError(("the match stepped " + std::to_string(stepped) + " of " +
                             std::to_string(state.iterations()) + " frame steps")
                                .c_str());
}
BENCHMARK(BM_FrameStep)->Unit(benchmark::kMicrosecond);

// One frame step's physics: the sub-steps of the match's own world, nothing else.
void stepWorld(MatchWorld& m) {
    b2World* physics = m.layer->world.get();
    const int subSteps = m.layer->physicsSubSteps;
    const float h = FRAME_STEP / static_cast<float>(subSteps);
    for (int i = 0; i < subSteps; ++i) physics->Step(h, 8, 1);
    physics->ClearForces();
}

void BM_Box2DAlone(benchmark::State& state) {
    MatchWorld* m = matchWorld();
    if (!m) return state.SkipWithError("the match never reached play");
    int ticks = TICKS_PER_FLIGHT;
    for (auto _ : state) {
        m->bowlEveryFlight(state, ticks);
        stepWorld(*m);
    }
}
BENCHMARK(BM_Box2DAlone)->Unit(benchmark::kMicrosecond);

// The floor of the bot and the replay: Box2D alone stepping the match's world through one simulated
// second (30 frame steps), balls bowled as above.
void BM_Box2DSimulatedSecond(benchmark::State& state) {
    MatchWorld* m = matchWorld();
    if (!m) return state.SkipWithError("the match never reached play");
    int ticks = TICKS_PER_FLIGHT;
    for (auto _ : state) {
        for (int t = 0; t < TICKS_PER_SIMULATED_SECOND; ++t) {
            m->bowlEveryFlight(state, ticks);
            stepWorld(*m);
        }
    }
}
BENCHMARK(BM_Box2DSimulatedSecond)->Unit(benchmark::kMillisecond);

// The bot playing free-play innings (its timing already measured), wall time per simulated second.
void BM_BotSimulatedSecond(benchmark::State& state) {
    Bot& b = calibratedBot();
    autoplay::BotOptions options;
    options.seed = BOT_SEED + 1;
    double frames = 0.0;
    for (auto _ : state) {
        const uint64_t before = engine::Director::getInstance()->getTotalFrames();
        const auto start = std::chrono::steady_clock::now();
        b.bot->play(options);
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
        const double stepped = double(engine::Director::getInstance()->getTotalFrames() - before);
        if (stepped <= 0.0) return state.SkipWithError("the bot stepped no frame");
        frames += stepped;
        state.SetIterationTime(wall.count() * FRAMES_PER_SECOND / stepped);
    }
    state.counters["simulated_s"] = frames / FRAMES_PER_SECOND / double(state.iterations());
}
BENCHMARK(BM_BotSimulatedSecond)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The game replaying the bot's recorded innings headless, the whole process from start to exit.
void BM_HeadlessReplaySimulatedSecond(benchmark::State& state) {
    Bot& b = calibratedBot();
    if (b.replayFrames == 0) return state.SkipWithError("no replay was recorded");
    std::string program = CRICKET_BINARY, headless = "--headless", replay = "--replay";
    char* argv[] = {program.data(), headless.data(), replay.data(), b.replayFile.data(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pid_t child = 0;
        int status = -1;
        if (posix_spawn(&child, argv[0], &quiet, nullptr, argv, environ) == 0) waitpid(child, &status, 0);
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the replay did not run to its end");
            break;
        }
        state.SetIterationTime(wall.count() * FRAMES_PER_SECOND / double(b.replayFrames));
    }
    posix_spawn_file_actions_destroy(&quiet);
    state.counters["balls"] = b.replayBalls;
    state.counters["simulated_s"] = double(b.replayFrames) / FRAMES_PER_SECOND;
}
BENCHMARK(BM_HeadlessReplaySimulatedSecond)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

const bool registered =
    bench::pair("frame_step/box2d", "BM_FrameStep", "BM_Box2DAlone") &&
    bench::pair("bot/box2d per simulated second", "BM_BotSimulatedSecond", "BM_Box2DSimulatedSecond") &&
    bench::pair("headless replay/box2d per simulated second", "BM_HeadlessReplaySimulatedSecond",
                "BM_Box2DSimulatedSecond") &&
    bench::atEnd([] {
        world.reset();
        if (bot) std::remove(bot->replayFile.c_str());
        bot.reset();
    }) &&
    bench::report([](const bench::Results& results) {
        const double botSecond = results.seconds("BM_BotSimulatedSecond");
        if (botSecond > 0.0) std::printf("bot: %.0f x real time\n", 1.0 / botSecond);
    });

}  // namespace
