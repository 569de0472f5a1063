#pragma once
// The coin shop: three coin packs sold through the platform's in-app payment. One per scene; what is
// hidden or disabled beneath comes in its hooks. Main thread only.

#include <functional>

namespace engine {
class Node;
}  // namespace engine

class OverlayStack;

// What the scene hands the shop.
struct CoinShopHooks {
    OverlayStack* stack = nullptr;  // the scene's overlay stack
    std::function<void()> prepare;  // hides or disables what lies beneath, once the panel is open
    std::function<void()> undo;     // undoes prepare after the shop closed
    std::function<void()> refresh;  // the scene's refreshLifeTimer
};

class CoinShop {
  public:
    static constexpr const char* NAME = "shop";
    // Names of the pack buttons and the back button in the shop's button group.
    static constexpr const char* PACK_NAMES[3] = {"pack1", "pack2", "pack3"};

    explicit CoinShop(CoinShopHooks hooks) : hooks_(std::move(hooks)) {}

    // openShop: runs the preparation and shows the shop at once. False when it is open already.
    bool open();
    // shopBackClicked: the click, the panel down, the preparation undone. False (nothing done) when the
    // shop is not open, so a late purchase after the back key closes nothing twice.
    bool close();
    bool isOpen() const;
    // tenClicked, twentyClicked, thirtyClicked: asks the platform to sell pack 0, 1 or 2; nothing else.
    void buy(int pack);
    // onInappDoneRefillEnergy: "The_Investor" once, the texts redrawn from the stored balance the platform
    // already credited, and the shop closed when it is open.
    void onPurchaseDone();

    // The shop's panel, or null while closed.
    engine::Node* getPanel() const;

  private:
    CoinShopHooks hooks_;
};
