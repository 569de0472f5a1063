// The match scene built for real on the headless engine: play start, popups, the score panel, the
// struck ball's flight, boundaries, wickets, celebrations and the teardown.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/sprite.h"
#include "match/match_rules.h"
#include "match/match_sprites.h"
#include "match/my_contact_listener.h"
#include "match/stage_tags.h"
#include "match_fixture.h"

namespace {

// The tests start a match through the fixture, write the layer's fields to reach a chosen state,
// advance the headless engine by whole frames and read back fields, physics bodies and tagged
// children. Tests of popups and goals first step past the countdown, while others clear its flags
// by hand. Ball tests bowl a chosen row, wait for the release and then move the body or mark it as
// struck, standing in for the contact with the bat. Positions are thought of in pixels and divided
// by this constant to give Box2D metres.
constexpr float PTM = 32.0f;

using MatchScene = MatchFixture;

// Counts direct children only. A lookup by tag stops at the first match, so counting is what
// exposes a node that was added twice.
int childrenTagged(engine::Node* parent, int tag) {
    int n = 0;
    for (engine::Node* child : parent->getChildren()) n += child->getTag() == tag ? 1 : 0;
    return n;
}

TEST_F(MatchScene, RepeatedStartsKeepOneFrameStepAndOneListener) {
    GameLayer* layer = startMatch();
    ASSERT_NE(layer, nullptr);
    // Resetting twice on top of the start would leave extra timers if a reset only added one; two
    // timers would give 60 steps below instead of 30.
    layer->doreset();
    layer->doreset();
    layer->resetCurrentInningsData();
    EXPECT_TRUE(layer->isScheduled("tick"));
    EXPECT_EQ(layer->world->GetContactManager().m_contactListener,
              static_cast<b2ContactListener*>(layer->contactListener.get()));

    // Both flags are cleared by hand so that the 60 counted frames do not depend on how far the
    // countdown has come.
    layer->countdownRunning = false;
    layer->playHalted = false;
    const long before = layer->frameStepCount();
    stepFrames(60);
    // 0.02 s at 60 frames a second: one step every second frame, and only one timer.
    EXPECT_EQ(layer->frameStepCount() - before, 30);
}

TEST_F(MatchScene, BoughtPowerAndTeardownClearTheFiveSwitches) {
    auto setAll = [this](bool on) {
        gm_->setExtraWicketEnable(on);
        gm_->setScoreMultEnable(on);
        gm_->setEasyBallsEnable(on);
        gm_->setAllFoursEnable(on);
        gm_->setAllSixesEnable(on);
    };
    auto anyOn = [this] {
        return gm_->isExtraWicketEnabled() || gm_->isScoreMultEnabled() || gm_->isEasyBallsEnabled() ||
               gm_->isAllFoursEnabled() || gm_->isAllSixesEnabled();
    };
    // The switches go on before the match starts, because the start is what turns them into the
    // layer's `boughtPower` and `easyBallsLeft`.
    setAll(true);
    GameLayer* layer = startMatch();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->boughtPower, 3);  // all sixes wins over all fours
    EXPECT_EQ(layer->easyBallsLeft, 7);

    // Leaving the screen.
    setAll(true);
    // The switches were raised again just before this, so the check below sees the work of leaving
    // and not of the start.
    leaveMatch();
    EXPECT_FALSE(anyOn());

    // Destroyed without ever being shown (its timers stopped first, as they hold it).
    setAll(true);
    GameLayer* unshown = GameLayer::create();
    ASSERT_NE(unshown, nullptr);
    unshown->retain();
    unshown->cleanup();
    // Raised once more after the cleanup, so only the layer's destruction is left to clear them.
    // The release below drops the test's own reference, and the factory's goes at the end of the
    // next frame.
    setAll(true);
    unshown->release();
    platform_->stepFrame();  // the factory's autorelease lets go at the end of the frame
    EXPECT_FALSE(anyOn());
}

TEST_F(MatchScene, FirstBallComesTwoSecondsAfterPlayStarts) {
    GameLayer* layer = startMatch();
    ASSERT_NE(layer, nullptr);
    int frames = 0;
    // The limit of 400 frames ends the loop if no ball ever comes; two seconds at 60 frames a
    // second should end it near 120.
    while (layer->innings.ballsFaced == 0 && frames < 400) {
        platform_->stepFrame();
        ++frames;
    }
    EXPECT_NEAR(frames, 120, 2);
    ASSERT_EQ(layer->balls.size(), 1u);
    MyBall* first = layer->balls.front();
    // A new delivery destroys the ball still in play.
    layer->throwBall();
    EXPECT_EQ(layer->innings.ballsFaced, 2);
    ASSERT_EQ(layer->balls.size(), 1u);
    EXPECT_NE(layer->balls.front(), first);
}

