/*
 * Turns a ball that hits the stumps or passes the right edge into a wicket or runs, with the
 * sounds, board flash, boundary effect and score panel that go with it. A scoring ball passes from
 * check_left_right_boundries to calculate_run; a bowled one is settled in check_bowled_wicket.
 * Both paths use reportDelivery, which hands out at most one record per ball. The totals live in
 * the scene's innings data, from which the panel is redrawn.
 */
#include "match/runs_and_score.h"

#include "engine/actions.h"
#include "engine/animation.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "match/game_layer.h"
#include "match/match_rules.h"
#include "match/match_sprites.h"
#include "match/my_ball.h"
#include "match/power_up_rules.h"
#include "match/stage_tags.h"
#include "state/game_manager.h"

namespace {

constexpr float PTM = MatchRules::PTM_RATIO;

}  // namespace

bool RunsAndScore::check_bowled_wicket(MyBall* ball) {
    if (match_.activePickup == 1 || !match_.stumpsSprite || !match_.stumpsSprite->isVisible()) return false;
    if (!ball || !ball->body) return false;
    auto* picture = reinterpret_cast<engine::Node*>(ball->body->GetUserData().pointer);
    if (!picture || !picture->getBoundingBox().intersectsRect(match_.stumpsSprite->getBoundingBox()))
        return false;

    GameManager* gm = GameManager::GetGM();
    match_.innings.wickets += 1;
    ball->ballRuns = 0;
    gm->playSoundEffect("ztc_sfx_stumps.ogg");
    if (engine::Animation* fall = MatchSprites::frameAnimation("stumps_%d.png", 1, 4, 0.05f)) {
        match_.stumpsSprite->runAction(engine::Animate::create(fall));
    }
    const int c = gm->currentChallenge;
    // A wicket on the last allowed ball loses the challenge: with ballLimit 12, one at ballsFaced
    // 12 opens POPUP_CHALLENGE_LOST. Challenges 10, 20 and 21 are excepted and show POPUP_OUT, as
    // on any earlier ball.
    const bool lastBallOfChallenge =
        match_.innings.ballsFaced == match_.ballLimit && c != 10 && c != 20 && c != 21;
    match_.showPopup(lastBallOfChallenge ? POPUP_CHALLENGE_LOST : POPUP_OUT);
    // Reported before removeAllBalls, after which the ball may no longer exist.
    reportDelivery(ball, true);
    match_.removeAllBalls();
    gm->playSoundEffect("ztc_sfx_crowdoh.ogg");
    match_.innings.clearStreaks();
    return true;
}

// Only the right edge is tested. A scored ball keeps its ballRuns, so another call would book the
// runs again; the caller must stop passing a ball once this returns true.
bool RunsAndScore::check_left_right_boundries(MyBall* ball) {
    if (!ball || !ball->body || !ball->struckByBat) return false;
    const b2Vec2 p = ball->body->GetPosition();
    // Metres to pixels: at 32 pixels to the metre, 25 m is 800.
    const float x = p.x * PTM;
    const float y = p.y * PTM;
    if (x > match_.visibleSize.width) {
        const int zone = MatchRules::runZone(y, GameManager::GetGM()->visibleSize.height);
        const std::string boardName = MatchRules::runBoardName(zone);
        for (b2Body* body = match_.world->GetBodyList(); body; body = body->GetNext()) {
            auto* node = reinterpret_cast<engine::Node*>(body->GetUserData().pointer);
            if (!node || node->getName() != boardName) continue;
            node->runAction(engine::Sequence::create({engine::TintTo::create(0.4f, 166, 166, 166),
                                                      engine::DelayTime::create(0.4f),
                                                      engine::TintTo::create(0.5f, 255, 255, 255)}));
        }
        ball->ballRuns = MatchRules::runsForZone(zone, match_.activePickup, match_.boughtPower);
        // A negative value means not set yet, so the first height seen past the edge is kept.
        if (ball->exitHeight < 0.0f) ball->exitHeight = y;
    }
    if (ball->ballRuns <= 0) return false;

    // Counted before calculate_run, whose panel redraw reads the innings data.
    match_.innings.countScoringBall(ball->ballRuns, GameManager::GetGM()->currentChallenge == 9);
    calculate_run(ball);
    return true;
}

