/*
 * Connects the shared overlays to the match. makeOverlays fills one hook struct per overlay with
 * lambdas that set flags and layer pointers on GameLayer, and the back-key and popup code there
 * reads that state. Button handlers and notifications then arrive through the thin methods below,
 * which mostly forward to an overlay or redraw the counters. makeOverlays has to run before any
 * forwarder, since they dereference the overlay pointers unchecked. removeObservers has to run
 * before this component goes, because the registered lambdas capture it.
 */
#include "match/match_overlays.h"

#include <cstdio>
#include <string>

#include "engine/actions.h"
#include "engine/label.h"
#include "engine/layer_color.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/notification_center.h"
#include "engine/scroll_view.h"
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

MatchOverlays::MatchOverlays(GameLayer& match) : match_(match) {}

// Defaulted here and not in the header, because unique_ptr needs the complete overlay types to
// delete them and the header only forward-declares three of them.
MatchOverlays::~MatchOverlays() = default;

void MatchOverlays::tickHelpArrows() {
    if (settings_) settings_->tick();
}

namespace {

// The six names registerObservers uses. A name added there belongs here too, or its lambda would
// stay registered with a dangling this.
constexpr const char* OBSERVED[] = {
    "onVideoPlayed",        "notifyOnEnergyUpdate", "onResultInAppRefillEnergy",
    "onCoinsUpdatedByBee7", "bee7BubbleTouched",    "onEnterForeGround"};

}  // namespace

// The hooks dereference energyOverlay_, shop_ and settings_, which are assigned only after each
// struct is filled, so no hook may run before its make_unique has returned. The overlays get the
// raw overlayStack_ pointer as it is now, so the stack must already exist.
void MatchOverlays::makeOverlays() {
    EnergyOverlayHooks energy;
    energy.stack = match_.overlayStack_.get();
    energy.prepare = [this] {
        // The end screen waits under the overlay, hidden, for a retry or the way out.
        if (match_.coinsButton) match_.coinsButton->setVisible(true);
        match_.energyPromptOpen = true;
        match_.energyPromptLayer = energyOverlay_->getPanel();
        if (match_.popupLayer) match_.popupLayer->setVisible(false);
    };
    // The bubble belongs to the open energy prompt: it is added here if there is none yet, and
    // closeYesNoEnergy takes it down.
    energy.afterOpen = [this] {
        if (GameManager::GetGM()->isBee7Enabled() && !match_.bubble) createBubble(true);
    };
    // Closing goes through closeYesNoEnergy and not straight to the overlay, so the match's flags,
    // popup layer and bubble are put back as well.
    energy.close = [this] { closeYesNoEnergy(nullptr); };
    energy.refresh = [this] { refreshLifeTimer(1); };
    energy.openShop = [this] { openShop(); };
    energy.iconStartY = 0.5f;
    energy.timerPatchY = 0.48f;
    energy.logUsedCoins = false;
    energy.logShowInap = true;
    energyOverlay_ = std::make_unique<EnergyOverlay>(energy);

    CoinShopHooks shop;
    shop.stack = match_.overlayStack_.get();
    shop.prepare = [this] {
        match_.shopOpen = true;
        match_.shopLayer = shop_->getPanel();
        if (match_.coinsButton) match_.coinsButton->setVisible(false);
        // The popup beneath stays visible, so its menu is disabled to keep its buttons from
        // answering touches while the shop is up.
        if (match_.popupMenu) match_.popupMenu->setEnabled(false);
        if (match_.powerUpsScreenLayer) match_.powerUpsScreenLayer->setVisible(false);
    };
    // Mirrors prepare item by item; anything prepare hides or disables has to be restored here.
    // The counters are redrawn because a purchase may have changed them.
    shop.undo = [this] {
        match_.shopOpen = false;
        match_.shopLayer = nullptr;
        if (match_.coinsButton) match_.coinsButton->setVisible(true);
        if (match_.popupMenu) match_.popupMenu->setEnabled(true);
        if (match_.powerUpsScreenLayer) match_.powerUpsScreenLayer->setVisible(true);
        refreshLifeTimer(1);
    };
    shop.refresh = [this] { refreshLifeTimer(1); };
    shop_ = std::make_unique<CoinShop>(shop);

    SettingsOverlayHooks settings;
    settings.stack = match_.overlayStack_.get();
    settings.prepare = [this] {
        match_.settingsOpen = true;
        match_.settingsLayer = settings_->getLayer();
        if (match_.coinsButton) match_.coinsButton->setVisible(false);
        if (match_.popupLayer) match_.popupLayer->setVisible(false);
    };
    settings.undo = [this] {
        match_.settingsOpen = false;
        // Cleared here too, so closing settings with help still up does not leave the back key
        // believing that help is open.
        match_.helpOpen = false;
        match_.settingsLayer = nullptr;
        if (match_.coinsButton) match_.coinsButton->setVisible(true);
        if (match_.popupLayer) match_.popupLayer->setVisible(true);
    };
    // While help is up the back key finds helpOpen set and settingsOpen clear: help closes first.
    settings.helpOpened = [this] {
        match_.helpOpen = true;
        match_.settingsOpen = false;
        match_.helpLayer = settings_->getHelpLayer();
        match_.helpScroll = settings_->getHelpScroll();
        match_.helpMenu = settings_->getHelpMenu();
    };
    settings.helpClosed = [this] {
        match_.helpOpen = false;
        // Asks the overlay instead of assuming true, since help can close after settings has
        // already gone.
        match_.settingsOpen = settings_->isOpen();
        match_.helpLayer = nullptr;
        match_.helpScroll = nullptr;
        match_.helpMenu = nullptr;
    };
    settings.startMusic = [] {
        GameManager* gm = GameManager::GetGM();
        if (gm->musicOn) gm->playMusic("ingame_music.mp3", true);
    };
    settings.settingsZ = 100051;
    // One above settingsZ, so the help pages draw over the settings they were opened from.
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
    promo.stack = match_.overlayStack_.get();
    // Closing the banner carries out what it stood in front of.
    promo.carryOut = [this](CP_TRIGGERS trigger) {
        if (trigger == CP_TRIGGER_RETRY_CHALLENGE || trigger == CP_TRIGGER_RETRY_ENDLESS) {
            // The flag is up only while replay runs, so the next retry starts with it clear. The
            // home and ladder flags below are left set here.
            match_.retryAfterPromo_ = true;
            match_.replay(nullptr);
            match_.retryAfterPromo_ = false;
        } else if (trigger == CP_TRIGGER_HOME) {
            match_.homeAfterPromo_ = true;
            match_.homeClicked(nullptr);
        } else if (trigger == CP_TRIGGER_TO_LADDER) {
            match_.ladderAfterPromo_ = true;
            match_.gotoChallenge(nullptr);
        }
    };
    crossPromo_ = std::make_unique<CrossPromo>(promo);
}

