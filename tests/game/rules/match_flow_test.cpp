// The match flow as a player meets it: the real scene and the recording Java side; the player presses
// the real buttons, the back key and the background switch, and the test reads what is on screen next.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/event.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/notification_center.h"
#include "engine/scroll_view.h"
#include "match/stage_tags.h"
#include "overlays/coin_shop.h"
#include "overlays/cross_promo.h"
#include "overlays/energy_overlay.h"
#include "overlays/settings_overlay.h"
#include "rules_fixture.h"
#include "store_faults.h"

namespace {

class MatchFlow : public RulesFixture {
  protected:
    void SetUp() override {
        RulesFixture::SetUp();
        // The values the desktop Java side writes at start.
        gm_->setGameDataInt("GDS_TR_LIVES2V19", 100);
        gm_->setGameDataInt("EnergylossperplayV19_el", 10);
        gm_->setGameDataInt("EnergylossperplayV19_ch", 10);
        gm_->setGameDataInt("SaveMeCount", 1);
        // No cross promotion unless a test asks for it (it is offered only while the two days match).
        gm_->setGameDataInt("cross_promo_day", 0);
        gm_->setGameDataInt("installed_day", 1);
        // Scene changes are counted instead of made.
        for (STATE_IDS state : {STATE_MAIN_MENU, STATE_CHALLENGE_MENU}) {
            GameManager::registerSceneMaker(state, [this, state] {
                switches_.push_back(state);
                return engine::Scene::create();
            });
        }
    }

    void TearDown() override {
        engine::NotificationCenter::getInstance().removeAllObservers(this);
        RulesFixture::TearDown();
    }

    // A match past its first screens and the countdown, with no ball bowled.
    GameLayer* playing() {
        GameLayer* layer = startMatch();
        if (layer) skipCountdown();
        return layer;
    }

    // Presses `item` where it is drawn, as a touch held for a frame.
    void press(engine::Node* item) {
        ASSERT_NE(item, nullptr);
        const engine::Vec2 point = item->getParent()->convertToWorldSpace(item->getPosition());
        platform_->touchBegan(point);
        stepFrames(1);
        platform_->touchEnded(point);
        stepFrames(1);
    }

    // The `i`-th button of the popup menu (negative: from the end), once it has slid in.
    engine::Node* popupButton(int i) {
        stepFrames(10);
        engine::Menu* menu = layer_->popupMenu;
        if (!menu) return nullptr;
        const auto& items = menu->getChildren();
        const int n = static_cast<int>(items.size());
        const int k = i < 0 ? n + i : i;
        return k >= 0 && k < n ? items[static_cast<size_t>(k)] : nullptr;
    }

    // The app back in the foreground: the application object posts this.
    void comeBackFromBackground() {
        platform_->enterBackground();
        platform_->enterForeground();
        engine::NotificationCenter::getInstance().postNotification("onEnterForeGround");
        stepFrames(1);
    }

    void backKey() {
        platform_->keyReleased(engine::EventKeyboard::KeyCode::KEY_BACK);
        stepFrames(1);
    }

    // Bowls a ball at the stumps and leaves it: the wicket falls.
    void loseWicket() {
        const int before = layer_->innings.wickets;
        bowlNext(4);
        ASSERT_TRUE(stepUntilRelease());
        for (int i = 0; i < 240 && layer_->innings.wickets == before; ++i) stepFrames(1);
        ASSERT_EQ(layer_->innings.wickets, before + 1);
    }

    static bool endScreen(POPUP_SCREEN_IDS popup) {
        return popup == POPUP_CHALLENGE_WON || popup == POPUP_CHALLENGE_LOST || popup == POPUP_INNINGS_OVER;
    }

    // The texts on the summary's board.
    std::vector<std::string> boardTexts() const {
        std::vector<std::string> texts;
        if (!layer_->popupPanel) return texts;
        for (engine::Node* child : layer_->popupPanel->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child)) texts.push_back(label->getString());
        }
        return texts;
    }

    bool hasText(const std::string& text) const {
        for (const std::string& t : boardTexts()) {
            if (t == text) return true;
        }
        return false;
    }

    std::vector<STATE_IDS> switches_;
};

