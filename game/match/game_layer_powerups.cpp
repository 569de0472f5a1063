// Power-ups in play: the field pick-ups (offered, collected, expired), the bought all fours and all
// sixes on the run boards, and the power-up icons of the HUD.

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

void GameLayer::countPowerUpsAtDelivery() {
    GameManager* gm = GameManager::GetGM();
    // A pick-up shown at ball 5 is withdrawn at the first delivery where ballsFaced is 8 or more.
    // The offer test below then sees pickupVisible as false, so a new one can appear in the same
    // call.
    if (pickupVisible && innings.ballsFaced >= pickupShownAtBall + 3) HidePower();
    // An offer needs both activePickup and boughtPowerApplied at 0, and the two counters below
    // need one of them to be nonzero. Returning early therefore skips no counting.
    const bool offer = activePickup == 0 && gm->gameMode != MODE_CHALLENGE && innings.ballsFaced > 3 &&
                       !pickupVisible && !gm->isAllFoursEnabled() && !gm->isAllSixesEnabled() &&
                       boughtPowerApplied == 0;
    if (offer) {
        if ((gm->getNewRandomNumber(2) & 1) == 0) ShowPower();
        return;
    }
    // Counts the deliveries of a bought power-up. From 0, six calls bring the count to 6, and the
    // seventh ends the effect.
    if (boughtPowerApplied == boughtPower && boughtPower != 0 && boughtPowerBalls <= 6) {
        if (boughtPowerBalls == 6) {
            boughtPowerBalls = 0;
            // boughtPower must still be nonzero at this call, or RemovePowerEffect would leave the
            // boards with the pictures of the ended power-up. The count is zeroed earlier because
            // that method also redraws the HUD.
            RemovePowerEffect();
            boughtPower = 0;
            boughtPowerApplied = 0;
        } else {
            boughtPowerBalls += 1;
            updateHUDPowerUp();
        }
    }
    // The same count for a pick-up. A quiet draw from ShowPower is active too, so it passes
    // through these deliveries and holds back new offers meanwhile.
    if (activePickup == offeredPickup && activePickup != 0 && pickupPowerBalls <= 6) {
        if (pickupPowerBalls == 6) {
            pickupPowerBalls = 0;
            // Pick-up 1 hid the stumps when it started. They are shown again before
            // RemovePowerEffectRandom zeroes activePickup, since afterwards nothing would tell
            // which pick-up it was.
            if (activePickup == 1 && stumpsSprite) stumpsSprite->setVisible(true);
            RemovePowerEffectRandom();
            activePickup = 0;
            offeredPickup = 0;
            // RemovePowerEffectRandom does not redraw the HUD, so the icon of the ended pick-up is
            // cleared here.
            updateHUDPowerUp();
        } else {
            pickupPowerBalls += 1;
            updateHUDPowerUp();
        }
    }
}

// Draws a pick-up and places it on the field. It takes effect only when StartPowerEffectRandom
// makes the offered number the active one, except for a quiet draw, which is active at once.
void GameLayer::ShowPower() {
    GameManager* gm = GameManager::GetGM();
    pickupShownAtBall = innings.ballsFaced;
    pickupVisible = true;
    // Must run before the draw, because it sets offeredPickup to 0 and would wipe out the new
    // number.
    RemovePowerEffectRandom();
    // The added 1 keeps 0 free to mean that there is no pick-up.
    offeredPickup = gm->getNewRandomNumber(5) + 1;
    const PickupInfo* info = PowerUpRules::pickup(offeredPickup);
    if (!info) {
        activePickup = offeredPickup;  // the quiet draw: nothing placed
        return;
    }
    engine::Sprite* picture = MatchSprites::make(std::string(info->fieldPicture) + ".png");
    const int spot = gm->getNewRandomNumber(PowerUpRules::PICKUP_SPOTS);
    picture->setPosition(PowerUpRules::pickupSpot(spot, gm->visibleSize.width, gm->visibleSize.height));
    picture->setScale(0.0f);
    stageLayer->addChild(picture, 30, PICKUP_TAG);
    picture->runAction(engine::ScaleTo::create(0.2f, 1.0f));
}

// Only a ball that the bat has struck can collect a pick-up, so a delivery passing over the
// picture does not count.
bool GameLayer::CheckBallColideWithPower(MyBall* ball) const {
    engine::Node* picture = stageLayer ? stageLayer->getChildByTag(PICKUP_TAG) : nullptr;
    if (!picture || !ball || !ball->struckByBat || !ball->ballSprite) return false;
    const engine::Vec2 p = picture->getPosition();
    // The catch area is 110 by 110 and starts 20 below and left of the picture's position. For a
    // picture at (300, 200) it covers x from 280 to 390 and y from 180 to 290.
    const engine::Rect area(p.x - 20, p.y - 20, 110, 110);
    return ball->ballSprite->getBoundingBox().intersectsRect(area);
}

