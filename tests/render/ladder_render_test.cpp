// The challenge ladder and its detail popup drawn on an offscreen window: unlocked cells show their
// colours, locked ones are greyed under their locks, and the popup's buttons are on screen.

#include <string>

#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"
#include "frontend/challeng_menu.h"
#include "game_render_fixture.h"
#include "overlays/power_up_button.h"
#include "state/game_manager.h"

namespace engine {
namespace {

class LadderRender : public GameRenderFixture {
  protected:
    LadderRender() : GameRenderFixture(5) {}

    challengMenu* showLadder() {
        GameManager* gm = GameManager::GetGM();
        gm->resetJsonForiOS();
        gm->musicOn = false;
        Scene* scene = challengMenu::scene();
        Director::getInstance()->runWithScene(scene);
        for (Node* child : scene->getChildren()) {
            if (auto* ladder = dynamic_cast<challengMenu*>(child)) return ladder;
        }
        return nullptr;
    }

    // The mean brightness of the cell's picture on screen, sampled over its middle.
    int brightness(Node* cell) {
        const Vec2 centre = cell->getParent()->convertToWorldSpace(cell->getPosition());
        int sum = 0, count = 0;
        for (float dx = -40; dx <= 40; dx += 8) {
            for (float dy = -30; dy <= 30; dy += 8) {
                const Rgb c = at(centre.x + dx, centre.y + dy);
                if (c.r < 0) continue;
                sum += c.r + c.g + c.b;
                ++count;
            }
        }
        return count ? sum / count : -1;
    }
};

TEST_F(LadderRender, FreshPlayerSeesTheFirstCellOpenAndTheRestLocked) {
    GameManager::GetGM()->setGameDataBOOL("firsttime", true);
    challengMenu* ladder = showLadder();
    ASSERT_NE(ladder, nullptr);
    stepFrames(30);
    dump("ladder.png");
    // Cells 1..3 form the top row, in view: the open one is clearly brighter than the greyed ones.
    EXPECT_GT(brightness(ladder->getCell(1)), brightness(ladder->getCell(2)) + 60);
    EXPECT_GT(brightness(ladder->getCell(1)), brightness(ladder->getCell(3)) + 60);
}

TEST_F(LadderRender, ChallengesWonAndThePopupOfTheNext) {
    GameManager* gm = GameManager::GetGM();
    gm->setGameDataBOOL("firsttime", true);
    for (int i = 0; i < 5; ++i) {
        gm->setGameDataBOOL(("gamedata_dict_" + std::to_string(i)).c_str(), true);
        gm->setGameDataBOOL(("gamedata_lock_" + std::to_string(i + 1)).c_str(), true);
    }
    gm->setGameDataInt("CurrentCurrencyAmountV19", 1000);
    challengMenu* ladder = showLadder();
    ASSERT_NE(ladder, nullptr);
    stepFrames(30);
    dump("ladder_won.png");
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(ladder->getLock(n), nullptr) << n;
    EXPECT_NE(ladder->getLock(7), nullptr);

    ladder->challengeClicked(ladder->getCell(6));
    stepFrames(30);
    dump("ladder_popup.png");
    ASSERT_TRUE(ladder->isPopupOpen());
    EXPECT_FALSE(ladder->getLadderPanel()->isVisible());
    // Extra wicket and easy balls are offered by challenge 6; all fours and all sixes not yet.
    EXPECT_FALSE(PowerUpButton::showsLocked(ladder->getPowerUpButton(0)));
    EXPECT_FALSE(PowerUpButton::showsLocked(ladder->getPowerUpButton(1)));
    EXPECT_TRUE(PowerUpButton::showsLocked(ladder->getPowerUpButton(2)));
    EXPECT_TRUE(PowerUpButton::showsLocked(ladder->getPowerUpButton(3)));
}

TEST_F(LadderRender, TheClosingScreenCoversTheLadderAfterTheLastChallenge) {
    GameManager* gm = GameManager::GetGM();
    gm->setGameDataBOOL("firsttime", true);
    for (int i = 0; i < CHALLENGE_COUNT; ++i) {
        gm->setGameDataBOOL(("gamedata_dict_" + std::to_string(i)).c_str(), true);
        gm->setGameDataBOOL(("gamedata_lock_" + std::to_string(i + 1)).c_str(), true);
    }
    gm->setGameDataBOOL("gamedata_lock_anim_25", true);
    challengMenu* ladder = showLadder();
    ASSERT_NE(ladder, nullptr);
    stepFrames(30);
    dump("ladder_complete.png");
    ASSERT_TRUE(ladder->isLastLevelOpen());
    // The message board sits right of the middle, on the dark panel: it is not the panel's black.
    const Rgb board = at(0.6f * 1136, 0.45f * 640);
    const Rgb panel = at(0.02f * 1136, 0.1f * 640);
    EXPECT_GT(board.distance(panel), 60);
}

}  // namespace
}  // namespace engine
