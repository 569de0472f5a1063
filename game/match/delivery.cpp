/*
 * Decides when the next ball comes, builds and launches it, and clears away the old ones.
 * runDeliveryClock adds up frame time and calls throwBall once the interval has passed; the
 * interval depends on the game mode, the balls faced and the settings reloaded at each throw. The
 * list in GameLayer holds one reference per ball, given up after destroyBall. Bodies are created
 * and destroyed here, which Box2D forbids during a world step, so these calls must not come from a
 * contact callback.
 */
#include "match/delivery.h"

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

void Delivery::throwBall() {
    MyBall* ball = MyBall::create();
    // This is the reference the match's ball list owns; removeAllBalls or removeOtherBalls
    // releases it.
    ball->retain();
    createBall(ball);
    match_.pendingBall = ball;
    releaseBallforDelivery();
}

void Delivery::createBall(MyBall* ball) {
    GameManager* gm = GameManager::GetGM();
    ball->shadowSprite = MatchSprites::make("ball_shadow.png");
    match_.stageLayer->addChild(ball->shadowSprite, 20);

    ball->ballSprite = MatchSprites::make("ball_white.png");
    ball->ballSprite->setScaleX(0.9f);
    ball->ballSprite->setUserData(ball);
    ball->ballSprite->setVisible(false);
    ball->ballSprite->setPosition(engine::Vec2(gm->visibleSize.width, 300));
    // The counter wraps at BALL_TAG_SPAN, so ball tags stay within a fixed range and are used
    // again.
    ball->ballSprite->setTag(GameLayer::BALL_TAG_BASE + match_.ballTagCounter % GameLayer::BALL_TAG_SPAN);
    match_.ballTagCounter = (match_.ballTagCounter + 1) % GameLayer::BALL_TAG_SPAN;
    match_.stageLayer->addChild(ball->ballSprite, 20);

    // Has to come before the body is defined, since it fills the startPosition read below.
    setBallDeliveryData(ball);

    b2BodyDef def;
    def.type = b2_dynamicBody;
    // A bullet gets continuous collision against moving bodies too, so a fast ball does not pass
    // through them between steps.
    def.bullet = true;
    def.position = ball->startPosition;
    def.userData.pointer = reinterpret_cast<uintptr_t>(ball->ballSprite);
    // The body takes no part in the simulation until releaseBallforDelivery enables it.
    def.enabled = false;
    ball->body = match_.world->CreateBody(&def);

    b2CircleShape circle;
    circle.m_radius = ball->ballSprite->getContentSize().width / 2.0f / MatchRules::PTM_RATIO;
    if (circle.m_radius <= 0.0f) circle.m_radius = 9.5f / MatchRules::PTM_RATIO;  // missing picture
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = 0.1f;
    fixture.friction = 0.8f;
    // A draw of 0 makes a livelier ball. Box2D by default uses the higher restitution of the two
    // fixtures, so 0.7 also holds against the bat's 0.5.
    fixture.restitution = gm->getNewRandomNumber(5) == 0 ? 0.7f : 0.5f;
    fixture.filter.categoryBits = collision::CATEGORY_BALL;
    fixture.filter.maskBits = collision::MASK_BALL_RELEASED;
    // The fixture carries the MyBall while the body carries the sprite; code that reads user data
    // must cast to the matching type.
    fixture.userData.pointer = reinterpret_cast<uintptr_t>(ball);
    ball->body->CreateFixture(&fixture);
}

void Delivery::setBallDeliveryData(MyBall* ball) {
    GameManager* gm = GameManager::GetGM();
    match_.crossHairSprite->setVisible(true);
    // A forced row within range wins; any other value leaves the choice to the rules, which take
    // the challenge and the easy-balls power-up into account.
    int row = match_.forcedDeliveryRow_;
    if (row < 0 || row >= MatchRules::DELIVERY_ROWS) {
        row = MatchRules::chooseDeliveryRow(gm->currentChallenge, gm->isEasyBallsEnabled(),
                                            [gm](int n) { return gm->getNewRandomNumber(n); });
    }
    const DeliveryRow& delivery = MatchRules::deliveryRow(row);
    ball->deliveryRow = row;
    match_.crossHairSprite->setPosition(engine::Vec2(delivery.markerX, delivery.markerY));
    match_.scheduleOnce([this](float dt) { hideIndicator(dt); }, "hideIndicator", delivery.markerHideDelay);
    ball->startPosition.Set(gm->visibleSize.width / MatchRules::PTM_RATIO,
                            delivery.releaseHeight / MatchRules::PTM_RATIO);
    MatchRules::releaseForce(delivery, ball->releaseForce.x, ball->releaseForce.y);
}

void Delivery::releaseBallforDelivery() {
    MyBall* ball = match_.pendingBall;
    if (!ball) return;
    ball->body->SetEnabled(true);
    // By default Box2D clears forces after each step, so this is a single push over one step and
    // the ball's speed depends on the step length.
    ball->body->ApplyForceToCenter(ball->releaseForce, true);
    // currentBall moves to the new ball first, so destroying the old one does not reset it. The
    // list must be emptied before push_back, or the new ball would be destroyed with the others.
    match_.currentBall = ball;
    removeAllBalls();
    match_.balls.push_back(ball);
    match_.pendingBall = nullptr;
    match_.lastShotPlayed_ = false;
    match_.innings.ballsFaced += 1;
    // Removes the old ball count before the new one is drawn. Several children may share a tag, so
    // each tag is removed until none is left.
    for (int tag = 2410; tag <= 2413; ++tag) {
        while (match_.stageLayer->getChildByTag(tag)) match_.stageLayer->removeChildByTag(tag);
    }
    GameManager::GetGM()->drawBigNumbersAt(match_.stageLayer, match_.ballsNumberPos,
                                           match_.innings.ballsFaced, 2410, 2, 1.0f);
}

