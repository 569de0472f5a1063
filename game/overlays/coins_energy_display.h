#pragma once
// The coins button and the corner energy icon every scene shows, and refreshLifeTimer's rewrite of
// their texts. Main thread only.

#include "engine/menu_item.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

class CoinsEnergyDisplay {
  public:
    static constexpr int TAG_ENERGY_TEXT = 3215;
    static constexpr int TAG_COINS_TEXT = 3216;
    static constexpr int TAG_COINS_BUTTON = 3217;

    // The coins button "Coins_plus.png" (tag 3217, pressed look 1.05) with the balance as a bare integer
    // in its slanted text (size 25, depth 667, tag 3216) at (70, 50).
    static engine::MenuItemSprite* createCoinsButton(const engine::MenuCallback& onTap);
    // The corner energy icon "Energy_icon.png" at the top-left corner (depth for the caller), with the
    // energy brought up to date (checkMyDateTime) in its text (size 20, tag 3215).
    static engine::Sprite* createEnergyIcon();
    // refreshLifeTimer: the coins text of coinsButton, a stored energy above 100 cut back and stored, the
    // energy text of energyIcon and of the energy overlay's panel (tag 2000 icon) when given. Any may be
    // null.
    static void refresh(engine::Node* coinsButton, engine::Node* energyIcon,
                        engine::Node* energyOverlayPanel);
    // Sets the energy text (tag 3215) inside icon, if there is one.
    static void setEnergyText(engine::Node* icon, int energy);
};
