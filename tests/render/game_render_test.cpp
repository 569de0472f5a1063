// The real game drawn on an offscreen window: the main menu's buttons, and the match's batsman, score
// board and run boards after a scripted boundary, are on screen where their nodes are.

#include <box2d/box2d.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "decoding/png_writer.h"
#include "engine/menu_item.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "engine/store.h"
#include "game_render_fixture.h"
#include "match/game_layer.h"
#include "match/match_rules.h"
#include "match/my_ball.h"
#include "state/game_manager.h"

namespace engine {
namespace {

void collect(Node* node, const std::function<bool(Node*)>& wanted, std::vector<Node*>& out) {
    if (wanted(node)) out.push_back(node);
    for (Node* child : node->getChildren()) collect(child, wanted, out);
}

Node* findByName(Node* root, const std::string& name) {
    std::vector<Node*> found;
    collect(
        root, [&](Node* n) { return n->getName() == name; }, found);
    return found.empty() ? nullptr : found.front();
}

// The node's box on screen: its content rectangle through its world transform.
Rect screenBox(Node* node) {
    const Size size = node->getContentSize();
    const Vec2 corners[4] = {node->convertToWorldSpace(Vec2(0, 0)),
                             node->convertToWorldSpace(Vec2(size.width, 0)),
                             node->convertToWorldSpace(Vec2(size.width, size.height)),
                             node->convertToWorldSpace(Vec2(0, size.height))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

class GameRender : public GameRenderFixture {
  protected:
    GameRender() : GameRenderFixture(11) {}

    struct Drawn {
        int changed = 0;  // sample points (every 2 units) that change when the node is hidden
        int total = 0;    // sample points of its screen box
        float share() const {
            return total == 0 ? 0.f : static_cast<float>(changed) / static_cast<float>(total);
        }
    };

    // Hides the node for one frame and compares its screen box with the frame as it was.
    Drawn drawnBy(Node* node) {
        const Rect box = screenBox(node);
        const std::vector<uint8_t> shown = pixels_;
        node->setVisible(false);
        stepFrames(1);
        node->setVisible(true);
        Drawn drawn;
        for (float y = box.getMinY() + 1; y < box.getMaxY() - 1; y += 2.f) {
            for (float x = box.getMinX() + 1; x < box.getMaxX() - 1; x += 2.f) {
                const Rgb hidden = at(x, y);
                if (hidden.r < 0) continue;  // off screen
                ++drawn.total;
                if (hidden.distance(at(shown, x, y)) > 24) ++drawn.changed;
            }
        }
        pixels_ = shown;
        return drawn;
    }
};

TEST_F(GameRender, MainMenuButtonsAreDrawnWhereTheirItemsAre) {
    AppDelegate app;
    app.initGLContextAttrs();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    stepFrames(120);
    dump("main_menu.png");

    std::vector<Node*> items;
    collect(
        Director::getInstance()->getRunningScene(),
        [](Node* n) { return dynamic_cast<MenuItem*>(n) != nullptr && n->isVisible(); }, items);
    ASSERT_FALSE(items.empty());
    for (Node* item : items) {
        const Rect box = screenBox(item);
        SCOPED_TRACE(testing::Message() << "item at " << box.getMidX() << "," << box.getMidY());
        EXPECT_GT(drawnBy(item).share(), 0.5f);
    }
}

TEST_F(GameRender, MatchShowsBatsmanScoreBoardAndRunBoardsAfterAFour) {
    GameManager* gm = GameManager::GetGM();
    gm->resetJsonForiOS();
    gm->musicOn = false;
    gm->gameMode = MODE_ENDLESS;
    GameLayer* layer = startMatch();
    ASSERT_NE(layer, nullptr);
    stepFrames(200);
    dump("match.png");

    // Bowl at once, and send the ball off the right edge at four height as if the bat had struck it.
    layer->setForcedDeliveryRow(0);
    layer->physicsSubSteps = 3;
    layer->countdownRunning = false;
    layer->playHalted = false;
    layer->firstDeliveryPending = true;
    layer->deliveryTimer = 2.0f;
    for (int i = 0; i < 20 && layer->currentBall == nullptr; ++i) stepFrames(1);
    ASSERT_NE(layer->currentBall, nullptr);
    MyBall* ball = layer->currentBall;
    ball->struckByBat = true;
    const float h = gm->visibleSize.height;
    ball->body->SetTransform(
        b2Vec2((layer->visibleSize.width + 4) / MatchRules::PTM_RATIO, 0.75f * h / MatchRules::PTM_RATIO),
        0.0f);
    ASSERT_TRUE(layer->check_left_right_boundries(ball));
    EXPECT_EQ(layer->innings.runs, 4);
    stepFrames(30);
    dump("match_four.png");

    ASSERT_NE(layer->batsmanSprite, nullptr);
    // A figure on a wide picture: most of its box is see-through, so count points rather than a share.
    EXPECT_GT(drawnBy(layer->batsmanSprite).changed, 400);
    ASSERT_NE(layer->scoreBoardSprite, nullptr);
    EXPECT_GT(drawnBy(layer->scoreBoardSprite).share(), 0.5f);
    for (const char* name : {"1R", "2R", "4R", "6R"}) {
        Node* board = findByName(Director::getInstance()->getRunningScene(), name);
        ASSERT_NE(board, nullptr) << name;
        EXPECT_GT(drawnBy(board).share(), 0.5f) << name;
    }
}

}  // namespace
}  // namespace engine
