#pragma once
// The shared overlays as the match shows them (energy, coin shop, settings and help, cross promotion,
// offer-wall bubble) with the match's hooks, the match's observers of the Java side's notifications and
// the return from the background. Main thread only.

#include <memory>

#include "overlays/cross_promo.h"

namespace engine {
class Ref;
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
    // The help pages' arrows of the frame step; nothing before the overlays are built.
    void tickHelpArrows();

    // The work behind GameLayer's names of the same name, in its order and with its contracts.
    // Offer-wall bubble hooks: shows the bubble (once; the argument is unused) and opens the offer wall
    // when the offer wall is switched on. The bubble itself is BubbleComponent's.
    void createBubble(bool show);
    void openbee7Wall();
    // Observers of the Java side's notifications ("onVideoPlayed", "notifyOnEnergyUpdate",
    // "onResultInAppRefillEnergy", "onCoinsUpdatedByBee7", "onEnterForeGround"); the argument is unused.
    // A watched video pays one reward: the open offer's, the energy overlay's, or the video's energy.
    void onVideoPlayed(void* object);
    void notifyOnEnergyUpdate(void* object);
    void onInappDoneRefillEnergy(void* object);
    void UpdateCurrencyBee7(void* object);
    // Back from the background: the pause popup, unless something already holds play.
    void onEnterForeGround(void* object);
    // The energy overlay's coin refill and its close (the end screen beneath shows again).
    void onCoinClicked(engine::Ref* sender);
    void closeYesNoEnergy(engine::Ref* sender);
    // Redraws the coin count and the energy text of the HUD (CoinsEnergyDisplay's tags); the argument is
    // unused.
    void refreshLifeTimer(int unused);
    // Opens the coin shop, the energy overlay (not enough energy to retry) or settings.
    void openShop();
    void noEnergy();
    void openSettings();
    // Offers the cross promotion in front of `trigger` (to the ladder, retry, home); true when it shows.
    bool showCrossPromo(const char* key, CP_TRIGGERS trigger);
    // The back key's first taker: closes a cross-promotion banner that is up.
    bool onCPBackPressed();
    // The coin shop's pack (0, 1, 2) and back buttons; the settings and help overlays' back buttons;
    // taking the offer-wall bubble down.
    void tenClicked(engine::Ref* sender);
    void twentyClicked(engine::Ref* sender);
    void thirtyClicked(engine::Ref* sender);
    void shopBackClicked(engine::Ref* sender);
    void settingBackClicked(engine::Ref* sender);
    void helpBackClicked(engine::Ref* sender);
    void removeBubble();
    // The shared overlays of the match (owned by the scene; their panels by the node tree).
    EnergyOverlay& energy() { return *energyOverlay_; }
    CoinShop& shop() { return *shop_; }
    SettingsOverlay& settings() { return *settings_; }
    CrossPromo& crossPromo() { return *crossPromo_; }

  private:
    GameLayer& match_;
    std::unique_ptr<EnergyOverlay> energyOverlay_;
    std::unique_ptr<CoinShop> shop_;
    std::unique_ptr<SettingsOverlay> settings_;
    std::unique_ptr<CrossPromo> crossPromo_;
};