void Delivery::hideIndicator(float) {
    match_.crossHairSprite->setVisible(false);
    match_.crossHairSprite->setPosition(engine::Vec2(GameManager::GetGM()->visibleSize.width, 30));
}

void Delivery::destroyBall(MyBall* ball) {
    if (!ball) return;
    // An unreported ball is reported before anything is taken apart, while its sprites and body
    // still exist.
    if (!ball->reported) match_.runs_.reportDelivery(ball, false);
    if (ball->shadowSprite) {
        ball->shadowSprite->removeFromParentAndCleanup(true);
        ball->shadowSprite = nullptr;
    }
    if (ball->body) {
        // The sprite is reached through the body's user data, so this must happen before
        // DestroyBody. Cleared pointers make a second call harmless to sprites and body; releasing
        // the ball is left to the caller.
        auto* picture = reinterpret_cast<engine::Node*>(ball->body->GetUserData().pointer);
        if (picture) picture->removeFromParentAndCleanup(true);
        ball->ballSprite = nullptr;
        match_.world->DestroyBody(ball->body);
        ball->body = nullptr;
    }
    if (match_.currentBall == ball) match_.currentBall = nullptr;
}

void Delivery::removeAllBalls() {
    // Destroying a ball can report it to a listener; work on a detached list.
    std::vector<MyBall*> old;
    old.swap(match_.balls);
    for (MyBall* ball : old) {
        destroyBall(ball);
        ball->release();
    }
}

// Removes just the balls in state BALL_FINISHED. The list is already down to the remaining balls
// when the finished ones are destroyed, so a report sent from destroyBall does not meet them
// there.
void Delivery::removeOtherBalls() {
    std::vector<MyBall*> keep;
    std::vector<MyBall*> finished;
    for (MyBall* ball : match_.balls) (ball->ballState == BALL_FINISHED ? finished : keep).push_back(ball);
    match_.balls.swap(keep);
    for (MyBall* ball : finished) {
        destroyBall(ball);
        ball->release();
    }
}

void Delivery::refreshDeliverySettings() {
    GameManager* gm = GameManager::GetGM();
    // Without the remote configuration (no Java side) the band sizes would be 0 and every innings
    // would open at hyper speed; absent counts take the configuration's usual 12 and 18 balls.
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    deliverySettings_.easyBalls = store.hasKey("BallsForEasyMode") ? gm->getDificultyX() : DEFAULT_EASY_BALLS;
    deliverySettings_.mediumBalls =
        store.hasKey("BallsForMediumMode") ? gm->getDificultyY() : DEFAULT_MEDIUM_BALLS;
    deliverySettings_.easyTime = gm->getDificultyTimeEasy();
    deliverySettings_.mediumTime = gm->getDificultyTimeMedium();
    deliverySettings_.hardTime = gm->getDificultyTimeHard();
}

float Delivery::getBallDeliveryTimeCH() {
    return MatchRules::deliveryIntervalChallenge(deliverySettings_.mediumTime, deliverySettings_.hardTime);
}

float Delivery::getBallDeliveryTimeEL() {
    const DeliverySettings& d = deliverySettings_;
    const DeliveryInterval interval = MatchRules::deliveryIntervalEndless(
        match_.innings.ballsFaced, d.easyBalls, d.mediumBalls, d.easyTime, d.mediumTime, d.hardTime);
    // While the announcement of a new speed band is still due, it is started and 2 s is returned
    // in place of the band's own interval.
    if (interval.band == 1 && !match_.fasterShown) {
        match_.showHeigherAnim();
        return 2.0f;
    }
    if (interval.band == 2 && !match_.hyperShown) {
        // Starting from -1 adds one second to the wait: an interval of 2 s takes 3 s to reach.
        match_.deliveryTimer = -1.0f;
        match_.showHyperAnim();
        return 2.0f;
    }
    return interval.seconds;
}

void Delivery::runDeliveryClock(float dt) {
    GameManager* gm = GameManager::GetGM();
    match_.deliveryTimer += dt;
    // The first delivery waits a fixed 2 s in both modes. The settings are loaded at that throw,
    // in time for the intervals that follow.
    float interval = 2.0f;
    if (!match_.firstDeliveryPending) {
        interval = gm->gameMode == MODE_CHALLENGE ? getBallDeliveryTimeCH() : getBallDeliveryTimeEL();
    }
    if (match_.deliveryTimer < interval) return;
    match_.firstDeliveryPending = false;
    throwBall();
    refreshDeliverySettings();
    match_.countPowerUpsAtDelivery();
    // Restarts from zero, so time beyond the interval is dropped and not credited to the next
    // ball.
    match_.deliveryTimer = 0.0f;
    if (gm->isEasyBallsEnabled()) {
        // The ball just thrown has already chosen its row with the power-up on, so it counts as
        // one of the easy balls. With 1 left, this ball is still easy, the count drops to 0 and
        // the next ball is normal.
        match_.easyBallsLeft -= 1;
        match_.updateHUDPowerUp();
        if (match_.easyBallsLeft < 1) {
            gm->setEasyBallsEnable(false);
            // The display is refreshed again because the power-up was switched off after the first
            // update.
            match_.updateHUDPowerUp();
        }
    }
}
