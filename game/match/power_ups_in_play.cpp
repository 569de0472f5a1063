/*
 * Runs the life of the power-ups during an innings. At each delivery countPowerUpsAtDelivery ages
 * them and may offer a pick-up; a collected one becomes active and, like a bought all fours or all
 * sixes, is counted for six deliveries before the seventh ends it. Both kinds repaint the same run
 * boards, so each removal checks whether the other still holds them. The state sits on the scene
 * and in GameManager's switches: activePickup and boughtPowerApplied say what is in force, and the
 * HUD icons are rebuilt from these and the ball counts.
 */
#include "match/power_ups_in_play.h"

#include <cstdio>
#include <string>

#include "engine/actions.h"
#include "engine/animation.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/sprite.h"
#include "match/game_layer.h"
#include "match/match_rules.h"
#include "match/match_sprites.h"
#include "match/my_ball.h"
#include "match/power_up_rules.h"
#include "state/game_manager.h"

void PowerUpsInPlay::countPowerUpsAtDelivery() {
    GameManager* gm = GameManager::GetGM();
    // Runs before the offer test, so the call that clears an old picture may also draw a new one:
    // a picture shown at ball 5 goes once ballsFaced is 8.
    if (match_.pickupVisible && match_.innings.ballsFaced >= match_.pickupShownAtBall + 3) HidePower();
    const bool offer = match_.activePickup == 0 && gm->gameMode != MODE_CHALLENGE &&
                       match_.innings.ballsFaced > 3 && !match_.pickupVisible && !gm->isAllFoursEnabled() &&
                       !gm->isAllSixesEnabled() && match_.boughtPowerApplied == 0;
    if (offer) {
        // Only an even draw makes an offer. The return also keeps a quiet draw, which ShowPower
        // activates at once, from being counted on the delivery that drew it.
        if ((gm->getNewRandomNumber(2) & 1) == 0) ShowPower();
        return;
    }
    // The count starts at 0: six deliveries raise it to 6, and the seventh finds 6 and ends the
    // effect. The bought power is handled before the pick-up, so if it ends together with a flap
    // change the boards are first set to flap change and then, with boughtPowerApplied already 0,
    // to normal.
    if (match_.boughtPowerApplied == match_.boughtPower && match_.boughtPower != 0 &&
        match_.boughtPowerBalls <= 6) {
        if (match_.boughtPowerBalls == 6) {
            match_.boughtPowerBalls = 0;
            RemovePowerEffect();
            match_.boughtPower = 0;
            match_.boughtPowerApplied = 0;
        } else {
            match_.boughtPowerBalls += 1;
            updateHUDPowerUp();
        }
    }
    if (match_.activePickup == match_.offeredPickup && match_.activePickup != 0 &&
        match_.pickupPowerBalls <= 6) {
        if (match_.pickupPowerBalls == 6) {
            match_.pickupPowerBalls = 0;
            // Must come before RemovePowerEffectRandom, which clears activePickup and leaves the
            // stumps hidden.
            if (match_.activePickup == 1 && match_.stumpsSprite) match_.stumpsSprite->setVisible(true);
            RemovePowerEffectRandom();
            match_.activePickup = 0;
            match_.offeredPickup = 0;
            updateHUDPowerUp();
        } else {
            match_.pickupPowerBalls += 1;
            updateHUDPowerUp();
        }
    }
}

void PowerUpsInPlay::ShowPower() {
    GameManager* gm = GameManager::GetGM();
    match_.pickupShownAtBall = match_.innings.ballsFaced;
    match_.pickupVisible = true;
    // Clears the last code and any picture left on the field. It zeroes offeredPickup, so the new
    // code has to be drawn after it.
    RemovePowerEffectRandom();
    match_.offeredPickup = gm->getNewRandomNumber(5) + 1;
    const PickupInfo* info = PowerUpRules::pickup(match_.offeredPickup);
    if (!info) {
        // Being active, this code is counted like a real pick-up, so it holds back further offers
        // until the seventh delivery after it clears the code.
        match_.activePickup = match_.offeredPickup;  // the quiet draw: nothing placed
        return;
    }
    engine::Sprite* picture = MatchSprites::make(std::string(info->fieldPicture) + ".png");
    const int spot = gm->getNewRandomNumber(PowerUpRules::PICKUP_SPOTS);
    picture->setPosition(PowerUpRules::pickupSpot(spot, gm->visibleSize.width, gm->visibleSize.height));
    picture->setScale(0.0f);
    match_.stageLayer->addChild(picture, 30, GameLayer::PICKUP_TAG);
    picture->runAction(engine::ScaleTo::create(0.2f, 1.0f));
}

