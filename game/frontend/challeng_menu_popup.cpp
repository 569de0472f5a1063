// The challenge detail popup: the challenge's target, the power-ups bought for its innings, and the way
// into the match.

#include <cstdio>
#include <string>

#include "engine/actions.h"
#include "engine/label.h"
#include "engine/layer_color.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/sprite.h"
#include "frontend/challeng_menu.h"
#include "overlays/power_up_button.h"
#include "state/game_manager.h"

namespace {

constexpr float SLIDE_SECONDS = 0.1f;
// The panel's depth among the scene's overlays; DEPTH_POPUP_GROUP below is counted inside the
// panel, where it keeps the buttons above the artwork at depths 1 to 4.
constexpr int DEPTH_POPUP = 60;
constexpr int DEPTH_POPUP_GROUP = 50;
constexpr int FIRST_CHALLENGE = 0;

// The four power-ups a challenge innings can take, in the popup's order, and where their buttons stand
// (shares of the visible size).
struct PowerUpSlot {
    PowerUpKind kind;
    float x, y;
};

// The position in this table is the index that buyPowerUp, powerUpButtons_ and the four named
// click handlers share, so reordering the rows means changing those handlers too.
constexpr PowerUpSlot SLOTS[4] = {
    {PowerUpKind::EXTRA_WICKET, 0.2f, 0.25f},
    {PowerUpKind::EASY_BALLS, 0.4f, 0.32f},
    {PowerUpKind::ALL_FOURS, 0.6f, 0.38f},
    {PowerUpKind::ALL_SIXES, 0.8f, 0.45f},
};

}  // namespace

// Opens the popup for one challenge and hides the ladder behind it. A locked cell gets an alert
// instead, and nothing happens while the scene is being left or a popup is already up.
void challengMenu::challengeClicked(engine::Ref* sender) {
    GameManager* gm = GameManager::GetGM();
    if (leaving_ || isPopupOpen()) return;
    int index = 0;
    if (unlockAnimating_) {
        // During an unlock animation the click opens the challenge being unlocked, whichever cell
        // was tapped, and skips the lock test. Lock numbers start at 1 and challenge indexes at 0,
        // so lock 3 gives index 2.
        index = animatedLock_ - 1;
        unlockAnimating_ = false;
    } else {
        auto* cell = dynamic_cast<engine::Node*>(sender);
        if (!cell) return;
        gm->playSoundEffect("click.mp3");
        index = cell->getTag();
        engine::logInfo("ladder", "challenge %d selected", index);
        // A cell's tag is zero-based. Tag 4 asks for lock 5, and if that is closed the player
        // reads "Win challenge 4 to open challenge 5".
        if (getLock(index + 1)) {
            char text[80];
            if (index >= CHALLENGE_COUNT) {
                std::snprintf(text, sizeof text, "More challenges are coming soon");
            } else {
                std::snprintf(text, sizeof text, "Win challenge %d to open challenge %d", index, index + 1);
            }
            gm->_showCustomAlert(text);
            return;
        }
        // The two "coming soon" cells open nothing, and the selection keeps naming a real challenge.
        if (index < 0 || index >= CHALLENGE_COUNT) return;
    }
    // Stored zero-based and before the popup is built, because the purchase log, the ad rule and
    // the play counter all read the selection from here later.
    gm->currentChallenge = index;
    buildPopup(index);
    setCoinsButtonVisible(true);
    ladderPanel_->setVisible(false);
}

