#pragma once
// The root of a node tree that the director runs.

#include "engine/full_screen_node.h"

namespace engine {

// Fills the design size at (0,0). The director retains the running scene.
class Scene : public FullScreenNode {
  public:
    static Scene* create();

  protected:
    Scene() = default;
};

}  // namespace engine