TEST_F(MatchFlow, WicketShowsTheSaveMeOfferThenTheSummaryWithPlayHalted) {
    GameLayer* layer = playing();
    ASSERT_NE(layer, nullptr);
    layer->innings.runs = 12;
    layer->innings.ballsFaced = 6;
    loseWicket();
    EXPECT_EQ(layer->currentPopup, POPUP_OUT);
    EXPECT_TRUE(layer->saveMeOpen);
    ASSERT_NE(layer->popupLayer, nullptr);
    EXPECT_TRUE(layer->popupLayer->isVisible());
    EXPECT_NE(layer->popupLayer->getChildByTag(GameLayer::OVERLAY_PANEL_TAG), nullptr);
    EXPECT_FALSE(layer->powerUpHudMenu->isVisible());

    press(popupButton(-1));  // close: declined
    EXPECT_FALSE(layer->saveMeOpen);
    EXPECT_EQ(layer->currentPopup, POPUP_INNINGS_OVER);
    EXPECT_TRUE(hasText("Runs: 12"));
    EXPECT_TRUE(hasText("Your Score : " + std::to_string(GameLayer::GetScore(12, 7))));
    // Nothing plays on under the summary, whatever the resume steps and the background switch do.
    const long steps = layer->frameStepCount();
    comeBackFromBackground();
    stepFrames(240);
    EXPECT_EQ(layer->frameStepCount(), steps);
    EXPECT_TRUE(layer->playHalted);
    EXPECT_EQ(layer->currentPopup, POPUP_INNINGS_OVER);
    EXPECT_EQ(layer->innings.ballsFaced, 7);
    EXPECT_FALSE(layer->powerUpHudMenu->isVisible());
}