// A ball the bat has not struck cannot collect. The box is 110 pixels square and starts 20 left of
// and below the picture's position: a picture at (700, 300) is hit from 680 to 790 across and from
// 280 to 390 up.
bool PowerUpsInPlay::CheckBallColideWithPower(MyBall* ball) const {
    engine::Node* picture =
        match_.stageLayer ? match_.stageLayer->getChildByTag(GameLayer::PICKUP_TAG) : nullptr;
    if (!picture || !ball || !ball->struckByBat || !ball->ballSprite) return false;
    const engine::Vec2 p = picture->getPosition();
    const engine::Rect area(p.x - 20, p.y - 20, 110, 110);
    return ball->ballSprite->getBoundingBox().intersectsRect(area);
}

// Leaves offeredPickup as it is; the next ShowPower clears it through RemovePowerEffectRandom.
void PowerUpsInPlay::HidePower() {
    match_.pickupVisible = false;
    while (match_.stageLayer && match_.stageLayer->getChildByTag(GameLayer::PICKUP_TAG))
        match_.stageLayer->removeChildByTag(GameLayer::PICKUP_TAG);
}

// Call it before RemovePowerEffectRandom: the vanishing frames are chosen by offeredPickup, which
// that method clears. The picture keeps its tag until RemoveSelf runs, so a later HidePower cuts
// the animation short.
void PowerUpsInPlay::HidePowerWithAnim() {
    match_.pickupVisible = false;
    engine::Node* picture = match_.stageLayer->getChildByTag(GameLayer::PICKUP_TAG);
    const PickupInfo* info = PowerUpRules::pickup(match_.offeredPickup);
    if (!picture) return;
    // For code 2 this gives "X2_%d.png", hence the frames X2_1.png to X2_6.png.
    std::string pattern = std::string(info ? info->vanishPrefix : "") + "%d.png";
    engine::Animation* vanish = info ? MatchSprites::frameAnimation(pattern.c_str(), 1, 6, 0.1f) : nullptr;
    if (vanish) {
        picture->runAction(
            engine::Sequence::create({engine::Animate::create(vanish), engine::RemoveSelf::create()}));
    } else {
        picture->removeFromParent();
    }
}

// Setting activePickup is what switches the scoring rules: check_bowled_wicket tests it for 1,
// calculate_run doubles the runs on 2, and runsForZone is handed it. Codes 1 and 4 also change the
// field here, by hiding the stumps and by repainting the boards.
void PowerUpsInPlay::StartPowerEffectRandom() {
    match_.activePickup = match_.offeredPickup;
    updateHUDPowerUp();
    if (const PickupInfo* info = PowerUpRules::pickup(match_.activePickup)) {
        GameManager::GetGM()->flurryLogEventParam("POWERUP_RAND", info->analytics, 0);
    }
    if (match_.activePickup == 1 && match_.stumpsSprite) match_.stumpsSprite->setVisible(false);
    if (match_.activePickup == 4) setBoardPictures(static_cast<int>(BoardState::FLAP_CHANGE));
}

// Does not touch pickupVisible, which ShowPower has already set when it calls this, nor the
// stumps, which the caller has to show again.
void PowerUpsInPlay::RemovePowerEffectRandom() {
    if (match_.offeredPickup == 0) return;
    // The boards go back to the pictures of a bought power-up in force, else to the normal ones.
    if (match_.activePickup == 4) {
        const BoardState bought = match_.boughtPowerApplied == 3   ? BoardState::ALL_SIXES
                                  : match_.boughtPowerApplied == 2 ? BoardState::ALL_FOURS
                                                                   : BoardState::NORMAL;
        setBoardPictures(static_cast<int>(bought));
    }
    match_.offeredPickup = 0;
    match_.activePickup = 0;
    while (match_.stageLayer && match_.stageLayer->getChildByTag(GameLayer::PICKUP_TAG))
        match_.stageLayer->removeChildByTag(GameLayer::PICKUP_TAG);
}

