// The save-me offer after the last wicket, the energy refills of the match, return from the background
// and the match's observers of the Java side's notifications.

#include <cstdio>
#include <string>

#include "engine/actions.h"
#include "engine/label.h"
#include "engine/layer_color.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/notification_center.h"
#include "engine/sprite.h"
#include "match/game_layer.h"
#include "match/match_sprites.h"
#include "state/game_manager.h"

namespace {

constexpr const char* OBSERVED[] = {
    "onVideoPlayed",        "notifyOnEnergyUpdate", "onResultInAppRefillEnergy",
    "onCoinsUpdatedByBee7", "bee7BubbleTouched",    "onEnterForeGround"};

}  // namespace

void GameLayer::registerObservers() {
    engine::NotificationCenter& centre = engine::NotificationCenter::getInstance();
    centre.addObserver(
        this, [this](void* object) { onVideoPlayed(object); }, "onVideoPlayed");
    centre.addObserver(
        this, [this](void* object) { notifyOnEnergyUpdate(object); }, "notifyOnEnergyUpdate");
    centre.addObserver(
        this, [this](void* object) { onInappDoneRefillEnergy(object); }, "onResultInAppRefillEnergy");
    centre.addObserver(
        this, [this](void* object) { UpdateCurrencyBee7(object); }, "onCoinsUpdatedByBee7");
    if (GameManager::GetGM()->isBee7Enabled()) {
        centre.addObserver(
            this, [this](void*) { openbee7Wall(); }, "bee7BubbleTouched");
    }
    centre.addObserver(
        this, [this](void* object) { onEnterForeGround(object); }, "onEnterForeGround");
}

void GameLayer::removeObservers() {
    engine::NotificationCenter& centre = engine::NotificationCenter::getInstance();
    for (const char* name : OBSERVED) centre.removeObserver(this, name);
}

void GameLayer::applySaveMeRule() {
    GameManager* gm = GameManager::GetGM();
    saveMeUsed += 1;
    if (gm->getSaveMeCount() < saveMeUsed) {
        closeSaveMe(nullptr);
        return;
    }
    buildSaveMeOffer();
}

void GameLayer::buildSaveMeOffer() {
    GameManager* gm = GameManager::GetGM();
    const float w = visibleSize.width;
    const float h = visibleSize.height;
    if (coinsButton) coinsButton->setVisible(true);
    saveMeOpen = true;
    removeDimStrip();
    popupLayer->setVisible(true);

    engine::LayerColor* backdrop = engine::LayerColor::create(engine::Color4B(0, 0, 0, 200));
    backdrop->setPosition(engine::Vec2(0, 0));
    popupLayer->addChild(backdrop, 100, OVERLAY_PANEL_TAG);
    engine::Sprite* title = engine::Sprite::create("save_me_text.png");
    popupLayer->addChild(title, 666, SAVE_ME_TAG);
    slideIn(title, engine::Vec2(-w, 0.5f * h), engine::Vec2(w / 2, 0.55f * h), true);
    engine::Sprite* panel = engine::Sprite::create("energy_patch.png");
    panel->setPosition(engine::Vec2(w / 2, 0.4f * h));
    popupLayer->addChild(panel, 665, SAVE_ME_TAG);

    const bool video = gm->isIncentVideoOn();
    engine::Sprite* pricePatch = engine::Sprite::create("coins_patch.png");
    pricePatch->setPosition(video ? engine::Vec2(w / 2 + 140, 0.16f * h) : engine::Vec2(w / 2, 0.12f * h));
    popupLayer->addChild(pricePatch, 666);
    engine::Label* price = engine::Label::createWithTTF(gm->intToString(gm->GET_COINS_FOR_SAVE_ME()),
                                                        "fonts/cricketbold.ttf", 28);
    price->setPosition(engine::Vec2(80, 40));
    price->setColor(engine::Color3B(0, 0, 0));
    price->setRotation(-10.0f);
    price->setSkewX(5.0f);
    price->setSkewY(0.0f);
    pricePatch->addChild(price, 667);

    engine::MenuItemSprite* coin = frameButton("coin.png", "coin.png", &GameLayer::onCoinClickedSaveme);
    engine::MenuItemSprite* close =
        frameButton("exit_button.png", "exit_button_pressed.png", &GameLayer::closeSaveMe);
    close->setPosition(engine::Vec2(0.8f * w, 0.7f * h));
    std::vector<engine::MenuItem*> items;
    if (video) {
        engine::MenuItemSprite* play =
            frameButton("video_button.png", "video_button.png", &GameLayer::playVideoCalled);
        play->setPosition(engine::Vec2(w / 2 - 100, h / 5));
        coin->setPosition(engine::Vec2(w / 2 + 100, h / 4));
        items = {play, coin, close};
    } else {
        coin->setPosition(engine::Vec2(w / 2, h / 4.5f));
        items = {coin, close};
    }
    popupMenu = engine::Menu::create(items);
    popupLayer->addChild(popupMenu, 667);
    slideIn(popupMenu, engine::Vec2(2 * w, 0), engine::Vec2(0, 0), true);
}