TEST_F(MatchFlow, RetryChargesEnergyAndStartsAFreshInningsAfterTheCountdown) {
    gm_->setGameDataInt("AdsOnRetryCounter", 2);
    GameLayer* layer = playing();
    ASSERT_NE(layer, nullptr);
    std::vector<int> adsAsked;
    for (int retry = 1; retry <= 3; ++retry) {
        SCOPED_TRACE(retry);
        loseWicket();
        press(popupButton(-1));  // decline the save-me
        ASSERT_EQ(layer->currentPopup, POPUP_INNINGS_OVER);
        const int energy = gm_->getEnergy();
        const int ads = layer->adRequests();
        press(popupButton(0));  // retry
        adsAsked.push_back(layer->adRequests() - ads);
        EXPECT_EQ(gm_->getEnergy(), energy - gm_->GET_ENERGY_PER_LIFE_EL());
        EXPECT_EQ(layer->currentPopup, POPUP_NONE);
        EXPECT_EQ(layer->innings.ballsFaced, 0);
        EXPECT_EQ(layer->innings.wickets, 0);
        EXPECT_TRUE(layer->countdownRunning || layer->playHalted);
        skipCountdown();
        EXPECT_FALSE(layer->playHalted);
    }
    // Retries 1 and 3 of the scene ask for an ad.
    EXPECT_EQ(adsAsked, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(layer->retryCount, 3);
}

TEST_F(MatchFlow, RetryWithoutEnergyOpensTheEnergyOverlayOverTheSummary) {
    gm_->setGameDataInt("AdsOnRetryCounter", 0);  // a divisor a setting can make 0
    GameLayer* layer = playing();
    ASSERT_NE(layer, nullptr);
    loseWicket();
    press(popupButton(-1));
    gm_->checkMyDateTime();  // today's full refill is taken
    gm_->setGameDataInt("GDS_TR_LIVES2V19", 3);
    gm_->setGameDataString("GDS_START_NEW_TIMERV19",
                           std::to_string(static_cast<long>(engine::clock().now())));
    const int ads = layer->adRequests();
    press(popupButton(0));
    EXPECT_EQ(layer->adRequests(), ads + 1);
    EXPECT_TRUE(layer->getEnergyOverlay().isOpen());
    EXPECT_EQ(layer->energyPromptLayer, layer->getEnergyOverlay().getPanel());
    ASSERT_EQ(layer->currentPopup, POPUP_INNINGS_OVER);
    ASSERT_NE(layer->popupLayer, nullptr);
    EXPECT_FALSE(layer->popupLayer->isVisible());
    // The back key closes the overlay first and the summary is there again.
    backKey();
    EXPECT_FALSE(layer->getEnergyOverlay().isOpen());
    EXPECT_EQ(layer->energyPromptLayer, nullptr);
    EXPECT_TRUE(layer->popupLayer->isVisible());
    EXPECT_EQ(layer->currentPopup, POPUP_INNINGS_OVER);

    // Again, and a watched video refills and closes the overlay.
    gm_->setGameDataInt("EnergyRefillOnVideo", 30);
    press(popupButton(0));
    ASSERT_TRUE(layer->getEnergyOverlay().isOpen());
    engine::NotificationCenter::getInstance().postNotification("onVideoPlayed");
    EXPECT_EQ(gm_->getEnergy(), 33);
    EXPECT_FALSE(layer->getEnergyOverlay().isOpen());
    EXPECT_EQ(layer->currentPopup, POPUP_INNINGS_OVER);
    EXPECT_TRUE(layer->popupLayer->isVisible());
}

TEST_F(MatchFlow, SettingsFromThePausePopupAndBackToIt) {
    GameLayer* layer = playing();
    ASSERT_NE(layer, nullptr);
    press(layer->pauseButton);
    press(popupButton(2));  // settings
    EXPECT_TRUE(layer->getSettings().isOpen());
    EXPECT_FALSE(layer->popupLayer->isVisible());
    EXPECT_FALSE(layer->coinsButton->isVisible());
    backKey();  // settings close; the pause popup is back with the coins button
    EXPECT_FALSE(layer->getSettings().isOpen());
    EXPECT_TRUE(layer->popupLayer->isVisible());
    EXPECT_TRUE(layer->coinsButton->isVisible());
    EXPECT_EQ(layer->currentPopup, POPUP_PAUSE);
    press(layer->coinsButton);  // the coin shop over the pause popup
    EXPECT_TRUE(layer->getShop().isOpen());
    backKey();
    EXPECT_FALSE(layer->getShop().isOpen());
    EXPECT_EQ(layer->currentPopup, POPUP_PAUSE);
    backKey();  // and the pause popup resumes
    EXPECT_EQ(layer->popupLayer, nullptr);
}

// The overlay fields the back key and the other parts of the match read follow the shared overlays:
// the roots while open, helpOpen (and settingsOpen clear) while help is up, all null once closed.
TEST_F(MatchFlow, TheOverlayFieldsFollowSettingsHelpAndTheShop) {
    GameLayer* layer = playing();
    ASSERT_NE(layer, nullptr);
    press(layer->pauseButton);
    press(popupButton(2));  // settings
    ASSERT_NE(layer->settingsLayer, nullptr);
    EXPECT_EQ(layer->settingsLayer, layer->getSettings().getLayer());
    EXPECT_TRUE(layer->settingsOpen);
    ASSERT_TRUE(layer->getSettings().openHelp());
    EXPECT_TRUE(layer->helpOpen);
    EXPECT_FALSE(layer->settingsOpen);
    EXPECT_EQ(layer->helpLayer, layer->getSettings().getHelpLayer());
    EXPECT_EQ(layer->helpScroll, layer->getSettings().getHelpScroll());
    EXPECT_EQ(layer->helpMenu, layer->getSettings().getHelpMenu());
    EXPECT_NE(layer->helpMenu, nullptr);
    backKey();  // help first
    EXPECT_FALSE(layer->helpOpen);
    EXPECT_TRUE(layer->settingsOpen);
    EXPECT_EQ(layer->helpLayer, nullptr);
    EXPECT_EQ(layer->helpScroll, nullptr);
    EXPECT_EQ(layer->helpMenu, nullptr);
    EXPECT_NE(layer->settingsLayer, nullptr);
    backKey();  // then settings
    EXPECT_FALSE(layer->settingsOpen);
    EXPECT_EQ(layer->settingsLayer, nullptr);
    press(layer->coinsButton);
    EXPECT_EQ(layer->shopLayer, layer->getShop().getPanel());
    EXPECT_NE(layer->shopLayer, nullptr);
    backKey();
    EXPECT_EQ(layer->shopLayer, nullptr);
}

TEST_F(MatchFlow, HomeAndLadderSwitchSceneOnceWithPlayHalted) {
    struct Case {
        int mode;
        bool homeButton;  // home on the summary, else back on the failed screen
        STATE_IDS target;
    };
    for (const Case& c :
         {Case{MODE_ENDLESS, true, STATE_MAIN_MENU}, Case{MODE_CHALLENGE, false, STATE_CHALLENGE_MENU}}) {
        SCOPED_TRACE(c.mode);
        switches_.clear();
        gm_->gameMode = c.mode;
        gm_->currentChallenge = 12;
        GameLayer* layer = playing();
        ASSERT_NE(layer, nullptr);
        loseWicket();
        press(popupButton(-1));
        ASSERT_TRUE(endScreen(layer->currentPopup));
        engine::Node* button = popupButton(c.homeButton ? 1 : 1);
        ASSERT_NE(button, nullptr);
        const engine::Vec2 point = button->getParent()->convertToWorldSpace(button->getPosition());
        const long steps = layer->frameStepCount();
        for (int i = 0; i < 3; ++i) {
            platform_->touchBegan(point);
            stepFrames(1);
            platform_->touchEnded(point);
            backKey();
        }
        EXPECT_EQ(switches_, (std::vector<STATE_IDS>{c.target}));
        EXPECT_TRUE(layer->isLeaving());
        EXPECT_TRUE(layer->playHalted);
        stepFrames(20);  // inside the cross-fade
        EXPECT_EQ(layer->frameStepCount(), steps);
        stepFrames(30);
    }
}

TEST_F(MatchFlow, PauseThenResumeKeepsTheInningsAndCountsDownAgain) {
    GameLayer* layer = playing();
    ASSERT_NE(layer, nullptr);
    layer->innings.runs = 20;
    layer->innings.ballsFaced = 9;
    press(layer->pauseButton);
    EXPECT_EQ(layer->currentPopup, POPUP_PAUSE);
    EXPECT_TRUE(layer->coinsButton->isVisible());
    EXPECT_EQ(layer->popupMenu->getChildren().size(), 9u);  // free play: five power-ups
    const long steps = layer->frameStepCount();
    stepFrames(60);
    EXPECT_EQ(layer->frameStepCount(), steps);

    // A second popup is refused while the pause popup is up.
    layer->showPopup(POPUP_QUIT_CONFIRM);
    EXPECT_EQ(layer->currentPopup, POPUP_PAUSE);

    press(popupButton(0));  // play
    EXPECT_EQ(layer->popupLayer, nullptr);
    EXPECT_TRUE(layer->countdownRunning);
    // The pause button during the countdown shows nothing.
    layer->goPauseButton(nullptr);
    EXPECT_EQ(layer->popupLayer, nullptr);
    stepFrames(150);
    EXPECT_EQ(layer->currentPopup, POPUP_NONE);
    EXPECT_FALSE(layer->playHalted);
    EXPECT_EQ(layer->innings.runs, 20);
    EXPECT_EQ(layer->innings.ballsFaced, 9);
    EXPECT_GT(layer->frameStepCount(), steps);
}

TEST_F(MatchFlow, BackKeyOnEachScreen) {
    GameLayer* layer = showMatch();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(layer->powerUpsScreenOpen);
    backKey();  // the power-up board: on to the level information
    EXPECT_FALSE(layer->powerUpsScreenOpen);
    EXPECT_EQ(layer->preInningsStep, 2);
    // A tap and the back key in one frame close the level information once.
    platform_->touchBegan(engine::Vec2(560, 300));
    platform_->keyReleased(engine::EventKeyboard::KeyCode::KEY_BACK);
    stepFrames(1);
    platform_->touchEnded(engine::Vec2(560, 300));
    stepFrames(40);
    EXPECT_FALSE(layer->preInningsPhase);
    int countdowns = 0;
    for (engine::Node* child : layer->stageLayer->getChildren())
        countdowns += child->getTag() == stage_tags::READY ? 1 : 0;
    EXPECT_EQ(countdowns, 1);

    backKey();  // during the countdown: nothing
    EXPECT_EQ(layer->currentPopup, POPUP_NONE);
    skipCountdown();
    backKey();  // play: pause
    EXPECT_EQ(layer->currentPopup, POPUP_PAUSE);
    backKey();  // pause: resume
    EXPECT_EQ(layer->popupLayer, nullptr);
    skipCountdown();
    backKey();
    press(popupButton(1));  // home: the quit confirmation
    EXPECT_EQ(layer->currentPopup, POPUP_QUIT_CONFIRM);
    backKey();  // the confirmation: no, back to pause
    EXPECT_EQ(layer->currentPopup, POPUP_PAUSE);
    backKey();
    skipCountdown();

    loseWicket();
    ASSERT_TRUE(layer->saveMeOpen);
    backKey();  // the offer: declined
    EXPECT_EQ(layer->currentPopup, POPUP_INNINGS_OVER);
    const int ads = layer->adRequests();
    backKey();  // the summary: the main menu, without an ad
    EXPECT_EQ(switches_, (std::vector<STATE_IDS>{STATE_MAIN_MENU}));
    EXPECT_EQ(layer->adRequests(), ads);
}

TEST_F(MatchFlow, ReturnFromTheBackgroundPausesPlayOnly) {
    GameLayer* layer = playing();
    ASSERT_NE(layer, nullptr);
    comeBackFromBackground();
    EXPECT_EQ(layer->currentPopup, POPUP_PAUSE);
    EXPECT_TRUE(layer->playHalted);
    // Again while the pause popup is up: it stays, and play stays halted.
    comeBackFromBackground();
    stepFrames(30);
    EXPECT_EQ(layer->currentPopup, POPUP_PAUSE);
    EXPECT_TRUE(layer->playHalted);
}

TEST_F(MatchFlow, ChallengeWonPaysOnceAndOpensTheNextChallenge) {
    gm_->gameMode = MODE_CHALLENGE;
    struct Case {
        int coins;
        bool nextAnim;
        std::string box;
    };
    // First win: 300 and the next challenge's unlock animation; a repeat: 20 and no new animation.
    const Case cases[] = {{300, true, "300"}, {20, false, "20"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        gm_->setGameDataBOOL("gamedata_lock_anim_1", false);
        gm_->currentChallenge = 0;
        GameLayer* layer = playing();
        ASSERT_NE(layer, nullptr);
        gm_->setGameDataInt("CurrentCurrencyAmountV19", 0);
        layer->innings.runs = 10;
        layer->innings.ballsFaced = 3;
        stepFrames(4);
        ASSERT_EQ(layer->currentPopup, POPUP_CHALLENGE_WON);
        stepFrames(60);
        EXPECT_EQ(gm_->getCurrency(), c.coins);
        EXPECT_TRUE(gm_->getGameDataBOOL("gamedata_dict_0"));
        EXPECT_TRUE(gm_->getGameDataBOOL("gamedata_lock_1"));
        EXPECT_EQ(gm_->getGameDataBOOL("gamedata_lock_anim_1"), c.nextAnim);
        bool boxShown = false;
        for (engine::Node* child : layer->popupLayer->getChildren()) {
            for (engine::Node* inner : child->getChildren()) {
                auto* label = dynamic_cast<engine::Label*>(inner);
                boxShown = boxShown || (label && label->getString() == c.box);
            }
        }
        EXPECT_TRUE(boxShown);
        // The shot counts went out before the record was cleared.
        bool shots = false;
        for (const auto& args : callsOf("LogFlurryEventParam")) shots = shots || args.at(0) == "SHOTS";
        EXPECT_TRUE(shots);
        EXPECT_EQ(layer->popupMenu->getChildren().size(), 3u);  // retry, home, next
        EXPECT_TRUE(layer->playHalted);
        TestJvm::reset();
    }
}

// The disk full when a match pays or rewards: nothing is paid, shown or counted that was not stored.
TEST_F(MatchFlow, PaymentsAndRewardsTheStoreCannotKeepAreNeitherMadeNorShown) {
    store_faults::install();
    engine::KeyValueStore::getInstance().close();  // reopened on the fault layer
    const int price = gm_->GET_COINS_FOR_SAVE_ME();
    gm_->setGameDataInt("CurrentCurrencyAmountV19", price);
    GameLayer* layer = playing();
    ASSERT_NE(layer, nullptr);
    loseWicket();
    ASSERT_TRUE(layer->saveMeOpen);
    store_faults::failWritesFrom(1);
    press(popupButton(-2));  // coins
    store_faults::failWrite(0);
    EXPECT_EQ(gm_->getCurrency(), price);
    EXPECT_TRUE(layer->saveMeOpen);
    EXPECT_EQ(layer->currentPopup, POPUP_OUT);

    // A challenge won: its reward and unlock keys are not kept, so the box shows 0 and the
    // achievement for a first win is not raised.
    gm_->gameMode = MODE_CHALLENGE;
    gm_->currentChallenge = 0;
    gm_->setGameDataInt("CurrentCurrencyAmountV19", 0);
    layer = playing();
    ASSERT_NE(layer, nullptr);
    TestJvm::reset();
    layer->innings.runs = 10;
    layer->innings.ballsFaced = 3;
    store_faults::failWritesFrom(1);
    stepFrames(4);
    store_faults::failWrite(0);
    ASSERT_EQ(layer->currentPopup, POPUP_CHALLENGE_WON);
    stepFrames(60);
    EXPECT_EQ(gm_->getCurrency(), 0);
    EXPECT_FALSE(gm_->getGameDataBOOL("gamedata_dict_0"));
    EXPECT_FALSE(gm_->getGameDataBOOL("gamedata_lock_1"));
    std::vector<std::string> boxes;
    for (engine::Node* child : layer->popupLayer->getChildren()) {
        for (engine::Node* inner : child->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(inner)) boxes.push_back(label->getString());
        }
    }
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), "0"), boxes.end());
    EXPECT_EQ(std::find(boxes.begin(), boxes.end(), "300"), boxes.end());
    EXPECT_TRUE(callsOf("incrementAchievement").empty());
}