// Making boughtPowerApplied equal to a non-zero boughtPower is what lets countPowerUpsAtDelivery
// count the effect and stops new offers.
void PowerUpsInPlay::StartPowerEffect() {
    match_.boughtPowerApplied = match_.boughtPower;
    match_.boughtPowerActive = true;
    // An uncollected pick-up leaves the field, while one already in force stays active.
    if (match_.stageLayer && match_.stageLayer->getChildByTag(GameLayer::PICKUP_TAG)) HidePower();
    if (match_.boughtPower == 2) setBoardPictures(static_cast<int>(BoardState::ALL_FOURS));
    if (match_.boughtPower == 3) setBoardPictures(static_cast<int>(BoardState::ALL_SIXES));
}

void PowerUpsInPlay::RemovePowerEffect() {
    GameManager* gm = GameManager::GetGM();
    // The switches go off before the HUD is rebuilt, since the bought icons are drawn from them.
    gm->setAllFoursEnable(false);
    gm->setAllSixesEnable(false);
    updateHUDPowerUp();
    if (match_.boughtPower != 0) {
        // A flap change still in force keeps its own pictures; otherwise the boards return to
        // normal.
        setBoardPictures(
            static_cast<int>(match_.activePickup == 4 ? BoardState::FLAP_CHANGE : BoardState::NORMAL));
        match_.boughtPower = 0;
        match_.boughtPowerApplied = 0;
        match_.boughtPowerActive = false;
    }
}

// Every board takes its picture of the state, so all sixes applied after all fours (both bought) does
// not leave the six board showing a four.
void PowerUpsInPlay::setBoardPictures(int state) {
    if (!match_.world || !match_.stageLayer) return;
    const auto boardState = static_cast<BoardState>(state);
    // Bodies are neither created nor destroyed here, so the walk through the list stays valid.
    // Non-zero user data is read as a node, so no body in this world may carry another kind of
    // pointer.
    for (b2Body* body = match_.world->GetBodyList(); body; body = body->GetNext()) {
        auto* node = reinterpret_cast<engine::Node*>(body->GetUserData().pointer);
        if (!node) continue;
        // Copied, because the node may be gone once it is removed below.
        const std::string name = node->getName();
        const char* stem = PowerUpRules::boardPicture(name.c_str(), boardState);
        if (!stem) continue;
        const engine::Vec2 position = node->getPosition();
        const float rotation = node->getRotation();
        void* userData = node->getUserData();
        node->removeFromParentAndCleanup(true);
        engine::Sprite* picture = MatchSprites::make(std::string(stem) + match_.runBoardSuffix);
        picture->setPosition(position);
        picture->setRotation(rotation);
        picture->setColor(match_.runBoardTint);
        // The name is how later calls, and the board flash in check_left_right_boundries, find
        // this board again.
        picture->setName(name);
        picture->setUserData(userData);
        match_.stageLayer->addChild(picture, 50);
        // Without this the body would still point at the removed picture.
        body->GetUserData().pointer = reinterpret_cast<uintptr_t>(picture);
    }
}

void PowerUpsInPlay::PowerUpAnimation() {
    match_.powerUpIntroPending = false;
    GameManager* gm = GameManager::GetGM();
    // When several are on, easy balls win over all fours, and all fours over all sixes.
    const char* prefix = gm->isEasyBallsEnabled()  ? "easy_ball_"
                         : gm->isAllFoursEnabled() ? "all_fours_"
                                                   : "all_sixes_";
    const std::string first = std::string(prefix) + "1.png";
    engine::Sprite* intro = engine::Sprite::create(first);
    intro->setPosition(engine::Vec2(match_.visibleSize.width / 2, match_.visibleSize.height / 2));
    intro->setName("powerUpIntro");
    match_.stageLayer->addChild(intro, 50);
    // Picture 4 is listed five times so that it is held longer than the rest; the list has twelve
    // steps.
    const std::vector<int> pictures = {1, 2, 3, 4, 4, 4, 4, 4, 5, 6, 7, 8};
    std::string stem(prefix);
    if (!stem.empty()) stem.pop_back();  // stripAnimation adds the "_"
    engine::Animation* animation = MatchSprites::stripAnimation(
        stem.c_str(), pictures, match_.visibleSize.width, intro->getContentSize().height, 0.1f);
    // RemoveSelf takes the picture away after the last step; with no animation it is removed at
    // once, or it would stay over the stage.
    if (animation) {
        intro->runAction(
            engine::Sequence::create({engine::Animate::create(animation), engine::RemoveSelf::create()}));
    } else {
        intro->removeFromParent();
    }
}