TEST_F(MatchScene, PopupFrameRefusals) {
    GameLayer* layer = startMatch();
    ASSERT_NE(layer, nullptr);
    // The countdown's "Ready" is up: a pause is refused, the out popup is not.
    ASSERT_NE(layer->stageLayer->getChildByTag(stage_tags::READY), nullptr);
    layer->showPopup(POPUP_PAUSE);
    EXPECT_EQ(layer->currentPopup, POPUP_NONE);
    layer->showPopup(POPUP_OUT);
    EXPECT_EQ(layer->currentPopup, POPUP_OUT);
    EXPECT_TRUE(layer->playHalted);
    layer->showPopup(POPUP_PAUSE);
    // A refused popup leaves the recorded one as it was: none after the first attempt, the out
    // popup here.
    EXPECT_EQ(layer->currentPopup, POPUP_OUT);

    // No frame step runs while the popup is up.
    const long before = layer->frameStepCount();
    // Thirty frames would bring 15 frame steps if play were running.
    stepFrames(30);
    EXPECT_EQ(layer->frameStepCount(), before);
}

TEST_F(MatchScene, CountdownRunsOnceAndEndsWithThePauseButton) {
    GameLayer* layer = startMatch();
    ASSERT_NE(layer, nullptr);
    // The start has already begun a countdown; this second call must not add another "Ready"
    // beside the first.
    layer->showReadyGo();
    EXPECT_EQ(childrenTagged(layer->stageLayer, stage_tags::READY), 1);
    EXPECT_TRUE(layer->countdownRunning);
    EXPECT_FALSE(layer->pauseButton->isVisible());
    stepFrames(95);  // past 1.5 s: the Go is up
    EXPECT_EQ(childrenTagged(layer->stageLayer, 2116), 1);
    // 95 and 60 frames make 155, about 2.6 seconds, by which time both pictures have gone and the
    // pause button is back.
    stepFrames(60);
    EXPECT_EQ(layer->stageLayer->getChildByTag(stage_tags::READY), nullptr);
    EXPECT_EQ(layer->stageLayer->getChildByTag(2116), nullptr);
    EXPECT_FALSE(layer->countdownRunning);
    EXPECT_FALSE(layer->playHalted);
    EXPECT_TRUE(layer->pauseButton->isVisible());
    EXPECT_TRUE(layer->pauseButton->isEnabled());
}

TEST_F(MatchScene, ScorePanelDigitsAndTags) {
    GameLayer* layer = startMatch();
    ASSERT_NE(layer, nullptr);
    layer->innings.runs = 1234;
    layer->innings.ballsFaced = 56;
    layer->innings.fours = 7;
    layer->innings.sixes = 89;
    layer->updateScorePanel();
    layer->updateScorePanel();  // the old digits go first
    struct Digits {
        int base;
        int count;
        float scale;
    };
    // Each number has its own base tag, and a digit's tag is the base plus its place counted from
    // the units. For 1234 the 4 is at 2400 and the 1 at 2403.
    for (const Digits& d :
         {Digits{2400, 4, 1.0f}, Digits{2410, 2, 1.0f}, Digits{2420, 1, 0.8f}, Digits{2430, 2, 0.8f}}) {
        // All four places are checked, including those the number does not fill: with 7 fours,
        // 2420 holds a digit and 2421 to 2423 must be empty.
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(d.base + i);
            EXPECT_EQ(childrenTagged(layer->stageLayer, d.base + i), i < d.count ? 1 : 0);
            if (i < d.count) {
                EXPECT_FLOAT_EQ(layer->stageLayer->getChildByTag(d.base + i)->getScale(), d.scale);
            }
        }
    }
    // Units sit right of thousands, all on the runs line.
    engine::Node* units = layer->stageLayer->getChildByTag(2400);
    engine::Node* thousands = layer->stageLayer->getChildByTag(2403);
    EXPECT_GT(units->getPositionX(), thousands->getPositionX());
    EXPECT_FLOAT_EQ(units->getPositionY(), std::trunc(layer->runsNumberPos.y));

    // Going from four digits to one shows that the places no longer used are emptied as well.
    layer->innings.runs = 5;
    layer->updateScorePanel();
    EXPECT_EQ(childrenTagged(layer->stageLayer, 2400), 1);
    EXPECT_EQ(layer->stageLayer->getChildByTag(2401), nullptr);
}

// Builds a fresh scene with one released ball of `row`; the ball is returned.
MyBall* releasedBall(MatchFixture& f, int row) {
    GameLayer* layer = f.startMatch();
    if (!layer) return nullptr;
    // The row is fixed before stepping, so the next release is the wanted delivery. A null result
    // means the match did not start or no release came, and callers must check for it before using
    // the ball.
    f.bowlNext(row);
    if (!f.stepUntilRelease()) return nullptr;
    return layer->currentBall;
}

