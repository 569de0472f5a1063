// Bowling: the delivery clock, building and releasing a ball along one of the eight rows, the target
// marker, and the list of balls in the world.

#include <algorithm>

#include "engine/sprite.h"
#include "engine/store.h"
#include "match/collision_filter.h"
#include "match/game_layer.h"
#include "match/match_rules.h"
#include "match/match_sprites.h"
#include "match/my_ball.h"
#include "state/game_manager.h"

namespace {

constexpr int DEFAULT_EASY_BALLS = 12;
constexpr int DEFAULT_MEDIUM_BALLS = 18;

}  // namespace

void GameLayer::throwBall() {
    MyBall* ball = MyBall::create();
    // This reference belongs to the balls list once the ball is released. removeAllBalls and
    // removeOtherBalls give it back after destroying the ball.
    ball->retain();
    createBall(ball);
    pendingBall = ball;
    releaseBallforDelivery();
}

void GameLayer::createBall(MyBall* ball) {
    GameManager* gm = GameManager::GetGM();
    ball->shadowSprite = MatchSprites::make("ball_shadow.png");
    stageLayer->addChild(ball->shadowSprite, 20);

    ball->ballSprite = MatchSprites::make("ball_white.png");
    ball->ballSprite->setScaleX(0.9f);
    ball->ballSprite->setUserData(ball);
    ball->ballSprite->setVisible(false);
    // The ball waits unseen at the right edge. calculationsEveryFrame shows it once it is more
    // than 40 px inside the screen.
    ball->ballSprite->setPosition(engine::Vec2(gm->visibleSize.width, 300));
    // Tags run from BALL_TAG_BASE to BALL_TAG_BASE + BALL_TAG_SPAN - 1 and then start over, so
    // they stay inside their range however long the match lasts.
    ball->ballSprite->setTag(BALL_TAG_BASE + ballTagCounter % BALL_TAG_SPAN);
    ballTagCounter = (ballTagCounter + 1) % BALL_TAG_SPAN;
    stageLayer->addChild(ball->ballSprite, 20);

    // Must come before the body is defined, since it fills in startPosition. It also sets the
    // force used at release.
    setBallDeliveryData(ball);

    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.bullet = true;
    def.position = ball->startPosition;
    def.userData.pointer = reinterpret_cast<uintptr_t>(ball->ballSprite);
    // A disabled body takes no part in the simulation, so the ball hangs at its start until
    // releaseBallforDelivery enables it.
    def.enabled = false;
    ball->body = world->CreateBody(&def);

    b2CircleShape circle;
    circle.m_radius = ball->ballSprite->getContentSize().width / 2.0f / MatchRules::PTM_RATIO;
    if (circle.m_radius <= 0.0f) circle.m_radius = 9.5f / MatchRules::PTM_RATIO;  // missing picture
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = 0.1f;
    fixture.friction = 0.8f;
    fixture.restitution = gm->getNewRandomNumber(5) == 0 ? 0.7f : 0.5f;
    fixture.filter.categoryBits = collision::CATEGORY_BALL;
    // The narrower part of the flight ends when the ball is more than 160 px inside the screen;
    // calculationsEveryFrame then swaps in MASK_BALL_IN_PLAY.
    fixture.filter.maskBits = collision::MASK_BALL_RELEASED;
    // The fixture points to the MyBall but the body points to its sprite. Code that reads user
    // data must cast according to which of the two it came from.
    fixture.userData.pointer = reinterpret_cast<uintptr_t>(ball);
    ball->body->CreateFixture(&fixture);
}

void GameLayer::setBallDeliveryData(MyBall* ball) {
    GameManager* gm = GameManager::GetGM();
    crossHairSprite->setVisible(true);
    int row = forcedDeliveryRow_;
    // A forced row wins when it is in range; any other value, such as a negative one, leaves the
    // choice to the rules.
    if (row < 0 || row >= MatchRules::DELIVERY_ROWS) {
        row = MatchRules::chooseDeliveryRow(gm->currentChallenge, gm->isEasyBallsEnabled(),
                                            [gm](int n) { return gm->getNewRandomNumber(n); });
    }
    const DeliveryRow& delivery = MatchRules::deliveryRow(row);
    ball->deliveryRow = row;
    crossHairSprite->setPosition(engine::Vec2(delivery.markerX, delivery.markerY));
    scheduleOnce([this](float dt) { hideIndicator(dt); }, "hideIndicator", delivery.markerHideDelay);
    ball->startPosition.Set(gm->visibleSize.width / MatchRules::PTM_RATIO,
                            delivery.releaseHeight / MatchRules::PTM_RATIO);
    MatchRules::releaseForce(delivery, ball->releaseForce.x, ball->releaseForce.y);
}

void GameLayer::releaseBallforDelivery() {
    MyBall* ball = pendingBall;
    if (!ball) return;
    ball->body->SetEnabled(true);
    ball->body->ApplyForceToCenter(ball->releaseForce, true);
    // Set before the old balls go, because destroyBall clears currentBall only when it is the ball
    // being destroyed. The new ball joins the list after the clearing, or it would be destroyed
    // with the others.
    currentBall = ball;
    removeAllBalls();
    balls.push_back(ball);
    pendingBall = nullptr;
    lastShotPlayed_ = false;
    // Counted after removeAllBalls, so an old ball still waiting to be reported is reported under
    // the old count.
    innings.ballsFaced += 1;
    // The old digits are taken off first, or the new number would be drawn over them. The inner
    // loop is there because several nodes may share a tag.
    for (int tag = 2410; tag <= 2413; ++tag) {
        while (stageLayer->getChildByTag(tag)) stageLayer->removeChildByTag(tag);
    }
    GameManager::GetGM()->drawBigNumbersAt(stageLayer, ballsNumberPos, innings.ballsFaced, 2410, 2, 1.0f);
}

