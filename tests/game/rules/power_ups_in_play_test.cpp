// Power-ups in a real match: bought all fours and all sixes over their six deliveries, field pick-ups
// offered, collected through a struck ball, applied to its runs and expired, the HUD's counts and the
// bought power-up's introduction after the countdown.

#include <gtest/gtest.h>

#include "engine/sprite_frame_cache.h"
#include "match/power_up_rules.h"
#include "rules_fixture.h"

namespace {

using PowerUpsInPlay = RulesFixture;

TEST_F(PowerUpsInPlay, BoughtAllFoursCoversSixDeliveriesWithTheHudCountingDown) {
    struct Bought {
        bool fours;
        bool sixes;
        int hudTag;
        const char* boards;
    };
    const Bought cases[] = {
        {true, false, 4, "1R=4right 2R=4right 4R=4right 6R=4right"},
        {false, true, 5, "1R=6right 2R=6right 4R=6right 6R=6right"},
        {true, true, 5, "1R=6right 2R=6right 4R=6right 6R=6right"},  // sixes win, on every board
    };
    for (const Bought& b : cases) {
        SCOPED_TRACE(testing::Message() << "fours " << b.fours << " sixes " << b.sixes);
        leaveMatch();
        gm_->setAllFoursEnable(b.fours);
        gm_->setAllSixesEnable(b.sixes);
        GameLayer* layer = startMatch();
        ASSERT_NE(layer, nullptr);
        EXPECT_TRUE(layer->boughtPowerActive);
        EXPECT_EQ(layer->boughtPowerApplied, b.sixes ? 3 : 2);
        EXPECT_EQ(boardPictures(), b.boards);
        EXPECT_EQ(hudCount(b.hudTag), -1);  // 7 to come: not shown yet
        for (int delivery = 1; delivery <= 6; ++delivery) {
            MyBall* ball = release(delivery % 3);
            ASSERT_NE(ball, nullptr);
            EXPECT_EQ(hudCount(b.hudTag), 7 - delivery) << "delivery " << delivery;
            EXPECT_EQ(layer->stageLayer->getChildByTag(GameLayer::PICKUP_TAG), nullptr);
            EXPECT_FALSE(layer->pickupVisible);
            if (delivery == 6) {
                // The last covered ball, struck out along the ground, scores the bought value.
                strikeFrom(ball, engine::Vec2(layer->visibleSize.width - 10, 40));
                for (int i = 0; i < 10 && layer->innings.runs == 0; ++i) platform_->stepFrame();
                EXPECT_EQ(layer->innings.runs, b.sixes ? 6 : 4);
            }
        }
        ASSERT_NE(release(0), nullptr);  // the seventh ends it
        EXPECT_EQ(layer->boughtPower, 0);
        EXPECT_FALSE(layer->boughtPowerActive);
        EXPECT_FALSE(gm_->isAllFoursEnabled());
        EXPECT_FALSE(gm_->isAllSixesEnabled());
        EXPECT_EQ(hudCount(b.hudTag), -1);
        EXPECT_EQ(boardPictures(), "1R=1right 2R=2right 4R=4right 6R=6right");
    }
}

TEST_F(PowerUpsInPlay, PickupsAreOfferedOnlyInFreePlayWithoutBoughtFoursOrSixes) {
    struct Case {
        int mode;
        bool allSixes;
        int deliveries;
        bool offered;
    };
    const Case cases[] = {
        {MODE_ENDLESS, false, 24, true},
        {MODE_CHALLENGE, false, 40, false},
        {MODE_ENDLESS, true, 7, false},  // all sixes covers six deliveries and ends with the seventh
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " all sixes " << c.allSixes);
        leaveMatch();
        gm_->gameMode = c.mode;
        gm_->currentChallenge = 16;  // "MAKE 150 RUNS": the goal test stays quiet
        gm_->setAllSixesEnable(c.allSixes);
        GameLayer* layer = startMatch();
        ASSERT_NE(layer, nullptr);
        bool everOffered = false;
        for (int delivery = 1; delivery <= c.deliveries; ++delivery) {
            ASSERT_NE(release(0), nullptr);
            if (delivery <= 3) {
                EXPECT_EQ(layer->offeredPickup, 0) << "delivery " << delivery;
            }
            everOffered = everOffered || layer->offeredPickup != 0;
        }
        EXPECT_EQ(everOffered, c.offered);
    }
}

TEST_F(PowerUpsInPlay, AnUncollectedPickupVanishesAfterThreeDeliveries) {
    GameLayer* layer = startMatch();
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(release(0), nullptr);
    ASSERT_TRUE(offerPickup(3));
    engine::Node* pickup = layer->stageLayer->getChildByTag(GameLayer::PICKUP_TAG);
    ASSERT_NE(pickup, nullptr);
    EXPECT_FLOAT_EQ(pickup->getScale(), 0.0f);
    stepFrames(15);
    EXPECT_FLOAT_EQ(pickup->getScale(), 1.0f);  // grown in 0.2 s
    ASSERT_NE(release(0), nullptr);
    ASSERT_NE(release(0), nullptr);
    EXPECT_TRUE(layer->pickupVisible);
    ASSERT_NE(release(0), nullptr);
    EXPECT_FALSE(layer->pickupVisible);
    EXPECT_EQ(layer->activePickup, 0);
    // Nothing of it is left on the field (a new offer may have come with the same release).
    if (layer->offeredPickup == 0 || layer->offeredPickup == 5) {
        EXPECT_EQ(layer->stageLayer->getChildByTag(GameLayer::PICKUP_TAG), nullptr);
    }
}