TEST_F(MatchScene, StruckBallLeavesAtTheHitTableVelocity) {
    struct Flight {
        int batFrame;
        int activePickup;
        float speed;
        float angle;
    };
    for (const Flight& f : {Flight{6, 0, 70.0f, 1.4f}, Flight{3, 3, 540.0f, 27.0f}}) {
        MyBall* ball = releasedBall(*this, 0);
        ASSERT_NE(ball, nullptr);
        // `releasedBall` starts a new match for each case, so the layer has to be read again here;
        // a pointer from the previous case would be stale.
        GameLayer* layer = layer_;
        layer->activePickup = f.activePickup;
        layer->batFrame = f.batFrame;
        layer->loftShotPlaying = false;
        // At 100 px the ball is below the 187.5 px line above which an early drive sends it
        // backwards, so both cases fly forwards.
        ball->body->SetTransform(b2Vec2(300.0f / PTM, 100.0f / PTM), 0.0f);
        ball->struckByBat = true;
        layer->check_ball_bat_collision(ball);
        // Gravity and collisions do not change a kinematic body's velocity, so the speed set here
        // holds for the rest of the flight.
        EXPECT_EQ(ball->body->GetType(), b2_kinematicBody);
        EXPECT_EQ(ball->ballState, BALL_STRUCK);
        EXPECT_TRUE(layer->ballStruck);
        const b2Vec2 v = ball->body->GetLinearVelocity();
        EXPECT_NEAR(v.Length(), f.speed, f.speed * 1e-5);
        EXPECT_NEAR(std::atan2(v.y, v.x) * 180.0 / M_PI, f.angle, 1e-3);

        // Box2D caps a body's travel per step (2 m), which slows the power bat's ball in flight.
        if (f.activePickup == 3) continue;
        // The frame step never converts it again, whatever the bat does now.
        layer->batFrame = 12;
        platform_->stepFrame();
        platform_->stepFrame();
        // The body may be gone if the ball was finished during these frames; the launch velocity
        // then stands in, so that nothing reads a null body.
        const b2Vec2 after = ball->body ? ball->body->GetLinearVelocity() : v;
        EXPECT_FLOAT_EQ(after.x, v.x);
        EXPECT_FLOAT_EQ(after.y, v.y);
    }
}

TEST_F(MatchScene, BoundaryZonesAndColumnsInPlay) {
    struct Exit {
        float heightFraction;
        float offset;
        int activePickup;
        int boughtPower;
        int runs;
        int booked;  // runs added to the innings
    };
    // The zones are cut by height, and a ball exactly on a line belongs to the lower one: a
    // quarter of the height gives 1, half a pixel more gives 2. Pickup 4 turns the order round, so
    // 0.9 gives 1 and 0.1 gives 6, and it wins over bought power 2. Without it, powers 2 and 3
    // make every height here a four or a six. Pickup 2 books double, so a four adds 8.
    const Exit cases[] = {
        {0.25f, 0.0f, 0, 0, 1, 1}, {0.25f, 0.5f, 0, 0, 2, 2}, {0.75f, 0.0f, 0, 0, 4, 4},
        {0.75f, 0.5f, 0, 0, 6, 6}, {0.9f, 0.0f, 4, 0, 1, 1},  {0.1f, 0.0f, 4, 0, 6, 6},
        {0.6f, 0.0f, 4, 2, 2, 2},  {0.1f, 0.0f, 0, 2, 4, 4},  {0.1f, 0.0f, 0, 3, 6, 6},
        {0.6f, 0.0f, 2, 0, 4, 8},
    };
    for (const Exit& c : cases) {
        SCOPED_TRACE(testing::Message() << c.heightFraction << "+" << c.offset << " pickup " << c.activePickup
                                        << " power " << c.boughtPower);
        MyBall* ball = releasedBall(*this, 0);
        ASSERT_NE(ball, nullptr);
        GameLayer* layer = layer_;
        layer->activePickup = c.activePickup;
        layer->boughtPower = c.boughtPower;
        const float h = gm_->visibleSize.height;
        // Only a struck ball can score, so the flag is set before the ball is put 4 px beyond the
        // right edge.
        ball->struckByBat = true;
        ball->body->SetTransform(
            b2Vec2((layer->visibleSize.width + 4) / PTM, (c.heightFraction * h + c.offset) / PTM), 0.0f);
        const InningsData before = layer->innings;
        EXPECT_TRUE(layer->check_left_right_boundries(ball));
        EXPECT_EQ(ball->ballRuns, c.runs);
        EXPECT_EQ(layer->innings.runs - before.runs, c.booked);
        // The counters follow the runs of the ball and not the runs booked: a doubled four adds 8
        // to the score but counts as one four.
        EXPECT_EQ(layer->innings.fours - before.fours, c.runs == 4 ? 1 : 0);
        EXPECT_EQ(layer->innings.sixes - before.sixes, c.runs == 6 ? 1 : 0);
        EXPECT_EQ(ball->ballState, BALL_FINISHED);
    }
}

TEST_F(MatchScene, UnstruckBallNeverScores) {
    MyBall* ball = releasedBall(*this, 0);
    ASSERT_NE(ball, nullptr);
    ball->body->SetTransform(b2Vec2((layer_->visibleSize.width + 4) / PTM, 100.0f / PTM), 0.0f);
    // A false result means the boundary test left this ball alone, although it is past the same
    // edge that scores for a struck one.
    EXPECT_FALSE(layer_->check_left_right_boundries(ball));
    EXPECT_EQ(layer_->innings.runs, 0);
}