TEST_F(MatchFlow, ChallengeLostShowsTheFailedScreenAndRetryPlaysAgain) {
    gm_->gameMode = MODE_CHALLENGE;
    gm_->currentChallenge = 12;
    GameLayer* layer = playing();
    ASSERT_NE(layer, nullptr);
    layer->innings.ballsFaced = 31;
    stepFrames(4);
    ASSERT_EQ(layer->currentPopup, POPUP_CHALLENGE_LOST);
    EXPECT_EQ(layer->popupMenu->getChildren().size(), 2u);  // retry, back
    EXPECT_EQ(gm_->getCurrency(), 0);
    press(popupButton(0));
    EXPECT_EQ(layer->currentPopup, POPUP_NONE);
    skipCountdown();
    EXPECT_FALSE(layer->playHalted);
    EXPECT_EQ(layer->ballLimit, 30);
}

TEST_F(MatchFlow, ExtraWicketContinuesTheInningsOnce) {
    gm_->setExtraWicketEnable(true);
    GameLayer* layer = playing();
    ASSERT_NE(layer, nullptr);
    layer->innings.runs = 30;
    loseWicket();
    EXPECT_EQ(layer->currentPopup, POPUP_OUT);
    EXPECT_TRUE(layer->extraLifeAnimating);
    EXPECT_FALSE(gm_->isExtraWicketEnabled());
    backKey();  // the animation is not cut short
    EXPECT_TRUE(layer->extraLifeAnimating);
    stepFrames(80);
    EXPECT_FALSE(layer->extraLifeAnimating);
    EXPECT_EQ(layer->currentPopup, POPUP_NONE);
    EXPECT_EQ(layer->innings.runs, 30);
    EXPECT_EQ(callsOf("showMyCustomDialogue").back(),
              std::vector<std::string>{"Hey! You have an extra chance!"});
    // The next wicket goes on to the save-me offer.
    stepFrames(5);
    loseWicket();
    EXPECT_TRUE(layer->saveMeOpen);
}

