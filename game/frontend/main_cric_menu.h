#pragma once
// The main menu, the hub of the game: free play, the challenge ladder, achievements and leaderboard,
// sign-in, settings and help, the coin shop, the coin balance and the energy meter, and the overlays it
// shares with the other scenes (energy, shop, settings, help, cross-promotion, offer-wall bubble) on
// its own overlay stack. Its observers live from its constructor to its destructor. Main thread only.

#include <string>

#include "engine/layer.h"
#include "overlays/coin_shop.h"
#include "overlays/confirmation.h"
#include "overlays/cross_promo.h"
#include "overlays/energy_overlay.h"
#include "overlays/overlay_stack.h"
#include "overlays/settings_overlay.h"

namespace engine {
class Menu;
class MenuItemSprite;
class Scene;
class Sprite;
class Ref;
}  // namespace engine

class BubbleComponent;

// Name fixed by the Java side / stored files (the main menu's scene): keep the spelling.
class Main_Cric_Menu : public engine::Layer {
  public:
    static constexpr int TAG_SIGN_IN = 3218;
    static constexpr const char* EXIT_NAME = "exit";

    // A new scene holding one new, built main menu (autoreleased).
    static engine::Scene* scene();
    // A new, built main menu (autoreleased), or null when building fails.
    static Main_Cric_Menu* create();
    ~Main_Cric_Menu() override;

    // Music, the per-frame help step and the background; the rest comes 0.5 s later (AddMenuItems).
    bool init() override;
    void onEnter() override;
    // Forgets the bubble, stops every action and timer of the scene and drops its children.
    void onExit() override;

    // Builds the decorations, the sliding button group, the energy icon, the first-start bonus and
    // the bubble.
    void AddMenuItems();
    // The help overlay's arrow refresh.
    void tick(float dt);

    // ---- Buttons ----
    void ShowAchievement(engine::Ref* sender);
    void ShowLeaderBoard(engine::Ref* sender);
    void Challenge(engine::Ref* sender);
    // Free play: starts an innings when there is energy for it (GameManager::tryStartInnings), else
    // opens the energy overlay.
    void Freeplay(engine::Ref* sender);
    void googleSignInClicked(engine::Ref* sender);
    void tmkCoinsClicked(engine::Ref* sender);
    // The exit confirmation; the back key calls it with a null sender.
    void exitClicked(engine::Ref* sender);
    void exitYes(engine::Ref* sender);
    // Closes the exit confirmation or the energy overlay, whichever is up.
    void resumeGame(engine::Ref* sender);

    // ---- Start bonus and game services ----
    // On the very first start: 500 coins and "firsttime", big head and sound on, in one store transaction.
    void checkForFirstTimeBonus();
    // The sign-in button shows exactly while not signed in.
    void updateSignIn();
    // "notifySignedIn": the sign-in button refreshed, and the best score submitted when a sign-in from
    // this menu was waiting for it.
    void googleSignedin(void* sender);

    // ---- Shared overlays (delegating to the components in game/overlays) ----
    void noEnergy();
    void timer(float dt);
    void refreshLifeTimer(int unused);
    void onCoinClicked(engine::Ref* sender);
    void playVideoCalled(engine::Ref* sender);
    void onVideoPlayed(void* sender);
    void notifyOnEnergyUpdate(void* sender);
    void openShop();
    void tenClicked(engine::Ref* sender);
    void twentyClicked(engine::Ref* sender);
    void thirtyClicked(engine::Ref* sender);
    void shopBackClicked(engine::Ref* sender);
    void onInappDoneRefillEnergy(void* sender);
    void settingClick(engine::Ref* sender);
    void settingBackClicked(engine::Ref* sender);
    void Sound_on_off_funMenu(engine::Ref* sender);
    void bigHeadClicked(engine::Ref* sender);
    void helpClicked(engine::Ref* sender);
    void helpBackClicked(engine::Ref* sender);
    void helpLeftClicked(engine::Ref* sender);
    void helpRightClicked(engine::Ref* sender);
    // Cross-promotion: trigger 5 when the button group has slid in; the back key's first stop.
    void startCrossPromo();
    bool showCrossPromo(engine::Node* parent, const char* key, CP_TRIGGERS trigger);
    bool onCPBackPressed();
    // Offer wall.
    virtual void createBubble(bool show);
    void removeBubble();
    virtual void openbee7Wall(void* sender);
    void UpdateCurrencyBee7(void* sender);

    // ---- For the overlays, tests and tools (non-owning) ----
    engine::Menu* getButtonGroup() const { return buttonGroup_; }
    engine::Sprite* getEnergyIcon() const { return energyIcon_; }
    engine::MenuItemSprite* getCoinsButton() const { return coinsButton_; }
    BubbleComponent* getBubble() const { return bubble_; }
    OverlayStack& getOverlays() { return overlays_; }
    EnergyOverlay& getEnergyOverlay() { return energyOverlay_; }
    CoinShop& getShop() { return shop_; }
    SettingsOverlay& getSettings() { return settings_; }
    CrossPromo& getCrossPromo() { return crossPromo_; }
    bool isExitOpen() const { return exitConfirmation_.isOpen(); }
    // The menu button named `name` ("freeplay", "challenge", "achievements", "leaderboard", "settings",
    // "signIn", "coins"), or null before the buttons exist.
    engine::MenuItemSprite* getButton(const std::string& name) const;

  protected:
    Main_Cric_Menu();

  private:
    void onBackKey();
    // The buttons react only while no overlay is up; the bubble hides under settings, exit and shop.
    void updateButtonGroup();
    void updateBubble();
    void signInAndSubmit();
    void submitBestScore();

    OverlayStack overlays_{this};
    EnergyOverlay energyOverlay_;
    CoinShop shop_;
    SettingsOverlay settings_;
    CrossPromo crossPromo_;
    Confirmation exitConfirmation_;

    engine::Menu* buttonGroup_ = nullptr;
    engine::Sprite* energyIcon_ = nullptr;
    engine::MenuItemSprite* coinsButton_ = nullptr;
    BubbleComponent* bubble_ = nullptr;
    bool bee7Observed_ = false;
    bool leaving_ = false;
    bool submitOnSignIn_ = false;
};