TEST_F(MatchScene, BallLeftAloneOnTheStumpsLineTakesTheWicket) {
    struct WicketCase {
        int mode;
        int challenge;
        int ballsBefore;
        POPUP_SCREEN_IDS popup;
    };
    const WicketCase cases[] = {
        {MODE_ENDLESS, 5, 0, POPUP_OUT},
        {MODE_CHALLENGE, 12, 29, POPUP_CHALLENGE_LOST},  // the 30th and last allowed ball
        {MODE_CHALLENGE, 12, 10, POPUP_OUT},
        {MODE_CHALLENGE, 10, 99, POPUP_OUT},  // "FACE 100 BALLS" never fails on its 100th ball
    };
    for (const WicketCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "challenge " << c.challenge << " balls " << c.ballsBefore);
        // Mode and challenge are set before the match starts, so that the new layer begins its
        // innings under them.
        gm_->gameMode = c.mode;
        gm_->currentChallenge = c.challenge;
        GameLayer* layer = startMatch();
        ASSERT_NE(layer, nullptr);
        // Past the countdown, which refuses every popup but the out popup; no ball meanwhile.
        layer->deliveryTimer = -100.0f;
        // 150 frames are 2.5 seconds, which leaves a delivery clock started at -100 far from its
        // next release.
        stepFrames(150);
        layer->innings.ballsFaced = c.ballsBefore;
        // The streak fields get values that are not zero, so that the zeros checked below prove
        // the wicket cleared them.
        layer->innings.sixStreak = 2;
        layer->innings.lastSixBall = c.ballsBefore;
        // Row 4 runs on the line of the stumps. The release counts as a ball, so 29 balls before
        // it make this the 30th.
        bowlNext(4);
        ASSERT_TRUE(stepUntilRelease());
        // Waits at most 240 frames, four seconds, and stops on the frame that books the wicket.
        for (int i = 0; i < 240 && layer->innings.wickets == 0; ++i) platform_->stepFrame();
        EXPECT_EQ(layer->innings.wickets, 1);
        EXPECT_EQ(layer->currentPopup, c.popup);
        EXPECT_TRUE(layer->playHalted);
        EXPECT_TRUE(layer->balls.empty());
        EXPECT_EQ(layer->innings.sixStreak, 0);
        EXPECT_EQ(layer->innings.lastSixBall, 0);
    }
}

TEST_F(MatchScene, BoundaryFlashesEndWithCrowdHiddenAndLightsOn) {
    GameLayer* layer = startMatch();
    ASSERT_NE(layer, nullptr);
    layer->showSixAnim();
    engine::Node* crowd = layer->stageLayer->getChildByTag(1110);
    ASSERT_NE(crowd, nullptr);
    EXPECT_NE(layer->stageLayer->getChildByTag(112), nullptr);
    int shows = 0;
    bool wasVisible = crowd->isVisible();
    for (int i = 0; i < 300; ++i) {
        platform_->stepFrame();
        // Counts only changes from hidden to shown, so a crowd that stays visible for several
        // frames is one flash.
        if (crowd->isVisible() && !wasVisible) ++shows;
        wasVisible = crowd->isVisible();
    }
    EXPECT_EQ(shows, 8);
    EXPECT_FALSE(crowd->isVisible());
    EXPECT_EQ(layer->crowdFlashesLeft, 0);
    EXPECT_EQ(layer->lightFlashesLeft, 0);
    EXPECT_EQ(layer->stageLayer->getChildByTag(112), nullptr);
    engine::Sprite* on = MatchSprites::make("light_on.png");
    engine::Node* lights = layer->stageLayer->getChildByTag(1111);
    ASSERT_NE(lights, nullptr);
    for (int tag = 2200; tag <= 2203; ++tag) {
        auto* light = dynamic_cast<engine::MenuItemSprite*>(lights->getChildByTag(tag));
        ASSERT_NE(light, nullptr);
        auto* picture = dynamic_cast<engine::Sprite*>(light->getNormalImage());
        ASSERT_NE(picture, nullptr);
        // Compares the frame objects themselves, which works because sprites of the same picture
        // share one frame.
        EXPECT_EQ(picture->getSpriteFrame(), on->getSpriteFrame()) << tag;
    }
}

TEST_F(MatchScene, HalfHeightTouchDrivesAndAShotCannotBeInterrupted) {
    GameLayer* layer = startMatch();
    ASSERT_NE(layer, nullptr);
    layer->countdownRunning = false;
    layer->playHalted = false;
    const float half = gm_->visibleSize.height / 2;
    // A touch at exactly half the height still drives; one pixel higher asks for the loft.
    platform_->tap(engine::Vec2(400, half));
    EXPECT_TRUE(layer->driveShotPlaying);
    EXPECT_FALSE(layer->loftShotPlaying);
    platform_->tap(engine::Vec2(400, half + 1));
    // The second tap falls inside the drive, so it must leave both the loft flag and the loft
    // count untouched.
    EXPECT_FALSE(layer->loftShotPlaying);
    EXPECT_EQ(layer->loftCount, 0);
    EXPECT_EQ(layer->driveCount, 1);
    // 50 frames are about 0.83 seconds, enough for the drive to finish and for the next tap to be
    // accepted.
    stepFrames(50);  // the drive ends at 0.69 s
    EXPECT_FALSE(layer->driveShotPlaying);
    EXPECT_EQ(layer->batBody->GetFixtureList(), nullptr);  // no bat until the idle cycle
    platform_->tap(engine::Vec2(400, half + 1));
    EXPECT_TRUE(layer->loftShotPlaying);
    EXPECT_EQ(layer->loftCount, 1);
}

}  // namespace

