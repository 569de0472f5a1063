/*
 * Shows the energy panel, counts down to the next refill and handles refills bought with coins or
 * earned by a video. Energy, coins and prices are read from GameManager when needed; the open
 * state is the stack's. Opening pushes the panel, runs prepare, builds the contents and starts a
 * timer on the panel. Closing goes through the scene's close hook, which is expected to call
 * close() here and undo its preparation. The hooks and callbacks use this object, so it must
 * outlive the panel.
 */
#include "overlays/energy_overlay.h"

#include <cstdio>

#include "engine/label.h"
#include "engine/layer_color.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "overlays/coins_energy_display.h"
#include "overlays/overlay_stack.h"
#include "overlays/overlay_ui.h"
#include "state/game_manager.h"

namespace {

// Hooks are optional, and calling an empty std::function would throw.
void run(const std::function<void()>& hook) {
    if (hook) hook();
}

}  // namespace

bool EnergyOverlay::isOpen() const {
    return hooks_.stack && hooks_.stack->isOpen(NAME);
}

engine::Node* EnergyOverlay::getPanel() const {
    return hooks_.stack ? hooks_.stack->getPanel(NAME) : nullptr;
}

// The text hangs on the icon, not on the timer patch, so the way leads from panel to icon to
// label. A missing link gives null.
engine::Label* EnergyOverlay::getCountdownText() const {
    engine::Node* panel = getPanel();
    engine::Node* icon = panel ? panel->getChildByTag(TAG_ICON) : nullptr;
    return icon ? dynamic_cast<engine::Label*>(icon->getChildByTag(TAG_COUNTDOWN)) : nullptr;
}

engine::Label* EnergyOverlay::getEnergyText() const {
    engine::Node* panel = getPanel();
    engine::Node* icon = panel ? panel->getChildByTag(TAG_ICON) : nullptr;
    return icon ? dynamic_cast<engine::Label*>(icon->getChildByTag(CoinsEnergyDisplay::TAG_ENERGY_TEXT))
                : nullptr;
}

bool EnergyOverlay::open() {
    if (!hooks_.stack || isOpen()) return false;
    GameManager* gm = GameManager::GetGM();
    const float w = gm->visibleSize.width;
    const float h = gm->visibleSize.height;

    auto* panel = engine::LayerColor::create(engine::Color4B(0, 0, 0, 200));
    panel->setPosition(engine::Vec2::ZERO);
    panel->setTag(TAG_PANEL);
    // Pushed before prepare runs: if the stack refuses, the scene has hidden nothing and has
    // nothing to undo.
    if (!hooks_.stack->push(NAME, panel, overlay_ui::PANEL_DEPTH, [this] { run(hooks_.close); }))
        return false;
    run(hooks_.prepare);

    auto* patch = engine::Sprite::create("energy_patch.png");
    patch->setPosition(engine::Vec2(w / 2, 0.44f * h));
    panel->addChild(patch);

    auto* icon = engine::Sprite::createWithSpriteFrameName("Energy_icon_popup.png");
    panel->addChild(icon, 666, TAG_ICON);
    overlay_ui::slideIn(icon, engine::Vec2(-w, hooks_.iconStartY * h), engine::Vec2(0.45f * w, 0.7f * h));
    const engine::Size iconSize = icon->getContentSize();
    auto* energy = overlay_ui::text(overlay_ui::percent(gm->getEnergy()), 32, false);
    energy->setPosition(engine::Vec2(0.65f * iconSize.width, 0.38f * iconSize.height));
    icon->addChild(energy, 667, CoinsEnergyDisplay::TAG_ENERGY_TEXT);

    // Comes after the energy text is attached, so a refresh that looks it up through the panel
    // finds it.
    run(hooks_.refresh);

    auto* timerPatch = engine::Sprite::createWithSpriteFrameName("timer_patch.png");
    timerPatch->setName("timerPatch");
    panel->addChild(timerPatch, 665);
    overlay_ui::slideIn(timerPatch, engine::Vec2(-w, 0.5f * h),
                        engine::Vec2(0.5f * w, hooks_.timerPatchY * h));
    auto* countdown = overlay_ui::text("", 32, true);
    // The x offset is taken from the patch's width, but the position is measured inside the icon,
    // the text's parent. With a patch 300 wide the text sits at x 180 and 20 below the icon's
    // bottom edge, and it slides in with the icon.
    countdown->setPosition(engine::Vec2(0.6f * timerPatch->getContentSize().width, -20));
    icon->addChild(countdown, 667, TAG_COUNTDOWN);

    auto* closeButton = engine::MenuItemSprite::create(
        engine::Sprite::createWithSpriteFrameName("exit_button.png"),
        gm->GetPressedSpriteFrame("exit_button_pressed.png"), [this](engine::Ref*) { run(hooks_.close); });
    closeButton->setPosition(engine::Vec2(0.8f * w, 0.7f * h));
    closeButton->setName("close");

    auto* coinsRefill = overlay_ui::frameButton("energy_box_coins.png", overlay_ui::Pressed::LARGE,
                                                [this](engine::Ref*) { onCoinClicked(); });
    coinsRefill->setName("coinsRefill");
    auto* full = overlay_ui::text(overlay_ui::percent(GameManager::GET_MAX_LIVES()), 28, true);
    full->setPosition(engine::Vec2(150, 50));
    coinsRefill->addChild(full, 667);
    auto* price = overlay_ui::text(gm->intToString(gm->GET_COINS_FOR_FULL_ENERGY()), 38, true);
    price->setPosition(engine::Vec2(130, 110));
    coinsRefill->addChild(price, 667);

    // With video on, two refill boxes share the width, the video on the left; otherwise the coin
    // box stands alone in the middle.
    engine::Menu* group = nullptr;
    if (gm->isIncentVideoOn()) {
        coinsRefill->setPosition(engine::Vec2(w / 2 + 200, h / 3.1f));
        auto* video = overlay_ui::frameButton("energy_box.png", overlay_ui::Pressed::LARGE,
                                              [this](engine::Ref*) { playVideoCalled(); });
        video->setName("videoRefill");
        video->setPosition(engine::Vec2(w / 2 - 150, h / 4));
        auto* amount = overlay_ui::text(overlay_ui::percent(gm->GET_ENERGY_PER_VIDEO()), 34, true);
        amount->setPosition(engine::Vec2(200, 100));
        video->addChild(amount, 667);
        group = engine::Menu::create(video, coinsRefill, closeButton);
    } else {
        coinsRefill->setPosition(engine::Vec2(w / 2, h / 4));
        group = engine::Menu::create(coinsRefill, closeButton);
    }
    group->setName("buttons");
    panel->addChild(group, 665);
    overlay_ui::slideIn(group, engine::Vec2(2 * w, 0), engine::Vec2::ZERO);

    // The countdown belongs to the panel, so it stops whenever the panel goes.
    panel->schedule([this](float dt) { timer(dt); }, TIMER_KEY, 0.0f);
    // Fills in the text at once instead of leaving it empty until the first scheduled call. With
    // energy already full this call runs the scene's close.
    timer(0.0f);
    run(hooks_.afterOpen);
    return true;
}