// Takes away only the picture; offeredPickup and activePickup keep their values. The loop is there
// because each removal takes one child with the tag.
void GameLayer::HidePower() {
    pickupVisible = false;
    while (stageLayer && stageLayer->getChildByTag(PICKUP_TAG)) stageLayer->removeChildByTag(PICKUP_TAG);
}

void GameLayer::HidePowerWithAnim() {
    pickupVisible = false;
    engine::Node* picture = stageLayer->getChildByTag(PICKUP_TAG);
    // The vanish pictures are chosen by offeredPickup, so this has to run before that number is
    // cleared.
    const PickupInfo* info = PowerUpRules::pickup(offeredPickup);
    if (!picture) return;
    std::string pattern = std::string(info ? info->vanishPrefix : "") + "%d.png";
    engine::Animation* vanish = info ? MatchSprites::frameAnimation(pattern.c_str(), 1, 6, 0.1f) : nullptr;
    if (vanish) {
        picture->runAction(
            engine::Sequence::create({engine::Animate::create(vanish), engine::RemoveSelf::create()}));
    } else {
        // With no details or no animation the picture goes at once, so it cannot be left standing
        // on the field.
        picture->removeFromParent();
    }
}

// Turns the offer into the active pick-up, which countPowerUpsAtDelivery then starts to count.
// Pick-up 1 hides the stumps and pick-up 4 changes the board pictures; both have to be undone when
// the effect ends.
void GameLayer::StartPowerEffectRandom() {
    activePickup = offeredPickup;
    updateHUDPowerUp();
    if (const PickupInfo* info = PowerUpRules::pickup(activePickup)) {
        GameManager::GetGM()->flurryLogEventParam("POWERUP_RAND", info->analytics, 0);
    }
    if (activePickup == 1 && stumpsSprite) stumpsSprite->setVisible(false);
    if (activePickup == 4) setBoardPictures(static_cast<int>(BoardState::FLAP_CHANGE));
}

void GameLayer::RemovePowerEffectRandom() {
    // Nothing offered means nothing to undo, which lets ShowPower call this before each draw.
    if (offeredPickup == 0) return;
    // The boards go back to the pictures of a bought power-up in force, else to the normal ones.
    if (activePickup == 4) {
        const BoardState bought = boughtPowerApplied == 3   ? BoardState::ALL_SIXES
                                  : boughtPowerApplied == 2 ? BoardState::ALL_FOURS
                                                            : BoardState::NORMAL;
        setBoardPictures(static_cast<int>(bought));
    }
    offeredPickup = 0;
    activePickup = 0;
    while (stageLayer && stageLayer->getChildByTag(PICKUP_TAG)) stageLayer->removeChildByTag(PICKUP_TAG);
}

void GameLayer::StartPowerEffect() {
    boughtPowerApplied = boughtPower;
    boughtPowerActive = true;
    // A bought power-up drives a waiting pick-up off the field.
    if (stageLayer && stageLayer->getChildByTag(PICKUP_TAG)) HidePower();
    if (boughtPower == 2) setBoardPictures(static_cast<int>(BoardState::ALL_FOURS));
    if (boughtPower == 3) setBoardPictures(static_cast<int>(BoardState::ALL_SIXES));
}

void GameLayer::RemovePowerEffect() {
    GameManager* gm = GameManager::GetGM();
    // Both switches go off even when boughtPower is 0; only the board pictures and the bought
    // state depend on it.
    gm->setAllFoursEnable(false);
    gm->setAllSixesEnable(false);
    updateHUDPowerUp();
    if (boughtPower != 0) {
        // The counterpart of RemovePowerEffectRandom: if pick-up 4 is still in force, the boards
        // fall back to its pictures and not to the normal ones.
        setBoardPictures(static_cast<int>(activePickup == 4 ? BoardState::FLAP_CHANGE : BoardState::NORMAL));
        boughtPower = 0;
        boughtPowerApplied = 0;
        boughtPowerActive = false;
    }
}

// Every board takes its picture of the state, so all sixes applied after all fours (both bought) does
// not leave the six board showing a four.
void GameLayer::setBoardPictures(int state) {
    if (!world || !stageLayer) return;
    const auto boardState = static_cast<BoardState>(state);
    // Only the pictures are swapped; the bodies, their joints and their motion stay, so walking
    // the body list here is sound. Bodies without a node, or whose name has no board picture, are
    // passed over.
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        auto* node = reinterpret_cast<engine::Node*>(body->GetUserData().pointer);
        if (!node) continue;
        const std::string name = node->getName();
        const char* stem = PowerUpRules::boardPicture(name.c_str(), boardState);
        if (!stem) continue;
        // Place, turn and user data are read before the removal, because the old node may be freed
        // by it. The name was copied into a string for the same reason.
        const engine::Vec2 position = node->getPosition();
        const float rotation = node->getRotation();
        void* userData = node->getUserData();
        node->removeFromParentAndCleanup(true);
        engine::Sprite* picture = MatchSprites::make(std::string(stem) + runBoardSuffix);
        picture->setPosition(position);
        picture->setRotation(rotation);
        picture->setColor(runBoardTint);
        picture->setName(name);
        picture->setUserData(userData);
        stageLayer->addChild(picture, 50);
        // The body must point at the new picture, or later readers such as settleRunBoards would
        // follow a pointer to the removed one.
        body->GetUserData().pointer = reinterpret_cast<uintptr_t>(picture);
    }
}