namespace {

// Counts every play of the file since the audio record was last cleared, so a test clears it first
// to leave out earlier sounds.
int effectCount(engine::HeadlessPlatform& platform, const std::string& file) {
    int n = 0;
    for (const std::string& played : platform.getAudio()->effectFiles()) n += played == file ? 1 : 0;
    return n;
}

TEST_F(MatchScene, TwoIdleCyclesEachThumpOnceThenTheReadyPose) {
    gm_->musicOn = true;
    GameLayer* layer = showMatch();
    ASSERT_NE(layer, nullptr);
    platform_->getAudio()->clearCalls();
    // The idle cycles start as the level information is tapped away.
    passInningsStart();
    stepFrames(210);
    EXPECT_EQ(effectCount(*platform_, "ztc_sfx_creasethump.ogg"), 2);
    EXPECT_TRUE(layer->idleCycleRepeated);
    EXPECT_FALSE(layer->isScheduled("tapTap"));
    // The resting bat keeps the last idle shape, as a ball-deflecting (tag 3) fixture.
    ASSERT_NE(layer->batBody->GetFixtureList(), nullptr);
    EXPECT_EQ(layer->batBody->GetFixtureList()->GetUserData().pointer, TAG_GROUND);
}

TEST_F(MatchScene, AStruckSwingAddsNoMoreShapesAndTheBigHeadFollows) {
    for (bool bigHead : {true, false}) {
        SCOPED_TRACE(bigHead);
        gm_->bigHeadOn = bigHead;
        GameLayer* layer = startMatch();
        ASSERT_NE(layer, nullptr);
        // A height of 100 px is in the lower half, so this tap starts a drive.
        platform_->tap(engine::Vec2(400, 100));
        stepFrames(4);
        ASSERT_TRUE(layer->driveShotPlaying);
        ASSERT_NE(layer->batBody->GetFixtureList(), nullptr);
        EXPECT_EQ(layer->batBody->GetFixtureList()->GetUserData().pointer, TAG_STRIKING_BAT);
        EXPECT_EQ(layer->bigHeadSprite->isVisible(), bigHead);
        char bigName[64];
        // At sub-step 0 the picture counter has already moved on to the next picture, so the one
        // on screen is one lower; at other sub-steps the counter names the picture shown.
        snprintf(bigName, sizeof bigName, "big_drive_%d.png",
                 layer->subStep == 0 ? layer->pictureFrame - 1 : layer->pictureFrame);
        // The big head's picture is checked in both passes, so it has to keep up with the swing
        // even while the sprite is hidden.
        EXPECT_EQ(layer->bigHeadSprite->getSpriteFrame(), MatchSprites::make(bigName)->getSpriteFrame());

        // Set by hand in the middle of the swing: from here the bat loses its shape, so it cannot
        // meet the ball again, while the drawn swing carries on.
        layer->ballStruck = true;
        const int picture = layer->pictureFrame;
        stepFrames(3);
        EXPECT_EQ(layer->batBody->GetFixtureList(), nullptr);
        EXPECT_GT(layer->pictureFrame, picture);  // the pictures go on
    }
}

TEST_F(MatchScene, NoDeliveryWhileAPopupIsRecorded) {
    GameLayer* layer = startMatch();
    ASSERT_NE(layer, nullptr);
    // Only the popup is recorded here; play is not halted. This separates the delivery clock's own
    // check from the halt that stops every frame step.
    layer->currentPopup = POPUP_PAUSE;
    layer->playHalted = false;
    layer->countdownRunning = false;
    layer->firstDeliveryPending = false;
    // Far past any delivery time, so the recorded popup is the only thing holding the ball back.
    // Once it is cleared, two frames give one step and the ball comes.
    layer->deliveryTimer = 100.0f;
    const long before = layer->frameStepCount();
    stepFrames(20);
    EXPECT_EQ(layer->frameStepCount() - before, 10);  // the physics steps on
    EXPECT_EQ(layer->innings.ballsFaced, 0);
    layer->currentPopup = POPUP_NONE;
    stepFrames(2);
    EXPECT_EQ(layer->innings.ballsFaced, 1);
}

TEST_F(MatchScene, SpeedBannersShowOncePerInnings) {
    GameLayer* layer = startMatch();
    ASSERT_NE(layer, nullptr);
    const int easyBalls = gm_->getDificultyX();
    const int mediumBalls = gm_->getDificultyY();
    ASSERT_GT(easyBalls, 0);
    layer->innings.ballsFaced = easyBalls;
    // This call does more than read a pace. On the ball count where the pace changes it puts up
    // the banner, sets the flag and answers 2 seconds; the next call finds the flag set and gives
    // the normal pace without a second banner.
    EXPECT_FLOAT_EQ(layer->getBallDeliveryTimeEL(), 2.0f);
    EXPECT_TRUE(layer->fasterShown);
    EXPECT_EQ(childrenTagged(layer->stageLayer, 2015), 1);
    EXPECT_FLOAT_EQ(layer->getBallDeliveryTimeEL(),
                    std::max(gm_->getDificultyTimeMedium(), gm_->getDificultyTimeHard()));
    EXPECT_EQ(childrenTagged(layer->stageLayer, 2015), 1);

    layer->innings.ballsFaced = easyBalls + mediumBalls;
    layer->deliveryTimer = 0.5f;
    EXPECT_FLOAT_EQ(layer->getBallDeliveryTimeEL(), 2.0f);
    EXPECT_TRUE(layer->hyperShown);
    // The clock was at 0.5 and is put back to -1, so the banner overrides whatever time had
    // already run.
    EXPECT_FLOAT_EQ(layer->deliveryTimer, -1.0f);  // the next ball a second later
    stepFrames(120);                               // both banners play out and go
    EXPECT_EQ(layer->stageLayer->getChildByTag(2015), nullptr);

    // The flags last for one innings; a reset clears them so that the next innings can show both
    // banners again.
    layer->resetCurrentInningsData();
    EXPECT_FALSE(layer->fasterShown);
    EXPECT_FALSE(layer->hyperShown);
}

}  // namespace