// Observers are keyed by &match_, the same pointer removeObservers passes. The bubble's observer
// is added only if the offer wall is on at this moment; openbee7Wall tests the switch again at
// each touch.
void MatchOverlays::registerObservers() {
    engine::NotificationCenter& centre = engine::NotificationCenter::getInstance();
    centre.addObserver(
        &match_, [this](void* object) { onVideoPlayed(object); }, "onVideoPlayed");
    centre.addObserver(
        &match_, [this](void* object) { notifyOnEnergyUpdate(object); }, "notifyOnEnergyUpdate");
    centre.addObserver(
        &match_, [this](void* object) { onInappDoneRefillEnergy(object); }, "onResultInAppRefillEnergy");
    centre.addObserver(
        &match_, [this](void* object) { UpdateCurrencyBee7(object); }, "onCoinsUpdatedByBee7");
    if (GameManager::GetGM()->isBee7Enabled()) {
        centre.addObserver(
            &match_, [this](void*) { openbee7Wall(); }, "bee7BubbleTouched");
    }
    centre.addObserver(
        &match_, [this](void* object) { onEnterForeGround(object); }, "onEnterForeGround");
}

void MatchOverlays::removeObservers() {
    engine::NotificationCenter& centre = engine::NotificationCenter::getInstance();
    for (const char* name : OBSERVED) centre.removeObserver(&match_, name);
}

// The order of the tests decides the single reward. With the save-me offer open, the video saves
// the wicket and gives no energy, even if the energy overlay were open as well.
void MatchOverlays::onVideoPlayed(void*) {
    GameManager* gm = GameManager::GetGM();
    // During a cross-fade both scenes observe; the reward is the running scene's alone.
    if (!overlay_ui::isInActiveScene(&match_)) return;
    // One watched video pays one reward: the open offer's, and nothing once it has closed.
    if (match_.saveMeOpen) {
        gm->unlockAchievementOnce(ACH_VIDEO_SAVED_MY_LIFE);
        match_.showReadyGo();
        match_.resumeSaveMe();
    } else if (energyOverlay_->isOpen()) {
        energyOverlay_->grantVideoRefill();
    } else {
        // A video that ends after its offer closed still pays the video's energy, as in the menus.
        gm->updateEnergy(gm->GET_ENERGY_PER_VIDEO());
        refreshLifeTimer(0);
    }
}

