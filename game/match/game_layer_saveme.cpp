// The save-me offer after the last wicket, the shared overlays of the match (energy, coin shop,
// settings and help, cross promotion, offer-wall bubble) with the match's hooks, return from the
// background and the match's observers of the Java side's notifications.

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
#include "overlays/bubble_component.h"
#include "overlays/coin_shop.h"
#include "overlays/coins_energy_display.h"
#include "overlays/cross_promo.h"
#include "overlays/energy_overlay.h"
#include "overlays/overlay_ui.h"
#include "overlays/settings_overlay.h"
#include "state/game_manager.h"

namespace {

// Must list every name that registerObservers adds, because removeObservers walks only this table.
// A name left out would keep a callback with a pointer to this scene.
constexpr const char* OBSERVED[] = {
    "onVideoPlayed",        "notifyOnEnergyUpdate", "onResultInAppRefillEnergy",
    "onCoinsUpdatedByBee7", "bee7BubbleTouched",    "onEnterForeGround"};

}  // namespace

// Builds the four overlay components and gives each the hooks through which it changes this scene.
// The hooks capture this and the components get the bare overlayStack_ pointer, so the stack must
// exist before this runs and the scene must outlive the components.
void GameLayer::makeOverlays() {
    EnergyOverlayHooks energy;
    energy.stack = overlayStack_.get();
    energy.prepare = [this] {
        // The end screen waits under the overlay, hidden, for a retry or the way out.
        if (coinsButton) coinsButton->setVisible(true);
        // closeYesNoEnergy checks this flag and puts back what is changed here.
        energyPromptOpen = true;
        if (popupLayer) popupLayer->setVisible(false);
    };
    energy.afterOpen = [this] {
        // The bubble accompanies the energy overlay and is taken away again in closeYesNoEnergy.
        if (GameManager::GetGM()->isBee7Enabled() && !bubble) createBubble(true);
    };
    // Closing goes through the scene's own handler, so the flag, the coin display, the popup layer
    // and the bubble are restored together with the overlay.
    energy.close = [this] { closeYesNoEnergy(nullptr); };
    energy.refresh = [this] { refreshLifeTimer(1); };
    energy.openShop = [this] { openShop(); };
    energy.iconStartY = 0.5f;
    energy.timerPatchY = 0.48f;
    energy.logUsedCoins = false;
    energy.logShowInap = true;
    energyOverlay_ = std::make_unique<EnergyOverlay>(energy);

    CoinShopHooks shop;
    shop.stack = overlayStack_.get();
    // Everything switched here is switched back in undo below; keep the two in step. The popup's
    // menu is disabled so that its buttons cannot be pressed while the shop is open.
    shop.prepare = [this] {
        shopOpen = true;
        if (coinsButton) coinsButton->setVisible(false);
        if (popupMenu) popupMenu->setEnabled(false);
        if (powerUpsScreenLayer) powerUpsScreenLayer->setVisible(false);
    };
    shop.undo = [this] {
        shopOpen = false;
        if (coinsButton) coinsButton->setVisible(true);
        if (popupMenu) popupMenu->setEnabled(true);
        if (powerUpsScreenLayer) powerUpsScreenLayer->setVisible(true);
        // The balance may have changed in the shop, so the display is brought up to date on the
        // way out.
        refreshLifeTimer(1);
    };
    shop.refresh = [this] { refreshLifeTimer(1); };
    shop_ = std::make_unique<CoinShop>(shop);

    SettingsOverlayHooks settings;
    settings.stack = overlayStack_.get();
    settings.prepare = [this] {
        settingsOpen = true;
        if (coinsButton) coinsButton->setVisible(false);
        if (popupLayer) popupLayer->setVisible(false);
    };
    // Clears the help flag as well, so leaving the settings cannot leave help marked as open.
    settings.undo = [this] {
        settingsOpen = false;
        helpOpen = false;
        if (coinsButton) coinsButton->setVisible(true);
        if (popupLayer) popupLayer->setVisible(true);
    };
    settings.startMusic = [] {
        GameManager* gm = GameManager::GetGM();
        if (gm->musicOn) gm->playMusic("ingame_music.mp3", true);
    };
    settings.settingsZ = 100051;
    // One above the settings, so help is drawn over them.
    settings.helpZ = 100052;
    settings.musicOpacity = 200;
    settings.musicScale = 1.5f;
    settings.helpPressedSmall = true;
    settings.musicEvent = "IN GAME MENU";
    settings.musicParam = "Music_toggle";
    settings.bigHeadParam = "big_Head_Toggle";
    settings.helpHidesSettings = true;
    settings_ = std::make_unique<SettingsOverlay>(settings);

    CrossPromoHooks promo;
    promo.stack = overlayStack_.get();
    // Closing the banner carries out what it stood in front of.
    promo.carryOut = [this](CP_TRIGGERS trigger) {
        if (trigger == CP_TRIGGER_RETRY_CHALLENGE || trigger == CP_TRIGGER_RETRY_ENDLESS) {
            // The flag is up only while replay runs, so a later retry by the player starts without
            // it.
            retryAfterPromo_ = true;
            replay(nullptr);
            retryAfterPromo_ = false;
        } else if (trigger == CP_TRIGGER_HOME) {
            // Raised before the call, so that homeClicked already finds it set.
            homeAfterPromo_ = true;
            homeClicked(nullptr);
        } else if (trigger == CP_TRIGGER_TO_LADDER) {
            ladderAfterPromo_ = true;
            gotoChallenge(nullptr);
        }
    };
    crossPromo_ = std::make_unique<CrossPromo>(promo);
}

