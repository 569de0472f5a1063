#pragma once
// The render fixture with the game's own state set up by the test harness (a fresh store in a temporary
// writable folder, a seeded random source, a new game manager), all undone after each test.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "decoding/png_writer.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "game_harness.h"
#include "match/game_layer.h"
#include "match_start.h"
#include "render_fixture.h"
#include "state/game_manager.h"

namespace engine {

class GameRenderFixture : public RenderFixture {
  protected:
    explicit GameRenderFixture(uint64_t seed) : seed_(seed) {}

    void SetUp() override {
        RenderFixture::SetUp();
        GameHarness::Options options;
        options.seed = seed_;
        options.headlessPlatform = false;  // the offscreen window and the GL renderer draw
        game_ = std::make_unique<GameHarness>(options);
        ASSERT_TRUE(game_->ready());
    }

    void TearDown() override {
        // The game goes while the GL context its pictures live in still exists.
        game_.reset();
        RenderFixture::TearDown();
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
        const auto step = [this] { stepFrames(1); };
        GameLayer* layer = runMatchScene(step);
        if (layer) passInningsStart(layer, step);
        return layer;
    }

    std::unique_ptr<GameHarness> game_;

  private:
    uint64_t seed_;
};

}  // namespace engine