// The index must already be a valid position in challengeTitles, as it is not checked again here.
void challengMenu::buildPopup(int index) {
    GameManager* gm = GameManager::GetGM();
    const float W = gm->visibleSize.width;
    const float H = gm->visibleSize.height;

    popupPanel_ = engine::LayerColor::create(engine::Color4B(0, 0, 0, 200), W, H);
    popupPanel_->setPosition(engine::Vec2::ZERO);
    overlays_.push(OVERLAY_DETAIL, popupPanel_, DEPTH_POPUP, [this] { closeClicked(nullptr); });
    // Adds a node to popupPanel_ at its start position and moves it to its resting place, so the
    // panel must exist before the first call. The text board, for example, travels one full width,
    // from 1.5 W to W / 2.
    auto slideIn = [this](engine::Node* node, engine::Vec2 from, engine::Vec2 to, int depth) {
        node->setPosition(from);
        popupPanel_->addChild(node, depth);
        node->runAction(engine::MoveTo::create(SLIDE_SECONDS, to));
    };

    auto* textBoard = engine::Sprite::create("challenge_text.png");
    slideIn(textBoard, engine::Vec2(1.5f * W, 0.75f * H), engine::Vec2(W / 2, 0.75f * H), 2);
    auto* description = engine::Label::createWithTTF(
        gm->challengeTitles[static_cast<std::size_t>(index)], "fonts/Impact.ttf", 42,
        engine::Size(0.8f * textBoard->getContentSize().width, 0), engine::TextHAlignment::CENTER);
    description->setSkewX(10);
    description->setSkewY(10);
    description->setTextColor(engine::Color4B(0, 0, 0, 255));
    slideIn(description, engine::Vec2(1.5f * W, 0.75f * H), engine::Vec2(W / 2, 0.78f * H), 4);
    slideIn(engine::Sprite::create("powerup_board.png"), engine::Vec2(1.5f * W, 0.6f * H),
            engine::Vec2(W / 2 + 20, 0.58f * H), 2);
    slideIn(engine::Sprite::create("power_up_patch.png"), engine::Vec2(-W / 2, 0.4f * H),
            engine::Vec2(W / 2, 0.35f * H), 1);

    auto* close = engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName("exit_button.png"),
                                                 gm->GetPressedSpriteFrame("exit_button_pressed.png"),
                                                 [this](engine::Ref* sender) { closeClicked(sender); });
    close->setPosition(engine::Vec2(0.9f * W, 0.65f * H));
    auto* play = engine::MenuItemSprite::create(engine::Sprite::create("play_button.png"),
                                                gm->GetPressedSprite("play_button.png"),
                                                [this](engine::Ref* sender) { playClicked(sender); });
    play->setPosition(engine::Vec2(0.92f * W, 0.2f * H));
    // The group comes to rest at the origin, so its items can be placed in screen shares. While it
    // slides they are all shifted by 1.5 W: the play button starts at 2.42 W and stops at 0.92 W.
    popupGroup_ = engine::Menu::create(close, play);
    for (int i = 0; i < 4; ++i) {
        // The index is captured by value, so each button still buys its own slot after the loop
        // has ended.
        auto* button = PowerUpButton::create(SLOTS[i].kind, [this, i](engine::Ref*) { buyPowerUp(i); });
        button->setPosition(engine::Vec2(SLOTS[i].x * W, SLOTS[i].y * H));
        powerUpButtons_[i] = button;
        popupGroup_->addChild(button);
    }
    slideIn(popupGroup_, engine::Vec2(1.5f * W, 0), engine::Vec2::ZERO, DEPTH_POPUP_GROUP);
}

// Describes this menu to the shared purchase code through hooks, then passes it the slot's kind
// and button. An index outside 0 to 3 is ignored.
void challengMenu::buyPowerUp(int index) {
    if (leaving_ || index < 0 || index >= 4) return;
    PowerUpPurchaseHooks hooks;
    hooks.isShopOpen = [this] { return isShopOpen(); };
    hooks.alertWhenLocked = true;
    hooks.logPress = [](const PowerUpInfo& sale) {
        GameManager* gm = GameManager::GetGM();
        char name[40];
        // The logged number counts from 1: with currentChallenge at 2 the name ends in "_3". A
        // name too long for the buffer is cut short.
        std::snprintf(name, sizeof name, "%s_%d", sale.analyticsValue, gm->currentChallenge + 1);
        gm->flurryLogEventParamString("POWERUP_START", "Powerup_purchased_ChallengeNo.", name);
    };
    hooks.openShop = [this] {
        engine::logInfo("ladder", "show inap");
        openShop();
    };
    hooks.refreshCoins = [this] { refreshLifeTimer(); };
    PowerUpButton::purchase(SLOTS[index].kind, powerUpButtons_[index], hooks);
}

