/*
 * Builds the coins button and the corner energy icon and later rewrites their texts. Nothing is
 * kept here: the numbers come from GameManager, and the labels are found again by the tags given
 * to them at creation. A label added under another tag would therefore stay as it was first drawn.
 */
#include "overlays/coins_energy_display.h"

#include "engine/label.h"
#include "engine/sprite.h"
#include "overlays/energy_overlay.h"
#include "overlays/overlay_ui.h"
#include "state/game_manager.h"

namespace {
constexpr const char* KEY_ENERGY = "GDS_TR_LIVES2V19";
}  // namespace

engine::MenuItemSprite* CoinsEnergyDisplay::createCoinsButton(const engine::MenuCallback& onTap) {
    auto* button = overlay_ui::frameButton("Coins_plus.png", overlay_ui::Pressed::LARGE, onTap);
    button->setTag(TAG_COINS_BUTTON);
    auto* coins = overlay_ui::text(std::to_string(GameManager::GetGM()->getCurrency()), 25, true);
    coins->setPosition(engine::Vec2(70, 50));
    button->addChild(coins, 667, TAG_COINS_TEXT);
    return button;
}

engine::Sprite* CoinsEnergyDisplay::createEnergyIcon() {
    GameManager* gm = GameManager::GetGM();
    auto* icon = engine::Sprite::createWithSpriteFrameName("Energy_icon.png");
    const engine::Size size = icon->getContentSize();
    icon->setPosition(engine::Vec2(0.54f * size.width, gm->visibleSize.height - 0.5f * size.height));
    gm->checkMyDateTime();
    auto* energy = overlay_ui::text(overlay_ui::percent(gm->getEnergy()), 20, false);
    energy->setPosition(engine::Vec2(0.65f * size.width, 0.38f * size.height));
    icon->addChild(energy, 1, TAG_ENERGY_TEXT);
    return icon;
}

void CoinsEnergyDisplay::setEnergyText(engine::Node* icon, int energy) {
    if (!icon) return;
    // The cast gives null both for a missing child and for one that is not a label, and either is
    // passed over.
    if (auto* text = dynamic_cast<engine::Label*>(icon->getChildByTag(TAG_ENERGY_TEXT)))
        text->setString(overlay_ui::percent(energy));
}

void CoinsEnergyDisplay::refresh(engine::Node* coinsButton, engine::Node* energyIcon,
                                 engine::Node* energyOverlayPanel) {
    GameManager* gm = GameManager::GetGM();
    if (coinsButton) {
        if (auto* coins = dynamic_cast<engine::Label*>(coinsButton->getChildByTag(TAG_COINS_TEXT)))
            coins->setString(std::to_string(gm->getCurrency()));
    }
    int energy = gm->getGameDataInt(KEY_ENERGY);
    // With a maximum of 100, a stored 130 is written back as 100, while a stored 100 causes no
    // write.
    if (energy > GameManager::GET_MAX_LIVES()) {
        energy = GameManager::GET_MAX_LIVES();
        gm->setGameDataInt(KEY_ENERGY, energy);
    }
    energy = gm->getEnergy();
    setEnergyText(energyIcon, energy);
    // The overlay's icon carries its energy text under the same tag as the corner icon, so one
    // setter serves both. An overlay without its icon yet hands over null, which the setter
    // accepts.
    if (energyOverlayPanel) setEnergyText(energyOverlayPanel->getChildByTag(EnergyOverlay::TAG_ICON), energy);
}
