#pragma once
// A real match scene on the headless engine with the generated game data, a store of its own in a
// temporary folder, a seeded random source and a fresh GameManager.

#include <gtest/gtest.h>

#include <filesystem>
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

class MatchFixture : public ::testing::Test {
  public:
    void SetUp() override {
        char pattern[] = "/tmp/cricket-match-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        engine::HeadlessPlatform::Options options;
        options.resourceRoot = CRICKET_RESOURCE_ROOT;
        options.render = false;
        platform_ = std::make_unique<engine::HeadlessPlatform>(options);
        engine::FileUtils::getInstance().setWritablePath(dir_);
        engine::KeyValueStore::getInstance().open(dir_ + "/store.sqlite3");
        engine::random().seed(7);
        gm_ = autoplay::prepareHeadlessGame();
        gm_->gameMode = MODE_ENDLESS;
        gm_->currentChallenge = 5;
        // The in-game help of the very first match has tests of its own.
        gm_->setGameDataBOOL("tutorial", true);
    }

    void TearDown() override {
        engine::Director::getInstance()->reset();
        layer_ = nullptr;
        GameManager::resetForTesting();
        platform_.reset();
        engine::KeyValueStore::getInstance().close();
        engine::FileUtils::getInstance().setWritablePath("");
        engine::random().useSystemSource();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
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
    void passInningsStart() {
        for (int frame = 0; frame < 900 && layer_->preInningsPhase; ++frame) {
            if (layer_->powerUpsScreenOpen) {
                layer_->playClicked(nullptr);
            } else if (layer_->preInningsStep == 2) {
                layer_->removeLevelInfo();
            }
            platform_->stepFrame();
        }
    }

    // Builds a match scene and runs it, left on its first screen.
    GameLayer* showMatch() {
        engine::Scene* scene = GameLayer::scene();
        engine::Director* director = engine::Director::getInstance();
        if (director->getRunningScene()) {
            director->replaceScene(scene);
            platform_->stepFrame();
        } else {
            director->runWithScene(scene);
        }
        layer_ = nullptr;
        for (engine::Node* child : scene->getChildren()) {
            if (auto* layer = dynamic_cast<GameLayer*>(child)) layer_ = layer;
        }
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

    std::string dir_;
    std::unique_ptr<engine::HeadlessPlatform> platform_;
    GameManager* gm_ = nullptr;
    GameLayer* layer_ = nullptr;
};
