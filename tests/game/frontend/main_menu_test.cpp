// The main menu as a player meets it: the buttons after 0.5 s, the first-start bonus, sign-in and its
// score, the exit confirmation, and a walk from short energy through a video to free play.

#include <climits>

#include "../overlays/menu_overlays_fixture.h"
#include "engine/notification_center.h"
#include "match/game_layer.h"
#include "overlays/coins_energy_display.h"

namespace {

using MainMenuTest = MenuOverlaysFixture;

// The game's first scene, right after the launch.
using MainMenuAtLaunch = FrontendFixture;

// The back key is tried twice to show that the exit panel depends on the buttons: while the button
// group is still null the press opens nothing, and once the group exists the same press opens the
// panel.
TEST_F(MainMenuAtLaunch, ButtonsAppearAfterHalfASecondAndTheBackKeyWaitsForThem) {
    Main_Cric_Menu* menu = running<Main_Cric_Menu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getButtonGroup(), nullptr);
    pressBack();
    EXPECT_FALSE(menu->isExitOpen());
    platform().stepSeconds(0.5);
    ASSERT_NE(menu->getButtonGroup(), nullptr);
    for (const char* name :
         {"achievements", "leaderboard", "challenge", "freeplay", "settings", "signIn", "coins"})
        EXPECT_NE(menu->getButton(name), nullptr) << name;
    // Tags matter as well as names, because other code can find these buttons by tag.
    EXPECT_EQ(menu->getButton("coins")->getTag(), CoinsEnergyDisplay::TAG_COINS_BUTTON);
    EXPECT_EQ(menu->getButton("signIn")->getTag(), Main_Cric_Menu::TAG_SIGN_IN);
    pressBack();
    EXPECT_TRUE(menu->isExitOpen());
    // "yes" ends the engine.
    platform().stepSeconds(0.2);
    engine::Node* panel = menu->getOverlays().getPanel(Main_Cric_Menu::EXIT_NAME);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getTag(), 4000);
    press(MenuOverlaysFixture::item(panel, "yes"));
    // The end is only requested, which is a flag the test can read, so the process keeps running
    // and the test can finish.
    EXPECT_TRUE(engine::Director::getInstance()->isEndRequested());
}

// Three starts run against the same stored data. The first has no "firsttime" key and turns 20
// coins into 520, the second finds the key and stays at 520, and the third has the key deleted
// again with a balance close to the int limit.
TEST_F(MainMenuTest, FirstStartBonusPaysOnceInOneTransaction) {
    GameManager* gm = GameManager::GetGM();
    engine::KeyValueStore::getInstance().deleteValueForKey("firsttime");
    gm->setGameDataInt("CurrentCurrencyAmountV19", 20);
    // Both switches are stored as off so that finding them on afterwards proves the first start
    // set them.
    gm->setGameDataBOOL("bHeadOn", false);
    gm->setGameDataBOOL("bSoundOn", false);
    GameManager::resetForTesting([] { return new RecordingGameManager(); });
    alerts().clear();
    switchTo(STATE_MAIN_MENU);
    platform().stepSeconds(0.2);
    // The reset replaces the manager, so the pointer taken before it must not be used again and is
    // fetched anew.
    gm = GameManager::GetGM();
    Main_Cric_Menu* menu = running<Main_Cric_Menu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(gm->getCurrency(), 520);
    // Comparing the whole list also proves that the alert appeared exactly once.
    EXPECT_EQ(alerts(), std::vector<std::string>{"Hey!! Open your innings with 500 coins"});
    EXPECT_TRUE(gm->getGameDataBOOL("firsttime"));
    EXPECT_TRUE(gm->getGameDataBOOL("bHeadOn"));
    EXPECT_TRUE(gm->getGameDataBOOL("bSoundOn"));
    // The stored values were checked above; these are the manager's own fields, which must agree
    // with them.
    EXPECT_TRUE(gm->firstTime && gm->bigHeadOn && gm->musicOn);
    EXPECT_EQ(textOf(menu->getCoinsButton(), CoinsEnergyDisplay::TAG_COINS_TEXT), "520");

    // A later start, and a later menu, pay nothing.
    GameManager::resetForTesting([] { return new RecordingGameManager(); });
    // The bonus alert from the first start is still in the list and would fail the empty check
    // below.
    alerts().clear();
    switchTo(STATE_MAIN_MENU);
    platform().stepSeconds(0.2);
    EXPECT_EQ(GameManager::GetGM()->getCurrency(), 520);
    EXPECT_TRUE(alerts().empty());

    // A balance within the bonus of the int range saturates instead of wrapping negative.
    engine::KeyValueStore::getInstance().deleteValueForKey("firsttime");
    // Adding 500 here would pass INT_MAX by 400, so the balance has to stop at INT_MAX.
    GameManager::GetGM()->setGameDataInt("CurrentCurrencyAmountV19", INT_MAX - 100);
    GameManager::resetForTesting([] { return new RecordingGameManager(); });
    switchTo(STATE_MAIN_MENU);
    platform().stepSeconds(0.2);
    EXPECT_EQ(GameManager::GetGM()->getCurrency(), INT_MAX);
    // The bonus counts as paid even when the limit cut it short.
    EXPECT_TRUE(GameManager::GetGM()->getGameDataBOOL("firsttime"));
}

