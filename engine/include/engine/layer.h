#pragma once
// A full-screen container node (and, through layer_color.h, its coloured variant).

#include "engine/node.h"

namespace engine {

// Fills the design size; its position is its bottom-left corner (scale and rotation centre on it).
class Layer : public Node {
  public:
    static Layer* create();
    bool init() override;

  protected:
    Layer();
};

}  // namespace engine

#include "engine/layer_color.h"