TEST_F(MatchFlow, ScoreDoublerDoublesTheSummaryScore) {
    gm_->setScoreMultEnable(true);
    gm_->bestScore = 0;
    GameLayer* layer = playing();
    ASSERT_NE(layer, nullptr);
    layer->innings.runs = 40;
    layer->innings.ballsFaced = 19;
    loseWicket();
    press(popupButton(-1));
    const int doubled = 2 * GameLayer::GetScore(40, 20);
    EXPECT_TRUE(hasText("Your Score : " + std::to_string(doubled)));
    EXPECT_EQ(gm_->bestScore, doubled);
    EXPECT_FALSE(gm_->isScoreMultEnabled());
    EXPECT_EQ(callsOf("submitScore").size(), 1u);
}

TEST_F(MatchFlow, SaveMePaidWithCoinsOrVideoPaysOneContinue) {
    gm_->setGameDataInt("CurrentCurrencyAmountV19", gm_->GET_COINS_FOR_SAVE_ME());
    GameLayer* layer = playing();
    ASSERT_NE(layer, nullptr);
    layer->innings.runs = 7;
    loseWicket();
    ASSERT_TRUE(layer->saveMeOpen);
    press(popupButton(-2));  // coins
    EXPECT_EQ(gm_->getCurrency(), 0);
    EXPECT_FALSE(layer->saveMeOpen);
    EXPECT_EQ(layer->currentPopup, POPUP_NONE);
    EXPECT_EQ(layer->innings.runs, 7);
    skipCountdown();
    // "SaveMeCount" 1: the next last wicket ends the innings at once.
    loseWicket();
    EXPECT_EQ(layer->currentPopup, POPUP_INNINGS_OVER);

    // A new innings and a video this time: two notifications pay one continue and no energy.
    press(popupButton(0));
    skipCountdown();
    loseWicket();
    ASSERT_TRUE(layer->saveMeOpen);
    const int energy = gm_->getEnergy();
    engine::NotificationCenter::getInstance().postNotification("onVideoPlayed");
    engine::NotificationCenter::getInstance().postNotification("onVideoPlayed");
    EXPECT_FALSE(layer->saveMeOpen);
    EXPECT_EQ(layer->currentPopup, POPUP_NONE);
    EXPECT_EQ(gm_->getEnergy(), energy);
    EXPECT_EQ(callsOf("unlockAchievement"), (std::vector<std::vector<std::string>>{{"CgkIb8LmQz2REAIQAw"}}));
}