// Pressing the button only asks the platform to sign in. The score goes out when the notification
// arrives, which also hides the button.
TEST_F(MainMenuTest, SignInSubmitsTheBestScoreWhenTheSignInArrives) {
    GameManager* gm = GameManager::GetGM();
    gm->bestScore = 42;
    EXPECT_TRUE(menu_->getButton("signIn")->isVisible());
    press(menu_->getButton("signIn"));
    platform().stepFrame();
    EXPECT_EQ(javaCalls("gameServicesSignIn").size(), 1u);
    EXPECT_TRUE(javaCalls("submitScore").empty());
    // The platform signs in later and says so.
    TestJvm::setResult("isSignedIn", "true");
    ASSERT_TRUE(TestJvm::fireCallback("notifySignedIn", false, false));
    EXPECT_EQ(javaCalls("submitScore"), (std::vector<std::vector<std::string>>{{LEADERBOARD_ID, "42"}}));
    EXPECT_FALSE(menu_->getButton("signIn")->isVisible());
    // Signed in: achievements and leaderboard open at once.
    press(menu_->getButton("achievements"));
    press(menu_->getButton("leaderboard"));
    EXPECT_EQ(javaCalls("showAchievements").size(), 1u);
    EXPECT_EQ(javaCalls("showLeaderboard"), (std::vector<std::vector<std::string>>{{LEADERBOARD_ID}}));
    // A later sign-in notification submits nothing more.
    ASSERT_TRUE(TestJvm::fireCallback("notifySignedIn", false, false));
    // The recorded calls are not cleared in between, so a count of one means the second
    // notification added none.
    EXPECT_EQ(javaCalls("submitScore").size(), 1u);
}

TEST_F(MainMenuTest, ObserversLiveFromConstructionToDestruction) {
    auto& centre = engine::NotificationCenter::getInstance();
    for (const char* name : {"onVideoPlayed", "notifyOnEnergyUpdate", "onResultInAppRefillEnergy",
                             "notifySignedIn", "onCoinsUpdatedByBee7"})
        EXPECT_TRUE(centre.hasObserver(menu_, name)) << name;
    // Offer-wall coins: the display shows what the platform stored.
    GameManager::GetGM()->setGameDataInt("CurrentCurrencyAmountV19", 1234);
    // The callback carries no amount, so the new balance must be stored before it fires.
    ASSERT_TRUE(TestJvm::fireCallback("onUpdateMyCricCoins", false, false));
    EXPECT_EQ(textOf(menu_->getCoinsButton(), CoinsEnergyDisplay::TAG_COINS_TEXT), "1234");
    // The old address is kept only as a key for the observer lookups; after the scene switch it
    // must not be dereferenced.
    Main_Cric_Menu* gone = menu_;
    switchTo(STATE_CHALLENGE_MENU);
    EXPECT_FALSE(centre.hasObserver(gone, "onVideoPlayed"));
    EXPECT_FALSE(centre.hasObserver(gone, "notifySignedIn"));
}

// Energy goes from 0 to 30 with the video reward, then to 20 because starting free play costs 10.
TEST_F(MainMenuTest, APlayerWithNoEnergyWatchesAVideoAndStartsFreePlay) {
    GameManager* gm = GameManager::GetGM();
    TestJvm::setResult("isVideoAvailable", "true");
    setEnergy(0);
    press(menu_->getButton("freeplay"));
    platform().stepSeconds(0.2);
    // This has to stop the test on failure, since the next step presses an item inside the open
    // panel.
    ASSERT_TRUE(menu_->getEnergyOverlay().isOpen());
    pressItem(menu_->getEnergyOverlay().getPanel(), "videoRefill");
    ASSERT_EQ(javaCalls("playVideo").size(), 1u);
    // The video plays on the platform side; its reward arrives from Java.
    ASSERT_TRUE(TestJvm::fireCallback("onVideoPlayed", false, true));
    platform().stepFrames(2);
    EXPECT_FALSE(menu_->getEnergyOverlay().isOpen());
    EXPECT_EQ(gm->getEnergy(), 30);
    // The menu buttons must accept input again once the overlay closes, or the second free play
    // press would do nothing.
    EXPECT_TRUE(menu_->getButtonGroup()->isEnabled());
    press(menu_->getButton("freeplay"));
    platform().stepSeconds(0.6);
    EXPECT_NE(running<GameLayer>(), nullptr);
    EXPECT_EQ(gm->gameMode, MODE_ENDLESS);
    EXPECT_EQ(gm->getEnergy(), 20);
}

}  // namespace
