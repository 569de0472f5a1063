#pragma once
// The five pre-innings power-ups as buttons: how a button looks when it is built (price, purchased
// mark or locked) and the purchase rules every scene that sells them shares. The match's power-up
// board and pause popup and the ladder's challenge detail popup each hand in a hooks object for what
// differs between them. Main thread only.

#include <functional>

namespace engine {
class MenuItemSprite;
class Ref;
}  // namespace engine

enum class PowerUpKind : int {
    EXTRA_WICKET = 0,
    SCORE_DOUBLER = 1,
    EASY_BALLS = 2,
    ALL_FOURS = 3,
    ALL_SIXES = 4,
};

// What a power-up is sold as.
struct PowerUpInfo {
    PowerUpKind kind;
    const char* picture;          // picture file of the button
    const char* disabledPicture;  // picture file of the locked button, or null when it never locks
    int price;                    // coins
    int unlockLevel;              // lowest GameManager::getUnlockedLevel() that offers it (0: always)
    const char* lockedAlert;      // the message shown when a locked one is pressed, or null
    const char* analyticsValue;   // "extra_wicket", "score_doubler", ...
};

// How a press ended.
enum class PurchaseResult : int {
    BOUGHT,
    LOCKED,          // the alert was shown
    SHOP_OPEN,       // ignored while the coin shop is up
    ALREADY_ACTIVE,  // owned, or the other of all fours / all sixes is
    TOO_FEW_COINS,   // the coin shop was asked for
    NOT_STORED,      // the store refused the purchase: nothing was charged or bought
};

// What a scene selling power-ups decides for itself. Every hook may be empty.
struct PowerUpPurchaseHooks {
    // True while the coin shop is up; a press is then ignored (the extra wicket too only when
    // `shopBlocksExtraWicket`).
    std::function<bool()> isShopOpen;
    bool shopBlocksExtraWicket = true;
    // Whether a locked power-up shows its alert when pressed (the match); a scene whose locked buttons
    // are disabled leaves it off.
    bool alertWhenLocked = false;
    // The analytics of every press that passes the lock and the shop (logged even when the purchase
    // then fails for coins or because the power-up is active).
    std::function<void(const PowerUpInfo&)> logPress;
    // Opens the coin shop when the coins fall short.
    std::function<void()> openShop;
    // Runs once the purchase is stored (the switch on and the coins taken): the scene applies the
    // power-up to play (nothing it cancels may run on a refused press).
    std::function<void(const PowerUpInfo&)> onBought;
    // Refreshes the coin display after the coins are taken.
    std::function<void()> refreshCoins;
};

class PowerUpButton {
  public:
    // Tag of the price label inside a button.
    static constexpr int PRICE_TAG = 100;
    // Tag of the purchased mark inside a button.
    static constexpr int PURCHASED_TAG = 101;
    // Name of a button shown locked (by its unlock level, or by the other of all fours / all sixes).
    static constexpr const char* LOCKED_NAME = "locked";

    // The sale data of `kind`.
    static const PowerUpInfo& info(PowerUpKind kind);

    // A new button (autoreleased) for `kind` whose press runs `onPress` with the button: locked (below
    // its unlock level or, for all fours and all sixes, while the other one is active) it shows its
    // disabled picture yet still takes the press, which answers with what keeps it locked; else the
    // purchased mark when active; else its price. An offered button is named after its analytics
    // value, a locked one LOCKED_NAME.
    static engine::MenuItemSprite* create(PowerUpKind kind, const std::function<void(engine::Ref*)>& onPress);
    // Whether `button` shows its power-up as locked (by level, or by the other of the pair).
    static bool showsLocked(const engine::MenuItemSprite* button);
    // The message a press of all fours or all sixes shows while the other one is on.
    static constexpr const char* PAIR_ALERT = "All fours and all sixes do not go together";

    // Whether `kind` is locked for the player now (the rule `create` applies).
    static bool isLocked(PowerUpKind kind);
    // Whether the GameManager switch of `kind` is on.
    static bool isActive(PowerUpKind kind);
    // Turns the GameManager switch of `kind` on or off.
    static void setActive(PowerUpKind kind, bool on);

    // Replaces the price label of `button` by the purchased mark at (75, 40); nothing when null.
    static void markPurchased(engine::MenuItemSprite* button);

    // One press of `button` (may be null) for `kind`, in this order: the lock (alert when asked), the
    // coin shop, the analytics, already active (or the other of the pair), too few coins (the shop
    // opens); otherwise the switch goes on and the price is taken in one store transaction, `onBought`
    // runs, the coins refresh and the button shows the purchased mark. The other of all fours / all
    // sixes in the same menu keeps its look until the menu is built again; its press says why it is
    // refused.
    static PurchaseResult purchase(PowerUpKind kind, engine::MenuItemSprite* button,
                                   const PowerUpPurchaseHooks& hooks);
};
