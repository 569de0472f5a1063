// One match frame step (physics sub-steps plus the per-frame logic, with a ball in flight) against the
// same world stepped by Box2D alone. Prints "ratio frame_step/box2d: X" from the two figures of this run.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "batting_bot.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/store.h"
#include "headless/headless_platform.h"
#include "match/game_layer.h"
#include "match/my_ball.h"
#include "state/game_manager.h"
#include "timing_reporter.h"

namespace {

constexpr float FRAME_STEP = 1.0f / 30.0f;  // the 0.02 s timer fires every second 60 Hz frame
constexpr int TICKS_PER_FLIGHT = 40;

struct MatchWorld {
    std::filesystem::path dir;
    std::unique_ptr<engine::HeadlessPlatform> platform;
    GameLayer* layer = nullptr;

    MatchWorld() {
        char pattern[] = "/tmp/cricket-bench-XXXXXX";
        if (const char* made = mkdtemp(pattern)) dir = made;
        engine::HeadlessPlatform::Options options;
        options.resourceRoot = CRICKET_RESOURCE_ROOT;
        options.render = false;
        platform = std::make_unique<engine::HeadlessPlatform>(options);
        engine::FileUtils::getInstance().setWritablePath(dir.string());
        engine::KeyValueStore::getInstance().open((dir / "store.sqlite3").string());
        engine::random().seed(3);
        GameManager* gm = autoplay::prepareHeadlessGame();
        gm->gameMode = MODE_ENDLESS;
        gm->currentChallenge = 5;
        engine::Scene* scene = GameLayer::scene();
        engine::Director::getInstance()->runWithScene(scene);
        for (engine::Node* child : scene->getChildren()) {
            if (auto* found = dynamic_cast<GameLayer*>(child)) layer = found;
        }
        // Past the power-up board, the level information and the countdown, with play settled at
        // three sub-steps and no ball bowled yet.
        layer->setForcedDeliveryRow(0);
        layer->playClicked(nullptr);
        layer->removeLevelInfo();
        platform->stepFrames(40);
        layer->deliveryTimer = -100.0f;
        platform->stepFrames(150);
        layer->physicsSubSteps = 3;
        layer->countdownRunning = false;
    }

    ~MatchWorld() {
        engine::Director::getInstance()->reset();
        platform.reset();
        engine::KeyValueStore::getInstance().close();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // A fresh ball from the bowler's end; the delivery clock starts again so it bowls nothing itself.
    void bowl() {
        layer->throwBall();
        layer->deliveryTimer = 0.0f;
        // Colliding from the start, so both benchmarks step the same contacts.
        MyBall* ball = layer->currentBall;
        b2Filter filter = ball->body->GetFixtureList()->GetFilterData();
        filter.maskBits = 26;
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
};

MatchWorld& matchWorld() {
    static MatchWorld world;
    return world;
}

void BM_FrameStep(benchmark::State& state) {
    MatchWorld& m = matchWorld();
    int ticks = TICKS_PER_FLIGHT;
    for (auto _ : state) {
        m.bowlEveryFlight(state, ticks);
        m.layer->tick(FRAME_STEP);
    }
}
BENCHMARK(BM_FrameStep);

void BM_Box2DAlone(benchmark::State& state) {
    MatchWorld& m = matchWorld();
    b2World* world = m.layer->world.get();
    const int subSteps = m.layer->physicsSubSteps;
    const float h = FRAME_STEP / static_cast<float>(subSteps);
    int ticks = TICKS_PER_FLIGHT;
    for (auto _ : state) {
        m.bowlEveryFlight(state, ticks);
        for (int i = 0; i < subSteps; ++i) world->Step(h, 8, 1);
        world->ClearForces();
    }
}
BENCHMARK(BM_Box2DAlone);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TimingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("frame_step/box2d", "BM_FrameStep", "BM_Box2DAlone");
    benchmark::Shutdown();
    return 0;
}
