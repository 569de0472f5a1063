#pragma once
// The render fixture with the game's own state set up: a fresh store in a temporary writable folder,
// a seeded random source and a new game manager, all undone after each test.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "decoding/png_writer.h"
#include "engine/director.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/store.h"
#include "match/game_layer.h"
#include "render_fixture.h"
#include "state/game_manager.h"

namespace engine {

class GameRenderFixture : public RenderFixture {
  protected:
    explicit GameRenderFixture(uint64_t seed) : seed_(seed) {}

    void SetUp() override {
        RenderFixture::SetUp();
        char pattern[] = "/tmp/cricket-render-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        FileUtils::getInstance().setWritablePath(dir_);
        KeyValueStore::getInstance().open(dir_ + "/store.sqlite3");
        random().seed(seed_);
        GameManager::resetForTesting();
    }

    void TearDown() override {
        RenderFixture::TearDown();
        GameManager::resetForTesting();
        KeyValueStore::getInstance().close();
        FileUtils::getInstance().setWritablePath("");
        random().useSystemSource();
        std::filesystem::remove_all(dir_);
    }

    // With CRICKET_RENDER_DUMP set to a folder, the frame is kept there as a PNG (for the README).
    void dump(const std::string& name) {
        if (const char* folder = std::getenv("CRICKET_RENDER_DUMP")) {
            writePng(std::string(folder) + "/" + name, pixels_, width_, height_);
        }
    }

    // Runs a new match scene and plays on from its first screens (no in-game help, the power-up board
    // closed, the level information tapped away); null without a match layer.
    GameLayer* startMatch() {
        GameManager::GetGM()->setGameDataBOOL("tutorial", true);
        Scene* scene = GameLayer::scene();
        if (Director::getInstance()->getRunningScene()) {
            Director::getInstance()->replaceScene(scene);
            stepFrames(1);
        } else {
            Director::getInstance()->runWithScene(scene);
        }
        GameLayer* layer = nullptr;
        for (Node* child : scene->getChildren()) {
            if (auto* candidate = dynamic_cast<GameLayer*>(child)) layer = candidate;
        }
        if (!layer) return nullptr;
        for (int frame = 0; frame < 900 && layer->preInningsPhase; ++frame) {
            if (layer->powerUpsScreenOpen) {
                layer->playClicked(nullptr);
            } else if (layer->preInningsStep == 2) {
                layer->removeLevelInfo();
            }
            stepFrames(1);
        }
        return layer;
    }

    std::string dir_;

  private:
    uint64_t seed_;
};

}  // namespace engine
