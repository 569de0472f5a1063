// Runs, boundaries and wickets: the stumps test, the exit zones at the right edge, the innings record
// and the score board digits.

#include "engine/actions.h"
#include "engine/animation.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "match/game_layer.h"
#include "match/match_rules.h"
#include "match/match_sprites.h"
#include "match/my_ball.h"
#include "match/power_up_rules.h"
#include "state/game_manager.h"

namespace {

// Box2D keeps body positions in metres; multiplying by PTM gives the pixels that zones and the
// screen edge are measured in.
constexpr float PTM = MatchRules::PTM_RATIO;

}  // namespace

// Tests for overlap between the bounding boxes of the ball's picture and the stumps, not for a
// physics contact. A hit books the wicket, picks the popup, reports the delivery and removes the
// balls, so after a true result the caller should not go on using this ball. While pick-up 1 is
// active, or the stumps are missing or hidden, nobody can be bowled.
bool GameLayer::check_bowled_wicket(MyBall* ball) {
    if (activePickup == 1 || !stumpsSprite || !stumpsSprite->isVisible()) return false;
    if (!ball || !ball->body) return false;
    // The body's user data holds the pointer to the node that draws it, and a body without a
    // picture is passed over.
    auto* picture = reinterpret_cast<engine::Node*>(ball->body->GetUserData().pointer);
    if (!picture || !picture->getBoundingBox().intersectsRect(stumpsSprite->getBoundingBox())) return false;

    GameManager* gm = GameManager::GetGM();
    innings.wickets += 1;
    ball->ballRuns = 0;
    gm->playSoundEffect("ztc_sfx_stumps.ogg");
    if (engine::Animation* fall = MatchSprites::frameAnimation("stumps_%d.png", 1, 4, 0.05f)) {
        stumpsSprite->runAction(engine::Animate::create(fall));
    }
    const int c = gm->currentChallenge;
    // With a limit of 30, a wicket on ball 30 loses the challenge at once, while one on ball 29
    // only shows the out popup. Challenges 10, 20 and 21 get the out popup even on that last ball.
    const bool lastBallOfChallenge = innings.ballsFaced == ballLimit && c != 10 && c != 20 && c != 21;
    showPopup(lastBallOfChallenge ? POPUP_CHALLENGE_LOST : POPUP_OUT);
    // The report reads the ball's fields, so it has to come before removeAllBalls.
    reportDelivery(ball, true);
    removeAllBalls();
    gm->playSoundEffect("ztc_sfx_crowdoh.ogg");
    innings.clearStreaks();
    return true;
}

// Only the right edge is tested, and only for a ball the bat has struck. Returns true when the
// ball was worth runs and has been booked. Nothing here looks at ballState, so a booked ball must
// not be passed in again.
bool GameLayer::check_left_right_boundries(MyBall* ball) {
    if (!ball || !ball->body || !ball->struckByBat) return false;
    const b2Vec2 p = ball->body->GetPosition();
    const float x = p.x * PTM;
    const float y = p.y * PTM;
    if (x > visibleSize.width) {
        const int zone = MatchRules::runZone(y, GameManager::GetGM()->visibleSize.height);
        const std::string boardName = MatchRules::runBoardName(zone);
        for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
            // The board that was hit turns grey, holds and returns to white, 1.3 seconds in all.
            auto* node = reinterpret_cast<engine::Node*>(body->GetUserData().pointer);
            if (!node || node->getName() != boardName) continue;
            node->runAction(engine::Sequence::create({engine::TintTo::create(0.4f, 166, 166, 166),
                                                      engine::DelayTime::create(0.4f),
                                                      engine::TintTo::create(0.5f, 255, 255, 255)}));
        }
        ball->ballRuns = MatchRules::runsForZone(zone, activePickup, boughtPower);
        // A negative exitHeight means not yet recorded, so the height of the first crossing is
        // kept.
        if (ball->exitHeight < 0.0f) ball->exitHeight = y;
    }
    if (ball->ballRuns <= 0) return false;

    // The per-value counts must be updated before calculate_run, which draws the fours and sixes
    // and checks the achievements from them.
    innings.countScoringBall(ball->ballRuns, GameManager::GetGM()->currentChallenge == 9);
    calculate_run(ball);
    return true;
}

