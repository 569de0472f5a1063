// One engine frame (input, timers, actions, drawing into the headless renderer) for a scene of sprites
// that all move, against a plain loop doing the same arithmetic on bare structs. Prints
// "ratio engine frame/plain loop: X" and the frame's share of the 1/60 s budget.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench_main.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "headless/headless_platform.h"

namespace {

// Both benchmarks loop over this count, so changing it keeps the ratio between equal numbers of
// items.
constexpr int SPRITES = 400;
constexpr int TIMERS = 50;

void BM_EngineFrame(benchmark::State& state) {
    engine::HeadlessPlatform platform;
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    engine::Texture2D* texture =
        engine::Texture2D::createWithPixels(std::vector<uint8_t>(16 * 16 * 4, 255), 16, 16);
    for (int i = 0; i < SPRITES; ++i) {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
        // A grid 40 wide: sprite 85 falls in column 5, row 2, at (140, 120). The plain loop starts
        // its items at the same points.
        sprite->setPosition(float(i % 40) * 28.f, float(i / 40) * 60.f);
        // Half a second out and half a second back by the same offset, so the path closes and
        // sprites do not drift however many frames run.
        sprite->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::MoveBy::create(0.5f, engine::Vec2(20.f, 10.f)),
                                     engine::MoveBy::create(0.5f, engine::Vec2(-20.f, -10.f)))));
        scene->addChild(sprite, i % 5);
    }
    int fired = 0;
    for (int i = 0; i < TIMERS; ++i) {
        // The index in the key, "t0" to "t49", gives each timer a name of its own.
        scene->schedule([&fired](float) { ++fired; }, "t" + std::to_string(i), 0.02f);
    }
    // One frame off the clock, so first-frame work stays out of the figure.
    platform.stepFrame();
    for (auto _ : state) {
        director->stepFrame();
    }
    benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

// The same movement and corner arithmetic with no engine around it.
void BM_PlainLoop(benchmark::State& state) {
    struct Item {
        float x, y, startX, startY, elapsed;
    };
    std::vector<Item> items;
    for (int i = 0; i < SPRITES; ++i) {
        const float x = float(i % 40) * 28.f, y = float(i / 40) * 60.f;
        items.push_back({x, y, x, y, 0.f});
    }
    // Four x, y corners per item, sized up front so the timed loop allocates nothing.
    std::vector<float> corners(std::size_t(SPRITES) * 8);
    const float dt = 1.f / 60.f;
    for (auto _ : state) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            Item& it = items[i];
            it.elapsed += dt;
            // Subtracting instead of zeroing keeps the overshoot, so the period stays one second.
            if (it.elapsed >= 1.f) it.elapsed -= 1.f;
            // A triangle wave: 0.25 s gives 0.5, 0.5 s gives 1 and 0.75 s gives 0.5 again,
            // matching the two MoveBy legs.
            const float t = it.elapsed < 0.5f ? it.elapsed * 2.f : 2.f - it.elapsed * 2.f;
            it.x = it.startX + 20.f * t;
            it.y = it.startY + 10.f * t;
            float* c = &corners[i * 8];
            c[0] = it.x - 8.f, c[1] = it.y - 8.f, c[2] = it.x + 8.f, c[3] = it.y - 8.f;
            c[4] = it.x + 8.f, c[5] = it.y + 8.f, c[6] = it.x - 8.f, c[7] = it.y + 8.f;
        }
        // With the clobber below, this makes the corner writes observable, so the compiler cannot
        // drop them.
        benchmark::DoNotOptimize(corners.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMicrosecond);
// Runs during static initialisation, before main(). The names must equal the benchmark function
// names, which key the figures.
const bool registered = bench::pair("engine frame/plain loop", "BM_EngineFrame", "BM_PlainLoop") &&
                        bench::report([](const bench::Results& results) {
                            const double frame = results.seconds("BM_EngineFrame");
                            // An absent figure is -1 and prints nothing. Multiplying by 60 divides
                            // by the budget: 0.5 ms gives 0.03.
                            if (frame > 0.0)
                                std::printf("engine frame share of the 1/60 s budget: %.4f\n", frame * 60.0);
                        });

}  // namespace