TEST_F(MatchFlow, BoardPurchaseRefusedForCoinsOpensTheShopAndKeepsThePickup) {
    GameLayer* layer = showMatch();
    ASSERT_NE(layer, nullptr);
    gm_->setGameDataInt("CurrentCurrencyAmountV19", 199);
    layer->extraLifeClicked(nullptr);
    EXPECT_TRUE(layer->getShop().isOpen());
    EXPECT_FALSE(gm_->isExtraWicketEnabled());
    backKey();  // the shop first
    EXPECT_FALSE(layer->getShop().isOpen());
    EXPECT_TRUE(layer->powerUpsScreenOpen);

    // A flap-change pick-up in force stays when all fours is refused, and gives way once it is bought.
    layer->activePickup = layer->offeredPickup = 4;
    gm_->setGameDataInt("CurrentCurrencyAmountV19", 499);
    for (int i = 1; i <= 8; ++i) gm_->setGameDataBOOL(("gamedata_lock_" + std::to_string(i)).c_str(), true);
    layer->allFoursClicked(nullptr);
    EXPECT_EQ(layer->activePickup, 4);
    EXPECT_FALSE(gm_->isAllFoursEnabled());
    layer->shopBackClicked(nullptr);
    gm_->setGameDataInt("CurrentCurrencyAmountV19", 500);
    layer->allFoursClicked(nullptr);
    EXPECT_EQ(layer->activePickup, 0);
    EXPECT_EQ(layer->boughtPower, 2);
    EXPECT_EQ(gm_->getCurrency(), 0);
}

