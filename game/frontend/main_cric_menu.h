#pragma once
// The main menu: for now its background, the free-play button and the menu music. The hub's other
// buttons, overlays and the first-time bonus join it with the front-end work.

#include "engine/layer.h"

namespace engine {
class Menu;
class Scene;
class Ref;
}  // namespace engine

class Main_Cric_Menu : public engine::Layer {
  public:
    // A new scene holding one new, built main menu (autoreleased).
    static engine::Scene* scene();
    // A new, built main menu (autoreleased), or null when building fails.
    static Main_Cric_Menu* create();

    bool init() override;

    // Free play: starts an innings when there is energy for it (GameManager::tryStartInnings), else
    // opens the energy overlay.
    void Freeplay(engine::Ref* sender);
    // Too little energy for the innings; the energy overlay arrives with the shared overlays.
    void noEnergy();

    // The button group (non-owning), for tests and the overlays that disable it.
    engine::Menu* getButtonGroup() const { return buttonGroup_; }

  protected:
    Main_Cric_Menu();

  private:
    engine::Menu* buttonGroup_ = nullptr;
};
