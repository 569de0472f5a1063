// The frame step: physics sub-steps, the struck ball's new flight, pictures kept on their bodies,
// and the per-frame game logic that hands each ball to the wicket and boundary tests.

#include <cmath>

#include "engine/label.h"
#include "engine/sprite.h"
#include "match/collision_filter.h"
#include "match/game_layer.h"
#include "match/match_rules.h"
#include "match/my_ball.h"
#include "overlays/settings_overlay.h"
#include "state/game_manager.h"

namespace {

constexpr float PTM = MatchRules::PTM_RATIO;
constexpr float DEGREES_PER_RADIAN = 57.29578f;
constexpr double PI = 3.14159265358979323846;
// A struck ball dribbling along the ground (below 81.25 px, slower than 60 px/s, past x = 200) would
// come to rest on the field and its delivery would never end: it is sent rolling on towards the run
// boards at 4.375 m/s (140 px/s).
constexpr float DRIBBLE_HEIGHT = 81.25f;        // pixels
constexpr float DRIBBLE_SPEED = 60.0f;          // pixels per second
constexpr float DRIBBLE_RESCUE_SPEED = 4.375f;  // metres per second, to the right

}  // namespace

void GameLayer::tick(float dt) {
    // The help pages' arrows follow the page shown, also while play is halted under the overlay.
    sharedOverlays_.tickHelpArrows();
    if (countdownRunning || preInningsPhase || playHalted) return;
    frameStepCount_ += 1;
    SetSpriteAsPerBodyPosition(dt);
    calculationsEveryFrame(dt);
}

void GameLayer::SetSpriteAsPerBodyPosition(float dt) {
    if (marqueeLabel && scoreBoardSprite) {
        const float w = std::max(marqueeLabel->getContentSize().width, 250.0f);
        const float boardX = scoreBoardSprite->getPositionX();
        if (marqueeLabel->getPositionX() < boardX - scoreBoardSprite->getContentSize().width - 2 * w) {
            marqueeLabel->setPosition(engine::Vec2(boardX, marqueeLabel->getPositionY()));
        }
    }

    if (physicsSubSteps > 3) physicsSubSteps -= 1;
    const float h = dt / static_cast<float>(physicsSubSteps);
    const size_t n = balls.size();
    for (int i = 0; i < physicsSubSteps; ++i) {
        world->Step(h, 8, 1);
        worldStepCount_ += 1;
        for (size_t k = 0; k < n && k < balls.size(); ++k) {
            MyBall* ball = balls[k];
            if (ball->ballState != BALL_STRUCK && ball->ballState != BALL_FINISHED)
                check_ball_bat_collision(ball);
        }
    }
    world->ClearForces();

    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        auto* node = reinterpret_cast<engine::Node*>(body->GetUserData().pointer);
        if (!node) continue;
        const b2Vec2 p = body->GetPosition();
        node->setPosition(engine::Vec2(p.x * PTM, p.y * PTM));
        node->setRotation(-body->GetAngle() * DEGREES_PER_RADIAN);
    }
}

void GameLayer::check_ball_bat_collision(MyBall* ball) {
    if (!ball->struckByBat || !ball->body) return;
    ballStruck = true;
    const float y = ball->body->GetPosition().y * PTM;
    const bool powerBat = activePickup == 3;
    const HitResult hit = MatchRules::hitFor(batFrame, loftShotPlaying, powerBat, y);
    ball->body->SetType(b2_kinematicBody);
    const double radians = static_cast<double>(hit.angle) * PI / 180.0;
    b2Vec2 velocity(static_cast<float>(hit.speed * std::cos(radians)),
                    static_cast<float>(hit.speed * std::sin(radians)));
    if (powerBat) velocity *= 6.0f;
    ball->body->SetLinearVelocity(velocity);
    GameManager::GetGM()->playSoundEffect("ztc_sfx_loft2.ogg");
    ball->ballState = BALL_STRUCK;
    ball->contactBatFrame = batFrame;
    lastShotDrive_ = !loftShotPlaying;
    lastShotPlayed_ = true;
}

void GameLayer::move_ball_shadow(MyBall* ball) {
    if (!ball->body || !ball->shadowSprite) return;
    const b2Vec2 p = ball->body->GetPosition();
    const float x = p.x * PTM;
    const float y = p.y * PTM;
    const float height = visibleSize.height;
    float opacity = height > 0.0f ? 255.0f * (height - y) / height : 0.0f;
    // Above the screen or below the ground the fade would leave the byte range.
    opacity = std::clamp(opacity, 0.0f, 255.0f);
    ball->shadowSprite->setOpacity(static_cast<uint8_t>(opacity));
    ball->shadowSprite->setPosition(engine::Vec2(x, 19));
}

void GameLayer::calculationsEveryFrame(float dt) {
    for (MyBall* ball : balls) {
        if (ball->body) move_ball_shadow(ball);
    }
    const size_t n = balls.size();
    if (GameManager::GetGM()->gameMode == MODE_CHALLENGE && runGoalTest()) return;
    if (currentPopup != POPUP_NONE) return;
    runDeliveryClock(dt);

    const float width = visibleSize.width;
    for (size_t k = 0; k < n && k < balls.size(); ++k) {
        MyBall* ball = balls[k];
        engine::Sprite* picture = ball->ballSprite;
        if (!picture) continue;
        const float x = picture->getPositionX();
        if (!picture->isVisible() && x < width - 40) picture->setVisible(true);
        if (picture->isVisible() && (x < 0 || x > width)) ball->ballState = BALL_FINISHED;
        if (!ball->maskWidened && x < width - 160 && ball->body) {
            b2Fixture* fixture = ball->body->GetFixtureList();
            b2Filter filter = fixture->GetFilterData();
            filter.categoryBits = collision::CATEGORY_BALL;
            filter.maskBits = collision::MASK_BALL_IN_PLAY;
            fixture->SetFilterData(filter);
            ball->maskWidened = true;
        }
        if (check_bowled_wicket(ball)) break;
        if (ball->struckByBat && ball->body) {
            const float y = ball->body->GetPosition().y * PTM;
            if (y < DRIBBLE_HEIGHT && x > 200 &&
                ball->body->GetLinearVelocity().Length() * PTM < DRIBBLE_SPEED) {
                ball->body->SetLinearVelocity(b2Vec2(DRIBBLE_RESCUE_SPEED, 0.0f));
            }
            if (activePickup != offeredPickup && pickupVisible && CheckBallColideWithPower(ball)) {
                HidePowerWithAnim();
                StartPowerEffectRandom();
            }
        }
        check_left_right_boundries(ball);
    }
    removeOtherBalls();
}
