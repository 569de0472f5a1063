#pragma once
// A full-screen container node (and, through layer_color.h, its coloured variant).

#include "engine/full_screen_node.h"

namespace engine {

// Fills the design size; its position is its bottom-left corner (scale and rotation centre on it).
class Layer : public FullScreenNode {
  public:
    static Layer* create();

  protected:
    Layer() = default;
};

}  // namespace engine

#include "engine/layer_color.h"