namespace {

TEST_F(MatchScene, BallsStruckBackwardsOverOrIntoTheStumps) {
    struct Back {
        float y;  // height when struck, px
        float x;  // where it is struck, px
        bool wicket;
    };
    // High above 187.5 px a drive in its first nine steps sends the ball back over the stumps and off
    // the left edge; a low one flown back into the stumps takes the wicket.
    for (const Back& c : {Back{200.0f, 300.0f, false}, Back{60.0f, 120.0f, true}}) {
        SCOPED_TRACE(c.y);
        MyBall* ball = releasedBall(*this, 0);
        ASSERT_NE(ball, nullptr);
        GameLayer* layer = layer_;
        bool finished = false;
        GameLayer::DeliveryRecord record;
        // The callback writes to locals of this loop pass by reference, so it is taken off the
        // layer at the end of the pass, before they go out of scope.
        layer->onDeliveryDone = [&](const GameLayer::DeliveryRecord& r) {
            finished = true;
            record = r;
        };
        ball->body->SetTransform(b2Vec2(c.x / PTM, c.y / PTM), 0.0f);
        ball->ballSprite->setVisible(true);
        ball->struckByBat = true;
        layer->batFrame = 3;
        layer->loftShotPlaying = false;
        layer->check_ball_bat_collision(ball);
        // A drive this low would send the ball forwards, so the velocity is replaced to fly it
        // back from 120 px into the stumps.
        if (c.wicket) ball->body->SetLinearVelocity(b2Vec2(-10.0f, 0.0f));
        EXPECT_LT(ball->body->GetLinearVelocity().x, 0.0f);
        for (int i = 0; i < 120 && !finished; ++i) platform_->stepFrame();
        EXPECT_TRUE(finished);
        EXPECT_EQ(record.wicket, c.wicket);
        EXPECT_EQ(record.runs, 0);
        EXPECT_EQ(layer->innings.wickets, c.wicket ? 1 : 0);
        EXPECT_TRUE(layer->balls.empty());
        layer->onDeliveryDone = nullptr;
    }
}

TEST_F(MatchScene, StadiumRebuildKeepsTheTopBar) {
    GameLayer* layer = startMatch();
    ASSERT_NE(layer, nullptr);
    engine::Menu* topMenu = layer->topMenu;
    const size_t sceneChildren = layer->getChildrenCount();
    layer->setCurrentStadiumBg();
    EXPECT_EQ(layer->topMenu, topMenu);
    EXPECT_EQ(layer->getChildrenCount(), sceneChildren);
    // The start built the stadium once and this call adds a second set on the stage without taking
    // the first away, so each of these tags is found twice. The layer's own child count does not
    // change.
    EXPECT_EQ(childrenTagged(layer->stageLayer, 1100), 2);
    EXPECT_EQ(childrenTagged(layer->stageLayer, 1110), 2);
    EXPECT_EQ(childrenTagged(layer->stageLayer, 1111), 2);
    EXPECT_EQ(topMenu->getChildByTag(3217), layer->coinsButton);
    EXPECT_NE(layer->coinsButton->getChildByTag(3216), nullptr);
}

}  // namespace