TEST_F(PowerUpsInPlay, ACollectedPickupChangesTheRunsOfTheBallThatCollectedIt) {
    // The pick-up sits at (W - 250, H - 286), in the four-run zone; a ball struck through it flies out
    // flat at that height.
    struct Case {
        int code;  // 0: no pick-up on the ball's path
        int ballRuns;
        int booked;
    };
    for (const Case& c : {Case{0, 4, 4}, Case{2, 4, 8}, Case{4, 2, 2}}) {
        SCOPED_TRACE(c.code);
        GameLayer* layer = startMatch();
        ASSERT_NE(layer, nullptr);
        TestJvm::reset();
        MyBall* ball = release(0);
        ASSERT_NE(ball, nullptr);
        const engine::Vec2 spot(gm_->visibleSize.width - 250, gm_->visibleSize.height - 286);
        if (c.code != 0) {
            ASSERT_TRUE(offerPickup(c.code));
            layer->stageLayer->getChildByTag(GameLayer::PICKUP_TAG)->setPosition(spot);
        }
        strikeFrom(ball, spot);
        for (int i = 0; i < 30 && layer->innings.runs == 0; ++i) platform_->stepFrame();
        EXPECT_EQ(layer->activePickup, c.code);
        EXPECT_EQ(layer->innings.runs, c.booked);
        EXPECT_EQ(layer->innings.fours + layer->innings.twos, 1);
        if (c.code == 4) {
            EXPECT_EQ(boardPictures(), "1R=6right 2R=4right 4R=2right 6R=1right");
        }
        const auto events = callsOf("LogFlurryEventParam");
        int powerUpEvents = 0;
        for (const auto& args : events) powerUpEvents += args.at(0) == "POWERUP_RAND" ? 1 : 0;
        EXPECT_EQ(powerUpEvents, c.code == 0 ? 0 : 1);
        if (c.code == 0) continue;
        EXPECT_FALSE(layer->pickupVisible);

        // A second struck ball through the vanishing picture does not collect it again.
        MyBall* second = release(0);
        ASSERT_NE(second, nullptr);
        ASSERT_NE(layer->stageLayer->getChildByTag(GameLayer::PICKUP_TAG), nullptr);  // still vanishing
        strikeFrom(second, spot);
        stepFrames(4);
        int again = 0;
        for (const auto& args : callsOf("LogFlurryEventParam")) again += args.at(0) == "POWERUP_RAND" ? 1 : 0;
        EXPECT_EQ(again, 1);
        stepFrames(40);
        EXPECT_EQ(layer->stageLayer->getChildByTag(GameLayer::PICKUP_TAG), nullptr);  // vanished
    }
}

TEST_F(PowerUpsInPlay, NoWicketPickupHoldsTheStumpsOffUntilTheSeventhDelivery) {
    GameLayer* layer = startMatch();
    ASSERT_NE(layer, nullptr);
    MyBall* ball = release(0);
    ASSERT_NE(ball, nullptr);
    ASSERT_TRUE(offerPickup(1));
    const engine::Vec2 spot = layer->stageLayer->getChildByTag(GameLayer::PICKUP_TAG)->getPosition();
    strikeFrom(ball, spot);
    stepFrames(2);
    ASSERT_EQ(layer->activePickup, 1);
    EXPECT_FALSE(layer->stumpsSprite->isVisible());
    EXPECT_EQ(hudCount(GameLayer::PICKUP_HUD_ICON_TAG), -1);  // 7: not shown yet

    for (int delivery = 1; delivery <= 6; ++delivery) {
        SCOPED_TRACE(delivery);
        // Left alone, a ball at the batsman's feet would take the wicket.
        ASSERT_NE(release(4), nullptr);
        EXPECT_EQ(hudCount(GameLayer::PICKUP_HUD_ICON_TAG), 7 - delivery);
        stepFrames(120);
        EXPECT_EQ(layer->innings.wickets, 0);
        EXPECT_EQ(layer->currentPopup, POPUP_NONE);
        EXPECT_FALSE(layer->stumpsSprite->isVisible());
    }
    ASSERT_NE(release(4), nullptr);
    EXPECT_TRUE(layer->stumpsSprite->isVisible());
    EXPECT_EQ(layer->activePickup, 0);
    EXPECT_EQ(hudCount(GameLayer::PICKUP_HUD_ICON_TAG), -1);
    for (int i = 0; i < 120 && layer->innings.wickets == 0; ++i) platform_->stepFrame();
    EXPECT_EQ(layer->innings.wickets, 1);
}

