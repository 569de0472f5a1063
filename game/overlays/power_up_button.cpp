// The power-up buttons and the purchase rules shared by the match and the challenge detail popup.

#include "overlays/power_up_button.h"

#include <iterator>

#include "engine/label.h"
#include "engine/log.h"
#include "engine/menu_item.h"
#include "engine/sprite.h"
#include "state/game_manager.h"

namespace {

// The rows follow the numeric order of PowerUpKind, because info() uses the kind as an index; a
// row added or moved must keep that match. The alert texts name a number one above unlockLevel:
// level 2 reads "no. 3", 8 reads "no. 9" and 11 reads "no. 12".
constexpr PowerUpInfo POWER_UPS[] = {
    {PowerUpKind::EXTRA_WICKET, "extra_life.png", nullptr, 200, 0, nullptr, "extra_wicket"},
    {PowerUpKind::SCORE_DOUBLER, "2x.png", nullptr, 750, 0, nullptr, "score_doubler"},
    {PowerUpKind::EASY_BALLS, "easy_balls.png", "easy_balls_disable.png", 250, 2, "Unlock at challenge no. 3",
     "easy_balls"},
    {PowerUpKind::ALL_FOURS, "all_four.png", "all_four_disable.png", 500, 8, "Unlock at challenge no. 9",
     "all_fours"},
    {PowerUpKind::ALL_SIXES, "all_six.png", "all_six_disable.png", 600, 11, "Unlock at challenge no. 12",
     "all_sixes"},
};

const engine::Vec2 MARK_POSITION(75, 40);

// The other half of the all fours / all sixes pair, which excludes it; false for the rest.
bool pairPartnerActive(PowerUpKind kind) {
    if (kind == PowerUpKind::ALL_FOURS) return PowerUpButton::isActive(PowerUpKind::ALL_SIXES);
    if (kind == PowerUpKind::ALL_SIXES) return PowerUpButton::isActive(PowerUpKind::ALL_FOURS);
    return false;
}

const char* storeKey(PowerUpKind kind) {
    switch (kind) {
        case PowerUpKind::EXTRA_WICKET:
            return GameManager::KEY_EXTRA_WICKET;
        case PowerUpKind::SCORE_DOUBLER:
            return GameManager::KEY_SCORE_MULT;
        case PowerUpKind::EASY_BALLS:
            return GameManager::KEY_EASY_BALLS;
        case PowerUpKind::ALL_FOURS:
            return GameManager::KEY_ALL_FOURS;
        case PowerUpKind::ALL_SIXES:
            return GameManager::KEY_ALL_SIXES;
    }
    // Reached only by a value outside the enum; it falls back to the extra wicket, as info() does.
    return GameManager::KEY_EXTRA_WICKET;
}

bool belowUnlockLevel(const PowerUpInfo& info) {
    // Level 0 ends the test before the player's level is asked. For all fours (8), a player at 7
    // is below and a player at 8 is not.
    return info.unlockLevel > 0 && GameManager::GetGM()->getUnlockedLevel() < info.unlockLevel;
}

// Shown locked, yet a press still answers with what keeps it locked.
void showLockedLook(engine::MenuItemSprite* button, const PowerUpInfo& sale) {
    if (!sale.disabledPicture) return;
    button->setNormalImage(engine::Sprite::create(sale.disabledPicture));
    button->setSelectedImage(GameManager::GetGM()->GetPressedSprite(sale.disabledPicture));
    // Each removal takes one child, so the loop runs until no price is left. A button fresh from
    // create() has none yet.
    while (button->getChildByTag(PowerUpButton::PRICE_TAG))
        button->removeChildByTag(PowerUpButton::PRICE_TAG);
    // This replaces the analytics name and is what showsLocked() looks for, so it must come after
    // create() has set the first name.
    button->setName(PowerUpButton::LOCKED_NAME);
}

engine::Sprite* purchasedMark() {
    engine::Sprite* mark = engine::Sprite::createWithSpriteFrameName("purchace_done.png");
    mark->setPosition(MARK_POSITION);
    // The tag is how markPurchased() sees that a button already carries its mark.
    mark->setTag(PowerUpButton::PURCHASED_TAG);
    return mark;
}

}  // namespace

const PowerUpInfo& PowerUpButton::info(PowerUpKind kind) {
    const int index = static_cast<int>(kind);
    // The range is checked before indexing, so even a bad cast to PowerUpKind gets a valid
    // reference: the first row, with a log entry.
    if (index < 0 || index >= static_cast<int>(std::size(POWER_UPS))) {
        engine::log("powerup", "unknown power-up %d, using the extra wicket", index);
        return POWER_UPS[0];
    }
    return POWER_UPS[index];
}

bool PowerUpButton::isActive(PowerUpKind kind) {
    GameManager* gm = GameManager::GetGM();
    switch (kind) {
        case PowerUpKind::EXTRA_WICKET:
            return gm->isExtraWicketEnabled();
        case PowerUpKind::SCORE_DOUBLER:
            return gm->isScoreMultEnabled();
        case PowerUpKind::EASY_BALLS:
            return gm->isEasyBallsEnabled();
        case PowerUpKind::ALL_FOURS:
            return gm->isAllFoursEnabled();
        case PowerUpKind::ALL_SIXES:
            return gm->isAllSixesEnabled();
    }
    return false;
}