TEST_F(MatchFlow, BallTagsStayClearOfTheScoreDigitsPastTwoThousandDeliveries) {
    GameLayer* layer = playing();
    ASSERT_NE(layer, nullptr);
    layer->ballTagCounter = 2405;
    for (int i = 0; i < 12; ++i) {
        layer->throwBall();
        layer->updateScorePanel();
        ASSERT_NE(layer->currentBall, nullptr);
        ASSERT_NE(layer->currentBall->ballSprite->getParent(), nullptr) << "delivery " << 2405 + i;
        const int tag = layer->currentBall->ballSprite->getTag();
        EXPECT_GE(tag, GameLayer::BALL_TAG_BASE);
        EXPECT_LT(tag, GameLayer::BALL_TAG_BASE + GameLayer::BALL_TAG_SPAN);
    }
}

TEST_F(MatchFlow, CrossPromotionStandsInFrontOfTheSecondRetryAndClosingItRetries) {
    gm_->setGameDataInt("installed_day", 0);  // the days match
    GameLayer* layer = playing();
    ASSERT_NE(layer, nullptr);
    loseWicket();
    press(popupButton(-1));
    press(popupButton(0));  // the first retry of the scene: no banner
    EXPECT_EQ(layer->retryCount, 1);
    skipCountdown();
    loseWicket();
    press(popupButton(-1));
    const int energy = gm_->getEnergy();
    press(popupButton(0));
    ASSERT_NE(layer->getCrossPromo().getBanner(), nullptr);
    EXPECT_EQ(layer->retryCount, 1);
    EXPECT_EQ(layer->currentPopup, POPUP_INNINGS_OVER);
    backKey();  // closes the banner and carries the retry out
    EXPECT_EQ(layer->getCrossPromo().getBanner(), nullptr);
    EXPECT_EQ(layer->retryCount, 2);
    EXPECT_EQ(layer->currentPopup, POPUP_NONE);
    EXPECT_EQ(gm_->getEnergy(), energy - 10);
}

TEST_F(MatchFlow, FirstMatchShowsTheInGameHelpThenTheLevelInformation) {
    gm_->setGameDataBOOL("tutorial", false);
    GameLayer* layer = showMatch();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(gm_->getGameDataBOOL("tutorial"));
    EXPECT_EQ(layer->preInningsStep, 1);
    ASSERT_NE(layer->stageLayer->getChildByTag(GameLayer::INGAME_HELP_TAG), nullptr);
    stepFrames(600);  // 10 s: still the help
    EXPECT_EQ(layer->preInningsStep, 1);
    stepFrames(30);
    EXPECT_EQ(layer->preInningsStep, 2);
    EXPECT_EQ(layer->stageLayer->getChildByTag(GameLayer::INGAME_HELP_TAG), nullptr);
    EXPECT_NE(layer->stageLayer->getChildByTag(GameLayer::TAP_TO_CONTINUE_TAG), nullptr);

    // The back key during the help of a later first match leaves it.
    gm_->setGameDataBOOL("tutorial", false);
    showMatch();
    backKey();
    EXPECT_EQ(switches_, (std::vector<STATE_IDS>{STATE_MAIN_MENU}));
}

}  // namespace