// Adds the ball's runs to the innings, then redraws the panel, checks achievements and reports the
// delivery. Without a current ball that has a body, nothing is booked.
void GameLayer::calculate_run(MyBall* ball) {
    if (!currentBall || !currentBall->body) return;
    innings.runs += ball->ballRuns;
    // Under the double-runs pick-up a four adds 8 to the innings, but ballRuns stays 4, so the
    // four animation still plays.
    if (activePickup == PowerUpRules::PICKUP_DOUBLE_RUNS) innings.runs += ball->ballRuns;
    if (ball->ballRuns > 0) ball->ballState = BALL_FINISHED;
    updateScorePanel();
    CheckAchievements();
    if (ball->ballRuns == 4 || ball->ballRuns == 6) {
        GameManager::GetGM()->playSoundEffect("ztc_sfx_crowdcheerloud.ogg");
        if (ball->ballRuns == 4) {
            showFourAnim();
        } else {
            showSixAnim();
        }
    }
    if (ball->ballRuns > 0) {
        updateScorePanel();
        reportDelivery(ball, false);
    }
}

// Old digits are removed by tag before new ones are drawn. Each number owns four tags from its
// base, 2400 to 2403 for the runs, so other children of stageLayer must stay out of these ranges.
// The removal repeats per tag because several children can share one.
void GameLayer::updateScorePanel() {
    if (!stageLayer) return;
    for (int base : {2400, 2410, 2420, 2430}) {
        for (int tag = base; tag < base + 4; ++tag) {
            while (stageLayer->getChildByTag(tag)) stageLayer->removeChildByTag(tag);
        }
    }
    GameManager* gm = GameManager::GetGM();
    gm->drawBigNumbersAt(stageLayer, runsNumberPos, innings.runs, 2400, 2, 1.0f);
    gm->drawBigNumbersAt(stageLayer, ballsNumberPos, innings.ballsFaced, 2410, 2, 1.0f);
    gm->drawBigNumbersAt(stageLayer, foursNumberPos, innings.fours, 2420, 2, 0.8f);
    gm->drawBigNumbersAt(stageLayer, sixesNumberPos, innings.sixes, 2430, 2, 0.8f);
}

int GameLayer::GetStrikeRate(int runs, int balls) {
    return MatchRules::strikeRate(runs, balls);
}

int GameLayer::GetScore(int runs, int balls) {
    return MatchRules::score(runs, balls);
}

void GameLayer::showFourAnim() {
    showBoundaryEffect("4_effects");
}

void GameLayer::showSixAnim() {
    showBoundaryEffect("6_effects");
}

// Starts the crowd and light flashes and plays an eight-picture strip across the screen. The
// prefix names the files, so "4_effects" begins with 4_effects_1.png, whose height is used for the
// whole strip.
void GameLayer::showBoundaryEffect(const char* prefix) {
    crowdFlashesLeft = 8;
    lightFlashesLeft = 10;
    scheduleOnce([this](float dt) { showcrowd(dt); }, "showcrowd", 0.1f);
    scheduleOnce([this](float dt) { showlightOn(dt); }, "showlightOn", 0.05f);
    if (engine::Node* crowd = stageLayer->getChildByTag(1110)) crowd->setVisible(false);

    snprintf(frameNameBuffer, sizeof frameNameBuffer, "%s_1.png", prefix);
    engine::Sprite* effect = engine::Sprite::create(frameNameBuffer);
    effect->setPosition(engine::Vec2(visibleSize.width / 2, 0.75f * visibleSize.height));
    stageLayer->addChild(effect, 112, 112);
    const float stripHeight = effect->getContentSize().height;
    std::vector<int> pictures;
    for (int i = 1; i <= 8; ++i) pictures.push_back(i);
    engine::Animation* animation =
        MatchSprites::stripAnimation(prefix, pictures, visibleSize.width, stripHeight, 0.1f);
    // The sprite removes itself when the animation ends, so effects do not pile up on the stage.
    effect->runAction(
        engine::Sequence::create({engine::Animate::create(animation), engine::RemoveSelf::create()}));
}

// Hands the finished delivery to the listener at most once per ball; the flag is set even when
// there is no listener.
void GameLayer::reportDelivery(MyBall* ball, bool wicket) {
    if (!ball || ball->reported) return;
    ball->reported = true;
    if (!onDeliveryDone) return;
    DeliveryRecord record;
    record.row = ball->deliveryRow;
    record.shotPlayed = ball->contactBatFrame > 0;
    record.drive = lastShotDrive_;
    record.batFrame = ball->contactBatFrame;
    record.exitHeight = ball->exitHeight;
    // A four under double runs is recorded as runs 4 and doubledRuns 4, which together match the 8
    // added to the innings.
    record.runs = wicket ? 0 : ball->ballRuns;
    // Reported from calculate_run, while the pick-up that booked the runs twice is still active.
    record.doubledRuns = !wicket && activePickup == PowerUpRules::PICKUP_DOUBLE_RUNS ? record.runs : 0;
    record.wicket = wicket;
    onDeliveryDone(record);
}
