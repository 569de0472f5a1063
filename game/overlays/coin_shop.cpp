/*
 * Shows three coin packs on an overlay panel and passes the chosen one to the payment call. The
 * overlay stack holds the open state under NAME, so open, close and isOpen all go through it. open
 * pushes the panel before filling it and runs the prepare hook, which close matches with undo. A
 * finished purchase comes in through onPurchaseDone, which refreshes and then closes the shop.
 */
#include "overlays/coin_shop.h"

#include "engine/label.h"
#include "engine/layer_color.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "overlays/overlay_stack.h"
#include "overlays/overlay_ui.h"
#include "state/game_manager.h"

namespace {

// x and y are fractions of the visible size. The price and coins strings are display text; buy
// passes on just the pack's index.
struct Pack {
    float x, y;
    const char* bag;
    const char* price;
    const char* coins;
};

// The order matters: a pack's index also picks its entry in PACK_NAMES and is the number given to
// the payment call. On an 800 x 480 screen the first box is centred at (200, 163.2).
constexpr Pack PACKS[3] = {
    {0.25f, 0.34f, "bag_of_coins.png", "Rs. 10", "5,000"},
    {0.5f, 0.4f, "bag_of_coins_2.png", "Rs. 20", "12,000"},
    {0.75f, 0.47f, "bag_of_coins_3.png", "Rs. 30", "25,000"},
};

}  // namespace

bool CoinShop::isOpen() const {
    return hooks_.stack && hooks_.stack->isOpen(NAME);
}

engine::Node* CoinShop::getPanel() const {
    return hooks_.stack ? hooks_.stack->getPanel(NAME) : nullptr;
}

bool CoinShop::open() {
    if (!hooks_.stack || isOpen()) return false;
    GameManager* gm = GameManager::GetGM();
    const float w = gm->visibleSize.width;
    const float h = gm->visibleSize.height;
    auto* panel = engine::LayerColor::create(engine::Color4B(0, 0, 0, 200));
    panel->setPosition(engine::Vec2::ZERO);
    // A refused push returns before prepare has run, so undo is not owed.
    if (!hooks_.stack->push(NAME, panel, overlay_ui::PANEL_DEPTH, [this] { close(); })) return false;
    if (hooks_.prepare) hooks_.prepare();
    auto* background = engine::Sprite::create("SHOP_bg.png");
    background->setPosition(engine::Vec2(w / 2, h / 2));
    panel->addChild(background);

    auto* group = engine::Menu::create();
    group->setName("buttons");
    for (int i = 0; i < 3; ++i) {
        const Pack& pack = PACKS[i];
        // i is captured by value, so each button keeps its own pack number after the loop ends.
        auto* button = engine::MenuItemSprite::create(engine::Sprite::create("coin_box.png"),
                                                      engine::Sprite::create("coin_box_select.png"),
                                                      [this, i](engine::Ref*) { buy(i); });
        button->setName(PACK_NAMES[i]);
        button->setPosition(engine::Vec2(pack.x * w, pack.y * h));
        const engine::Size size = button->getContentSize();
        auto* bag = engine::Sprite::create(pack.bag);
        bag->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        button->addChild(bag, 1);
        auto* price = overlay_ui::text(pack.price, 32, true);
        price->setPosition(engine::Vec2(size.width / 2, 65));
        button->addChild(price, 2);
        auto* coins = overlay_ui::text(pack.coins, 32, true);
        coins->setColor(engine::Color3B(255, 255, 255));
        coins->setPosition(engine::Vec2(size.width / 2 - 35, size.height - 48));
        button->addChild(coins, 2);
        group->addChild(button);
    }
    auto* back =
        overlay_ui::frameButton("back.png", overlay_ui::Pressed::LARGE, [this](engine::Ref*) { close(); });
    back->setName("back");
    const engine::Size backSize = back->getContentSize();
    back->setPosition(engine::Vec2(backSize.width / 2 + 20, backSize.height / 2 + 10));
    group->addChild(back);
    panel->addChild(group, 200);
    return true;
}

// Checking first makes a repeated call harmless: it returns false with no click sound and no
// second undo.
bool CoinShop::close() {
    if (!isOpen()) return false;
    GameManager::GetGM()->playSoundEffect("click.mp3");
    hooks_.stack->pop(NAME);
    if (hooks_.undo) hooks_.undo();
    return true;
}

// Just starts the payment; the shop stays open until onPurchaseDone or the player closes it.
void CoinShop::buy(int pack) {
    GameManager::GetGM()->_inAppPayment(pack);
}

// The achievement and the refresh happen even if the shop was closed in the meantime; close then
// simply returns false.
void CoinShop::onPurchaseDone() {
    GameManager::GetGM()->unlockAchievementOnce(ACH_THE_INVESTOR);
    if (hooks_.refresh) hooks_.refresh();
    close();
}
