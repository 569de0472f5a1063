// The challenge detail popup: the challenge's target, the power-ups bought for its innings, and the way
// into the match.

#include <cstdio>
#include <string>

#include "engine/actions.h"
#include "engine/label.h"
#include "engine/layer_color.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/sprite.h"
#include "frontend/challeng_menu.h"
#include "state/game_manager.h"

namespace {

constexpr float SLIDE_SECONDS = 0.1f;
constexpr int DEPTH_POPUP = 60;
constexpr int DEPTH_POPUP_GROUP = 50;
constexpr int FIRST_CHALLENGE = 0;

// One power-up the popup sells: its pictures, price, analytics name, ownership switch and from which
// unlocked challenge index on it is offered. `excludes` names the power-up it cannot be held with.
struct PowerUpOffer {
    const char* normal;
    const char* disabled;
    int price;
    const char* analytics;
    bool (GameManager::*owned)();
    void (GameManager::*setOwned)(bool);
    int offeredFromIndex;
    int excludes;  // index into OFFERS, or -1
    float x, y;    // shares of the visible size
};

const PowerUpOffer OFFERS[4] = {
    {"extra_life.png", nullptr, challengMenu::PRICE_EXTRA_WICKET, "extra_wicket_%d",
     &GameManager::isExtraWicketEnabled, &GameManager::setExtraWicketEnable, 0, -1, 0.2f, 0.25f},
    {"easy_balls.png", "easy_balls_disable.png", challengMenu::PRICE_EASY_BALLS, "easy_balls_%d",
     &GameManager::isEasyBallsEnabled, &GameManager::setEasyBallsEnable, 2, -1, 0.4f, 0.32f},
    {"all_four.png", "all_four_disable.png", challengMenu::PRICE_ALL_FOURS, "all_fours_%d",
     &GameManager::isAllFoursEnabled, &GameManager::setAllFoursEnable, 8, 3, 0.6f, 0.38f},
    {"all_six.png", "all_six_disable.png", challengMenu::PRICE_ALL_SIXES, "all_sixes_%d",
     &GameManager::isAllSixesEnabled, &GameManager::setAllSixesEnable, 11, 2, 0.8f, 0.45f},
};

bool isOwned(int index) {
    return (GameManager::GetGM()->*OFFERS[index].owned)();
}

bool isOffered(int index) {
    const PowerUpOffer& offer = OFFERS[index];
    if (GameManager::GetGM()->getUnlockedLevel() < offer.offeredFromIndex) return false;
    return offer.excludes < 0 || !isOwned(offer.excludes);
}

}  // namespace

void challengMenu::challengeClicked(engine::Ref* sender) {
    GameManager* gm = GameManager::GetGM();
    if (leaving_ || popupOpen_) return;
    int index = 0;
    if (unlockAnimating_) {
        index = animatedLock_ - 1;
        unlockAnimating_ = false;
    } else {
        auto* cell = dynamic_cast<engine::Node*>(sender);
        if (!cell) return;
        gm->playSoundEffect("click.mp3");
        index = cell->getTag();
        engine::log("ladder", "challenge %d selected", index);
        // The two "coming soon" cells open nothing, and the selection keeps naming a real challenge.
        if (index < 0 || index >= CHALLENGE_COUNT) return;
    }
    gm->currentChallenge = index;
    setCoinsButtonVisible(true);
    popupOpen_ = true;
    ladderPanel_->setVisible(false);
    buildPopup(index);
}

void challengMenu::buildPopup(int index) {
    GameManager* gm = GameManager::GetGM();
    const float W = gm->visibleSize.width;
    const float H = gm->visibleSize.height;

    popupPanel_ = engine::LayerColor::create(engine::Color4B(0, 0, 0, 200), W, H);
    popupPanel_->setPosition(engine::Vec2::ZERO);
    addChild(popupPanel_, DEPTH_POPUP);
    auto slideIn = [this](engine::Node* node, engine::Vec2 from, engine::Vec2 to, int depth) {
        node->setPosition(from);
        popupPanel_->addChild(node, depth);
        node->runAction(engine::MoveTo::create(SLIDE_SECONDS, to));
    };

    auto* textBoard = engine::Sprite::create("challenge_text.png");
    slideIn(textBoard, engine::Vec2(1.5f * W, 0.75f * H), engine::Vec2(W / 2, 0.75f * H), 2);
    auto* description = engine::Label::createWithTTF(
        gm->challengeTitles[static_cast<std::size_t>(index)], "fonts/Impact.ttf", 42,
        engine::Size(0.8f * textBoard->getContentSize().width, 0), engine::TextHAlignment::CENTER);
    description->setSkewX(10);
    description->setSkewY(10);
    description->setTextColor(engine::Color4B(0, 0, 0, 255));
    slideIn(description, engine::Vec2(1.5f * W, 0.75f * H), engine::Vec2(W / 2, 0.78f * H), 4);
    slideIn(engine::Sprite::create("powerup_board.png"), engine::Vec2(1.5f * W, 0.6f * H),
            engine::Vec2(W / 2 + 20, 0.58f * H), 2);
    slideIn(engine::Sprite::create("power_up_patch.png"), engine::Vec2(-W / 2, 0.4f * H),
            engine::Vec2(W / 2, 0.35f * H), 1);

    auto* close = engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName("exit_button.png"),
                                                 gm->GetPressedSpriteFrame("exit_button_pressed.png"),
                                                 [this](engine::Ref* sender) { closeClicked(sender); });
    close->setPosition(engine::Vec2(0.9f * W, 0.65f * H));
    auto* play = engine::MenuItemSprite::create(engine::Sprite::create("play_button.png"),
                                                gm->GetPressedSprite("play_button.png"),
                                                [this](engine::Ref* sender) { playClicked(sender); });
    play->setPosition(engine::Vec2(0.92f * W, 0.2f * H));
    popupGroup_ = engine::Menu::create(close, play);
    for (int i = 0; i < 4; ++i) {
        powerUpButtons_[i] = makePowerUpButton(i);
        popupGroup_->addChild(powerUpButtons_[i]);
    }
    slideIn(popupGroup_, engine::Vec2(1.5f * W, 0), engine::Vec2::ZERO, DEPTH_POPUP_GROUP);
}

