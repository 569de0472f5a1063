// The shared power-up buttons: how they look when built and what a press does, with the Java side
// recording the alerts.

#include "overlays/power_up_button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/label.h"
#include "engine/menu_item.h"
#include "rules_fixture.h"

namespace {

// Builds power-up buttons and presses them through PowerUpButton::purchase, checking the result
// code, the coins, the button's look and the side effects. Prices, locks and active power-ups come
// from the game data that the helpers write, so each test sets that state before it creates or
// presses a button. The scene is replaced by hooks that write to the fixture's counters, and
// alerts are read back from the calls recorded on the Java side. Game state and counters carry
// over from one press to the next within a test, which is why the table-driven test resets what it
// needs.
class PowerUpButtonTest : public RulesFixture {
  protected:
    void SetUp() override {
        RulesFixture::SetUp();
        // A fatal failure here makes the test framework skip the test body, so no test runs
        // without a match.
        ASSERT_NE(startMatch(), nullptr);
    }

    void unlockUpTo(int level) {
        char key[32];
        // Locks are numbered from 1, so level 0 opens none. The loop only opens locks and never
        // closes any; going down a level needs them cleared first.
        for (int i = 1; i <= level; ++i) {
            snprintf(key, sizeof key, "gamedata_lock_%d", i);
            gm_->setGameDataBOOL(key, true);
        }
    }

    void setCoins(int coins) { gm_->setGameDataInt("CurrentCurrencyAmountV19", coins); }

    // Hooks that count what the press asked of the scene.
    PowerUpPurchaseHooks countingHooks() {
        PowerUpPurchaseHooks hooks;
        // The lambdas hold the fixture's address and read shopOpen_ at the moment of the press, so
        // a test may change the flag after making the hooks. The hooks must not outlive the
        // fixture.
        hooks.isShopOpen = [this] { return shopOpen_; };
        hooks.shopBlocksExtraWicket = false;
        hooks.alertWhenLocked = true;
        hooks.logPress = [this](const PowerUpInfo& info) { logged_.push_back(info.analyticsValue); };
        hooks.openShop = [this] { ++shopsOpened_; };
        hooks.onBought = [this](const PowerUpInfo&) { ++bought_; };
        hooks.refreshCoins = [this] { ++coinRefreshes_; };
        return hooks;
    }

    static std::string priceOf(engine::MenuItemSprite* button) {
        auto* label = dynamic_cast<engine::Label*>(button->getChildByTag(PowerUpButton::PRICE_TAG));
        // A button without a price label gives an empty string, the same as a label with no text,
        // so an empty price in the tests means that no price is shown.
        return label ? label->getString() : "";
    }

