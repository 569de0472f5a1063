#pragma once
// Collects triangles that share a texture and draws them with one call: consecutive quads of one atlas
// become a single draw.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gl_api.h"

namespace engine {

// One vertex: position in design units, texture coordinates, colour with straight alpha (0..255).
struct GlVertex {
    float x, y;
    float u, v;
    uint8_t r, g, b, a;
};

class GlBatch {
  public:
    GlBatch() = default;
    ~GlBatch();
    GlBatch(const GlBatch&) = delete;
    GlBatch& operator=(const GlBatch&) = delete;

    // Makes the buffers; the context must be current.
    void init(GlApi& gl);

    // Frees the buffers; safe to call twice.
    void release();

    // Draws what was collected so far with the bound program and the batch's texture.
    void flush();

    // Chooses the texture of what follows; collected triangles of another texture are drawn first.
    void useTexture(GLuint texture);

    // A quad in the order bottom left, bottom right, top right, top left.
    void addQuad(const GlVertex* corners);

    // Triangles, three vertices each (a remainder is ignored).
    void addTriangleList(const GlVertex* vertices, std::size_t count);

    // A polygon as a triangle fan around its first point.
    void addFan(const GlVertex* vertices, std::size_t count);

    // Draw calls made since the last reset.
    int drawCalls() const { return drawCalls_; }
    void resetDrawCalls() { drawCalls_ = 0; }

  private:
    // Makes room for a piece of the given size, drawing first when a 16-bit index would overflow.
    void reserve(std::size_t vertexCount);

    GlApi* gl_ = nullptr;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    GLuint texture_ = 0;
    std::vector<GlVertex> vertices_;
    std::vector<uint16_t> indices_;
    int drawCalls_ = 0;
};

}  // namespace engine
