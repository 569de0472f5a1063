// The main menu's overlays drawn on an offscreen window: each one covers the menu, and with
// CRICKET_RENDER_DUMP set each is kept as a PNG for the README.

#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "engine/clock.h"
#include "frontend/main_cric_menu.h"
#include "game_render_fixture.h"
#include "overlays/bubble_component.h"

namespace engine {
namespace {

// Starts the app, lets the main menu run for a while and keeps that frame as the plain picture.
// Each overlay is then opened through the menu's own handlers, drawn, compared with the plain
// picture and closed. All cases share one scene and one set of saved values, so each must close
// fully before the next opens.
class OverlaysRender : public GameRenderFixture {
  protected:
    OverlaysRender() : GameRenderFixture(5) {}

    Main_Cric_Menu* menu() {
        for (Node* child : Director::getInstance()->getRunningScene()->getChildren()) {
            if (auto* found = dynamic_cast<Main_Cric_Menu*>(child)) return found;
        }
        return nullptr;
    }

    // The share of sample points (every 8 units) whose colour differs from `before`.
    float changedShare(const std::vector<uint8_t>& before) const {
        int changed = 0, total = 0;
        // The grid has 142 x 80 = 11360 points, so the 0.4 asked for below means more than 4544 of
        // them changed.
        for (float y = 4; y < 640; y += 8) {
            for (float x = 4; x < 1136; x += 8) {
                ++total;
                if (at(x, y).distance(at(before, x, y)) > 24) ++changed;
            }
        }
        return static_cast<float>(changed) / static_cast<float>(total);
    }
};

TEST_F(OverlaysRender, EveryOverlayCoversTheMenu) {
    KeyValueStore::getInstance().setBoolForKey("firsttime", true);
    GameManager* gm = GameManager::GetGM();
    gm->resetJsonForiOS();
    gm->setGameDataBOOL("IncentOn", true);
    gm->setGameDataBOOL("isBee7SDKOn", true);
    gm->setGameDataInt("CurrentCurrencyAmountV19", 1250);
    // The values the desktop Java side writes at start.
    gm->setGameDataInt("EnergyRefillOnVideo", 30);
    gm->setGameDataInt("CoinsForFullEnergy", 200);
    AppDelegate app;
    app.initGLContextAttrs();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    gm->musicOn = false;
    stepFrames(330);
    Main_Cric_Menu* scene = menu();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->getBubble(), nullptr);
    // A copy, because stepping further frames replaces pixels_. Every overlay is compared with
    // this one frame.
    const std::vector<uint8_t> plain = pixels_;

    struct Case {
        const char* file;
        std::function<void()> open;
        std::function<void()> close;
    };
    const std::vector<Case> cases = {
        {"energy_overlay.png",
         [&] {
             gm->setGameDataInt("GDS_TR_LIVES2V19", 40);
             gm->setGameDataInt("EnergyRefillSecondsV19", 600);
             // The start is stored as text and lies 65 before the clock's present reading, so the
             // timer is already under way when the overlay opens.
             gm->setGameDataString("GDS_START_NEW_TIMERV19", std::to_string(engine::clock().now() - 65));
             scene->noEnergy();
         },
         [&] { scene->resumeGame(nullptr); }},
        {"coin_shop.png", [&] { scene->openShop(); }, [&] { scene->shopBackClicked(nullptr); }},
        {"settings.png", [&] { scene->settingClick(nullptr); }, [&] { scene->settingBackClicked(nullptr); }},
        {"help.png",
         [&] {
             // Help is reached from settings, which must be open first. The single
             // settingBackClicked() is expected to close both.
             scene->settingClick(nullptr);
             scene->helpClicked(nullptr);
             scene->helpRightClicked(nullptr);
         },
         [&] { scene->settingBackClicked(nullptr); }},
        {"exit_confirmation.png", [&] { scene->exitClicked(nullptr); }, [&] { scene->resumeGame(nullptr); }},
        {"cross_promotion.png",
         [&] {
             gm->setGameDataBOOL("enableCrossPromoGames", true);
             // The same key is passed to showCrossPromo() below.
             gm->setGameDataBOOL("cp_enable_retry", true);
             scene->showCrossPromo(scene, "cp_enable_retry", CP_TRIGGER_MENU_START);
         },
         [&] { scene->onCPBackPressed(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        c.open();
        stepFrames(40);
        dump(c.file);
        EXPECT_GT(changedShare(plain), 0.4f);
        c.close();
        stepFrames(2);
        // An overlay left open would still cover the menu and could let the next case pass without
        // drawing anything of its own.
        EXPECT_TRUE(scene->getOverlays().empty());
    }
}

}  // namespace
}  // namespace engine
