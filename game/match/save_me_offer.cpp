/*
 * Offers a second chance after the last wicket and settles what the player does with it.
 * applySaveMeRule either ends the innings or builds the offer, whose buttons come back through
 * GameLayer to playVideoCalled, onCoinClickedSaveme and closeSaveMe. A stored coin payment leads
 * to resumeSaveMe, a decline to the innings summary. The state is kept in match_, where saveMeOpen
 * tells the button handlers whether an offer is up.
 */
#include "match/save_me_offer.h"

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

// Counts this wicket before comparing, so a setting of 1 gives one offer: the first call has 1 < 1
// false and builds it, the second has 1 < 2 and goes to closeSaveMe. With a setting of 0 the first
// call already takes the closing path.
void SaveMeOffer::applySaveMeRule() {
    GameManager* gm = GameManager::GetGM();
    match_.saveMeUsed += 1;
    if (gm->getSaveMeCount() < match_.saveMeUsed) {
        closeSaveMe(nullptr);
        return;
    }
    buildSaveMeOffer();
}

void SaveMeOffer::buildSaveMeOffer() {
    GameManager* gm = GameManager::GetGM();
    const float w = match_.visibleSize.width;
    const float h = match_.visibleSize.height;
    if (match_.coinsButton) match_.coinsButton->setVisible(true);
    // The video and coin handlers also serve the energy refill menu and tell the two uses apart by
    // this flag, so it has to be set while the offer is up.
    match_.saveMeOpen = true;
    match_.removeDimStrip();
    match_.popupLayer->setVisible(true);

    engine::LayerColor* backdrop = engine::LayerColor::create(engine::Color4B(0, 0, 0, 200));
    backdrop->setPosition(engine::Vec2(0, 0));
    match_.popupLayer->addChild(backdrop, 100, GameLayer::OVERLAY_PANEL_TAG);
    engine::Sprite* title = engine::Sprite::create("save_me_text.png");
    match_.popupLayer->addChild(title, 666, GameLayer::SAVE_ME_TAG);
    match_.slideIn(title, engine::Vec2(-w, 0.5f * h), engine::Vec2(w / 2, 0.55f * h), true);
    engine::Sprite* panel = engine::Sprite::create("energy_patch.png");
    panel->setPosition(engine::Vec2(w / 2, 0.4f * h));
    match_.popupLayer->addChild(panel, 665, GameLayer::SAVE_ME_TAG);

    // With video on, the price patch and the coin button move right to make room for the play
    // button: on an 800 wide screen they sit at 540 and 500, against 400 for both without it.
    const bool video = gm->isIncentVideoOn();
    engine::Sprite* pricePatch = engine::Sprite::create("coins_patch.png");
    pricePatch->setPosition(video ? engine::Vec2(w / 2 + 140, 0.16f * h) : engine::Vec2(w / 2, 0.12f * h));
    match_.popupLayer->addChild(pricePatch, 666);
    engine::Label* price = engine::Label::createWithTTF(gm->intToString(gm->GET_COINS_FOR_SAVE_ME()),
                                                        "fonts/cricketbold.ttf", 28);
    price->setPosition(engine::Vec2(80, 40));
    price->setColor(engine::Color3B(0, 0, 0));
    price->setRotation(-10.0f);
    price->setSkewX(5.0f);
    price->setSkewY(0.0f);
    pricePatch->addChild(price, 667);

    engine::MenuItemSprite* coin =
        match_.frameButton("coin.png", "coin.png", &GameLayer::onCoinClickedSaveme);
    engine::MenuItemSprite* close =
        match_.frameButton("exit_button.png", "exit_button_pressed.png", &GameLayer::closeSaveMe);
    close->setPosition(engine::Vec2(0.8f * w, 0.7f * h));
    std::vector<engine::MenuItem*> items;
    if (video) {
        engine::MenuItemSprite* play =
            match_.frameButton("video_button.png", "video_button.png", &GameLayer::playVideoCalled);
        play->setPosition(engine::Vec2(w / 2 - 100, h / 5));
        coin->setPosition(engine::Vec2(w / 2 + 100, h / 4));
        items = {play, coin, close};
    } else {
        coin->setPosition(engine::Vec2(w / 2, h / 4.5f));
        items = {coin, close};
    }
    match_.popupMenu = engine::Menu::create(items);
    match_.popupLayer->addChild(match_.popupMenu, 667);
    // Button positions are in the menu's own space, so the menu has to come to rest at (0, 0) for
    // them to land where they were set above.
    match_.slideIn(match_.popupMenu, engine::Vec2(2 * w, 0), engine::Vec2(0, 0), true);
}

void SaveMeOffer::playVideoCalled(engine::Ref*) {
    GameManager* gm = GameManager::GetGM();
    if (!match_.saveMeOpen) {
        match_.getEnergyOverlay().playVideoCalled();
        return;
    }
    gm->flurryLogEventParam("SAVE ME", "Watched_Video_SaveMe", 1);
    gm->playSoundEffect("click.mp3");
    if (gm->_isVideoAvailable()) gm->_playVideo("nothing");
}

void SaveMeOffer::onCoinClickedSaveme(engine::Ref*) {
    GameManager* gm = GameManager::GetGM();
    gm->playSoundEffect("click.mp3");
    if (match_.saveMeOpen) {
        gm->flurryLogEventParam("SAVE ME", "Used_Coins_SaveMe", 1);
    } else {
        gm->flurryLogEventParam("ENERGY REFILL MENU", "Used_Coins", 1);
    }
    if (!match_.saveMeOpen) return;
    // Read once, so the check and the deduction use the same amount. At a price of 500, a player
    // with 499 gets the shop and one with 500 goes on to pay.
    const int price = gm->GET_COINS_FOR_SAVE_ME();
    if (gm->getCurrency() < price) {
        match_.openShop();
        return;
    }
    // Not paid, not resumed: the offer stays open.
    if (!engine::isStored(gm->updateCurrencyDecrease(price))) return;
    match_.refreshLifeTimer(1);
    resumeSaveMe();
}

void SaveMeOffer::resumeSaveMe() {
    // closeSaveMe clears this flag, so a resume that arrives after a decline does nothing.
    if (!match_.saveMeOpen) return;
    GameManager::GetGM()->playSoundEffect("click.mp3");
    match_.showReadyGo();
    match_.hidePopup();
    match_.deliveryTimer = 0.0f;
}

void SaveMeOffer::closeSaveMe(engine::Ref*) {
    // Any popup state other than POPUP_OUT makes this a no-op, for the button and for
    // applySaveMeRule alike.
    if (match_.currentPopup != POPUP_OUT) return;
    GameManager::GetGM()->playSoundEffect("click.mp3");
    // Declined: the resume step must not continue the innings under the summary.
    match_.saveMeOpen = false;
    match_.hidePopup();
    match_.showPopup(POPUP_INNINGS_OVER);
}