// Ties each notification to a method of this scene. The callbacks hold this, so removeObservers
// has to run before the scene goes away.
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
    // The bubble's touch is observed only when the feature is on, though removeObservers asks for
    // its removal either way.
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

// Counts the request first and compares afterwards. With an allowance of 1, the first wicket makes
// saveMeUsed 1 and the offer appears; the second makes it 2 and the offer is declined on the
// player's behalf. That path relies on closeSaveMe, which acts only while the out popup is the
// current one.
void GameLayer::applySaveMeRule() {
    GameManager* gm = GameManager::GetGM();
    saveMeUsed += 1;
    if (gm->getSaveMeCount() < saveMeUsed) {
        closeSaveMe(nullptr);
        return;
    }
    buildSaveMeOffer();
}

// Fills popupLayer, which must already exist, with the offer: a dark backdrop, the title, the
// price and a menu of two or three buttons. The video button appears only when incentive videos
// are on.
void GameLayer::buildSaveMeOffer() {
    GameManager* gm = GameManager::GetGM();
    const float w = visibleSize.width;
    const float h = visibleSize.height;
    if (coinsButton) coinsButton->setVisible(true);
    // The video and coin handlers use this flag to tell the save-me offer from the energy overlay.
    saveMeOpen = true;
    removeDimStrip();
    popupLayer->setVisible(true);

    engine::LayerColor* backdrop = engine::LayerColor::create(engine::Color4B(0, 0, 0, 200));
    backdrop->setPosition(engine::Vec2(0, 0));
    // The backdrop's order of 100 keeps it beneath the rest of the offer, which sits at 665 to
    // 667.
    popupLayer->addChild(backdrop, 100, OVERLAY_PANEL_TAG);
    engine::Sprite* title = engine::Sprite::create("save_me_text.png");
    popupLayer->addChild(title, 666, SAVE_ME_TAG);
    slideIn(title, engine::Vec2(-w, 0.5f * h), engine::Vec2(w / 2, 0.55f * h), true);
    engine::Sprite* panel = engine::Sprite::create("energy_patch.png");
    panel->setPosition(engine::Vec2(w / 2, 0.4f * h));
    popupLayer->addChild(panel, 665, SAVE_ME_TAG);

    const bool video = gm->isIncentVideoOn();
    engine::Sprite* pricePatch = engine::Sprite::create("coins_patch.png");
    // With a video button the price moves right to sit by the coin button; without one both are
    // centred.
    pricePatch->setPosition(video ? engine::Vec2(w / 2 + 140, 0.16f * h) : engine::Vec2(w / 2, 0.12f * h));
    popupLayer->addChild(pricePatch, 666);
    engine::Label* price = engine::Label::createWithTTF(gm->intToString(gm->GET_COINS_FOR_SAVE_ME()),
                                                        "fonts/cricketbold.ttf", 28);
    // The label is a child of the patch, so this position is relative to the patch and moves with
    // it.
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
    // The shop's hooks work on popupMenu, so storing the new menu here lets the shop disable these
    // buttons.
    popupMenu = engine::Menu::create(items);
    popupLayer->addChild(popupMenu, 667);
    // The menu comes to rest at the origin, which makes the button positions above screen
    // positions once the slide is over.
    slideIn(popupMenu, engine::Vec2(2 * w, 0), engine::Vec2(0, 0), true);
}

// Serves both the save-me offer and the energy overlay. Nothing is granted here: the reward waits
// for the onVideoPlayed notification, and when no video is available the offer simply stays open.
void GameLayer::playVideoCalled(engine::Ref*) {
    GameManager* gm = GameManager::GetGM();
    if (!saveMeOpen) {
        energyOverlay_->playVideoCalled();
        return;
    }
    gm->flurryLogEventParam("SAVE ME", "Watched_Video_SaveMe", 1);
    gm->playSoundEffect("click.mp3");
    if (gm->_isVideoAvailable()) gm->_playVideo("nothing");
}

// Pays for a watched video according to what is open now, not what was open when the video
// started: the save-me offer first, then the energy overlay, otherwise plain energy.
void GameLayer::onVideoPlayed(void*) {
    GameManager* gm = GameManager::GetGM();
    // During a cross-fade both scenes observe; the reward is the running scene's alone.
    if (!overlay_ui::isInActiveScene(this)) return;
    // One watched video pays one reward: the open offer's, and nothing once it has closed.
    if (saveMeOpen) {
        gm->unlockAchievementOnce(ACH_VIDEO_SAVED_MY_LIFE);
        showReadyGo();
        resumeSaveMe();
    } else if (energyOverlay_->isOpen()) {
        energyOverlay_->grantVideoRefill();
    } else {
        // A video that ends after its offer closed still pays the video's energy, as in the menus.
        gm->updateEnergy(gm->GET_ENERGY_PER_VIDEO());
        refreshLifeTimer(0);
    }
}

