// Short messages drawn over the game's own screens: the panel shows where it says it is, and the
// buttons the player can press beneath it are drawn as they were without it. With CRICKET_RENDER_DUMP
// set, each frame is kept as a PNG.

#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "game_render_fixture.h"
#include "host/toast.h"
#include "host/toast_overlay.h"
#include "match/game_layer.h"
#include "overlays/overlay_stack.h"
#include "state/game_manager.h"

namespace engine {
namespace {

class ToastOverGame : public GameRenderFixture {
  protected:
    ToastOverGame() : GameRenderFixture(5) {}

    void TearDown() override {
        Toast::getInstance().clear();
        GameRenderFixture::TearDown();
    }

    // Steps frames with the message panel drawn over each, as the desktop loop does.
    void stepWithToast(int frames) {
        renderer_.setOverlay(overlay_.update());
        stepFrames(frames);
        renderer_.setOverlay(nullptr);
    }

    // Shows `message` over the screen on view and expects it drawn inside its panel and nowhere near the
    // centre of a button of the top-most layer; keeps the frame as `picture`.
    void expectMessageClearOfTheButtons(const std::string& message, const std::string& picture) {
        stepFrames(1);
        const std::vector<uint8_t> without = pixels_;
        Toast::getInstance().show(message);
        for (int i = 0; i < 20; ++i) {  // past the fade-in
            stepWithToast(1);
            Toast::getInstance().step(1.0 / 60.0);
        }
        dump(picture);
        const Rect panel = overlay_.panelRect();
        ASSERT_GT(panel.size.width, 100.f);
        int panelChanged = 0, panelSamples = 0;
        for (float y = panel.getMinY() + 3; y < panel.getMaxY() - 3; y += 4.f) {
            for (float x = panel.getMinX() + 3; x < panel.getMaxX() - 3; x += 4.f) {
                ++panelSamples;
                if (at(x, y).distance(at(without, x, y)) > 24) ++panelChanged;
            }
        }
        // Over a dark backdrop the dark panel changes little; its white letters change plenty.
        EXPECT_GT(panelChanged, panelSamples / 16) << "the panel is not drawn at its place";

        OverlayStack* stack = OverlayStack::ofRunningScene();
        ASSERT_NE(stack, nullptr);
        std::vector<MenuItem*> buttons;
        collectButtons(stack->topLayer(), buttons);
        ASSERT_FALSE(buttons.empty());
        for (MenuItem* button : buttons) {
            const Vec2 centre = button->getParent()->convertToWorldSpace(button->getPosition());
            EXPECT_LE(at(centre.x, centre.y).distance(at(without, centre.x, centre.y)), 24)
                << "a button at (" << centre.x << ", " << centre.y << ") is covered";
        }
    }

    static void collectButtons(Node* node, std::vector<MenuItem*>& out) {
        if (!node->isVisible()) return;
        if (auto* item = dynamic_cast<MenuItem*>(node); item && item->isEnabled()) out.push_back(item);
        for (Node* child : node->getChildren()) collectButtons(child, out);
    }

    ToastOverlay overlay_{Size(1136.f, 640.f)};
};

TEST_F(ToastOverGame, MessagesOverTheMainMenuAndThePausePopupLeaveTheirButtonsInView) {
    Toast::getInstance().clear();
    AppDelegate app;
    app.initGLContextAttrs();
    ASSERT_TRUE(app.applicationDidFinishLaunching());  // installs what messages keep clear of
    GameManager::GetGM()->musicOn = false;
    stepFrames(120);
    expectMessageClearOfTheButtons("Achievements unlocked: 3", "toast_main_menu.png");
    Toast::getInstance().clear();

    GameManager* gm = GameManager::GetGM();
    gm->gameMode = MODE_ENDLESS;
    gm->setGameDataInt("CurrentCurrencyAmountV19", 450);
    GameLayer* layer = startMatch();
    ASSERT_NE(layer, nullptr);
    layer->deliveryTimer = -100.0f;
    stepFrames(150);
    layer->goPauseButton(nullptr);
    stepFrames(20);
    ASSERT_EQ(layer->currentPopup, POPUP_PAUSE);
    expectMessageClearOfTheButtons("Best score: 37", "toast_pause_popup.png");
}

}  // namespace
}  // namespace engine