// Only takes the panel off the stack. Running hooks_.close from here would call back into this
// method.
bool EnergyOverlay::close() {
    return hooks_.stack && hooks_.stack->pop(NAME);
}

void EnergyOverlay::timer(float) {
    if (!isOpen()) return;
    GameManager* gm = GameManager::GetGM();
    // Read on both sides of checkMyDateTime, so a rise shows that a refill fell due in this call:
    // 40 before and 60 after closes the overlay. Full energy closes it even without a rise, as
    // when it was filled elsewhere.
    const int before = gm->getEnergy();
    gm->checkMyDateTime();
    const int after = gm->getEnergy();
    if (after > before || after >= GameManager::GET_MAX_LIVES()) {
        run(hooks_.refresh);
        run(hooks_.close);
        // Closed: the countdown went with the panel. A scene may refuse the close (its shop lies over
        // the overlay): the overlay then shows the refill and counts on towards the next one.
        if (!isOpen()) return;
    }
    engine::Label* countdown = getCountdownText();
    if (!countdown) return;
    const int remaining = gm->getSecondsToNextRefill();
    char text[32];
    if (remaining < 0) {
        // No refill by time (a period of 0 or less): nothing to count down to.
        std::snprintf(text, sizeof text, "--:--");
    } else if (remaining == gm->GET_TIME_FOR_ONE_ENERGY_REFILL()) {
        // A whole period left is shown as zero. With a period of 600 seconds, 600 gives 00:00 and
        // 599 gives 09:59.
        std::snprintf(text, sizeof text, "00:00");
    } else {
        // Minutes are not split into hours: 125 seconds give 02:05 and 4000 give 66:40.
        std::snprintf(text, sizeof text, "%.2d:%.2d", remaining / 60, remaining % 60);
    }
    // This runs every frame while the text changes about once a second, so the label is touched
    // only when it differs.
    if (countdown->getString() != text) countdown->setString(text);
}

void EnergyOverlay::onCoinClicked() {
    GameManager* gm = GameManager::GetGM();
    if (hooks_.logUsedCoins) gm->flurryLogEventParam("ENERGY REFILL MENU", "Used_Coins", 1);
    gm->playSoundEffect("click.mp3");
    // A refill that has fallen due must count before the test below, or the player could pay for
    // energy that is already full.
    gm->checkMyDateTime();
    if (gm->getEnergy() >= GameManager::GET_MAX_LIVES()) {
        // A full refill of a full energy would only take the coins.
        gm->_showCustomAlert("Your energy is already full");
        return;
    }
    const int price = gm->GET_COINS_FOR_FULL_ENERGY();
    // Exactly the price is enough: at a price of 500, a balance of 500 buys and 499 leads to the
    // shop. The overlay is not closed on the way there.
    if (gm->getCurrency() < price) {
        if (hooks_.logShowInap) engine::logInfo("energy", "show inap");
        run(hooks_.openShop);
        return;
    }
    // The coins and the energy they buy are one write: both land or neither does.
    if (!engine::isStored(gm->updateCurrencyDecreaseWithEnergy(price, GameManager::GET_MAX_LIVES()))) return;
    // Reached only after the purchase is stored, so the new texts never show energy or coins that
    // were not saved.
    run(hooks_.refresh);
    run(hooks_.close);
}

void EnergyOverlay::playVideoCalled() {
    GameManager* gm = GameManager::GetGM();
    gm->flurryLogEventParam("ENERGY REFILL MENU", "Watched_Video", 1);
    gm->playSoundEffect("click.mp3");
    // Nothing is granted here; the energy is added in grantVideoRefill. The event and the click
    // come even when no video is available.
    if (gm->_isVideoAvailable()) gm->_playVideo("nothing");
}

void EnergyOverlay::grantVideoRefill() {
    GameManager* gm = GameManager::GetGM();
    // If the write fails the player is told, and both the texts and the overlay stay as they are.
    if (!engine::isStored(gm->updateEnergy(gm->GET_ENERGY_PER_VIDEO()))) {
        gm->_showCustomAlert(GameManager::NOT_SAVED_MESSAGE);
        return;
    }
    run(hooks_.refresh);
    // The reward can arrive when the overlay is no longer up. The texts are still refreshed then,
    // but the scene's close is not run, since its preparation would be undone a second time.
    if (isOpen()) run(hooks_.close);
}
