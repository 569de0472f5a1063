#pragma once
// The save-me offer after the last wicket: a second chance for a video or coins, offered as often as the
// setting "SaveMeCount" allows in one innings; declining it ends the innings. Built on the match's popup
// layer. Main thread only.

namespace engine {
class Ref;
}  // namespace engine

class GameLayer;

class SaveMeOffer {
  public:
    // `match` owns this component and outlives it.
    explicit SaveMeOffer(GameLayer& match) : match_(match) {}

    // The work behind GameLayer's names of the same name, in its order and with its contracts.
    // The last wicket without an extra wicket: the offer when one is due, else the innings ends.
    void applySaveMeRule();
    // The offer's video button (the energy overlay's while no offer is open), its coin button (the shop
    // when coins are short; nothing resumes unless the payment was stored) and its close (declined: the
    // innings summary).
    void playVideoCalled(engine::Ref* sender);
    void onCoinClickedSaveme(engine::Ref* sender);
    void closeSaveMe(engine::Ref* sender);
    // The innings goes on after a paid offer: countdown, popup down, delivery clock back to 0.
    void resumeSaveMe();

  private:
    GameLayer& match_;
    void buildSaveMeOffer();
};
