#pragma once
// What layers and scenes share: a node that covers the whole design size.

#include "engine/node.h"

namespace engine {

// Fills the design size (the director's window size at init); its position is its bottom-left corner,
// and scale and rotation centre on its middle. Layers and scenes derive from it; it is never made alone.
class FullScreenNode : public Node {
  public:
    bool init() override;

  protected:
    FullScreenNode();
};

}  // namespace engine
