#pragma once
// The shared overlays as the match shows them (energy, coin shop, settings and help, cross promotion,
// offer-wall bubble) with the match's hooks, the match's observers of the Java side's notifications and
// the return from the background. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/types.h"
#include "overlays/cross_promo.h"

namespace engine {
class Menu;
class MenuItem;
class MenuItemSprite;
class Node;
class Ref;
class Sprite;
}  // namespace engine

class CoinShop;
class EnergyOverlay;
class GameLayer;
class SettingsOverlay;

class MatchOverlays {
  public:
    // `match` owns this component and outlives it.
    explicit MatchOverlays(GameLayer& match);
    ~MatchOverlays();
    MatchOverlays(const MatchOverlays&) = delete;
    MatchOverlays& operator=(const MatchOverlays&) = delete;

    // Builds the four overlays with the match's hooks on the match's overlay stack; once, while the
    // match is built.
    void makeOverlays();
    // The match observes the Java side's notifications from its building to its destruction.
    void registerObservers();
    void removeObservers();
    // The overlays (built by makeOverlays; their panels belong to the node tree).
    EnergyOverlay& energy() { return *energyOverlay_; }
    CoinShop& shop() { return *shop_; }
    SettingsOverlay& settings() { return *settings_; }
    CrossPromo& crossPromo() { return *crossPromo_; }
    // The help pages' arrows of the frame step; nothing before the overlays are built.
    void tickHelpArrows();

    void onVideoPlayed(void* object);
    void onCoinClicked(engine::Ref* sender);
    void closeYesNoEnergy(engine::Ref* sender);
    void onEnterForeGround(void* object);
    void notifyOnEnergyUpdate(void* object);
    void onInappDoneRefillEnergy(void* object);
    void UpdateCurrencyBee7(void* object);
    // Redraws the coin count and the energy text of the HUD (CoinsEnergyDisplay's tags); the argument is
    // unused.
    void refreshLifeTimer(int unused);
    // The coin shop and the energy overlay of the match (shared overlays).
    void openShop();
    // The coin shop's pack and back buttons; the settings and help overlay's buttons.
    void tenClicked(engine::Ref* sender);
    void twentyClicked(engine::Ref* sender);
    void thirtyClicked(engine::Ref* sender);
    void shopBackClicked(engine::Ref* sender);
    void noEnergy();
    void openSettings();
    void settingBackClicked(engine::Ref* sender);
    void helpBackClicked(engine::Ref* sender);
    // Offers the cross promotion in front of `trigger` (to the ladder, retry, home); true when it shows.
    bool showCrossPromo(const char* key, CP_TRIGGERS trigger);
    // The back key's first taker: closes a cross-promotion banner that is up.
    bool onCPBackPressed();
    // Offer-wall bubble hooks; the bubble itself belongs to the overlays.
    void createBubble(bool show);
    void removeBubble();
    void openbee7Wall();

  private:
    GameLayer& match_;
    std::unique_ptr<EnergyOverlay> energyOverlay_;
    std::unique_ptr<CoinShop> shop_;
    std::unique_ptr<SettingsOverlay> settings_;
    std::unique_ptr<CrossPromo> crossPromo_;
};