// Changes the switch without touching coins. purchase() does not come through here: it hands the
// switch's key to the store call together with the price.
void PowerUpButton::setActive(PowerUpKind kind, bool on) {
    GameManager* gm = GameManager::GetGM();
    switch (kind) {
        case PowerUpKind::EXTRA_WICKET:
            gm->setExtraWicketEnable(on);
            break;
        case PowerUpKind::SCORE_DOUBLER:
            gm->setScoreMultEnable(on);
            break;
        case PowerUpKind::EASY_BALLS:
            gm->setEasyBallsEnable(on);
            break;
        case PowerUpKind::ALL_FOURS:
            gm->setAllFoursEnable(on);
            break;
        case PowerUpKind::ALL_SIXES:
            gm->setAllSixesEnable(on);
            break;
    }
}

bool PowerUpButton::isLocked(PowerUpKind kind) {
    const PowerUpInfo& sale = info(kind);
    // The same test guards showLockedLook(), so a kind reported as locked has a picture to show
    // for it.
    if (!sale.disabledPicture) return false;
    return belowUnlockLevel(sale) || pairPartnerActive(kind);
}

engine::MenuItemSprite* PowerUpButton::create(PowerUpKind kind,
                                              const std::function<void(engine::Ref*)>& onPress) {
    GameManager* gm = GameManager::GetGM();
    const PowerUpInfo& sale = info(kind);
    // This picture is for a button that a scene disables. A locked button stays enabled, so
    // showLockedLook() puts the same picture in as its normal image.
    engine::Sprite* disabled = sale.disabledPicture ? engine::Sprite::create(sale.disabledPicture) : nullptr;
    auto* button = engine::MenuItemSprite::create(engine::Sprite::create(sale.picture),
                                                  gm->GetPressedSprite(sale.picture), disabled, onPress);
    button->setName(sale.analyticsValue);
    // The lock is asked first, so a kind that is both locked and active gets the locked look, not
    // the purchased mark.
    if (isLocked(kind)) {
        showLockedLook(button, sale);
    } else if (isActive(kind)) {
        button->addChild(purchasedMark(), 1);
    } else {
        engine::Label* price =
            engine::Label::createWithTTF(gm->intToString(sale.price), "fonts/Impact.ttf", 28);
        price->setPosition(MARK_POSITION);
        price->setColor(engine::Color3B(0, 0, 0));
        price->setRotation(-10.0f);
        price->setSkewX(5.0f);
        price->setSkewY(0.0f);
        button->addChild(price, 1, PRICE_TAG);
    }
    return button;
}

bool PowerUpButton::showsLocked(const engine::MenuItemSprite* button) {
    // The look is recognised by name alone, so a scene that renames the button loses this answer.
    return button && button->getName() == LOCKED_NAME;
}

void PowerUpButton::markPurchased(engine::MenuItemSprite* button) {
    if (!button) return;
    while (button->getChildByTag(PRICE_TAG)) button->removeChildByTag(PRICE_TAG);
    // A second call for the same button adds no second mark.
    if (!button->getChildByTag(PURCHASED_TAG)) button->addChild(purchasedMark(), 1);
}

PurchaseResult PowerUpButton::purchase(PowerUpKind kind, engine::MenuItemSprite* button,
                                       const PowerUpPurchaseHooks& hooks) {
    GameManager* gm = GameManager::GetGM();
    const PowerUpInfo& sale = info(kind);
    // Only the level is tested here, not isLocked(): the pair rule has its own alert and result
    // further down. Without the alert hook the press is still refused, just silently.
    if (belowUnlockLevel(sale)) {
        if (hooks.alertWhenLocked && sale.lockedAlert) gm->_showCustomAlert(sale.lockedAlert);
        return PurchaseResult::LOCKED;
    }
    // Only the extra wicket can be exempt from an open shop, and only when the scene clears
    // shopBlocksExtraWicket. A scene without an isShopOpen hook is treated as having no shop open.
    const bool shopBlocks = kind != PowerUpKind::EXTRA_WICKET || hooks.shopBlocksExtraWicket;
    if (shopBlocks && hooks.isShopOpen && hooks.isShopOpen()) return PurchaseResult::SHOP_OPEN;
    // A power-up already on was bought before: a second tap is not a second purchase.
    if (isActive(kind)) return PurchaseResult::ALREADY_ACTIVE;
    // The pair shares the result of a power-up that is already on; a caller can't tell the two
    // cases apart by the result.
    if (pairPartnerActive(kind)) {
        if (hooks.alertWhenLocked) gm->_showCustomAlert(PAIR_ALERT);
        return PurchaseResult::ALREADY_ACTIVE;
    }
    // By now neither this kind nor its pair partner is active. A press that then fails for coins
    // or in the store has already been logged.
    if (hooks.logPress) hooks.logPress(sale);
    // Having exactly the price is enough: with 500 coins all fours can be bought, with 499 the
    // shop is asked for.
    if (gm->getCurrency() < sale.price) {
        if (hooks.openShop) hooks.openShop();
        return PurchaseResult::TOO_FEW_COINS;
    }
    // The switch and the coins land together, so a crash between them can neither charge for nothing
    // nor hand out a free power-up.
    if (!engine::isStored(gm->updateCurrencyDecreaseWithFlags(sale.price, {storeKey(kind)})))
        return PurchaseResult::NOT_STORED;
    // Nothing from here on runs unless the store took the purchase. The power-up is applied first,
    // then the coin display and the button follow.
    if (hooks.onBought) hooks.onBought(sale);
    if (hooks.refreshCoins) hooks.refreshCoins();
    markPurchased(button);
    return PurchaseResult::BOUGHT;
}
