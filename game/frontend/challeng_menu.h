#pragma once
// The challenge ladder: a scrolling grid of 27 cells (25 challenges and two "coming soon"), the unlock
// animation of a challenge just won open, the closing screen after the last challenge, and the
// challenge detail popup from which a challenge is bought for and played. Scene for
// STATE_CHALLENGE_MENU; it hosts its own energy overlay, coin shop and offer-wall bubble.

#include <string>

#include "engine/event.h"
#include "engine/layer.h"
#include "engine/menu_item.h"
#include "overlays/coin_shop.h"
#include "overlays/cross_promo.h"
#include "overlays/energy_overlay.h"
#include "overlays/overlay_stack.h"

namespace engine {
class Event;
class LayerColor;
class Menu;
class MenuItemSprite;
class Node;
class Ref;
class Scene;
class ScrollView;
class Sprite;
}  // namespace engine

class BubbleComponent;

// Name fixed by the Java side / stored files (the ladder's scene): keep the spelling.
class challengMenu : public engine::Layer {
  public:
    // Cells on the ladder: 25 challenges and two that announce more.
    static constexpr int CELL_COUNT = 27;
    // Tags: the ladder group in the scroll content and the closing screen's panel. The corner icons'
    // texts and the coins button carry the tags every scene shares (CoinsEnergyDisplay).
    static constexpr int TAG_LADDER_GROUP = 50000;
    static constexpr int TAG_LAST_LEVEL_PANEL = 54321;
    static constexpr int TAG_ENERGY_PANEL = EnergyOverlay::TAG_PANEL;
    // Names of the overlays on the scene's stack.
    static constexpr const char* OVERLAY_DETAIL = "challengeDetail";
    static constexpr const char* OVERLAY_LAST_LEVEL = "lastLevel";
    static constexpr const char* OVERLAY_ENERGY = EnergyOverlay::NAME;
    static constexpr const char* OVERLAY_SHOP = CoinShop::NAME;

    // A new scene holding one new, built ladder (autoreleased).
    static engine::Scene* scene();
    // A new, built ladder (autoreleased), or null when building fails.
    static challengMenu* create();

    ~challengMenu() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // ---- The ladder ---------------------------------------------------------------------------------

    // Builds the background, the title, the corner buttons and the 27 cells from the stored keys, and
    // starts the one pending unlock animation or the closing screen. Called once by init().
    void loadChallenges();
    // The unlock animation of cell n (2..25): the lock opens, then runUnlockAnimDone.
    void runUnlockAnim(int n);
    // Ends the unlock animation: the ladder takes touches again and the cell's detail popup opens.
    void runUnlockAnimDone();
    // The closing screen after the last challenge, and its close.
    void lastLevelComplete();
    void lastLvlClose(engine::Ref* sender);
    // Back to the main menu; ignored while the popup, the energy overlay, the closing screen or the
    // unlock animation is up, or once the scene is being left.
    void backClicked(engine::Ref* sender);
    // The back key: the top-most thing on screen closes first, then the ladder is left.
    void onBackKey();
    // The coins button: opens the coin shop.
    void tmkCoinsClicked(engine::Ref* sender);

    // ---- The detail popup ---------------------------------------------------------------------------

    // A cell's handler (sender = the cell, tag its 0-based index), or null when the unlock animation has
    // just ended: opens the detail popup of that challenge.
    void challengeClicked(engine::Ref* sender);
    // Buy one power-up for the coming innings.
    void extraLifeClicked(engine::Ref* sender);
    void easyBallsClicked(engine::Ref* sender);
    void allFoursClicked(engine::Ref* sender);
    void allSixesClicked(engine::Ref* sender);
    // Starts the selected challenge (a full-screen ad first, except before challenge 1).
    void playClicked(engine::Ref* sender);
    // The energy rule and the switch to the match; too little energy closes the popup and opens the
    // energy overlay.
    void goToGameLayer();
    // Closes the energy overlay if it is up, otherwise the popup; the ladder shows again.
    void closeClicked(engine::Ref* sender);

    // ---- Shared overlays ----------------------------------------------------------------------------

    // The energy overlay (the ladder hides, the coins button shows, the bubble comes): opening, its
    // countdown, the refill for coins and the video refill.
    void noEnergy();
    void timer(float dt);
    void onCoinClicked(engine::Ref* sender);
    void playVideoCalled(engine::Ref* sender);
    // The coin shop, over the popup or the energy overlay if one is up (the coins button hides).
    void openShop();
    void tenClicked(engine::Ref* sender);
    void twentyClicked(engine::Ref* sender);
    void thirtyClicked(engine::Ref* sender);
    void shopBackClicked(engine::Ref* sender);
    // Rewrites the coin and energy texts.
    void refreshLifeTimer(int unused = 0);
    // The cross-promotion banner in front of playing a challenge; true when it shows.
    bool showCrossPromo(const char* key, CP_TRIGGERS trigger);
    // The back key's first stop: closes a banner that is up and plays the challenge; true when it did.
    bool onCPBackPressed();
    // The offer-wall bubble, shown only while the energy overlay is up (with the offer wall on).
    void createBubble(bool unused);
    void removeBubble();
    void openbee7Wall(void* sender);

