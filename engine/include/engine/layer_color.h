#pragma once
// A layer filled with one colour.

#include "engine/layer.h"

namespace engine {

// Draws its content box in its colour and opacity; full design size unless a size is given.
class LayerColor : public Layer {
  public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    // Sets up with a colour and size (for subclasses).
    bool initWithColor(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color);

    void draw(Renderer& renderer, const AffineTransform& worldTransform, const Color4B& color) override;

  protected:
    LayerColor() = default;
};

}  // namespace engine
