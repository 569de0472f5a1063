// The challenge detail popup through the real scenes: the target, which power-ups are on sale, buying
// them, the energy rule and the ad on the way into the match, and the power-ups reaching that match.

#include <gtest/gtest.h>

#include "engine/label.h"
#include "engine/menu.h"
#include "engine/scroll_view.h"
#include "frontend_fixture.h"
#include "match/game_layer.h"
#include "overlays/bubble_component.h"
#include "overlays/coins_energy_display.h"
#include "overlays/power_up_button.h"

namespace {

class DetailPopup : public FrontendFixture {
  protected:
    // Opens the ladder with challenges 1..unlocked open and presses cell n; the popup has slid in.
    challengMenu* openPopup(int n, int unlocked) {
        GameManager* gm = GameManager::GetGM();
        gm->setGameDataBOOL("firsttime", true);
        for (int i = 1; i < unlocked; ++i) storeCell(i, "gamedata_lock_%d", true);
        challengMenu* ladder = enterLadder();
        if (!ladder) return nullptr;
        // Scroll the cell into view as a player would before pressing it.
        engine::Node* cell = ladder->getCell(n);
        const float viewHeight = ladder->getScrollView()->getContentSize().height;
        ladder->getScrollView()->setInnerContainerPosition(
            engine::Vec2(0, viewHeight / 2 - cell->getPositionY()));
        press(cell);
        platform().stepSeconds(0.2);
        return ladder;
    }
    static engine::Node* closeButton(challengMenu* ladder) {
        return ladder->getPopupGroup()->getChildren()[0];
    }
    static engine::Node* playButton(challengMenu* ladder) {
        return ladder->getPopupGroup()->getChildren()[1];
    }
};

TEST_F(DetailPopup, ShowsTheTargetAndOffersPowerUpsAsChallengesOpen) {
    struct Case {
        int unlocked;     // challenges 1..unlocked are open
        bool offered[4];  // extra wicket, easy balls, all fours, all sixes
    };
    const Case cases[] = {
        {1, {true, false, false, false}},
        {3, {true, true, false, false}},
        {9, {true, true, true, false}},
        {12, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unlocked);
        challengMenu* ladder = openPopup(1, c.unlocked);
        ASSERT_NE(ladder, nullptr);
        ASSERT_TRUE(ladder->isPopupOpen());
        EXPECT_FALSE(ladder->getLadderPanel()->isVisible());
        EXPECT_TRUE(ladder->getCoinsButton()->isVisible());
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(!PowerUpButton::showsLocked(ladder->getPowerUpButton(i)), c.offered[i]) << i;
            EXPECT_EQ(ladder->getPowerUpButton(i)->getChildByTag(PowerUpButton::PRICE_TAG) != nullptr,
                      c.offered[i])
                << i;
        }
        // A power-up locked by level answers a press with the challenge that opens it.
        if (!c.offered[3]) {
            alerts().clear();
            press(ladder->getPowerUpButton(3));
            platform().stepFrame();
            EXPECT_EQ(alerts(), std::vector<std::string>{"Unlock at challenge no. 12"});
        }
        clearStore();
        useDesktopSettings();
    }
    challengMenu* ladder = openPopup(2, 2);
    ASSERT_NE(ladder, nullptr);
    EXPECT_EQ(GameManager::GetGM()->currentChallenge, 1);
    bool found = false;
    for (engine::Node* child : ladder->getPopupPanel()->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child)) {
            found = true;
            EXPECT_EQ(label->getString(), GameManager::GetGM()->challengeTitles[1]);
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(DetailPopup, BuyingAPowerUpTakesItsPriceOrOpensTheShopOverThePopup) {
    GameManager* gm = GameManager::GetGM();
    gm->setGameDataInt("CurrentCurrencyAmountV19", 199);
    challengMenu* ladder = openPopup(1, 1);
    ASSERT_NE(ladder, nullptr);
    engine::MenuItemSprite* extra = ladder->getPowerUpButton(0);
    press(extra);
    EXPECT_FALSE(gm->isExtraWicketEnabled());
    EXPECT_EQ(gm->getCurrency(), 199);
    EXPECT_EQ(ladder->getOverlays().topName(), challengMenu::OVERLAY_SHOP);
    EXPECT_FALSE(ladder->getCoinsButton()->isVisible());

    // The shop is on top: the popup's close button beneath it does nothing, the back key closes the
    // shop and leaves the popup.
    press(closeButton(ladder));
    EXPECT_TRUE(ladder->isShopOpen());
    EXPECT_TRUE(ladder->isPopupOpen());
    pressBack();
    EXPECT_FALSE(ladder->isShopOpen());
    EXPECT_TRUE(ladder->isPopupOpen());
    EXPECT_TRUE(ladder->getCoinsButton()->isVisible());

    gm->setGameDataInt("CurrentCurrencyAmountV19", 200);
    press(extra);
    EXPECT_TRUE(gm->isExtraWicketEnabled());
    EXPECT_EQ(gm->getCurrency(), 0);
    EXPECT_EQ(extra->getChildByTag(PowerUpButton::PRICE_TAG), nullptr);
    EXPECT_NE(extra->getChildByTag(PowerUpButton::PURCHASED_TAG), nullptr);
    auto* coinText = dynamic_cast<engine::Label*>(
        ladder->getCoinsButton()->getChildByTag(CoinsEnergyDisplay::TAG_COINS_TEXT));
    ASSERT_NE(coinText, nullptr);
    EXPECT_EQ(coinText->getString(), "0");
    // Every press is logged with the challenge number, bought or not.
    int logged = 0;
    for (const auto& args : javaCalls("LogFlurryEventParamString")) {
        if (args[0] == "POWERUP_START" && args[2] == "extra_wicket_1") ++logged;
    }
    EXPECT_EQ(logged, 2);

    // Owned: the mark shows again next time, and all fours then keeps all sixes off the sale.
    pressBack();
    EXPECT_FALSE(ladder->isPopupOpen());
    gm->setAllFoursEnable(true);
    for (int i = 1; i < 12; ++i) storeCell(i, "gamedata_lock_%d", true);
    press(ladder->getCell(1));
    EXPECT_NE(ladder->getPowerUpButton(0)->getChildByTag(PowerUpButton::PURCHASED_TAG), nullptr);
    EXPECT_NE(ladder->getPowerUpButton(2)->getChildByTag(PowerUpButton::PURCHASED_TAG), nullptr);
    EXPECT_TRUE(PowerUpButton::showsLocked(ladder->getPowerUpButton(3)));
}

TEST_F(DetailPopup, EnergyEqualToTheCostStartsTheChallengeAndOneLessOpensTheEnergyOverlay) {
    GameManager* gm = GameManager::GetGM();
    const int cost = gm->GET_ENERGY_PER_LIFE_CH();
    ASSERT_GT(cost, 0);

    challengMenu* ladder = openPopup(2, 2);
    ASSERT_NE(ladder, nullptr);
    // Entering the ladder brought energy up to date; the clock stands still from here on.
    gm->setGameDataInt("GDS_TR_LIVES2V19", cost - 1);
    press(playButton(ladder));
    EXPECT_FALSE(ladder->isPopupOpen());
    EXPECT_TRUE(ladder->isEnergyOverlayOpen());
    EXPECT_NE(ladder->getChildByTag(challengMenu::TAG_ENERGY_PANEL), nullptr);
    EXPECT_FALSE(ladder->getLadderPanel()->isVisible());
    EXPECT_TRUE(ladder->getCoinsButton()->isVisible());
    EXPECT_EQ(gm->getEnergy(), cost - 1);
    EXPECT_EQ(gm->getChallengePlayedCount("challeneg_1"), 0);
    platform().stepSeconds(0.6);
    EXPECT_EQ(running<challengMenu>(), ladder);
    // Its close (here the back key) brings the ladder back.
    pressBack();
    EXPECT_FALSE(ladder->isEnergyOverlayOpen());
    EXPECT_TRUE(ladder->getLadderPanel()->isVisible());
    EXPECT_FALSE(ladder->getCoinsButton()->isVisible());

    gm->setGameDataInt("GDS_TR_LIVES2V19", cost);
    press(ladder->getCell(2));
    platform().stepSeconds(0.2);
    press(playButton(ladder));
    EXPECT_EQ(gm->getEnergy(), 0);
    EXPECT_EQ(gm->gameMode, MODE_CHALLENGE);
    EXPECT_EQ(gm->getChallengePlayedCount("challeneg_1"), 1);
    platform().stepSeconds(0.6);
    GameLayer* match = running<GameLayer>();
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(gm->currentChallenge, 1);
}

TEST_F(DetailPopup, NoAdBeforeTheFirstChallengeAndOneBeforeTheEnergyTestOfTheOthers) {
    GameManager* gm = GameManager::GetGM();
    gm->setGameDataBOOL("isAdsFirstTimeOff", false);
    challengMenu* ladder = openPopup(1, 2);
    ASSERT_NE(ladder, nullptr);
    TestJvm::reset();
    press(playButton(ladder));
    EXPECT_TRUE(javaCalls("showFullScreenAd").empty());
    platform().stepSeconds(0.6);
    EXPECT_NE(running<GameLayer>(), nullptr);

    // Challenge 2 with too little energy: the ad is still asked for, then the energy overlay opens.
    ladder = openPopup(2, 2);
    ASSERT_NE(ladder, nullptr);
    gm->setGameDataInt("GDS_TR_LIVES2V19", 0);
    TestJvm::reset();
    press(playButton(ladder));
    EXPECT_EQ(javaCalls("showFullScreenAd"), (std::vector<std::vector<std::string>>{{"0"}}));
    EXPECT_TRUE(ladder->isEnergyOverlayOpen());
}

TEST_F(DetailPopup, BoughtPowerUpsReachTheirMatchAndAreClearedWhenItIsLeft) {
    GameManager* gm = GameManager::GetGM();
    gm->setGameDataInt("CurrentCurrencyAmountV19", 5000);
    challengMenu* ladder = openPopup(9, 9);
    ASSERT_NE(ladder, nullptr);
    ASSERT_EQ(gm->currentChallenge, 8);
    press(ladder->getPowerUpButton(1));
    press(ladder->getPowerUpButton(2));
    ASSERT_TRUE(gm->isEasyBallsEnabled());
    ASSERT_TRUE(gm->isAllFoursEnabled());
    EXPECT_EQ(gm->getCurrency(), 5000 - 250 - 500);
    press(playButton(ladder));
    platform().stepSeconds(0.6);
    GameLayer* match = running<GameLayer>();
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->easyBallsLeft, 7);
    EXPECT_EQ(match->boughtPower, 2);

    switchTo(STATE_CHALLENGE_MENU);
    ASSERT_NE(running<challengMenu>(), nullptr);
    EXPECT_FALSE(gm->isEasyBallsEnabled());
    EXPECT_FALSE(gm->isAllFoursEnabled());
    EXPECT_FALSE(gm->isExtraWicketEnabled());
}

}  // namespace

