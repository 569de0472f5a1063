/*
 * Chooses a promoted game that is not installed, shows its banner on the scene's overlay stack and
 * handles the ways of leaving it. The trigger travels as the banner node's tag, so a close can
 * tell the scene which action to carry out. The position in the rotation, the link and the flag
 * for a store visit live in GameManager and so outlast this object. Only the game now on the
 * banner is remembered here. Both ways out pop the banner first and then run onClosed.
 */
#include "overlays/cross_promo.h"

#include "engine/layer_color.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "overlays/overlay_stack.h"
#include "overlays/overlay_ui.h"
#include "state/game_manager.h"

engine::Node* CrossPromo::getBanner() const {
    return hooks_.stack ? hooks_.stack->getPanel(NAME) : nullptr;
}

bool CrossPromo::show(const char* key, CP_TRIGGERS trigger) {
    GameManager* gm = GameManager::GetGM();
    if (!gm->getGameDataBOOL("enableCrossPromoGames")) return false;
    // The flag is used up by the first call that gets past the main switch, even if that call's
    // own key is off. With the main switch off it stays set for later.
    if (gm->cpClicked) {
        gm->cpClicked = false;
        return false;
    }
    if (!gm->getGameDataBOOL(key)) return false;
    if (!hooks_.stack || getBanner()) return false;
    // cpIndex is moved on after a banner is shown and may then equal the number of games; here it
    // wraps back to the first.
    if (gm->cpIndex > GameManager::PROMOTED_GAME_COUNT - 1 || gm->cpIndex < 0) gm->cpIndex = 0;
    int chosen = -1;
    for (int step = 0; step < GameManager::PROMOTED_GAME_COUNT && chosen < 0; ++step) {
        // With three games and cpIndex 2 the order tried is 2, 0, 1, and the first one not
        // installed ends the search.
        const int index = (gm->cpIndex + step) % GameManager::PROMOTED_GAME_COUNT;
        if (!gm->_appInstalledOrNot(GameManager::promotedGame(index).packageId)) chosen = index;
    }
    // Every promoted game is installed, so the caller goes on with its action.
    if (chosen < 0) return false;
    gm->cpIndex = chosen;
    shownGame_ = chosen;
    gm->cpUrl = gm->crossPromoLink(chosen);
    gm->logCrossPromo("visit");

    const float w = gm->visibleSize.width;
    const float h = gm->visibleSize.height;
    const GameManager::PromotedGame& game = GameManager::promotedGame(chosen);
    auto* holder = engine::Node::create();
    holder->setContentSize(gm->visibleSize);
    holder->setTag(trigger);
    // The scene beneath is dimmed, as under every other overlay: the banner is what the player answers.
    holder->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, DIM_OPACITY), w, h), -1);
    auto* bannerItem = engine::MenuItemSprite::create(engine::Sprite::create(game.banner), nullptr, nullptr,
                                                      [this](engine::Ref*) { bannerClicked(); });
    bannerItem->setName("banner");
    bannerItem->setPosition(engine::Vec2(w / 2, h / 2));
    const engine::Size size = bannerItem->getContentSize();
    // The banner's lower left corner, from which both buttons are placed. A banner of 800 by 400
    // on a 1000 by 600 screen has it at (100, 100), which puts the get-later button at (180, 120).
    const engine::Vec2 corner(w / 2 - size.width / 2, h / 2 - size.height / 2);
    // The two buttons press like every other button of the game; the banner itself has no pressed look.
    auto* later = overlay_ui::fileButton("crosspromo/btn_get_later.png", "",
                                         [this](engine::Ref*) { getLaterClicked(); });
    later->setName("getLater");
    later->setPosition(corner + engine::Vec2(0.1f * size.width, 0.05f * size.height));
    auto* playNow =
        overlay_ui::fileButton("crosspromo/btn_play_now.png", "", [this](engine::Ref*) { playNowClicked(); });
    playNow->setName("playNow");
    playNow->setPosition(corner + engine::Vec2(0.5f * size.width, 0.08f * size.height));
    auto* menu = engine::Menu::create(bannerItem, later, playNow);
    menu->setName("buttons");
    holder->addChild(menu);
    if (!hooks_.stack->push(NAME, holder, Z_ORDER, [this] { onBackPressed(); })) return false;
    // Moved on only once the banner is up: after a refused push the same game is first in line
    // again.
    gm->cpIndex += 1;
    return true;
}

bool CrossPromo::onBackPressed() {
    engine::Node* banner = getBanner();
    if (!banner) return false;
    // The banner's tag is the trigger it was shown for.
    const auto trigger = static_cast<CP_TRIGGERS>(banner->getTag());
    // The trigger was copied above because the banner may be destroyed by this pop.
    hooks_.stack->pop(NAME);
    if (hooks_.onClosed) hooks_.onClosed();
    GameManager::GetGM()->logCrossPromo("back_close", shownGame_);
    if (hooks_.carryOut) hooks_.carryOut(trigger);
    return true;
}

// The banner is gone from the stack before the link opens, so a second tap finds none and returns.
// carryOut is not called here, and cpClicked makes the next show stand aside.
void CrossPromo::leaveForStore(const char* action) {
    if (!getBanner()) return;
    GameManager* gm = GameManager::GetGM();
    hooks_.stack->pop(NAME);
    if (hooks_.onClosed) hooks_.onClosed();
    gm->cpClicked = true;
    gm->logCrossPromo(action, shownGame_);
    gm->openCrossPromoLink(gm->cpUrl);
}

void CrossPromo::bannerClicked() {
    leaveForStore("bg_click");
}

void CrossPromo::playNowClicked() {
    leaveForStore("btn_install");
}

void CrossPromo::getLaterClicked() {
    GameManager* gm = GameManager::GetGM();
    gm->cpClicked = false;
    // Closes exactly as the back key does, so back_close is logged and the interrupted action
    // carried out before btn_close is logged.
    onBackPressed();
    engine::logInfo("crosspromo", "==== btn_close clicked");
    gm->logCrossPromo("btn_close", shownGame_);
}

void CrossPromo::startAtMenu() {
    GameManager* gm = GameManager::GetGM();
    const int promoDay = gm->getGameDataInt("cross_promo_day");
    const int installedDay = gm->getGameDataInt("installed_day");
    const int session = gm->getGameDataInt("user_session");
    const int startSession = gm->getGameDataInt("cp_start_session");
    engine::logInfo(
        "crosspromo",
        "===== startCrossPromo cross_promo_day= %d installed_day= %d user_session= %d cp_start_session= %d",
        promoDay, installedDay, session, startSession);
    // With both days at 3 and a start session of 4, session 4 or later asks for the banner and
    // session 3 does not.
    if (promoDay == installedDay && session >= startSession && !gm->cpStartTried)
        show("cp_enable_retry", CP_TRIGGER_MENU_START);
    // Set whatever the outcome, so a menu visit that failed the test or got no banner uses up the
    // attempt too.
    gm->cpStartTried = true;
}
