// What the match answers to a press and to the Java side: one click per button, the offer wall's tap
// logged as the other scenes log it, a late video still paid, no ad after a banner that took its place,
// one purchase event per power-up bought, and cross-promotion events naming the game on the banner.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/notification_center.h"
#include "overlays/cross_promo.h"
#include "rules_fixture.h"

namespace {

class MatchFeedback : public RulesFixture {
  protected:
    // Counts since the recording was last cleared, so a test clears it just before the press it
    // measures.
    std::size_t clicks() const {
        std::size_t n = 0;
        for (const std::string& file :
             engine::AudioEngine::getInstance().getRecordingBackend()->effectFiles())
            n += file.find("click.mp3") != std::string::npos;
        return n;
    }
    // The analytics triples logged so far under `event`.
    static std::vector<std::vector<std::string>> logged(const std::string& event) {
        // The result is grouped by method, not by time: matches from the first method come before
        // those from the second, whichever was called first.
        std::vector<std::vector<std::string>> out;
        for (const char* method : {"LogFlurryEventParam", "LogFlurryEventParamString"}) {
            for (const auto& args : callsOf(method)) {
                if (!args.empty() && args[0] == event) out.push_back(args);
            }
        }
        return out;
    }
    // A day on which every cross-promotion trigger may show its banner.
    void promotionDay() {
        gm_->setGameDataBOOL("enableCrossPromoGames", true);
        gm_->setGameDataBOOL("cp_enable_retry", true);
        // The banner is offered only while these two days are equal; 5 has no other meaning here.
        gm_->setGameDataInt("cross_promo_day", 5);
        gm_->setGameDataInt("installed_day", 5);
        gm_->cpClicked = false;
        // Index 0 is also the game the event test looks up with promotedGame(0), so the two must
        // change together.
        gm_->cpIndex = 0;
    }
};

TEST_F(MatchFeedback, ThePauseSettingsButtonClicksOnce) {
    GameLayer* layer = startMatch();
    ASSERT_NE(layer, nullptr);
    skipCountdown();
    layer->goPauseButton(nullptr);
    stepFrames(10);
    gm_->musicOn = true;
    // Drops the sounds played while pausing, so that only the settings press is counted.
    engine::AudioEngine::getInstance().getRecordingBackend()->clearCalls();
    layer->settingClick(nullptr);
    EXPECT_EQ(clicks(), 1u);
}

TEST_F(MatchFeedback, TheOfferWallTapIsLoggedInTheMatch) {
    gm_->setGameDataBOOL("isBee7SDKOn", true);
    ASSERT_NE(startMatch(), nullptr);
    // Clears what starting the match logged, since the check below compares the events logged
    // under this name exactly.
    TestJvm::reset();
    engine::NotificationCenter::getInstance().postNotification("bee7BubbleTouched");
    EXPECT_EQ(logged("IN GAME"), (std::vector<std::vector<std::string>>{{"IN GAME", "BTN_BEE7", "1"}}));
}

TEST_F(MatchFeedback, AVideoThatEndsWithNoOfferOpenStillPaysItsEnergy) {
    gm_->setGameDataInt("EnergyRefillOnVideo", 30);
    GameLayer* layer = startMatch();
    ASSERT_NE(layer, nullptr);
    skipCountdown();
    // Set once play has begun, so that nothing the start does to the energy enters the sum: 40 +
    // 30 = 70.
    gm_->setGameDataInt("GDS_TR_LIVES2V19", 40);
    // With the offer open a video pays for a continue and no energy, so this state decides which
    // reward is tested.
    ASSERT_FALSE(layer->saveMeOpen);
    engine::NotificationCenter::getInstance().postNotification("onVideoPlayed");
    EXPECT_EQ(gm_->getGameDataInt("GDS_TR_LIVES2V19"), 70);
}

TEST_F(MatchFeedback, ARetryOrHomeCarriedOutAfterItsBannerAsksForNoAd) {
    // Enough energy for the retry to go through; a retry without it opens the energy overlay
    // instead.
    gm_->setGameDataInt("GDS_TR_LIVES2V19", 100);
    // This setting is used as a divisor, and 1 leaves the same remainder for every retry count, so
    // the count set below does not shift the ad rhythm.
    gm_->setGameDataInt("AdsOnRetryCounter", 1);
    struct Case {
        int mode;
        bool home;
    };
    for (const Case& c : {Case{MODE_CHALLENGE, false}, Case{MODE_ENDLESS, false}, Case{MODE_ENDLESS, true}}) {
        SCOPED_TRACE(std::string(c.home ? "home" : "retry") + (c.mode == MODE_CHALLENGE ? " challenge" : ""));
        gm_->gameMode = c.mode;
        promotionDay();
        GameLayer* layer = startMatch();
        ASSERT_NE(layer, nullptr);
        skipCountdown();
        // The first retry of a free play scene brings no banner, so the scene is given two earlier
        // ones.
        layer->retryCount = 2;
        if (c.home) {
            layer->homeClicked(nullptr);
        } else {
            layer->replay(nullptr);
        }
        // Without an open banner, the unchanged ad count below would prove nothing about closing
        // it.
        ASSERT_TRUE(layer->overlays().isOpen(CrossPromo::NAME));
        // Read with the banner already up, so the comparison covers only the retry or home that
        // closing it carries out.
        const int before = layer->adRequests();
        ASSERT_TRUE(layer->onCPBackPressed());
        EXPECT_EQ(layer->adRequests(), before);
        leaveMatch();
    }
}

TEST_F(MatchFeedback, ASecondTapOfABoughtPowerUpLogsNoSecondPurchase) {
    // A balance large enough that a shortage of coins is not what keeps the second tap from being
    // logged.
    gm_->setGameDataInt("CurrentCurrencyAmountV19", 5000);
    GameLayer* layer = startMatch();
    ASSERT_NE(layer, nullptr);
    skipCountdown();
    layer->goPauseButton(nullptr);
    stepFrames(10);
    TestJvm::reset();
    layer->extraLifeClicked(nullptr);
    // No frame runs between the taps, so the second one meets the first purchase already made.
    layer->extraLifeClicked(nullptr);
    EXPECT_EQ(logged("POWERUP_PAUSE").size(), 1u);
}

TEST_F(MatchFeedback, CrossPromotionEventsNameTheGameOnTheBanner) {
    gm_->gameMode = MODE_CHALLENGE;
    promotionDay();
    GameLayer* layer = startMatch();
    ASSERT_NE(layer, nullptr);
    skipCountdown();
    // Taken before the banner opens, as the fixed name that both the visit and the close must
    // report.
    const std::string shown = GameManager::promotedGame(0).packageId;
    TestJvm::reset();
    layer->replay(nullptr);
    ASSERT_TRUE(layer->overlays().isOpen(CrossPromo::NAME));
    ASSERT_TRUE(layer->onCPBackPressed());
    std::vector<std::string> games;
    for (const auto& args : logged("Cross_Promotion")) {
        // Other events under the same heading carry different parameters, so only the triples that
        // name a game are kept.
        if (args.size() == 3 && args[1] == "cp_game_name") games.push_back(args[2]);
    }
    // Also keeps the loop below from passing on an empty list.
    ASSERT_GE(games.size(), 2u);  // the visit and the close
    for (const std::string& game : games) EXPECT_EQ(game, shown);
}

}  // namespace

