// The challenge ladder through the real scenes: which cells are open, the unlock animation after a win,
// the closing screen after the last challenge, the way back, and what the scene observes.

#include <gtest/gtest.h>

#include "engine/label.h"
#include "engine/menu.h"
#include "engine/notification_center.h"
#include "engine/scroll_view.h"
#include "frontend/main_cric_menu.h"
#include "frontend_fixture.h"
#include "overlays/coins_energy_display.h"

namespace {

using Ladder = FrontendFixture;

// The cell's middle in the scroll view's space, where the player sees it.
float viewY(challengMenu* ladder, int n) {
    engine::Node* cell = ladder->getCell(n);
    return ladder->getScrollView()
        ->convertToNodeSpace(cell->getParent()->convertToWorldSpace(cell->getPosition()))
        .y;
}

TEST_F(Ladder, AFreshPlayerSeesTheFirstCellOpenAndTheOthersLocked) {
    GameManager::GetGM()->setGameDataBOOL("firsttime", true);
    challengMenu* ladder = enterLadder();
    ASSERT_NE(ladder, nullptr);
    EXPECT_TRUE(storedCell(0, "gamedata_lock_%d"));
    ASSERT_TRUE(ladder->getCell(1)->isEnabled());
    EXPECT_EQ(ladder->getLock(1), nullptr);
    for (int n = 2; n <= challengMenu::CELL_COUNT; ++n) {
        SCOPED_TRACE(n);
        ASSERT_NE(ladder->getCell(n), nullptr);
        EXPECT_EQ(ladder->getCell(n)->getColor(), engine::Color3B(100, 100, 100));
        EXPECT_NE(ladder->getLock(n), nullptr);
    }
    // A locked cell answers a press with what opens it, and opens nothing.
    alerts().clear();
    press(ladder->getCell(2));
    platform().stepFrame();
    EXPECT_FALSE(ladder->isPopupOpen());
    EXPECT_EQ(alerts(), std::vector<std::string>{"Win challenge 1 to open challenge 2"});
    // Numbers run left to right, then top to bottom, and the top row is in view.
    EXPECT_LT(ladder->getCell(1)->getPositionX(), ladder->getCell(2)->getPositionX());
    EXPECT_LT(ladder->getCell(2)->getPositionX(), ladder->getCell(3)->getPositionX());
    EXPECT_EQ(ladder->getCell(1)->getPositionY(), ladder->getCell(3)->getPositionY());
    EXPECT_GT(ladder->getCell(3)->getPositionY(), ladder->getCell(4)->getPositionY());
    const float viewHeight = ladder->getScrollView()->getContentSize().height;
    EXPECT_GT(viewY(ladder, 1), 0.f);
    EXPECT_LT(viewY(ladder, 1), viewHeight);
    EXPECT_FALSE(ladder->isUnlockAnimating());
    EXPECT_TRUE(ladder->getOverlays().empty());

    // A locked cell does not answer; the open one opens its popup.
    press(ladder->getCell(2));
    EXPECT_FALSE(ladder->isPopupOpen());
    press(ladder->getCell(1));
    EXPECT_TRUE(ladder->isPopupOpen());
    EXPECT_EQ(GameManager::GetGM()->currentChallenge, 0);
}

TEST_F(Ladder, WinningChallengeKAnimatesCellKPlusOneOnceThenOpensItsPopup) {
    for (int k : {1, 12, 24}) {
        SCOPED_TRACE(k);
        GameManager* gm = GameManager::GetGM();
        gm->setGameDataBOOL("firsttime", true);
        for (int i = 0; i < k; ++i) winChallenge(i);
        challengMenu* ladder = enterLadder();
        ASSERT_NE(ladder, nullptr);
        const int n = k + 1;
        EXPECT_TRUE(ladder->isUnlockAnimating());
        EXPECT_EQ(ladder->getAnimatedLock(), n);
        ASSERT_NE(ladder->getLock(n), nullptr);
        EXPECT_FALSE(ladder->getLadderGroup()->isEnabled());
        EXPECT_FALSE(storedCell(n - 1, "gamedata_lock_anim_%d"));
        // Completed cells keep their look; none of the earlier ones animates.
        for (int done = 1; done <= k; ++done) EXPECT_EQ(ladder->getLock(done), nullptr) << done;

        // The back key and the back button do nothing while the lock opens.
        pressBack();
        press(ladder->getBackGroup()->getChildren().front());
        platform().stepSeconds(0.6);
        ASSERT_EQ(running<challengMenu>(), ladder);

        // The view has scrolled the cell's row into sight.
        platform().stepSeconds(1.0);
        const float viewHeight = ladder->getScrollView()->getContentSize().height;
        EXPECT_GT(viewY(ladder, n), 0.f);
        EXPECT_LT(viewY(ladder, n), viewHeight);
        EXPECT_FALSE(ladder->isPopupOpen());

        // 1.3 s wait, five frames of 0.1 s, 1.8 s wait: then the popup of the new challenge.
        platform().stepSeconds(1.5);
        EXPECT_TRUE(ladder->isPopupOpen());
        EXPECT_FALSE(ladder->isUnlockAnimating());
        EXPECT_EQ(gm->currentChallenge, k);
        EXPECT_EQ(ladder->getLock(n), nullptr);
        EXPECT_TRUE(ladder->getLadderGroup()->isEnabled());
        EXPECT_EQ(ladder->getOverlays().size(), 1u);

        // The next visit shows it open without an animation.
        challengMenu* again = enterLadder();
        ASSERT_NE(again, nullptr);
        EXPECT_FALSE(again->isUnlockAnimating());
        EXPECT_FALSE(again->isPopupOpen());
        EXPECT_TRUE(again->getCell(n)->isEnabled());
        EXPECT_EQ(again->getLock(n), nullptr);
        clearStore();
        useDesktopSettings();
    }
}

TEST_F(Ladder, SeveralPendingUnlocksPlayOnlyTheHighestAndOpenOnePopup) {
    GameManager* gm = GameManager::GetGM();
    gm->setGameDataBOOL("firsttime", true);
    // Challenges 1 and 2 won with no visit in between: cells 2 and 3 both wait for their animation.
    winChallenge(0);
    winChallenge(1);
    storeCell(1, "gamedata_lock_anim_%d", true);
    challengMenu* ladder = enterLadder();
    ASSERT_NE(ladder, nullptr);
    EXPECT_EQ(ladder->getAnimatedLock(), 3);
    EXPECT_EQ(ladder->getLock(2), nullptr);
    EXPECT_FALSE(storedCell(1, "gamedata_lock_anim_%d"));
    EXPECT_FALSE(storedCell(2, "gamedata_lock_anim_%d"));
    platform().stepSeconds(4.0);
    EXPECT_EQ(gm->currentChallenge, 2);
    EXPECT_EQ(ladder->getOverlays().size(), 1u);
    EXPECT_FALSE(ladder->isUnlockAnimating());
}

TEST_F(Ladder, AfterTheLastChallengeTheClosingScreenShowsOnce) {
    GameManager* gm = GameManager::GetGM();
    gm->setGameDataBOOL("firsttime", true);
    for (int i = 0; i < CHALLENGE_COUNT; ++i) winChallenge(i);
    challengMenu* ladder = enterLadder();
    ASSERT_NE(ladder, nullptr);
    EXPECT_TRUE(ladder->isLastLevelOpen());
    EXPECT_NE(ladder->getChildByTag(challengMenu::TAG_LAST_LEVEL_PANEL), nullptr);
    EXPECT_FALSE(ladder->getLadderPanel()->isVisible());
    EXPECT_FALSE(ladder->isUnlockAnimating());
    EXPECT_FALSE(storedCell(CHALLENGE_COUNT, "gamedata_lock_anim_%d"));

    // The back button is covered; the back key closes the screen and the ladder stays.
    press(ladder->getBackGroup()->getChildren().front());
    platform().stepSeconds(0.6);
    ASSERT_EQ(running<challengMenu>(), ladder);
    pressBack();
    EXPECT_FALSE(ladder->isLastLevelOpen());
    EXPECT_TRUE(ladder->getLadderPanel()->isVisible());
    EXPECT_EQ(ladder->getChildByTag(challengMenu::TAG_LAST_LEVEL_PANEL), nullptr);

    ladder = enterLadder();
    ASSERT_NE(ladder, nullptr);
    EXPECT_FALSE(ladder->isLastLevelOpen());
    // Cell 26 is open but leads nowhere, and the selection stays on a real challenge; 27 stays locked.
    gm->currentChallenge = 7;
    ASSERT_TRUE(ladder->getCell(26)->isEnabled());
    EXPECT_NE(ladder->getLock(27), nullptr);
    ladder->getScrollView()->startAutoScrollToDestination(engine::Vec2::ZERO, 0, false);
    gm->musicOn = true;
    audio().clearCalls();
    press(ladder->getCell(26));
    EXPECT_EQ(audio().effectFiles(), std::vector<std::string>{"click.mp3"});
    EXPECT_FALSE(ladder->isPopupOpen());
    EXPECT_EQ(gm->currentChallenge, 7);
}

TEST_F(Ladder, TheBackKeyClosesWhatIsOpenBeforeItLeavesAndLeavingStopsTheScene) {
    GameManager* gm = GameManager::GetGM();
    gm->setGameDataBOOL("firsttime", true);
    challengMenu* ladder = enterLadder();
    ASSERT_NE(ladder, nullptr);
    press(ladder->getCell(1));
    ASSERT_TRUE(ladder->isPopupOpen());
    // The back button is beneath the popup.
    press(ladder->getBackGroup()->getChildren().front());
    platform().stepSeconds(0.6);
    ASSERT_EQ(running<challengMenu>(), ladder);
    pressBack();
    EXPECT_FALSE(ladder->isPopupOpen());
    EXPECT_TRUE(ladder->getLadderPanel()->isVisible());
    EXPECT_FALSE(ladder->getCoinsButton()->isVisible());

    // Back with nothing open leaves for the main menu; the outgoing ladder answers nothing more.
    pressBack();
    EXPECT_EQ(gm->currentState, STATE_MAIN_MENU);
    EXPECT_FALSE(ladder->getLadderGroup()->isEnabled());
    EXPECT_FALSE(ladder->getBackGroup()->isEnabled());
    EXPECT_FALSE(ladder->getCoinsGroup()->isEnabled());
    gm->currentState = STATE_CHALLENGE_MENU;
    press(ladder->getBackGroup()->getChildren().front());
    press(ladder->getCell(1));
    EXPECT_FALSE(ladder->isPopupOpen());
    EXPECT_EQ(gm->currentState, STATE_CHALLENGE_MENU);
    platform().stepSeconds(0.6);
    EXPECT_NE(running<Main_Cric_Menu>(), nullptr);
}

TEST_F(Ladder, ObservesItsNotificationsFromConstructionToDestruction) {
    GameManager* gm = GameManager::GetGM();
    auto& centre = engine::NotificationCenter::getInstance();
    const char* names[] = {"onVideoPlayed", "notifyOnEnergyUpdate", "onResultInAppRefillEnergy",
                           "onCoinsUpdatedByBee7"};
    for (bool bee7 : {false, true}) {
        SCOPED_TRACE(bee7);
        gm->setGameDataBOOL("isBee7SDKOn", bee7);
        challengMenu* ladder = enterLadder();
        ASSERT_NE(ladder, nullptr);
        for (const char* name : names) EXPECT_TRUE(centre.hasObserver(ladder, name)) << name;
        EXPECT_EQ(centre.hasObserver(ladder, "bee7BubbleTouched"), bee7);
        EXPECT_FALSE(centre.hasObserver(ladder, "notifySignedIn"));
        EXPECT_FALSE(centre.hasObserver(ladder, "onEnterForeGround"));
    }

    gm->setGameDataBOOL("firsttime", true);
    challengMenu* ladder = enterLadder();
    ASSERT_NE(ladder, nullptr);
    // An energy update from the platform: brought up to date and acknowledged.
    gm->setGameDataBOOL("isEnergyUpdate", true);
    centre.postNotification("notifyOnEnergyUpdate");
    EXPECT_FALSE(gm->getGameDataBOOL("isEnergyUpdate"));
    // A video reward grants energy but leaves the popup the player is looking at.
    press(ladder->getCell(1));
    gm->setGameDataInt("GDS_TR_LIVES2V19", 40);
    centre.postNotification("onVideoPlayed");
    EXPECT_EQ(gm->getEnergy(), 40 + gm->GET_ENERGY_PER_VIDEO());
    EXPECT_TRUE(ladder->isPopupOpen());
    // Coins credited by the offer wall show in the coins button.
    gm->setGameDataInt("CurrentCurrencyAmountV19", 321);
    centre.postNotification("onCoinsUpdatedByBee7");
    auto* coinText = dynamic_cast<engine::Label*>(
        ladder->getCoinsButton()->getChildByTag(CoinsEnergyDisplay::TAG_COINS_TEXT));
    ASSERT_NE(coinText, nullptr);
    EXPECT_EQ(coinText->getString(), "321");

    // Gone with the scene.
    const void* gone = ladder;
    switchTo(STATE_MAIN_MENU);
    for (const char* name : names) EXPECT_FALSE(centre.hasObserver(const_cast<void*>(gone), name)) << name;
    EXPECT_FALSE(centre.hasObserver(const_cast<void*>(gone), "bee7BubbleTouched"));
}

}  // namespace
