#pragma once
// Where a picture is fully opaque: what lets the renderer know that a draw hides what lies beneath it.

#include <cstdint>

namespace engine {

// Texels [x0, x1) x [y0, y1), rows counted from the top.
struct TexelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// The largest rectangle that region shrinks to, by the same amount from every side, whose texels all have
// alpha 255; empty when there is none. rgba is straight RGBA, width x height, rows top down; region is
// clamped to the picture.
TexelRect opaqueInterior(const uint8_t* rgba, int width, int height, TexelRect region);

}  // namespace engine