void MatchOverlays::onCoinClicked(engine::Ref*) {
    energyOverlay_->onCoinClicked();
}

// Either sign of an open prompt is enough to go on; with both clear it returns before the click
// sound. The match's flag is lowered before the overlay closes and the layer pointer dropped
// after.
void MatchOverlays::closeYesNoEnergy(engine::Ref*) {
    if (!energyOverlay_->isOpen() && !match_.energyPromptOpen) return;
    if (match_.coinsButton) match_.coinsButton->setVisible(false);
    match_.energyPromptOpen = false;
    GameManager::GetGM()->playSoundEffect("click.mp3");
    energyOverlay_->close();
    match_.energyPromptLayer = nullptr;
    if (match_.popupLayer) match_.popupLayer->setVisible(true);
    removeBubble();
}

// showPopup has its own refusals for an open popup and the countdown; these tests add the other
// reasons for which play is already held.
void MatchOverlays::onEnterForeGround(void*) {
    // A popup, an overlay, a pre-innings screen or the countdown keeps play halted as it is.
    if (match_.isPlayBlocked() || match_.preInningsPhase || match_.countdownRunning) return;
    match_.showPopup(POPUP_PAUSE);
}

void MatchOverlays::notifyOnEnergyUpdate(void*) {
    GameManager* gm = GameManager::GetGM();
    gm->checkMyDateTime();
    refreshLifeTimer(1);
    gm->setGameDataBOOL("isEnergyUpdate", false);
}

// The result goes to the coin shop, whatever the method's name says about energy.
void MatchOverlays::onInappDoneRefillEnergy(void*) {
    shop_->onPurchaseDone();
}

// Adds no coins itself; it only redraws the counts.
void MatchOverlays::UpdateCurrencyBee7(void*) {
    refreshLifeTimer(1);
}

// Callers pass 0 or 1 with the same effect. The energy panel is passed as null until makeOverlays
// has built the overlay.
void MatchOverlays::refreshLifeTimer(int) {
    CoinsEnergyDisplay::refresh(match_.coinsButton, match_.energyIcon,
                                energyOverlay_ ? energyOverlay_->getPanel() : nullptr);
}

void MatchOverlays::openShop() {
    shop_->open();
}

void MatchOverlays::tenClicked(engine::Ref*) {
    shop_->buy(0);
}

void MatchOverlays::twentyClicked(engine::Ref*) {
    shop_->buy(1);
}

void MatchOverlays::thirtyClicked(engine::Ref*) {
    shop_->buy(2);
}

void MatchOverlays::shopBackClicked(engine::Ref*) {
    shop_->close();
}

void MatchOverlays::noEnergy() {
    energyOverlay_->open();
}

void MatchOverlays::openSettings() {
    settings_->open();
}

void MatchOverlays::settingBackClicked(engine::Ref*) {
    settings_->close();
}

void MatchOverlays::helpBackClicked(engine::Ref*) {
    settings_->closeHelp();
}

// On true the caller has to stop: the banner's carryOut hook calls the same action again once the
// banner closes.
bool MatchOverlays::showCrossPromo(const char* key, CP_TRIGGERS trigger) {
    return crossPromo_->show(key, trigger);
}

bool MatchOverlays::onCPBackPressed() {
    return crossPromo_->onBackPressed();
}

// showIn can return null; bubble then stays null and a later call tries again.
void MatchOverlays::createBubble(bool) {
    if (match_.bubble) return;
    if (BubbleComponent* made = BubbleComponent::showIn(&match_, 0.5f)) match_.bubble = made;
}

// Harmless without a bubble. The pointer is cleared because removal may free the node, and because
// createBubble refuses while it is set.
void MatchOverlays::removeBubble() {
    if (match_.bubble) match_.bubble->removeFromParent();
    match_.bubble = nullptr;
}

void MatchOverlays::openbee7Wall() {
    GameManager* gm = GameManager::GetGM();
    if (!gm->isBee7Enabled()) return;
    gm->flurryLogEventParam("IN GAME", "BTN_BEE7", 1);
    gm->_showBee7GameWallImpression();
}