namespace {

TEST_F(DetailPopup, TheLadderHooksTheSharedEnergyOverlayBubbleAndCrossPromotion) {
    GameManager* gm = GameManager::GetGM();
    gm->setGameDataBOOL("isBee7SDKOn", true);
    challengMenu* ladder = openPopup(2, 2);
    ASSERT_NE(ladder, nullptr);
    // Too little energy: the energy overlay comes with the offer-wall bubble and the coins button.
    gm->setGameDataInt("GDS_TR_LIVES2V19", 0);
    press(playButton(ladder));
    ASSERT_TRUE(ladder->isEnergyOverlayOpen());
    EXPECT_NE(ladder->getChildByTag(BubbleComponent::TAG), nullptr);
    EXPECT_TRUE(ladder->getCoinsButton()->isVisible());
    engine::Node* panel = ladder->getEnergyOverlay().getPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isScheduled(EnergyOverlay::TIMER_KEY));
    // Its close is the ladder's: the overlay, the bubble and the coins button go, the ladder shows.
    platform().stepSeconds(0.3);
    press(panel->getChildByName("buttons")->getChildByName("close"));
    EXPECT_FALSE(ladder->isEnergyOverlayOpen());
    EXPECT_EQ(ladder->getChildByTag(BubbleComponent::TAG), nullptr);
    EXPECT_FALSE(ladder->getCoinsButton()->isVisible());
    EXPECT_TRUE(ladder->getLadderPanel()->isVisible());

    // The cross-promotion banner stands in front of play; the back key closes it and plays the
    // challenge, without the ad the plain play asks for.
    gm->setGameDataInt("GDS_TR_LIVES2V19", 100);
    gm->setGameDataInt("user_session", 2);
    gm->setGameDataInt("cross_promo_day", 7);
    gm->setGameDataInt("installed_day", 7);
    gm->gameMode = MODE_CHALLENGE;
    press(ladder->getCell(2));
    platform().stepSeconds(0.2);
    TestJvm::reset();
    press(playButton(ladder));
    ASSERT_NE(ladder->getCrossPromo().getBanner(), nullptr);
    EXPECT_EQ(ladder->getCrossPromo().getBanner()->getTag(), CP_TRIGGER_LADDER_PLAY);
    EXPECT_EQ(gm->getEnergy(), 100);
    pressBack();
    EXPECT_EQ(ladder->getCrossPromo().getBanner(), nullptr);
    EXPECT_EQ(gm->getEnergy(), 100 - gm->GET_ENERGY_PER_LIFE_CH());
    EXPECT_TRUE(javaCalls("showFullScreenAd").empty());
    platform().stepSeconds(0.6);
    EXPECT_NE(running<GameLayer>(), nullptr);
}

}  // namespace
