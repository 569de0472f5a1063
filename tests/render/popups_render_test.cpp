// The match's popups and end screens drawn for real: each screen's board and buttons are on screen
// over the match. With CRICKET_RENDER_DUMP set, each frame is kept as a PNG (docs/screenshots).

#include <string>
#include <vector>

#include "engine/menu.h"
#include "game_render_fixture.h"
#include "match/game_layer.h"
#include "state/game_manager.h"

namespace engine {
namespace {

class PopupRender : public GameRenderFixture {
  protected:
    PopupRender() : GameRenderFixture(5) {}

    void SetUp() override {
        GameRenderFixture::SetUp();
        GameManager* gm = GameManager::GetGM();
        gm->resetJsonForiOS();
        gm->musicOn = false;
        gm->setGameDataInt("SaveMeCount", 1);
        gm->setGameDataInt("CoinsForSaveMe", 100);
        gm->setGameDataInt("cross_promo_day", 0);
        gm->setGameDataInt("installed_day", 1);
        gm->setGameDataInt("CurrentCurrencyAmountV19", 450);
    }

    // Share of the popup menu's buttons that are drawn: each button's centre differs from the frame
    // with the menu hidden.
    float buttonsDrawn(GameLayer* layer) {
        Menu* menu = layer->popupMenu;
        if (!menu || menu->getChildren().empty()) return 0.f;
        const std::vector<uint8_t> shown = pixels_;
        menu->setVisible(false);
        stepFrames(1);
        menu->setVisible(true);
        int drawn = 0;
        for (Node* item : menu->getChildren()) {
            const Vec2 p = menu->convertToWorldSpace(item->getPosition());
            if (at(p.x, p.y).distance(at(shown, p.x, p.y)) > 24) ++drawn;
        }
        pixels_ = shown;
        stepFrames(1);
        return static_cast<float>(drawn) / static_cast<float>(menu->getChildren().size());
    }

    // A wicket off a ball left alone.
    void loseWicket(GameLayer* layer) {
        layer->setForcedDeliveryRow(4);
        layer->physicsSubSteps = 3;
        layer->countdownRunning = false;
        layer->playHalted = false;
        layer->firstDeliveryPending = true;
        layer->deliveryTimer = 2.0f;
        for (int i = 0; i < 300 && layer->currentPopup == POPUP_NONE; ++i) stepFrames(1);
    }

    GameLayer* playing(int mode, int challenge) {
        GameManager* gm = GameManager::GetGM();
        gm->gameMode = mode;
        gm->currentChallenge = challenge;
        GameLayer* layer = startMatch();
        if (!layer) return nullptr;
        layer->deliveryTimer = -100.0f;
        stepFrames(150);
        return layer;
    }
};

TEST_F(PopupRender, PauseSaveMeAndTheThreeEndScreens) {
    // Pause and save-me in free play, then the end screen of each kind.
    GameLayer* layer = playing(MODE_ENDLESS, 5);
    ASSERT_NE(layer, nullptr);
    layer->innings.runs = 37;
    layer->innings.ballsFaced = 21;
    layer->innings.fours = 5;
    layer->updateScorePanel();
    layer->goPauseButton(nullptr);
    stepFrames(20);
    ASSERT_EQ(layer->currentPopup, POPUP_PAUSE);
    EXPECT_GE(buttonsDrawn(layer), 1.0f);
    dump("pause_popup.png");
    layer->resumeGame(nullptr);
    stepFrames(150);

    loseWicket(layer);
    ASSERT_TRUE(layer->saveMeOpen);
    stepFrames(20);
    EXPECT_GE(buttonsDrawn(layer), 1.0f);
    dump("save_me_offer.png");

    layer->closeSaveMe(nullptr);
    stepFrames(30);
    ASSERT_EQ(layer->currentPopup, POPUP_INNINGS_OVER);
    EXPECT_GE(buttonsDrawn(layer), 1.0f);
    dump("innings_summary.png");

    // Challenge 1, "SCORE 10 RUNS", met.
    layer = playing(MODE_CHALLENGE, 0);
    ASSERT_NE(layer, nullptr);
    layer->innings.runs = 10;
    layer->innings.ballsFaced = 4;
    stepFrames(30);
    ASSERT_EQ(layer->currentPopup, POPUP_CHALLENGE_WON);
    EXPECT_GE(buttonsDrawn(layer), 1.0f);
    dump("challenge_complete.png");

    // Challenge 13: the 31st ball without the runs.
    layer = playing(MODE_CHALLENGE, 12);
    ASSERT_NE(layer, nullptr);
    layer->innings.runs = 22;
    layer->innings.ballsFaced = 31;
    stepFrames(30);
    ASSERT_EQ(layer->currentPopup, POPUP_CHALLENGE_LOST);
    EXPECT_GE(buttonsDrawn(layer), 1.0f);
    dump("challenge_failed.png");
}

TEST_F(PopupRender, InGameHelpPanelsOnTheFirstMatch) {
    // The first match ever opens with the help: the lower panel once slid in, then the upper one.
    GameManager::GetGM()->setGameDataBOOL("tutorial", false);
    Scene* scene = GameLayer::scene();
    Director::getInstance()->runWithScene(scene);
    GameLayer* layer = nullptr;
    for (Node* child : scene->getChildren()) {
        if (auto* candidate = dynamic_cast<GameLayer*>(child)) layer = candidate;
    }
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->preInningsStep, 1);
    const Vec2 lower(360, 60);  // inside the lower panel, left of the text
    const Rgb before = at(lower.x, lower.y);
    stepFrames(90);
    EXPECT_GT(at(lower.x, lower.y).distance(before), 24) << "the lower panel is not drawn";
    dump("ingame_help.png");
    stepFrames(480);
    ASSERT_EQ(layer->preInningsStep, 1);
    dump("ingame_help_upper.png");
}

}  // namespace
}  // namespace engine