    // Notification handlers.
    void onVideoPlayed(void* object);
    void notifyOnEnergyUpdate(void* object);
    void onInappDoneRefillEnergy(void* object);
    void UpdateCurrencyBee7(void* object);

    // ---- What the player sees (non-owning; for tests and the tour) --------------------------------

    engine::Node* getLadderPanel() const { return ladderPanel_; }
    engine::ScrollView* getScrollView() const { return scrollView_; }
    engine::Menu* getLadderGroup() const { return ladderGroup_; }
    engine::Menu* getBackGroup() const { return backGroup_; }
    engine::Menu* getCoinsGroup() const { return coinsGroup_; }
    engine::MenuItemSprite* getCoinsButton() const { return coinsButton_; }
    // The cell of number n (1..27), or null.
    engine::MenuItemSprite* getCell(int n) const;
    // The lock picture on cell n, or null when it has none.
    engine::Node* getLock(int n) const;
    engine::Node* getPopupPanel() const { return popupPanel_; }
    engine::Menu* getPopupGroup() const { return popupGroup_; }
    // The popup's power-up button: 0 extra wicket, 1 easy balls, 2 all fours, 3 all sixes.
    engine::MenuItemSprite* getPowerUpButton(int index) const;
    bool isPopupOpen() const { return overlays_.isOpen(OVERLAY_DETAIL); }
    bool isUnlockAnimating() const { return unlockAnimating_; }
    bool isEnergyOverlayOpen() const { return overlays_.isOpen(OVERLAY_ENERGY); }
    bool isShopOpen() const { return overlays_.isOpen(OVERLAY_SHOP); }
    bool isLastLevelOpen() const { return overlays_.isOpen(OVERLAY_LAST_LEVEL); }
    // The scene's overlays, top-most last, and the shared ones it hosts.
    const OverlayStack& getOverlays() const { return overlays_; }
    EnergyOverlay& getEnergyOverlay() { return energyOverlay_; }
    CoinShop& getShop() { return shop_; }
    CrossPromo& getCrossPromo() { return crossPromo_; }
    BubbleComponent* getBubble() const { return bubble_; }
    int getAnimatedLock() const { return animatedLock_; }

  protected:
    challengMenu();

  private:
    // Which of the stored keys say about one cell.
    struct CellState {
        bool completed = false;
        bool unlocked = false;
        bool animationPending = false;
    };

    CellState readCell(int index);
    void addCell(int row, int column);
    // The one pending animation this visit plays: the closing screen (26), one cell (2..25) or none (0).
    int choosePendingAnimation();
    void startUnlockSequence(int n);
    engine::Sprite* addLock(int n, engine::Node* cell);
    void buildCornerButtons();
    // Ends the visit: nothing of this scene reacts any more, then the switch.
    void leaveTo(int state);

    void buildPopup(int index);
    // Buying the popup's power-up of index 0..3 (order of getPowerUpButton).
    void buyPowerUp(int index);
    void setCoinsButtonVisible(bool visible);
    // Plays the selected challenge once the banner (or nothing) stood in front: the click, the analytics,
    // the ad before every challenge but the first (`withAd`), then the energy rule.
    void startChallenge(bool withAd);

    engine::Node* ladderPanel_ = nullptr;
    engine::ScrollView* scrollView_ = nullptr;
    engine::Menu* ladderGroup_ = nullptr;
    engine::Menu* backGroup_ = nullptr;
    engine::Menu* coinsGroup_ = nullptr;
    engine::MenuItemSprite* coinsButton_ = nullptr;
    engine::Sprite* energyIcon_ = nullptr;
    engine::Sprite* lockPicture_ = nullptr;
    engine::LayerColor* popupPanel_ = nullptr;
    engine::Menu* popupGroup_ = nullptr;
    engine::MenuItemSprite* powerUpButtons_[4] = {};
    BubbleComponent* bubble_ = nullptr;

    OverlayStack overlays_{this};
    EnergyOverlay energyOverlay_;
    CoinShop shop_;
    CrossPromo crossPromo_;
    int animatedLock_ = 0;
    int cellCounter_ = 0;
    int pendingAnimation_ = 0;
    bool unlockAnimating_ = false;
    bool leaving_ = false;
};