namespace {

// Reads the boards through their physics bodies, so layer_ must be set by showing a match before
// boards() is called.
class RunBoardsAtRest : public RulesFixture {
  protected:
    // The four swinging boards' pictures.
    std::vector<engine::Node*> boards() const {
        std::vector<engine::Node*> out;
        for (const auto& [body, rest] : layer_->runBoardRests) {
            // The body's user data holds the picture's address as an integer, and the cast cannot
            // check its type. A body with zero there is skipped, so the tests check for four
            // pictures before looping over them.
            if (auto* node = reinterpret_cast<engine::Node*>(body->GetUserData().pointer))
                out.push_back(node);
        }
        return out;
    }
};

TEST_F(RunBoardsAtRest, BoardsHangAtTheRightEdgeBeforePlayAndStraightOnTheEndScreen) {
    gm_->gameMode = MODE_CHALLENGE;
    gm_->currentChallenge = 0;
    ASSERT_NE(showMatch(), nullptr);
    stepFrames(30);
    ASSERT_TRUE(layer_->preInningsPhase);
    ASSERT_EQ(boards().size(), 4u);
    for (engine::Node* board : boards()) {
        EXPECT_GT(board->getPositionX(), layer_->visibleSize.width / 2) << board->getName();
        EXPECT_GT(board->getPositionY(), 0.0f) << board->getName();
    }

    passInningsStart();
    skipCountdown();
    // The four board swings on its hinge when the innings is won.
    b2Body* four = layer_->runBoardRests.at(2).first;
    // Turns the board 1.3 radians, about 74 degrees, where it hangs, and the next line keeps it
    // spinning. Without this, a zero rotation at the end could simply mean that the board had
    // never moved.
    four->SetTransform(four->GetPosition(), 1.3f);
    four->SetAngularVelocity(4.0f);
    // Ten runs off four balls wins this challenge; the frames after it let the goal test see the
    // record and the end screen come up.
    layer_->innings.runs = 10;
    layer_->innings.ballsFaced = 4;
    stepFrames(90);
    ASSERT_EQ(layer_->currentPopup, POPUP_CHALLENGE_WON);
    for (engine::Node* board : boards()) EXPECT_FLOAT_EQ(board->getRotation(), 0.0f) << board->getName();
}

}  // namespace

namespace {

using MatchDrawing = RulesFixture;

TEST_F(MatchDrawing, TheTargetMarkerIsDrawnUnderTheBatsmansFeet) {
    GameLayer* layer = startMatch();
    ASSERT_NE(layer, nullptr);
    stepFrames(2);
    const std::vector<engine::Node*>& drawn = layer->stageLayer->getChildren();
    const auto at = [&](engine::Node* node) {
        // Gives the node's index among the children. A marker missing from the list gets the
        // list's size, which fails the comparison below.
        return std::find(drawn.begin(), drawn.end(), node) - drawn.begin();
    };
    // With equal z orders, the place in the list settles which is drawn first, and the one drawn
    // first lies underneath.
    ASSERT_EQ(layer->crossHairSprite->getLocalZOrder(), layer->batsmanSprite->getLocalZOrder());
    EXPECT_LT(at(layer->crossHairSprite), at(layer->batsmanSprite));
}

}  // namespace