namespace {

TEST_F(MatchScene, WithoutThePaceSettingsTheInningsOpensAtEasePace) {
    // The stored settings are deleted before the match starts, so the values below are the
    // built-in ones: 4 seconds at first, then 3 seconds from the 12th ball.
    for (const char* key : {"BallsForEasyMode", "BallsForMediumMode", "TimeForEasyMode", "TimeForMediumMode",
                            "TimeForHardMode"}) {
        engine::KeyValueStore::getInstance().deleteValueForKey(key);
    }
    GameLayer* layer = startMatch();
    ASSERT_NE(layer, nullptr);
    EXPECT_FLOAT_EQ(layer->getBallDeliveryTimeEL(), 4.0f);
    EXPECT_FALSE(layer->hyperShown);
    layer->innings.ballsFaced = 12;
    EXPECT_FLOAT_EQ(layer->getBallDeliveryTimeEL(), 2.0f);  // the faster banner's frame
    EXPECT_TRUE(layer->fasterShown);
    EXPECT_FLOAT_EQ(layer->getBallDeliveryTimeEL(), 3.0f);
    EXPECT_FALSE(layer->hyperShown);
}

}  // namespace

namespace {

// The release push acts for the three sub-steps of one frame step: each of the longer deliveries
// then pitches on its marker.
TEST_F(MatchScene, DeliveriesPitchOnTheirMarkers) {
    for (int row = 0; row <= 3; ++row) {
        SCOPED_TRACE(row);
        MyBall* ball = releasedBall(*this, row);
        ASSERT_NE(ball, nullptr);
        float bounceX = -1.0f;
        float previousVy = 0.0f;
        for (int i = 0; i < 120 && ball->body && bounceX < 0; ++i) {
            platform_->stepFrame();
            // The ball can finish during the frame just stepped, which takes its body away, so the
            // body is checked again before it is read.
            if (!ball->body) break;
            const b2Vec2 v = ball->body->GetLinearVelocity();
            const b2Vec2 p = ball->body->GetPosition();
            // A bounce is a fall in one frame followed by a rise in the next. The 40 px limit
            // keeps out turns higher up, which are not the pitch.
            if (previousVy < 0 && v.y > 0 && p.y * PTM < 40.0f) bounceX = p.x * PTM;
            previousVy = v.y;
        }
        // The position is sampled once a frame, after the ball has already left the ground, so the
        // match with the marker is a loose one of 35 px.
        EXPECT_NEAR(bounceX, MatchRules::deliveryRow(row).markerX, 35.0f);
    }
}

}  // namespace

namespace {

TEST_F(MatchScene, ChallengeGoalTestInTheFrameStep) {
    struct GoalCase {
        int challenge;
        int runs;
        int balls;
        int fourStreak;
        POPUP_SCREEN_IDS popup;
        // True where the end screen has started a new innings record, so the balls faced read 0;
        // otherwise the count set by the case must still be there.
        bool freshInnings;
    };
    const GoalCase cases[] = {
        {0, 10, 3, 0, POPUP_CHALLENGE_WON, true},    // "SCORE 10 RUNS"; the success screen clears it
        {12, 0, 31, 0, POPUP_CHALLENGE_LOST, true},  // 50 in 30 balls, ball 31 without them
        {9, 12, 5, 3, POPUP_CHALLENGE_WON, true},    // three consecutive fours
        {12, 10, 5, 0, POPUP_NONE, false},           // still on course
    };
    gm_->gameMode = MODE_CHALLENGE;
    for (const GoalCase& c : cases) {
        SCOPED_TRACE(c.challenge);
        gm_->currentChallenge = c.challenge;
        GameLayer* layer = startMatch();
        ASSERT_NE(layer, nullptr);
        layer->deliveryTimer = -100.0f;
        stepFrames(150);  // past the countdown, which would refuse the popups
        layer->innings.runs = c.runs;
        layer->innings.ballsFaced = c.balls;
        layer->innings.fourStreak = c.fourStreak;
        // Two frames bring one frame step, and the goal test in that step sees the numbers just
        // written.
        stepFrames(2);
        EXPECT_EQ(layer->currentPopup, c.popup);
        EXPECT_EQ(layer->innings.ballsFaced, c.freshInnings ? 0 : c.balls);
        // A fresh record waits under the end screen: play stays halted until the player leaves it.
        const long steps = layer->frameStepCount();
        stepFrames(60);
        EXPECT_EQ(layer->playHalted, c.popup != POPUP_NONE);
        if (c.popup != POPUP_NONE) {
            EXPECT_EQ(layer->frameStepCount(), steps);
        }
    }
}

TEST_F(MatchScene, KickStartNeedsTheSixOffTheFirstBall) {
    // The case that must not earn the achievement runs first, so a status earned by a six off the
    // first ball cannot carry over into it.
    for (int ballsBefore : {1, 0}) {
        SCOPED_TRACE(ballsBefore);
        GameLayer* layer = startMatch();
        ASSERT_NE(layer, nullptr);
        layer->innings.ballsFaced = ballsBefore;
        bowlNext(0);
        ASSERT_TRUE(stepUntilRelease());
        MyBall* ball = layer->currentBall;
        ball->struckByBat = true;
        // 600 px lies in the top zone, which is worth six. The sixes count is asserted before the
        // achievement, so a wrong zone shows up as its own failure.
        ball->body->SetTransform(b2Vec2((layer->visibleSize.width + 4) / PTM, 600.0f / PTM), 0.0f);
        ASSERT_TRUE(layer->check_left_right_boundries(ball));
        ASSERT_EQ(layer->innings.sixes, 1);
        EXPECT_EQ(gm_->GetAchiementStatus(ACH_KICK_START.statusIndex), ballsBefore == 0);
    }
}

}  // namespace

