// The energy overlay and the coin shop in the main menu: the countdown and its refill, the coin and
// video refills, the three packs, and the overlay stack's rules as a player meets them.

#include "engine/notification_center.h"
#include "menu_overlays_fixture.h"
#include "overlays/coins_energy_display.h"
#include "store_faults.h"

namespace {

using EnergyOverlayTest = MenuOverlaysFixture;

TEST_F(EnergyOverlayTest, ShortEnergyOpensTheOverlayWhoseCountdownRefillsAndClosesIt) {
    GameManager* gm = GameManager::GetGM();
    gm->setGameDataInt("EnergyRefillSecondsV19", 600);
    openEnergyOverlay();
    EXPECT_EQ(menu_->getEnergyOverlay().getPanel()->getTag(), 4000);
    EXPECT_FALSE(menu_->getButtonGroup()->isEnabled());
    EXPECT_EQ(menu_->getEnergyOverlay().getEnergyText()->getString(), "5%");
    // The second the period started it shows 00:00; 65 s later 08:55.
    EXPECT_EQ(menu_->getEnergyOverlay().getCountdownText()->getString(), "00:00");
    advanceClock(65);
    platform().stepFrame();
    EXPECT_EQ(menu_->getEnergyOverlay().getCountdownText()->getString(), "08:55");

    // The period ends while the overlay is up: one refill, the texts, and the overlay closes by itself.
    advanceClock(535);
    platform().stepFrame();
    EXPECT_EQ(gm->getEnergy(), 15);
    EXPECT_FALSE(menu_->getEnergyOverlay().isOpen());
    EXPECT_EQ(textOf(menu_->getEnergyIcon(), CoinsEnergyDisplay::TAG_ENERGY_TEXT), "15%");
    EXPECT_TRUE(menu_->getButtonGroup()->isEnabled());
    EXPECT_TRUE(menu_->getOverlays().empty());
}

TEST_F(EnergyOverlayTest, ARefillDueUnderTheLaddersShopRefillsAndTheCountdownRunsOn) {
    GameManager* gm = GameManager::GetGM();
    gm->setGameDataInt("EnergyRefillSecondsV19", 120);
    challengMenu* ladder = enterLadder();
    ASSERT_NE(ladder, nullptr);
    setEnergy(0);
    ladder->noEnergy();
    platform().stepSeconds(0.3);
    ladder->openShop();
    platform().stepFrame();
    ASSERT_TRUE(ladder->isShopOpen());
    // The period ends under the shop, which keeps the overlay: the refill comes, the countdown goes on.
    advanceClock(121);
    platform().stepFrame();
    EXPECT_EQ(gm->getEnergy(), 10);
    ASSERT_TRUE(ladder->isEnergyOverlayOpen());
    EXPECT_EQ(ladder->getEnergyOverlay().getEnergyText()->getString(), "10%");
    advanceClock(30);
    platform().stepFrame();
    EXPECT_EQ(ladder->getEnergyOverlay().getCountdownText()->getString(), "01:29");
    advanceClock(90);
    platform().stepFrame();
    EXPECT_EQ(gm->getEnergy(), 20);
}

TEST_F(EnergyOverlayTest, NoRefillPeriodGrantsNothingAndCountsNothingDown) {
    GameManager* gm = GameManager::GetGM();
    for (int period : {0, -5}) {
        gm->setGameDataInt("EnergyRefillSecondsV19", period);
        openEnergyOverlay();
        advanceClock(10000);
        platform().stepSeconds(0.5);
        EXPECT_TRUE(menu_->getEnergyOverlay().isOpen()) << period;
        EXPECT_EQ(gm->getEnergy(), 5) << period;
        EXPECT_EQ(menu_->getEnergyOverlay().getCountdownText()->getString(), "--:--") << period;
        pressItem(menu_->getEnergyOverlay().getPanel(), "close");
        EXPECT_FALSE(menu_->getEnergyOverlay().isOpen());
    }
}

TEST_F(EnergyOverlayTest, CoinRefillTakesThePriceOrOpensTheShopAndIsRefusedAtFullEnergy) {
    GameManager* gm = GameManager::GetGM();
    gm->setGameDataInt("EnergyRefillSecondsV19", 600);
    // One coin short: the shop opens over the overlay and nothing is charged.
    gm->setGameDataInt("CurrentCurrencyAmountV19", 199);
    openEnergyOverlay();
    pressItem(menu_->getEnergyOverlay().getPanel(), "coinsRefill");
    EXPECT_EQ(menu_->getOverlays().topName(), CoinShop::NAME);
    EXPECT_TRUE(menu_->getEnergyOverlay().isOpen());
    EXPECT_EQ(gm->getCurrency(), 199);
    pressItem(menu_->getShop().getPanel(), "back");
    EXPECT_FALSE(menu_->getShop().isOpen());
    EXPECT_TRUE(menu_->getEnergyOverlay().isOpen());
    // The menu stays disabled while the energy overlay is still up.
    EXPECT_FALSE(menu_->getButtonGroup()->isEnabled());

    // Exactly the price: full energy, no coins left, the overlay closed.
    gm->setGameDataInt("CurrentCurrencyAmountV19", 200);
    alerts().clear();
    pressItem(menu_->getEnergyOverlay().getPanel(), "coinsRefill");
    EXPECT_EQ(gm->getEnergy(), 100);
    EXPECT_EQ(gm->getCurrency(), 0);
    EXPECT_FALSE(menu_->getEnergyOverlay().isOpen());
    EXPECT_EQ(textOf(menu_->getCoinsButton(), CoinsEnergyDisplay::TAG_COINS_TEXT), "0");
    EXPECT_EQ(alerts(), std::vector<std::string>{"200 Coins consumed"});

    // At full energy a refill would take the coins for nothing: refused, no charge.
    gm->setGameDataInt("CurrentCurrencyAmountV19", 500);
    openEnergyOverlay();
    setEnergy(100);
    alerts().clear();
    menu_->onCoinClicked(nullptr);
    EXPECT_EQ(gm->getCurrency(), 500);
    EXPECT_EQ(alerts(), std::vector<std::string>{"Your energy is already full"});
}

TEST_F(EnergyOverlayTest, ACoinRefillTheStoreCannotKeepTakesNothingAndGivesNothing) {
    GameManager* gm = GameManager::GetGM();
    store_faults::install();
    engine::KeyValueStore::getInstance().close();  // reopened on the fault layer
    gm->setGameDataInt("EnergyRefillSecondsV19", 600);
    gm->setGameDataInt("CurrentCurrencyAmountV19", 500);
    openEnergyOverlay();
    // The disk is full at the purchase's first write: no coins taken, no energy, the overlay stays.
    alerts().clear();
    store_faults::failWrite(1);
    pressItem(menu_->getEnergyOverlay().getPanel(), "coinsRefill");
    store_faults::failWrite(0);
    EXPECT_EQ(gm->getCurrency(), 500);
    EXPECT_EQ(gm->getEnergy(), 5);
    EXPECT_TRUE(menu_->getEnergyOverlay().isOpen());
    EXPECT_EQ(alerts(), std::vector<std::string>{GameManager::NOT_SAVED_MESSAGE});
    // The purchase is one write: failing the second write of the press changes nothing either way.
    store_faults::resetCounts();
    store_faults::failWrite(2);
    pressItem(menu_->getEnergyOverlay().getPanel(), "coinsRefill");
    store_faults::failWrite(0);
    EXPECT_EQ(gm->getCurrency(), 300);
    EXPECT_EQ(gm->getEnergy(), 100);
    EXPECT_FALSE(menu_->getEnergyOverlay().isOpen());
}

TEST_F(EnergyOverlayTest, VideoRefillComesWithTheWatchedVideoOnceInTheRunningScene) {
    GameManager* gm = GameManager::GetGM();
    gm->setGameDataInt("EnergyRefillSecondsV19", 600);
    openEnergyOverlay();
    // No video to show: nothing happens.
    pressItem(menu_->getEnergyOverlay().getPanel(), "videoRefill");
    EXPECT_TRUE(javaCalls("playVideo").empty());
    TestJvm::setResult("isVideoAvailable", "true");
    pressItem(menu_->getEnergyOverlay().getPanel(), "videoRefill");
    EXPECT_EQ(javaCalls("playVideo"), std::vector<std::vector<std::string>>{{"nothing"}});
    EXPECT_TRUE(menu_->getEnergyOverlay().isOpen());
    ASSERT_TRUE(TestJvm::fireCallback("onVideoPlayed", false, false));
    platform().stepFrame();
    EXPECT_EQ(gm->getEnergy(), 35);
    EXPECT_FALSE(menu_->getEnergyOverlay().isOpen());
    EXPECT_EQ(textOf(menu_->getEnergyIcon(), CoinsEnergyDisplay::TAG_ENERGY_TEXT), "35%");

    // Without an overlay (no video asked for) the reward is still granted.
    ASSERT_TRUE(TestJvm::fireCallback("onVideoPlayed", false, false));
    platform().stepFrame();
    EXPECT_EQ(gm->getEnergy(), 65);

    // During a cross-fade to a new menu both menus observe; only the incoming one grants the reward.
    gm->switchState(STATE_MAIN_MENU);
    platform().stepFrames(3);
    auto* fade = dynamic_cast<engine::TransitionScene*>(engine::Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    auto* incoming = dynamic_cast<Main_Cric_Menu*>(fade->getInScene()->getChildren().front());
    ASSERT_NE(incoming, nullptr);
    auto& centre = engine::NotificationCenter::getInstance();
    EXPECT_TRUE(centre.hasObserver(menu_, "onVideoPlayed") && centre.hasObserver(incoming, "onVideoPlayed"));
    ASSERT_TRUE(TestJvm::fireCallback("onVideoPlayed", false, false));
    EXPECT_EQ(gm->getEnergy(), 95);
}

TEST_F(EnergyOverlayTest, EachPackIsBoughtThroughThePlatformAndItsPurchaseClosesTheShopOnce) {
    GameManager* gm = GameManager::GetGM();
    const char* packs[] = {"pack1", "pack2", "pack3"};
    const int credits[] = {5000, 12000, 25000};
    for (int i = 0; i < 3; ++i) {
        TestJvm::reset();
        gm->setGameDataInt("CurrentCurrencyAmountV19", 100);
        press(menu_->getCoinsButton());
        platform().stepFrame();
        ASSERT_TRUE(menu_->getShop().isOpen()) << i;
        EXPECT_FALSE(menu_->getButtonGroup()->isEnabled());
        pressItem(menu_->getShop().getPanel(), packs[i]);
        EXPECT_EQ(javaCalls("inAppPayment"), std::vector<std::vector<std::string>>{{std::to_string(i)}});
        // The platform credits the pack in the store, then reports.
        gm->setGameDataInt("CurrentCurrencyAmountV19", 100 + credits[i]);
        ASSERT_TRUE(TestJvm::fireCallback("onResultInAppRefillEnergy", false, false));
        platform().stepFrame();
        EXPECT_FALSE(menu_->getShop().isOpen()) << i;
        EXPECT_EQ(textOf(menu_->getCoinsButton(), CoinsEnergyDisplay::TAG_COINS_TEXT),
                  std::to_string(100 + credits[i]));
        EXPECT_EQ(gm->getCurrency(), 100 + credits[i]);
        EXPECT_TRUE(menu_->getButtonGroup()->isEnabled());
        EXPECT_EQ(javaCalls("unlockAchievement").size(), i == 0 ? 1u : 0u) << "The_Investor once";
    }

    // A late purchase report after the shop was closed over the energy overlay closes nothing twice.
    openEnergyOverlay();
    menu_->openShop();
    pressBack();
    ASSERT_FALSE(menu_->getShop().isOpen());
    ASSERT_TRUE(TestJvm::fireCallback("onResultInAppRefillEnergy", false, false));
    platform().stepFrame();
    EXPECT_TRUE(menu_->getEnergyOverlay().isOpen());
    EXPECT_FALSE(menu_->getButtonGroup()->isEnabled());
}

TEST_F(EnergyOverlayTest, OverlaysStackTakeEveryTouchAndTheBackKeyClosesTheTopMostFirst) {
    GameManager* gm = GameManager::GetGM();
    gm->setGameDataInt("EnergyRefillSecondsV19", 600);
    openEnergyOverlay();
    menu_->openShop();
    // A second shop does not stack on the first.
    menu_->openShop();
    EXPECT_EQ(menu_->getOverlays().size(), 2u);

    // Touches on the menu's buttons under the overlays reach nothing.
    press(menu_->getButton("challenge"));
    press(menu_->getButton("settings"));
    platform().stepSeconds(0.6);
    EXPECT_EQ(running<Main_Cric_Menu>(), menu_);
    EXPECT_FALSE(menu_->getSettings().isOpen());

    pressBack();
    EXPECT_FALSE(menu_->getShop().isOpen());
    EXPECT_TRUE(menu_->getEnergyOverlay().isOpen());
    pressBack();
    EXPECT_FALSE(menu_->getEnergyOverlay().isOpen());
    EXPECT_TRUE(menu_->getButtonGroup()->isEnabled());
    // No overlay: the exit confirmation; the back key again closes it as "no" does.
    pressBack();
    EXPECT_TRUE(menu_->isExitOpen());
    EXPECT_EQ(menu_->getChildByTag(4000), menu_->getOverlays().getPanel(Main_Cric_Menu::EXIT_NAME));
    pressBack();
    EXPECT_FALSE(menu_->isExitOpen());
    EXPECT_TRUE(menu_->getOverlays().empty());
    EXPECT_FALSE(engine::Director::getInstance()->isEndRequested());
}

}  // namespace
