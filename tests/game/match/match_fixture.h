#pragma once
// A real match scene on the test harness's headless game (its own data folder and store, random source
// seeded with 7) with the game manager the batting bot prepares.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "batting_bot.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "game_harness.h"
#include "headless/headless_platform.h"
#include "match/game_layer.h"
#include "match/my_ball.h"
#include "match_start.h"
#include "state/game_manager.h"

class MatchFixture : public ::testing::Test {
  public:
    void SetUp() override {
        game_ = std::make_unique<GameHarness>();
        ASSERT_TRUE(game_->ready());
        platform_ = &game_->platform();
        gm_ = autoplay::prepareHeadlessGame();
        gm_->gameMode = MODE_ENDLESS;
        gm_->currentChallenge = 5;
        // The in-game help of the very first match has tests of its own.
        gm_->setGameDataBOOL("tutorial", true);
    }

    void TearDown() override {
        layer_ = nullptr;
        gm_ = nullptr;
        platform_ = nullptr;
        game_.reset();
    }

    // Builds a match scene, runs it and plays on from its first screens (the power-up board and the
    // level information) as a player does; the layer stays valid until the scene is replaced.
    GameLayer* startMatch() {
        if (!showMatch()) return nullptr;
        passInningsStart();
        return layer_;
    }

    // Plays on from the power-up board and taps the level information away, then waits until it has
    // closed (the countdown then runs).
    void passInningsStart() { ::passInningsStart(layer_, stepOne()); }

    // Builds a match scene and runs it, left on its first screen.
    GameLayer* showMatch() {
        layer_ = runMatchScene(stepOne());
        return layer_;
    }

    // Takes down the running match for an empty scene; the match's exit clears the bought power-up
    // switches it read.
    void leaveMatch() {
        engine::Director* director = engine::Director::getInstance();
        if (!director->getRunningScene()) return;
        director->replaceScene(engine::Scene::create());
        platform_->stepFrame();
        layer_ = nullptr;
    }

    // Skips the countdown and the first-ball wait: the next frame step bowls `row`.
    void bowlNext(int row) {
        layer_->setForcedDeliveryRow(row);
        layer_->physicsSubSteps = 3;
        layer_->countdownRunning = false;
        layer_->playHalted = false;
        layer_->firstDeliveryPending = true;
        layer_->deliveryTimer = 2.0f;
    }

    // Steps until a ball is released; false after `limit` frames without one.
    bool stepUntilRelease(int limit = 10) {
        const int before = layer_->innings.ballsFaced;
        for (int i = 0; i < limit; ++i) {
            platform_->stepFrame();
            if (layer_->innings.ballsFaced != before) return true;
        }
        return false;
    }

    void stepFrames(int n) { platform_->stepFrames(n); }

    // Steps one headless frame.
    std::function<void()> stepOne() {
        return [this] { platform_->stepFrame(); };
    }

    std::unique_ptr<GameHarness> game_;
    engine::HeadlessPlatform* platform_ = nullptr;
    GameManager* gm_ = nullptr;
    GameLayer* layer_ = nullptr;
};