namespace {

// A HUD icon with its count, as the power-up menus show it.
engine::MenuItemSprite* hudIcon(const std::string& frame, int number, const engine::Vec2& labelAt) {
    // Two sprites are made from the one frame, as a node can have only one parent. The empty
    // callback makes a tap do nothing.
    auto* item = engine::MenuItemSprite::create(MatchSprites::make(frame), MatchSprites::make(frame), nullptr,
                                                [](engine::Ref*) {});
    // A count of -1 means no label, while 0 is still drawn.
    if (number >= 0) {
        engine::Label* label = engine::Label::createWithTTF(std::to_string(number), "fonts/Impact.ttf", 20);
        label->setTag(100);
        label->setColor(engine::Color3B(0, 0, 0));
        label->setPosition(labelAt);
        label->setRotation(-10.0f);
        label->setSkewX(5.0f);
        item->addChild(label);
    }
    return item;
}

}  // namespace

void PowerUpsInPlay::updateHUDPowerUp() {
    GameManager* gm = GameManager::GetGM();
    while (match_.getChildByTag(GameLayer::POWER_UP_HUD_TAG))
        match_.removeChildByTag(GameLayer::POWER_UP_HUD_TAG);
    auto* menu = engine::Menu::create();
    menu->setPosition(engine::Vec2(0, 0));
    match_.addChild(menu, 50, GameLayer::POWER_UP_HUD_TAG);
    match_.powerUpHudMenu = menu;
    // The icons sit above the stage, so a popup or overlay up now keeps them hidden until it closes.
    menu->setVisible(!match_.popupLayer && !(match_.overlayStack_ && !match_.overlayStack_->empty()));
    const float screenW = gm->visibleSize.width;
    const float screenH = gm->visibleSize.height;

    const bool switches[5] = {gm->isExtraWicketEnabled(), gm->isScoreMultEnabled(), gm->isEasyBallsEnabled(),
                              gm->isAllFoursEnabled(), gm->isAllSixesEnabled()};
    char frame[64];
    for (const BoughtIcon& icon :
         PowerUpRules::boughtIcons(switches, match_.easyBallsLeft, match_.boughtPowerBalls)) {
        snprintf(frame, sizeof frame, "HUD_Powerup_%d.png", icon.code);
        engine::MenuItemSprite* item = hudIcon(frame, icon.number, engine::Vec2(55, 20));
        const engine::Size size = item->getContentSize();
        // The slot fixes the place, whatever icons were left out: with icons 60 wide, slot 1 lies
        // at x = 60 * 2.5 - 1 = 149 and slot 2 at 209.
        item->setPosition(engine::Vec2(size.width * (static_cast<float>(icon.slot) + 1.5f) - 1,
                                       screenH - 0.6f * size.height));
        item->setTag(icon.code);
        menu->addChild(item);
    }

    if (match_.activePickup >= 1 && match_.activePickup <= 4) {
        const int number = PowerUpRules::pickupNumber(match_.pickupPowerBalls);
        // While no ball is counted the number is 7 and no icon is built; from the first counted
        // ball it runs from 6 down to 1.
        if (number < 7) {
            const PickupInfo* info = PowerUpRules::pickup(match_.activePickup);
            engine::MenuItemSprite* item = hudIcon(info->hudIcon, number, engine::Vec2(55, 15));
            const engine::Size size = item->getContentSize();
            item->setPosition(engine::Vec2(screenW - 1.5f * size.width, screenH - 0.6f * size.height));
            item->setTag(GameLayer::PICKUP_HUD_ICON_TAG);
            menu->addChild(item);
        }
    } else if (match_.activePickup != 0) {
        match_.activePickup = match_.offeredPickup;
    }
}

void PowerUpsInPlay::PowerUpExtraLifeUsed() {
    GameManager::GetGM()->_showCustomAlert("Hey! You have an extra chance!");
    match_.resumeGame(nullptr);
}