    bool shopOpen_ = false;
    std::vector<std::string> logged_;
    int shopsOpened_ = 0;
    int bought_ = 0;
    int coinRefreshes_ = 0;
};

TEST_F(PowerUpButtonTest, ButtonShowsPriceMarkOrLock) {
    unlockUpTo(8);
    gm_->setAllSixesEnable(true);
    gm_->setScoreMultEnable(true);
    struct Case {
        PowerUpKind kind;
        bool enabled;
        std::string price;
        bool mark;
    };
    // All rows share one state: locks 1 to 8 open, all sixes and the score doubler active. The
    // last row shows that a closed lock wins over an active power-up: all sixes is on, yet its
    // button looks locked and has no mark.
    const std::vector<Case> cases = {
        {PowerUpKind::EXTRA_WICKET, true, "200", false},
        {PowerUpKind::SCORE_DOUBLER, true, "", true},   // already bought
        {PowerUpKind::EASY_BALLS, true, "250", false},  // level 8 opens it
        {PowerUpKind::ALL_FOURS, false, "", false},     // all sixes excludes it
        {PowerUpKind::ALL_SIXES, false, "", false},     // needs level 11
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(PowerUpButton::info(c.kind).analyticsValue);
        engine::MenuItemSprite* button = PowerUpButton::create(c.kind, nullptr);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(!PowerUpButton::showsLocked(button), c.enabled);
        EXPECT_EQ(priceOf(button), c.price);
        EXPECT_EQ(button->getChildByTag(PowerUpButton::PURCHASED_TAG) != nullptr, c.mark);
    }
}

TEST_F(PowerUpButtonTest, ExactPriceBuysOneCoinShortOpensTheShop) {
    engine::MenuItemSprite* button = PowerUpButton::create(PowerUpKind::EXTRA_WICKET, nullptr);
    // The two presses sit on either side of the price of 200: 199 is refused and leaves the coins
    // alone, 200 is enough and leaves 0.
    setCoins(199);
    EXPECT_EQ(PowerUpButton::purchase(PowerUpKind::EXTRA_WICKET, button, countingHooks()),
              PurchaseResult::TOO_FEW_COINS);
    EXPECT_EQ(shopsOpened_, 1);
    EXPECT_EQ(bought_, 0);
    EXPECT_EQ(gm_->getCurrency(), 199);
    EXPECT_FALSE(gm_->isExtraWicketEnabled());
    EXPECT_EQ(priceOf(button), "200");

    setCoins(200);
    EXPECT_EQ(PowerUpButton::purchase(PowerUpKind::EXTRA_WICKET, button, countingHooks()),
              PurchaseResult::BOUGHT);
    EXPECT_EQ(gm_->getCurrency(), 0);
    EXPECT_TRUE(gm_->isExtraWicketEnabled());
    EXPECT_EQ(bought_, 1);
    EXPECT_EQ(coinRefreshes_, 1);
    // The button was built before the purchase, so these checks show that the press itself swaps
    // the price for the purchased mark on the existing button.
    EXPECT_EQ(priceOf(button), "");
    EXPECT_NE(button->getChildByTag(PowerUpButton::PURCHASED_TAG), nullptr);
    // Both presses were logged, the short one too.
    EXPECT_EQ(logged_, (std::vector<std::string>{"extra_wicket", "extra_wicket"}));
}

TEST_F(PowerUpButtonTest, RefusedPressesCancelAndChargeNothing) {
    // Far more than the prices seen here, so no row can be refused for lack of coins and hide the
    // reason under test.
    setCoins(5000);
    struct Case {
        const char* name;
        PowerUpKind kind;
        int level;
        bool shopOpen;
        bool sixesActive;
        PurchaseResult result;
        bool logged;
        std::string alert;
    };
    // The alert names a number one above the lock that opens the power-up: all sixes is refused at
    // level 10 with "no. 12" and gets past the lock at level 11. An empty alert means that none
    // may be shown.
    const std::vector<Case> cases = {
        {"locked", PowerUpKind::EASY_BALLS, 1, false, false, PurchaseResult::LOCKED, false,
         "Unlock at challenge no. 3"},
        {"locked sixes", PowerUpKind::ALL_SIXES, 10, false, false, PurchaseResult::LOCKED, false,
         "Unlock at challenge no. 12"},
        {"shop up", PowerUpKind::SCORE_DOUBLER, 0, true, false, PurchaseResult::SHOP_OPEN, false, ""},
        // Not a purchase: no purchase event.
        {"already active", PowerUpKind::ALL_SIXES, 11, false, true, PurchaseResult::ALREADY_ACTIVE, false,
         ""},
        {"pair partner", PowerUpKind::ALL_FOURS, 11, false, true, PurchaseResult::ALREADY_ACTIVE, false,
         PowerUpButton::PAIR_ALERT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the alerts recorded for the row before, which would otherwise be counted for this
        // one.
        TestJvm::reset();
        logged_.clear();
        bought_ = 0;
        // Rows do not rise in level, so every lock is closed before this row's are opened;
        // otherwise level 0 would inherit the locks of level 10.
        for (int i = 0; i <= 26; ++i) {
            gm_->setGameDataBOOL(("gamedata_lock_" + std::to_string(i)).c_str(), false);
        }
        unlockUpTo(c.level);
        shopOpen_ = c.shopOpen;
        gm_->setAllSixesEnable(c.sixesActive);
        gm_->setAllFoursEnable(false);
        // No button is passed, as a press is decided from the game data and the hooks alone.
        EXPECT_EQ(PowerUpButton::purchase(c.kind, nullptr, countingHooks()), c.result);
        EXPECT_EQ(bought_, 0);
        // This counter is not cleared between rows, so a shop opened by one row fails the later
        // rows too.
        EXPECT_EQ(shopsOpened_, 0);
        EXPECT_EQ(gm_->getCurrency(), 5000);
        EXPECT_EQ(!logged_.empty(), c.logged);
        const auto alerts = callsOf("showMyCustomDialogue");
        if (c.alert.empty()) {
            EXPECT_TRUE(alerts.empty());
        } else {
            // Exactly one call with the text as its single argument; a repeated alert fails as
            // well.
            EXPECT_EQ(alerts, (std::vector<std::vector<std::string>>{{c.alert}}));
        }
    }
}

TEST_F(PowerUpButtonTest, ShopBlocksTheExtraWicketOnlyWhenAsked) {
    setCoins(1000);
    shopOpen_ = true;
    PowerUpPurchaseHooks hooks = countingHooks();
    EXPECT_EQ(PowerUpButton::purchase(PowerUpKind::EXTRA_WICKET, nullptr, hooks), PurchaseResult::BOUGHT);
    // Without switching the power-up off again, the second press could be refused as already
    // active instead of for the open shop. The 800 coins left after the first purchase still cover
    // the price of 200.
    gm_->setExtraWicketEnable(false);
    hooks.shopBlocksExtraWicket = true;
    EXPECT_EQ(PowerUpButton::purchase(PowerUpKind::EXTRA_WICKET, nullptr, hooks), PurchaseResult::SHOP_OPEN);
    EXPECT_FALSE(gm_->isExtraWicketEnabled());
}

}  // namespace
