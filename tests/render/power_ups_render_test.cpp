// The power-ups drawn for real: the HUD icons with their counts above the match, a field pick-up on
// the field, and the run boards' all-fours pictures.

#include <box2d/box2d.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "decoding/png_writer.h"
#include "engine/menu.h"
#include "engine/random.h"
#include "engine/store.h"
#include "game_render_fixture.h"
#include "match/game_layer.h"
#include "state/game_manager.h"

namespace engine {
namespace {

class PowerUpRender : public GameRenderFixture {
  protected:
    PowerUpRender() : GameRenderFixture(3) {}

    // Share of the sample points of `box` (design units) that change when `node` is hidden.
    float drawnShare(Node* node, const Rect& box) {
        const std::vector<uint8_t> shown = pixels_;
        node->setVisible(false);
        stepFrames(1);
        node->setVisible(true);
        int changed = 0, total = 0;
        for (float y = box.getMinY() + 1; y < box.getMaxY() - 1; y += 2.f) {
            for (float x = box.getMinX() + 1; x < box.getMaxX() - 1; x += 2.f) {
                ++total;
                if (at(x, y).distance(at(shown, x, y)) > 24) ++changed;
            }
        }
        pixels_ = shown;
        return total == 0 ? 0.f : static_cast<float>(changed) / static_cast<float>(total);
    }

    static Rect boxOf(Node* node) {
        const Vec2 origin = node->convertToWorldSpace(Vec2(0, 0));
        const Size size = node->getContentSize();
        return Rect(origin, Size(size.width * node->getScaleX(), size.height * node->getScaleY()));
    }
};

TEST_F(PowerUpRender, HudIconsAndAFieldPickupAreOnScreen) {
    GameManager* gm = GameManager::GetGM();
    gm->resetJsonForiOS();
    gm->musicOn = false;
    gm->gameMode = MODE_ENDLESS;
    gm->setExtraWicketEnable(true);
    gm->setAllFoursEnable(true);
    GameLayer* layer = startMatch();
    ASSERT_NE(layer, nullptr);
    stepFrames(150);

    // Two covered deliveries, then a double-runs pick-up on the field.
    for (int delivery = 0; delivery < 2; ++delivery) {
        layer->setForcedDeliveryRow(0);
        layer->firstDeliveryPending = true;
        layer->deliveryTimer = 2.0f;
        const int before = layer->innings.ballsFaced;
        for (int i = 0; i < 10 && layer->innings.ballsFaced == before; ++i) stepFrames(1);
    }
    for (int i = 0; i < 500 && layer->offeredPickup != 2; ++i) {
        layer->RemovePowerEffectRandom();
        layer->ShowPower();
    }
    ASSERT_EQ(layer->offeredPickup, 2);
    stepFrames(20);
    dump("match_power_ups.png");

    ASSERT_NE(layer->powerUpHudMenu, nullptr);
    for (int code : {1, 4}) {
        Node* icon = layer->powerUpHudMenu->getChildByTag(code);
        ASSERT_NE(icon, nullptr) << code;
        EXPECT_GT(drawnShare(icon, boxOf(icon)), 0.4f) << "HUD icon " << code;
    }
    Node* pickup = layer->stageLayer->getChildByTag(GameLayer::PICKUP_TAG);
    ASSERT_NE(pickup, nullptr);
    EXPECT_GT(drawnShare(pickup, boxOf(pickup)), 0.3f);
}

}  // namespace
}  // namespace engine
