#pragma once
// The drawing interface the backends implement. Node drawing turns into these calls, in visit order.
// All coordinates are in design units (origin bottom left), already through the world transform.

#include <cstddef>
#include <vector>

#include "engine/types.h"

namespace engine {

class Texture2D;

// One corner of a textured quad: position in design units, texture coordinates 0..1 (v = 0 is the top
// row of the picture).
struct QuadVertex {
    Vec2 position;
    Vec2 texCoord;
};

// A vertex of untextured geometry with its own colour.
struct ColorVertex {
    Vec2 position;
    Color4F color;
};

// Main thread only; calls come between beginFrame and endFrame. Consecutive quads of one texture
// should be batched by the implementation.
class Renderer {
  public:
    virtual ~Renderer() = default;

    // Starts a frame covering the design area; clears it to clearColor.
    virtual void beginFrame(const Size& designSize, const Color4F& clearColor) = 0;
    // Finishes the frame (flushes batches; presenting is the view's job).
    virtual void endFrame() = 0;

    // A textured quad; corners bottom left, bottom right, top right, top left; colour multiplies the
    // texture (straight alpha). texture is never null.
    virtual void drawQuad(Texture2D* texture, const QuadVertex corners[4], const Color4B& color) = 0;
    // Untextured triangles: vertices taken three at a time (count is a multiple of 3).
    virtual void drawTriangles(const ColorVertex* vertices, std::size_t count) = 0;

    // Restricts what follows to the union of the polygons (inside the clips already open); inverted keeps
    // what lies outside them. Each push is matched by a popClip.
    virtual void pushClip(const std::vector<std::vector<Vec2>>& polygons, bool inverted) = 0;
    virtual void popClip() = 0;

    // Sends what follows to an offscreen layer, composited over the frame with opacity (0..1) at
    // endLayer. Used by cross-fades. A renderer without layers draws straight through.
    virtual void beginLayer() = 0;
    virtual void endLayer(float opacity) = 0;

    // Called when a texture the renderer may have uploaded is freed, so it can drop its copy.
    virtual void textureReleased(Texture2D* texture) = 0;
};

}  // namespace engine
