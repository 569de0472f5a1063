// All fours and all sixes exclude each other in every popup that sells both: once one is bought, the
// other keeps its look until the popup is built again, and a press on it says why and charges nothing.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/menu.h"
#include "frontend_fixture.h"
#include "match/game_layer.h"
#include "overlays/power_up_button.h"

namespace {

class PowerUpPair : public FrontendFixture {
  protected:
    // The ladder with challenges 1..12 open and challenge 12's detail popup slid in.
    engine::Node* openDetailPopup() {
        for (int i = 1; i < 12; ++i) storeCell(i, "gamedata_lock_%d", true);
        challengMenu* ladder = enterLadder();
        if (!ladder) return nullptr;
        ladder->challengeClicked(ladder->getCell(12));
        platform().stepSeconds(0.3);
        return ladder->isPopupOpen() ? ladder->getPopupGroup() : nullptr;
    }

    // A free-play match up to its power-up board.
    GameLayer* openBoard() {
        GameManager* gm = GameManager::GetGM();
        gm->setGameDataBOOL("tutorial", true);
        gm->gameMode = MODE_ENDLESS;
        switchTo(STATE_GAME_ENDLESS);
        GameLayer* match = running<GameLayer>();
        for (int i = 0; match && i < 300 && !match->powerUpsScreenOpen; ++i) platform().stepFrame();
        platform().stepSeconds(0.3);
        return match && match->powerUpsScreenOpen ? match : nullptr;
    }

    // The free-play innings under way, then paused.
    engine::Node* openPausePopup() {
        GameLayer* match = openBoard();
        if (!match) return nullptr;
        match->playClicked(nullptr);
        for (int i = 0; i < 900 && match->preInningsPhase; ++i) {
            if (match->preInningsStep == 2) match->removeLevelInfo();
            platform().stepFrame();
        }
        match->deliveryTimer = -100.0f;  // no ball on its way: the pause comes between deliveries
        platform().stepSeconds(2.5);
        match->goPauseButton(nullptr);
        platform().stepSeconds(0.5);
        return match->currentPopup == POPUP_PAUSE ? match->overlays().topLayer() : nullptr;
    }

    // The power-up button named `name` below `node`, or null.
    static engine::MenuItemSprite* buttonNamed(engine::Node* node, const std::string& name) {
        if (auto* button = dynamic_cast<engine::MenuItemSprite*>(node); button && button->getName() == name)
            return button;
        for (engine::Node* child : node->getChildren()) {
            if (engine::MenuItemSprite* found = buttonNamed(child, name)) return found;
        }
        return nullptr;
    }
};

TEST_F(PowerUpPair, BuyingOneRefusesTheOtherWithTheReason) {
    struct Popup {
        const char* name;
        std::function<engine::Node*()> open;  // the node holding the popup's power-up buttons
    };
    const Popup popups[] = {
        {"challenge detail popup", [this] { return openDetailPopup(); }},
        {"power-up board",
         [this]() -> engine::Node* {
             GameLayer* match = openBoard();
             return match ? match->getChildByTag(121465) : nullptr;
         }},
        {"pause popup", [this] { return openPausePopup(); }},
    };
    struct Order {
        PowerUpKind bought;
        PowerUpKind other;
    };
    const Order orders[] = {{PowerUpKind::ALL_FOURS, PowerUpKind::ALL_SIXES},
                            {PowerUpKind::ALL_SIXES, PowerUpKind::ALL_FOURS}};
    GameManager* gm = GameManager::GetGM();
    for (const Popup& popup : popups) {
        for (const Order& order : orders) {
            const PowerUpInfo& bought = PowerUpButton::info(order.bought);
            const PowerUpInfo& other = PowerUpButton::info(order.other);
            SCOPED_TRACE(std::string(popup.name) + ", " + bought.analyticsValue + " bought");
            PowerUpButton::setActive(PowerUpKind::ALL_FOURS, false);
            PowerUpButton::setActive(PowerUpKind::ALL_SIXES, false);
            gm->setGameDataInt("CurrentCurrencyAmountV19", 5000);
            engine::Node* holder = popup.open();
            ASSERT_NE(holder, nullptr);
            engine::MenuItemSprite* boughtButton = buttonNamed(holder, bought.analyticsValue);
            engine::MenuItemSprite* otherButton = buttonNamed(holder, other.analyticsValue);
            ASSERT_NE(boughtButton, nullptr);
            ASSERT_NE(otherButton, nullptr);
            ASSERT_NE(otherButton->getChildByTag(PowerUpButton::PRICE_TAG), nullptr);

            press(boughtButton);
            ASSERT_TRUE(PowerUpButton::isActive(order.bought));
            const int coins = 5000 - bought.price;
            EXPECT_EQ(gm->getCurrency(), coins);

            alerts().clear();
            press(otherButton);
            EXPECT_EQ(alerts(), std::vector<std::string>{PowerUpButton::PAIR_ALERT});
            EXPECT_FALSE(PowerUpButton::isActive(order.other));
            EXPECT_EQ(gm->getCurrency(), coins);
            switchTo(STATE_MAIN_MENU);
        }
    }
}

}  // namespace