void challengMenu::extraLifeClicked(engine::Ref*) {
    buyPowerUp(0);
}
void challengMenu::easyBallsClicked(engine::Ref*) {
    buyPowerUp(1);
}
void challengMenu::allFoursClicked(engine::Ref*) {
    buyPowerUp(2);
}
void challengMenu::allSixesClicked(engine::Ref*) {
    buyPowerUp(3);
}

// Gives null for an index outside the four slots, and also after the popup has closed, when the
// stored pointers are cleared.
engine::MenuItemSprite* challengMenu::getPowerUpButton(int index) const {
    if (index < 0 || index >= 4) return nullptr;
    return powerUpButtons_[index];
}

// The banner is requested last in the chain of conditions, so it cannot appear unless the mode,
// day and session tests have passed. If it does appear, the match does not start from this call.
void challengMenu::playClicked(engine::Ref*) {
    if (isShopOpen() || leaving_ || !isPopupOpen()) return;
    GameManager* gm = GameManager::GetGM();
    // The cross-promotion banner may stand in front of the challenge; closing it plays it, without the ad.
    if (gm->gameMode == MODE_CHALLENGE &&
        gm->getGameDataInt("cross_promo_day") == gm->getGameDataInt("installed_day") &&
        gm->getGameDataInt("user_session") >= 2 &&
        showCrossPromo("cp_enable_retry", CP_TRIGGER_LADDER_PLAY)) {
        return;
    }
    startChallenge(true);
}

void challengMenu::startChallenge(bool withAd) {
    if (leaving_) return;
    GameManager* gm = GameManager::GetGM();
    gm->playSoundEffect("click.mp3");
    gm->flurryLogEventParamString("CHALLENGE SELECTION", "Challenge_Name_Button", "Play");
    // The first challenge starts without an ad. For the others the buttons are disabled before the
    // ad is requested, so a second tap cannot start the match again.
    if (gm->currentChallenge != FIRST_CHALLENGE) {
        if (popupGroup_) popupGroup_->setEnabled(false);
        if (withAd) gm->_showFullScreenAd(0);
    }
    goToGameLayer();
}

void challengMenu::goToGameLayer() {
    GameManager* gm = GameManager::GetGM();
    const bool started = gm->tryStartInnings(MODE_CHALLENGE, [this] {
        // The popup has to close before the energy overlay opens. In the reverse order
        // closeClicked would find the energy overlay up and close that instead.
        closeClicked(nullptr);
        noEnergy();
    });
    // A refused start is neither counted as a play nor allowed to leave the menu.
    if (!started) return;
    char key[32];
    // The key uses the zero-based index, so the first challenge counts under "challeneg_0". Its
    // spelling is part of the saved data: another spelling would start the counts afresh.
    std::snprintf(key, sizeof key, "challeneg_%d", gm->currentChallenge);
    gm->setChallengePlayedCount(key, gm->getChallengePlayedCount(key) + 1);
    leaveTo(STATE_GAME_CHALLENGE);
}

void challengMenu::closeClicked(engine::Ref*) {
    // The shop sits over the popup or the energy overlay: what lies beneath it does not close.
    if (leaving_ || isShopOpen()) return;
    GameManager* gm = GameManager::GetGM();
    setCoinsButtonVisible(false);
    gm->playSoundEffect("click.mp3");
    gm->flurryLogEventParamString("CHALLENGE SELECTION", "Challenge_Name_Button", "Close button");
    // The energy overlay (its countdown stops with its panel) closes first when it is up; else the popup.
    if (!energyOverlay_.close() && overlays_.pop(OVERLAY_DETAIL)) {
        // These pointers are dropped together with the popup, so later calls find null and not a
        // node of a closed panel.
        popupPanel_ = nullptr;
        popupGroup_ = nullptr;
        for (auto*& button : powerUpButtons_) button = nullptr;
    }
    ladderPanel_->setVisible(true);
    removeBubble();
}
