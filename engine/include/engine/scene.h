#pragma once
// The root of a node tree that the director runs.

#include "engine/node.h"

namespace engine {

// Fills the design size at (0,0). The director retains the running scene.
class Scene : public Node {
  public:
    static Scene* create();
    bool init() override;

  protected:
    Scene();
};

}  // namespace engine