void RunsAndScore::calculate_run(MyBall* ball) {
    if (!match_.currentBall || !match_.currentBall->body) return;
    match_.innings.runs += ball->ballRuns;
    // Only the total doubles: a four adds 4 + 4 = 8 while ballRuns stays 4, so the boundary test
    // below and the delivery record still see a four.
    if (match_.activePickup == PowerUpRules::PICKUP_DOUBLE_RUNS) match_.innings.runs += ball->ballRuns;
    if (ball->ballRuns > 0) ball->ballState = BALL_FINISHED;
    updateScorePanel();
    match_.CheckAchievements();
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

void RunsAndScore::updateScorePanel() {
    if (!match_.stageLayer) return;
    // Each number has four tags from its base, 2400 to 2403 for the runs. The old pictures go
    // first, or the new digits would be drawn over them.
    for (int base : {2400, 2410, 2420, 2430}) {
        for (int tag = base; tag < base + 4; ++tag) {
            while (match_.stageLayer->getChildByTag(tag)) match_.stageLayer->removeChildByTag(tag);
        }
    }
    GameManager* gm = GameManager::GetGM();
    gm->drawBigNumbersAt(match_.stageLayer, match_.runsNumberPos, match_.innings.runs, 2400, 2, 1.0f);
    gm->drawBigNumbersAt(match_.stageLayer, match_.ballsNumberPos, match_.innings.ballsFaced, 2410, 2, 1.0f);
    gm->drawBigNumbersAt(match_.stageLayer, match_.foursNumberPos, match_.innings.fours, 2420, 2, 0.8f);
    gm->drawBigNumbersAt(match_.stageLayer, match_.sixesNumberPos, match_.innings.sixes, 2430, 2, 0.8f);
}

void RunsAndScore::showFourAnim() {
    showBoundaryEffect("4_effects");
}

void RunsAndScore::showSixAnim() {
    showBoundaryEffect("6_effects");
}

// The prefix carries no trailing underscore, since stripAnimation adds it; the first picture's
// name gets it from the format below.
void RunsAndScore::showBoundaryEffect(const char* prefix) {
    // Set rather than added to, so a boundary that comes while flashes are still running starts
    // again from the full counts.
    match_.crowdFlashesLeft = 8;
    match_.lightFlashesLeft = 10;
    match_.scheduleOnce([this](float dt) { match_.showcrowd(dt); }, "showcrowd", 0.1f);
    match_.scheduleOnce([this](float dt) { match_.showlightOn(dt); }, "showlightOn", 0.05f);
    if (engine::Node* crowd = match_.stageLayer->getChildByTag(stage_tags::CROWD)) crowd->setVisible(false);

    snprintf(match_.frameNameBuffer, sizeof match_.frameNameBuffer, "%s_1.png", prefix);
    engine::Sprite* effect = engine::Sprite::create(match_.frameNameBuffer);
    effect->setPosition(engine::Vec2(match_.visibleSize.width / 2, 0.75f * match_.visibleSize.height));
    match_.stageLayer->addChild(effect, 112, 112);
    const float stripHeight = effect->getContentSize().height;
    std::vector<int> pictures;
    for (int i = 1; i <= 8; ++i) pictures.push_back(i);
    engine::Animation* animation =
        MatchSprites::stripAnimation(prefix, pictures, match_.visibleSize.width, stripHeight, 0.1f);
    effect->runAction(
        engine::Sequence::create({engine::Animate::create(animation), engine::RemoveSelf::create()}));
}

void RunsAndScore::reportDelivery(MyBall* ball, bool wicket) {
    if (!ball || ball->reported) return;
    // Set before the callback and even when there is none, so a ball is handed out at most once,
    // also if the callback leads back here.
    ball->reported = true;
    if (!match_.onDeliveryDone) return;
    GameLayer::DeliveryRecord record;
    record.row = ball->deliveryRow;
    record.shotPlayed = ball->contactBatFrame > 0;
    record.drive = match_.lastShotDrive_;
    record.batFrame = ball->contactBatFrame;
    record.exitHeight = ball->exitHeight;
    // Holds the runs booked once: a four under double runs is recorded as runs 4 and doubledRuns
    // 4, together the 8 added to the innings.
    record.runs = wicket ? 0 : ball->ballRuns;
    // Reported from calculate_run, while the pick-up that booked the runs twice is still active.
    record.doubledRuns = !wicket && match_.activePickup == PowerUpRules::PICKUP_DOUBLE_RUNS ? record.runs : 0;
    record.wicket = wicket;
    match_.onDeliveryDone(record);
}