void GameLayer::playVideoCalled(engine::Ref*) {
    GameManager* gm = GameManager::GetGM();
    if (saveMeOpen) {
        gm->flurryLogEventParam("SAVE ME", "Watched_Video_SaveMe", 1);
    } else {
        gm->flurryLogEventParam("ENERGY REFILL MENU", "Watched_Video", 1);
    }
    gm->playSoundEffect("click.mp3");
    if (gm->_isVideoAvailable()) gm->_playVideo("nothing");
}

void GameLayer::onVideoPlayed(void*) {
    GameManager* gm = GameManager::GetGM();
    // One watched video pays one reward: the open offer's, and nothing once it has closed.
    if (saveMeOpen) {
        gm->unlockAchievementOnce(ACH_VIDEO_SAVED_MY_LIFE);
        showReadyGo();
        resumeSaveMe();
    } else if (energyPromptOpen) {
        gm->updateEnergy(gm->GET_ENERGY_PER_VIDEO());
        refreshLifeTimer(1);
        closeYesNoEnergy(nullptr);
    } else {
        engine::log("match", "a video was watched with no offer open; no reward");
    }
}

void GameLayer::onCoinClickedSaveme(engine::Ref*) {
    GameManager* gm = GameManager::GetGM();
    gm->playSoundEffect("click.mp3");
    if (saveMeOpen) {
        gm->flurryLogEventParam("SAVE ME", "Used_Coins_SaveMe", 1);
    } else {
        gm->flurryLogEventParam("ENERGY REFILL MENU", "Used_Coins", 1);
    }
    if (!saveMeOpen) return;
    const int price = gm->GET_COINS_FOR_SAVE_ME();
    if (gm->getCurrency() < price) {
        openShop();
        return;
    }
    gm->updateCurrencyDecrease(price);
    refreshLifeTimer(1);
    resumeSaveMe();
}

void GameLayer::resumeSaveMe() {
    if (!saveMeOpen) return;
    GameManager::GetGM()->playSoundEffect("click.mp3");
    showReadyGo();
    hidePopup();
    deliveryTimer = 0.0f;
}

void GameLayer::closeSaveMe(engine::Ref*) {
    if (currentPopup != POPUP_OUT) return;
    GameManager::GetGM()->playSoundEffect("click.mp3");
    // Declined: the resume step must not continue the innings under the summary.
    saveMeOpen = false;
    hidePopup();
    showPopup(POPUP_INNINGS_OVER);
}

void GameLayer::onCoinClicked(engine::Ref*) {
    GameManager* gm = GameManager::GetGM();
    gm->playSoundEffect("click.mp3");
    const int price = gm->GET_COINS_FOR_FULL_ENERGY();
    if (gm->getCurrency() < price) {
        openShop();
        return;
    }
    gm->updateCurrencyDecrease(price);
    refreshLifeTimer(1);
    gm->updateEnergy(GameManager::GET_MAX_LIVES());
    closeYesNoEnergy(nullptr);
}

void GameLayer::closeYesNoEnergy(engine::Ref*) {
    if (coinsButton) coinsButton->setVisible(false);
    energyPromptOpen = false;
    GameManager::GetGM()->playSoundEffect("click.mp3");
    if (isScheduled("timer")) unschedule("timer");
    if (energyPromptLayer) {
        engine::Node* prompt = energyPromptLayer;
        energyPromptLayer = nullptr;
        if (!overlays().pop("energy")) prompt->removeFromParentAndCleanup(true);
    }
    if (popupLayer) popupLayer->setVisible(true);
    if (bubble) {
        bubble->removeFromParent();
        bubble = nullptr;
    }
}

void GameLayer::onEnterForeGround(void*) {
    // A popup, an overlay, a pre-innings screen or the countdown keeps play halted as it is.
    if (isPlayBlocked() || preInningsPhase || countdownRunning) return;
    showPopup(POPUP_PAUSE);
}

void GameLayer::notifyOnEnergyUpdate(void*) {
    GameManager* gm = GameManager::GetGM();
    gm->checkMyDateTime();
    refreshLifeTimer(1);
    gm->setGameDataBOOL("isEnergyUpdate", false);
}

void GameLayer::onInappDoneRefillEnergy(void*) {
    GameManager::GetGM()->unlockAchievementOnce(ACH_THE_INVESTOR);
    refreshLifeTimer(1);
    if (overlays().isOpen("shop")) overlays().pop("shop");
    shopOpen = false;
}

void GameLayer::UpdateCurrencyBee7(void*) {
    refreshLifeTimer(1);
}

void GameLayer::refreshLifeTimer(int) {
    GameManager* gm = GameManager::GetGM();
    char text[32];
    if (coinsButton) {
        if (auto* coins = dynamic_cast<engine::Label*>(coinsButton->getChildByTag(3216))) {
            snprintf(text, sizeof text, "%d", gm->getCurrency());
            coins->setString(text);
        }
    }
    if (energyIcon) {
        if (auto* energy = dynamic_cast<engine::Label*>(energyIcon->getChildByTag(3215))) {
            snprintf(text, sizeof text, "%d%s", gm->getEnergy(), "%");
            energy->setString(text);
        }
    }
}

void GameLayer::openShop() {
    engine::log("match", "the coin shop is not available in the match yet");
}

void GameLayer::noEnergy() {
    engine::log("match", "the energy overlay is not available in the match yet");
}

void GameLayer::openSettings() {
    engine::log("match", "the settings overlay is not available in the match yet");
}

bool GameLayer::showCrossPromo(const char*, int) {
    return false;
}