TEST_F(PowerUpsInPlay, TheQuietDrawKeepsOffersAwayForSevenDeliveries) {
    GameLayer* layer = startMatch();
    ASSERT_NE(layer, nullptr);
    for (int i = 0; i < 4; ++i) ASSERT_NE(release(0), nullptr);
    ASSERT_TRUE(offerPickup(PowerUpRules::PICKUP_NONE));
    EXPECT_EQ(layer->stageLayer->getChildByTag(GameLayer::PICKUP_TAG), nullptr);
    EXPECT_EQ(layer->activePickup, PowerUpRules::PICKUP_NONE);
    for (int delivery = 1; delivery <= 6; ++delivery) {
        ASSERT_NE(release(0), nullptr);
        EXPECT_EQ(layer->offeredPickup, PowerUpRules::PICKUP_NONE) << delivery;
        EXPECT_EQ(hudCount(GameLayer::PICKUP_HUD_ICON_TAG), -1);
    }
    ASSERT_NE(release(0), nullptr);
    EXPECT_EQ(layer->activePickup, 0);
    EXPECT_EQ(layer->offeredPickup, 0);  // the seventh ends the spell; an offer can come with the eighth
}

TEST_F(PowerUpsInPlay, ASingleBoughtPowerUpIsIntroducedAfterTheCountdown) {
    struct Case {
        bool easy, fours, sixes;
        bool introduced;
    };
    for (const Case& c : {Case{true, false, false, true}, Case{false, false, true, true},
                          Case{true, true, false, false}, Case{false, false, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.easy << c.fours << c.sixes);
        leaveMatch();
        gm_->setEasyBallsEnable(c.easy);
        gm_->setAllFoursEnable(c.fours);
        gm_->setAllSixesEnable(c.sixes);
        GameLayer* layer = startMatch();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->powerUpIntroPending, c.introduced);
        layer->deliveryTimer = -100.0f;
        bool seen = false;
        for (int i = 0; i < 160; ++i) {
            platform_->stepFrame();
            seen = seen || layer->stageLayer->getChildByName("powerUpIntro") != nullptr;
        }
        EXPECT_EQ(seen, c.introduced);
        EXPECT_FALSE(layer->powerUpIntroPending);
        stepFrames(80);  // twelve frames of 0.1 s
        EXPECT_EQ(layer->stageLayer->getChildByName("powerUpIntro"), nullptr);
        EXPECT_FALSE(layer->countdownRunning);
    }
}

TEST_F(PowerUpsInPlay, EasyBallsCountDownOnTheHud) {
    gm_->setEasyBallsEnable(true);
    gm_->setExtraWicketEnable(true);
    GameLayer* layer = startMatch();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(hudCount(1), 0);   // the extra wicket carries no count
    EXPECT_EQ(hudCount(3), -1);  // 7 easy balls to come
    for (int delivery = 1; delivery <= 7; ++delivery) {
        ASSERT_NE(release(0), nullptr);
        EXPECT_EQ(hudCount(3), delivery < 7 ? 7 - delivery : -1) << delivery;
    }
    EXPECT_FALSE(gm_->isEasyBallsEnabled());
    EXPECT_EQ(hudCount(1), 0);
}

TEST_F(PowerUpsInPlay, AMatchThatReplacesAnotherKeepsItsBoughtPowerUps) {
    ASSERT_NE(startMatch(), nullptr);  // a first match with nothing bought
    gm_->setEasyBallsEnable(true);
    gm_->setExtraWicketEnable(true);
    // Straight to a second match: the first one leaves after the second has read the switches.
    GameLayer* layer = startMatch();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(gm_->isEasyBallsEnabled());
    EXPECT_TRUE(gm_->isExtraWicketEnabled());
    ASSERT_NE(release(0), nullptr);
    EXPECT_EQ(hudCount(1), 0);
    EXPECT_EQ(hudCount(3), 6);
    leaveMatch();  // the match that read them clears them as it leaves
    EXPECT_FALSE(gm_->isEasyBallsEnabled());
    EXPECT_FALSE(gm_->isExtraWicketEnabled());
}

TEST_F(PowerUpsInPlay, TheExtraWicketsEndTellsThePlayerAndPlayGoesOn) {
    GameLayer* layer = startMatch();
    ASSERT_NE(layer, nullptr);
    skipCountdown();
    layer->innings.runs = 37;
    layer->innings.ballsFaced = 12;
    layer->showPopup(POPUP_OUT);
    layer->extraLifeAnimating = true;
    TestJvm::reset();
    layer->PowerUpExtraLifeUsed();
    bool told = false;
    for (const RecordedJavaCall& call : TestJvm::calls()) {
        told = told || (call.args.size() == 1 && call.args[0] == "Hey! You have an extra chance!");
    }
    EXPECT_TRUE(told);
    EXPECT_EQ(layer->currentPopup, POPUP_NONE);
    EXPECT_FALSE(layer->playHalted);
    EXPECT_FALSE(layer->extraLifeAnimating);
    EXPECT_EQ(layer->innings.runs, 37);
    EXPECT_EQ(layer->innings.ballsFaced, 12);
    EXPECT_TRUE(layer->firstDeliveryPending);
}

}  // namespace