void GameLayer::PowerUpAnimation() {
    // Cleared first, so that the next countdown does not play the intro again.
    powerUpIntroPending = false;
    GameManager* gm = GameManager::GetGM();
    // With several power-ups switched on only one intro plays: easy balls come first, then all
    // fours, and all sixes are what remains.
    const char* prefix = gm->isEasyBallsEnabled()  ? "easy_ball_"
                         : gm->isAllFoursEnabled() ? "all_fours_"
                                                   : "all_sixes_";
    const std::string first = std::string(prefix) + "1.png";
    engine::Sprite* intro = engine::Sprite::create(first);
    intro->setPosition(engine::Vec2(visibleSize.width / 2, visibleSize.height / 2));
    intro->setName("powerUpIntro");
    stageLayer->addChild(intro, 50);
    const std::vector<int> pictures = {1, 2, 3, 4, 4, 4, 4, 4, 5, 6, 7, 8};
    std::string stem(prefix);
    if (!stem.empty()) stem.pop_back();  // stripAnimation adds the "_"
    engine::Animation* animation = MatchSprites::stripAnimation(stem.c_str(), pictures, visibleSize.width,
                                                                intro->getContentSize().height, 0.1f);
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
    // The icons only show a state, so their click handler is empty.
    auto* item = engine::MenuItemSprite::create(MatchSprites::make(frame), MatchSprites::make(frame), nullptr,
                                                [](engine::Ref*) {});
    // A negative number stands for an icon without a count.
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

// Builds the whole icon menu anew from the current state. Each call replaces powerUpHudMenu, so a
// pointer to the old menu or its icons must not be kept across it.
void GameLayer::updateHUDPowerUp() {
    GameManager* gm = GameManager::GetGM();
    while (getChildByTag(POWER_UP_HUD_TAG)) removeChildByTag(POWER_UP_HUD_TAG);
    auto* menu = engine::Menu::create();
    menu->setPosition(engine::Vec2(0, 0));
    addChild(menu, 50, POWER_UP_HUD_TAG);
    powerUpHudMenu = menu;
    // The icons sit above the stage, so a popup or overlay up now keeps them hidden until it closes.
    menu->setVisible(!popupLayer && !(overlayStack_ && !overlayStack_->empty()));
    const float screenW = gm->visibleSize.width;
    const float screenH = gm->visibleSize.height;

    // The switches are handed over by position, so their order must not change.
    const bool switches[5] = {gm->isExtraWicketEnabled(), gm->isScoreMultEnabled(), gm->isEasyBallsEnabled(),
                              gm->isAllFoursEnabled(), gm->isAllSixesEnabled()};
    char frame[64];
    for (const BoughtIcon& icon : PowerUpRules::boughtIcons(switches, easyBallsLeft, boughtPowerBalls)) {
        snprintf(frame, sizeof frame, "HUD_Powerup_%d.png", icon.code);
        engine::MenuItemSprite* item = hudIcon(frame, icon.number, engine::Vec2(55, 20));
        const engine::Size size = item->getContentSize();
        // The slot sets the place from the left edge. With icons 60 wide, slot 0 lands at x = 89
        // and slot 1 at 149, one icon width further on.
        item->setPosition(engine::Vec2(size.width * (static_cast<float>(icon.slot) + 1.5f) - 1,
                                       screenH - 0.6f * size.height));
        item->setTag(icon.code);
        menu->addChild(item);
    }

    // Only pick-ups 1 to 4 have an icon here, and this range is what lets info be used below
    // without a null test.
    if (activePickup >= 1 && activePickup <= 4) {
        const int number = PowerUpRules::pickupNumber(pickupPowerBalls);
        if (number < 7) {
            const PickupInfo* info = PowerUpRules::pickup(activePickup);
            engine::MenuItemSprite* item = hudIcon(info->hudIcon, number, engine::Vec2(55, 15));
            const engine::Size size = item->getContentSize();
            item->setPosition(engine::Vec2(screenW - 1.5f * size.width, screenH - 0.6f * size.height));
            item->setTag(PICKUP_HUD_ICON_TAG);
            menu->addChild(item);
        }
    } else if (activePickup != 0) {
        // A quiet draw has no icon. Setting the two numbers equal keeps the match that
        // countPowerUpsAtDelivery tests for before it counts.
        activePickup = offeredPickup;
    }
}

// The last step of the extra-life animation. extraLifeAnimating is still set at this point, and
// popupHideAnimationOver relies on it to resume the innings.
void GameLayer::PowerUpExtraLifeUsed() {
    GameManager::GetGM()->_showCustomAlert("Hey! You have an extra chance!");
    resumeGame(nullptr);
}
