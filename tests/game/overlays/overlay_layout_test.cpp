// Texts the menu and its overlays write on their pictures stay clear of what the pictures draw: the
// coin balance of a player who bought packs, the coin shop's price and coins texts over the bags, and the
// energy overlay's refill caption beside the refill-for-coins offer in the menu and the ladder.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../sprite_texels.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"
#include "frontend/challeng_menu.h"
#include "menu_overlays_fixture.h"
#include "overlays/coins_energy_display.h"

namespace {

using OverlayLayoutTest = MenuOverlaysFixture;

// Opaque points of `picture` (a child of `parent`) that fall inside the label's own rectangle.
int pointsUnderLabel(engine::Sprite* picture, engine::Label* label) {
    int under = 0;
    const engine::Size size = picture->getContentSize();
    for (int y = 0; y < static_cast<int>(size.height); y += 2) {
        for (int x = 0; x < static_cast<int>(size.width); x += 2) {
            if (texelAt(picture, x, y).a < 128) continue;
            const engine::Vec2 world =
                picture->convertToWorldSpace(engine::Vec2(static_cast<float>(x), static_cast<float>(y)));
            const engine::Vec2 local = label->convertToNodeSpace(world);
            const engine::Size box = label->getContentSize();
            if (local.x >= 0 && local.y >= 0 && local.x <= box.width && local.y <= box.height) ++under;
        }
    }
    return under;
}

TEST_F(OverlayLayoutTest, CoinBalanceStaysLeftOfTheCoinWhateverItsLength) {
    GameManager* gm = GameManager::GetGM();
    engine::Node* button = menu_->getCoinsButton();
    ASSERT_NE(button, nullptr);
    auto* item = dynamic_cast<engine::MenuItemSprite*>(button);
    ASSERT_NE(item, nullptr);
    auto* picture = dynamic_cast<engine::Sprite*>(item->getNormalImage());
    ASSERT_NE(picture, nullptr);
    // The coin on the button's middle row: its gold, unlike the cream text field, has little blue.
    const engine::Size size = picture->getContentSize();
    int coinLeft = static_cast<int>(size.width);
    for (int x = 0; x < static_cast<int>(size.width); ++x) {
        const Texel t = texelAt(picture, x, static_cast<int>(size.height / 2));
        if (t.a > 200 && t.r > 180 && t.b < 120) {
            coinLeft = x;
            break;
        }
    }
    ASSERT_LT(coinLeft, static_cast<int>(size.width)) << "no coin found on the coins button";

    // First start, a pack or two, and a long-time buyer.
    for (int coins : {500, 5500, 55500, 130500, 1250000}) {
        gm->setGameDataInt("CurrentCurrencyAmountV19", coins);
        menu_->refreshLifeTimer(0);
        auto* text = dynamic_cast<engine::Label*>(button->getChildByTag(CoinsEnergyDisplay::TAG_COINS_TEXT));
        ASSERT_NE(text, nullptr);
        ASSERT_EQ(text->getString(), std::to_string(coins));
        EXPECT_LT(text->getBoundingBox().getMaxX(), static_cast<float>(coinLeft)) << coins;
        EXPECT_GT(text->getBoundingBox().getMinX(), 0.0f) << coins;
    }
}

TEST_F(OverlayLayoutTest, ShopBagsLeaveThePriceAndCoinsTextsUncovered) {
    menu_->openShop();
    platform().stepFrame();
    ASSERT_TRUE(menu_->getShop().isOpen());
    for (const char* name : CoinShop::PACK_NAMES) {
        engine::MenuItem* pack = item(menu_->getShop().getPanel(), name);
        ASSERT_NE(pack, nullptr) << name;
        engine::Sprite* bag = nullptr;
        std::vector<engine::Label*> texts;
        for (engine::Node* child : pack->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child)) texts.push_back(label);
            // The bag is the pack's own picture child (the box pictures are the item's images).
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child); sprite && child->getLocalZOrder() == 1)
                bag = sprite;
        }
        ASSERT_NE(bag, nullptr) << name;
        ASSERT_EQ(texts.size(), 2u) << name;
        for (engine::Label* text : texts)
            EXPECT_EQ(pointsUnderLabel(bag, text), 0) << name << " covers \"" << text->getString() << "\"";
    }
}

// Points of the timer patch's orange caption that the refill-for-coins offer, drawn over it, hides.
int captionPointsCovered(engine::Node* panel) {
    auto* patch = dynamic_cast<engine::Sprite*>(panel ? panel->getChildByName("timerPatch") : nullptr);
    engine::MenuItem* offer = MenuOverlaysFixture::item(panel, "coinsRefill");
    if (!patch || !offer) return -1;
    int caption = 0;
    int covered = 0;
    const engine::Size size = patch->getContentSize();
    const engine::Size offerSize = offer->getContentSize();
    for (int y = 0; y < static_cast<int>(size.height); ++y) {
        for (int x = 0; x < static_cast<int>(size.width); ++x) {
            const Texel t = texelAt(patch, x, y);
            if (t.a < 200 || t.r < 200 || t.g < 80 || t.g > 190 || t.b > 90) continue;
            ++caption;
            const engine::Vec2 local = offer->convertToNodeSpace(
                patch->convertToWorldSpace(engine::Vec2(static_cast<float>(x), static_cast<float>(y))));
            if (local.x >= 0 && local.y >= 0 && local.x <= offerSize.width && local.y <= offerSize.height)
                ++covered;
        }
    }
    return caption > 0 ? covered : -1;
}

TEST_F(OverlayLayoutTest, RefillCaptionStaysClearOfTheCoinOfferInTheMenuAndTheLadder) {
    GameManager::GetGM()->setGameDataBOOL("IncentOn", true);
    openEnergyOverlay();
    platform().stepSeconds(0.3);
    EXPECT_EQ(captionPointsCovered(menu_->getEnergyOverlay().getPanel()), 0) << "main menu";

    challengMenu* ladder = enterLadder();
    ASSERT_NE(ladder, nullptr);
    ladder->noEnergy();
    platform().stepSeconds(0.3);
    ASSERT_TRUE(ladder->isEnergyOverlayOpen());
    EXPECT_EQ(captionPointsCovered(ladder->getEnergyOverlay().getPanel()), 0) << "ladder";
}

}  // namespace
