#pragma once
// The challenge ladder: for now an empty scene with its music and a way back to the main menu. The
// ladder itself joins it with the front-end work.

#include "engine/layer.h"

namespace engine {
class Menu;
class Scene;
class Ref;
}  // namespace engine

class challengMenu : public engine::Layer {
  public:
    // A new scene holding one new, built ladder (autoreleased).
    static engine::Scene* scene();
    // A new, built ladder (autoreleased), or null when building fails.
    static challengMenu* create();

    bool init() override;

    // Back to the main menu.
    void backClicked(engine::Ref* sender);

    // The group holding the back button (non-owning).
    engine::Menu* getBackGroup() const { return backGroup_; }

  protected:
    challengMenu() = default;

  private:
    engine::Menu* backGroup_ = nullptr;
};
