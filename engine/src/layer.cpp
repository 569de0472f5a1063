/*
 * Creates a bare layer, already initialised and autoreleased for the caller.
 */
#include "engine/layer.h"

namespace engine {

Layer* Layer::create() {
    auto* layer = new Layer();
    layer->init();
    layer->autorelease();
    return layer;
}

}  // namespace engine