// Pays for the save-me with coins. The price must be covered and the deduction stored before play
// resumes, and a balance equal to the price is enough.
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
        // The offer stays open beneath the shop, so the player can press the coin again after
        // buying.
        openShop();
        return;
    }
    // Not paid, not resumed: the offer stays open.
    if (!engine::isStored(gm->updateCurrencyDecrease(price))) return;
    refreshLifeTimer(1);
    resumeSaveMe();
}

// Continues the innings after a video or a payment. With no offer open it does nothing, so a late
// call cannot restart play.
void GameLayer::resumeSaveMe() {
    if (!saveMeOpen) return;
    GameManager::GetGM()->playSoundEffect("click.mp3");
    showReadyGo();
    hidePopup();
    // Starting from zero keeps time counted before the offer from carrying over to the next ball.
    deliveryTimer = 0.0f;
}

// Serves the exit button and also applySaveMeRule when the allowance is used up. Outside the out
// popup it does nothing.
void GameLayer::closeSaveMe(engine::Ref*) {
    if (currentPopup != POPUP_OUT) return;
    GameManager::GetGM()->playSoundEffect("click.mp3");
    // Declined: the resume step must not continue the innings under the summary.
    saveMeOpen = false;
    // The out popup is taken down before the summary goes up in its place.
    hidePopup();
    showPopup(POPUP_INNINGS_OVER);
}

void GameLayer::onCoinClicked(engine::Ref*) {
    energyOverlay_->onCoinClicked();
}

// Undoes the energy overlay's prepare hook. It goes ahead if either the overlay or the prompt flag
// says open, so a flag left standing alone is still cleared.
void GameLayer::closeYesNoEnergy(engine::Ref*) {
    if (!energyOverlay_->isOpen() && !energyPromptOpen) return;
    if (coinsButton) coinsButton->setVisible(false);
    energyPromptOpen = false;
    GameManager::GetGM()->playSoundEffect("click.mp3");
    energyOverlay_->close();
    energyPromptLayer = nullptr;
    if (popupLayer) popupLayer->setVisible(true);
    removeBubble();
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
    // The stored flag is lowered last, after the time check and the refresh have dealt with the
    // update.
    gm->setGameDataBOOL("isEnergyUpdate", false);
}

// The result goes to the shop, which handles finished purchases, not to the energy overlay.
void GameLayer::onInappDoneRefillEnergy(void*) {
    shop_->onPurchaseDone();
}

void GameLayer::UpdateCurrencyBee7(void*) {
    refreshLifeTimer(1);
}

// The argument is ignored, so calls with 0 and 1 do the same. The null check allows a refresh
// before makeOverlays has built the energy overlay.
void GameLayer::refreshLifeTimer(int) {
    CoinsEnergyDisplay::refresh(coinsButton, energyIcon,
                                energyOverlay_ ? energyOverlay_->getPanel() : nullptr);
}

void GameLayer::openShop() {
    shop_->open();
}

// The three purchase handlers differ only in the index they pass to the shop, 0 to 2.
void GameLayer::tenClicked(engine::Ref*) {
    shop_->buy(0);
}

void GameLayer::twentyClicked(engine::Ref*) {
    shop_->buy(1);
}

void GameLayer::thirtyClicked(engine::Ref*) {
    shop_->buy(2);
}

void GameLayer::shopBackClicked(engine::Ref*) {
    shop_->close();
}

void GameLayer::noEnergy() {
    energyOverlay_->open();
}

void GameLayer::openSettings() {
    settings_->open();
}

void GameLayer::settingBackClicked(engine::Ref*) {
    settings_->close();
}

void GameLayer::helpBackClicked(engine::Ref*) {
    settings_->closeHelp();
}

// The trigger decides which action the carryOut hook takes: retry, home or ladder.
bool GameLayer::showCrossPromo(const char* key, CP_TRIGGERS trigger) {
    return crossPromo_->show(key, trigger);
}

bool GameLayer::onCPBackPressed() {
    return crossPromo_->onBackPressed();
}

// Keeps at most one bubble. If showIn returns null, bubble stays null and a later call tries
// again.
void GameLayer::createBubble(bool) {
    if (bubble) return;
    if (BubbleComponent* made = BubbleComponent::showIn(this, 0.5f)) bubble = made;
}

void GameLayer::removeBubble() {
    if (bubble) bubble->removeFromParent();
    // Cleared so that a second removal does nothing and createBubble can make a new one.
    bubble = nullptr;
}

void GameLayer::openbee7Wall() {
    GameManager* gm = GameManager::GetGM();
    // Checked again here because the wall can be asked for by other routes than the observer.
    if (!gm->isBee7Enabled()) return;
    gm->flurryLogEventParam("IN GAME", "BTN_BEE7", 1);
    gm->_showBee7GameWallImpression();
}