engine::MenuItemSprite* challengMenu::makePowerUpButton(int index) {
    GameManager* gm = GameManager::GetGM();
    const PowerUpOffer& offer = OFFERS[index];
    engine::Node* disabled = offer.disabled ? engine::Sprite::create(offer.disabled) : nullptr;
    auto* button = engine::MenuItemSprite::create(engine::Sprite::create(offer.normal),
                                                  gm->GetPressedSprite(offer.normal), disabled,
                                                  [this, index](engine::Ref*) { buyPowerUp(index); });
    button->setPosition(engine::Vec2(offer.x * gm->visibleSize.width, offer.y * gm->visibleSize.height));
    if (!isOffered(index)) {
        button->setEnabled(false);
        return button;
    }
    if (isOwned(index)) {
        markBought(button);
    } else {
        auto* price = engine::Label::createWithTTF(gm->intToString(offer.price), "fonts/Impact.ttf", 28);
        price->setTextColor(engine::Color4B(0, 0, 0, 255));
        price->setRotation(-10);
        price->setSkewX(5);
        price->setPosition(engine::Vec2(75, 40));
        button->addChild(price, 1, TAG_POWER_UP_MARK);
    }
    return button;
}

void challengMenu::markBought(engine::MenuItemSprite* button) {
    button->removeChildByTag(TAG_POWER_UP_MARK);
    auto* done = engine::Sprite::createWithSpriteFrameName("purchace_done.png");
    done->setPosition(engine::Vec2(75, 40));
    button->addChild(done, 1, TAG_POWER_UP_MARK);
}

void challengMenu::buyPowerUp(int index) {
    if (shopOpen_ || leaving_) return;
    GameManager* gm = GameManager::GetGM();
    const PowerUpOffer& offer = OFFERS[index];
    char name[32];
    std::snprintf(name, sizeof name, offer.analytics, gm->currentChallenge + 1);
    gm->flurryLogEventParamString("POWERUP_START", "Powerup_purchased_ChallengeNo.", name);
    if (isOwned(index) || (offer.excludes >= 0 && isOwned(offer.excludes))) return;
    if (gm->getCurrency() < offer.price) {
        engine::log("ladder", "show inap");
        openShop();
        return;
    }
    (gm->*offer.setOwned)(true);
    gm->updateCurrencyDecrease(offer.price);
    refreshLifeTimer();
    if (powerUpButtons_[index]) markBought(powerUpButtons_[index]);
}

void challengMenu::extraLifeClicked(engine::Ref*) {
    buyPowerUp(0);
}
void challengMenu::easyBallsClicked(engine::Ref*) {
    buyPowerUp(1);
}
void challengMenu::allFoursClicked(engine::Ref*) {
    buyPowerUp(2);
}
void challengMenu::allSixesClicked(engine::Ref*) {
    buyPowerUp(3);
}

engine::MenuItemSprite* challengMenu::getPowerUpButton(int index) const {
    if (index < 0 || index >= 4) return nullptr;
    return powerUpButtons_[index];
}

void challengMenu::playClicked(engine::Ref*) {
    if (shopOpen_ || leaving_ || !popupOpen_) return;
    GameManager* gm = GameManager::GetGM();
    gm->playSoundEffect("click.mp3");
    gm->flurryLogEventParamString("CHALLENGE SELECTION", "Challenge_Name_Button", "Play");
    if (gm->currentChallenge != FIRST_CHALLENGE) {
        popupGroup_->setEnabled(false);
        gm->_showFullScreenAd(0);
    }
    goToGameLayer();
}

void challengMenu::goToGameLayer() {
    GameManager* gm = GameManager::GetGM();
    const bool started = gm->tryStartInnings(MODE_CHALLENGE, [this] {
        closeClicked(nullptr);
        noEnergy();
    });
    if (!started) return;
    char key[32];
    std::snprintf(key, sizeof key, "challeneg_%d", gm->currentChallenge);
    gm->setChallengePlayedCount(key, gm->getChallengePlayedCount(key) + 1);
    leaveTo(STATE_GAME_CHALLENGE);
}

void challengMenu::closeClicked(engine::Ref*) {
    if (leaving_) return;
    GameManager* gm = GameManager::GetGM();
    setCoinsButtonVisible(false);
    energyOverlayOpen_ = false;
    gm->playSoundEffect("click.mp3");
    popupOpen_ = false;
    if (isScheduled("timer")) unschedule("timer");
    gm->flurryLogEventParamString("CHALLENGE SELECTION", "Challenge_Name_Button", "Close button");
    if (engine::Node* energy = getChildByTag(TAG_ENERGY_PANEL)) {
        energy->removeFromParent();
        energyPanel_ = nullptr;
    } else if (popupPanel_) {
        popupPanel_->removeFromParent();
        popupPanel_ = nullptr;
        popupGroup_ = nullptr;
        for (auto*& button : powerUpButtons_) button = nullptr;
    }
    ladderPanel_->setVisible(true);
    removeBubble();
}