void GameLayer::hideIndicator(float) {
    crossHairSprite->setVisible(false);
    crossHairSprite->setPosition(engine::Vec2(GameManager::GetGM()->visibleSize.width, 30));
}

void GameLayer::destroyBall(MyBall* ball) {
    if (!ball) return;
    // Reported first, while the ball still has its sprites and body.
    if (!ball->reported) reportDelivery(ball, false);
    if (ball->shadowSprite) {
        ball->shadowSprite->removeFromParentAndCleanup(true);
        ball->shadowSprite = nullptr;
    }
    if (ball->body) {
        // The picture is reached through the body's user data, so it has to be removed before the
        // body is destroyed. Box2D forbids DestroyBody during a world step, so this must not be
        // called from a contact callback.
        auto* picture = reinterpret_cast<engine::Node*>(ball->body->GetUserData().pointer);
        if (picture) picture->removeFromParentAndCleanup(true);
        ball->ballSprite = nullptr;
        world->DestroyBody(ball->body);
        ball->body = nullptr;
    }
    if (currentBall == ball) currentBall = nullptr;
}

void GameLayer::removeAllBalls() {
    // Destroying a ball can report it to a listener; work on a detached list.
    std::vector<MyBall*> old;
    old.swap(balls);
    for (MyBall* ball : old) {
        destroyBall(ball);
        ball->release();
    }
}

void GameLayer::removeOtherBalls() {
    std::vector<MyBall*> keep;
    std::vector<MyBall*> finished;
    for (MyBall* ball : balls) (ball->ballState == BALL_FINISHED ? finished : keep).push_back(ball);
    // The list is already reduced to the live balls when the finished ones are destroyed and
    // reported. The frame step calls this after its loop over the balls.
    balls.swap(keep);
    for (MyBall* ball : finished) {
        destroyBall(ball);
        ball->release();
    }
}

void GameLayer::refreshDeliverySettings() {
    GameManager* gm = GameManager::GetGM();
    // Without the remote configuration (no Java side) the band sizes would be 0 and every innings
    // would open at hyper speed; absent counts take the configuration's usual 12 and 18 balls.
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    // The test is for the key and not for its value, so a stored 0 is used as it is.
    deliverySettings_.easyBalls = store.hasKey("BallsForEasyMode") ? gm->getDificultyX() : DEFAULT_EASY_BALLS;
    deliverySettings_.mediumBalls =
        store.hasKey("BallsForMediumMode") ? gm->getDificultyY() : DEFAULT_MEDIUM_BALLS;
    deliverySettings_.easyTime = gm->getDificultyTimeEasy();
    deliverySettings_.mediumTime = gm->getDificultyTimeMedium();
    deliverySettings_.hardTime = gm->getDificultyTimeHard();
}

float GameLayer::getBallDeliveryTimeCH() {
    return MatchRules::deliveryIntervalChallenge(deliverySettings_.mediumTime, deliverySettings_.hardTime);
}

float GameLayer::getBallDeliveryTimeEL() {
    const DeliverySettings& d = deliverySettings_;
    const DeliveryInterval interval = MatchRules::deliveryIntervalEndless(
        innings.ballsFaced, d.easyBalls, d.mediumBalls, d.easyTime, d.mediumTime, d.hardTime);
    // Asking for the interval also starts the announcement of a new speed band. Until the band's
    // flag is set, the answer is a fixed 2 seconds.
    if (interval.band == 1 && !fasterShown) {
        showHeigherAnim();
        return 2.0f;
    }
    if (interval.band == 2 && !hyperShown) {
        // With the timer at -1 no ball can be due in this frame, and the next one comes a second
        // later than the interval alone would give.
        deliveryTimer = -1.0f;
        showHyperAnim();
        return 2.0f;
    }
    return interval.seconds;
}

void GameLayer::runDeliveryClock(float dt) {
    GameManager* gm = GameManager::GetGM();
    deliveryTimer += dt;
    // The first ball of an innings waits a fixed 2 seconds, whatever the mode.
    float interval = 2.0f;
    if (!firstDeliveryPending) {
        interval = gm->gameMode == MODE_CHALLENGE ? getBallDeliveryTimeCH() : getBallDeliveryTimeEL();
    }
    if (deliveryTimer < interval) return;
    firstDeliveryPending = false;
    throwBall();
    // Read again after each ball, so changed settings take effect from the next gap.
    refreshDeliverySettings();
    countPowerUpsAtDelivery();
    deliveryTimer = 0.0f;
    if (gm->isEasyBallsEnabled()) {
        // Counted after the throw, so the last easy ball is still chosen as one: with 1 left, the
        // ball is thrown, the count falls to 0 and the mode is switched off.
        easyBallsLeft -= 1;
        updateHUDPowerUp();
        if (easyBallsLeft < 1) {
            gm->setEasyBallsEnable(false);
            updateHUDPowerUp();
        }
    }
}