namespace {

// Releases the next ball at once, as the delivery clock does when it runs out.
void deliverNow(GameLayer* layer) {
    // A pending first delivery is due at 2 seconds. With the clock already at 2 the ball is
    // released by a call that adds no time, and no frame has to run.
    layer->firstDeliveryPending = true;
    layer->deliveryTimer = 2.0f;
    layer->runDeliveryClock(0.0f);
}

engine::SpriteFrame* boardFrame(GameLayer* layer, const std::string& name) {
    // The boards are found through the physics world, whose body user data is read as a sprite
    // pointer. Bodies without any are skipped, and null comes back when no body has the name.
    for (b2Body* body = layer->world->GetBodyList(); body; body = body->GetNext()) {
        auto* node = reinterpret_cast<engine::Sprite*>(body->GetUserData().pointer);
        if (node && node->getName() == name) return node->getSpriteFrame();
    }
    return nullptr;
}

TEST_F(MatchScene, BoughtAllFoursCoversSixDeliveriesOnTheBoards) {
    gm_->setAllFoursEnable(true);
    GameLayer* layer = startMatch();
    ASSERT_NE(layer, nullptr);
    engine::SpriteFrame* four = MatchSprites::make("4right_2.png")->getSpriteFrame();
    for (const char* board : {"1R", "2R", "4R", "6R"}) EXPECT_EQ(boardFrame(layer, board), four) << board;
    EXPECT_TRUE(layer->powerUpIntroPending);

    std::vector<std::string> counts;
    // The count shown is the deliveries still covered, including the current one: 6 on the first
    // and 1 on the sixth. The seventh finds the power used up, so no label is left and the dash
    // stays.
    for (int ball = 1; ball <= 7; ++ball) {
        deliverNow(layer);
        engine::Node* hud = layer->getChildByTag(1450);
        ASSERT_NE(hud, nullptr);
        std::string shown = "-";
        for (engine::Node* icon : hud->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(icon->getChildByTag(100)))
                shown = label->getString();
        }
        counts.push_back(shown);
    }
    EXPECT_EQ(counts, (std::vector<std::string>{"6", "5", "4", "3", "2", "1", "-"}));
    EXPECT_EQ(layer->boughtPower, 0);
    EXPECT_FALSE(gm_->isAllFoursEnabled());
    // When the power ends each board goes back to its own picture, and the first and last board
    // stand for the four.
    EXPECT_EQ(boardFrame(layer, "1R"), MatchSprites::make("1right_2.png")->getSpriteFrame());
    EXPECT_EQ(boardFrame(layer, "6R"), MatchSprites::make("6right_2.png")->getSpriteFrame());
}

TEST_F(MatchScene, NoWicketPickupHidesTheStumpsForSevenDeliveries) {
    GameLayer* layer = startMatch();
    ASSERT_NE(layer, nullptr);
    layer->offeredPickup = 1;
    // Starts the pickup on offer directly, without a ball having to reach it.
    layer->StartPowerEffectRandom();
    EXPECT_EQ(layer->activePickup, 1);
    EXPECT_FALSE(layer->stumpsSprite->isVisible());
    // A ball on the stumps line goes through.
    bowlNext(4);
    ASSERT_TRUE(stepUntilRelease());
    for (int i = 0; i < 200; ++i) platform_->stepFrame();
    EXPECT_EQ(layer->innings.wickets, 0);
    EXPECT_EQ(layer->currentPopup, POPUP_NONE);
    // That delivery was the first counted; six more bring the stumps back.
    for (int ball = 0; ball < 5; ++ball) deliverNow(layer);
    EXPECT_FALSE(layer->stumpsSprite->isVisible());
    deliverNow(layer);
    EXPECT_TRUE(layer->stumpsSprite->isVisible());
    EXPECT_EQ(layer->activePickup, 0);
}

TEST_F(MatchScene, PickupsAreOfferedInFreePlayOnlyAfterTheFourthBall) {
    for (int mode : {MODE_ENDLESS, MODE_CHALLENGE}) {
        SCOPED_TRACE(mode);
        gm_->gameMode = mode;
        GameLayer* layer = startMatch();
        ASSERT_NE(layer, nullptr);
        int firstOffer = 0;
        // Offers depend on chance, so up to 40 deliveries are tried and the loop stops at the
        // first offer. In a challenge all 40 must pass without one.
        for (int ball = 1; ball <= 40 && firstOffer == 0; ++ball) {
            deliverNow(layer);
            if (layer->offeredPickup != 0) firstOffer = ball;
        }
        if (mode == MODE_CHALLENGE) {
            EXPECT_EQ(firstOffer, 0);
        } else {
            // Also fails when no offer came at all, since the variable then still holds 0; the
            // earliest ball accepted is the fifth.
            EXPECT_GT(firstOffer, 4);
        }
    }
}

}  // namespace
