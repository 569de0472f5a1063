/*
 * Finds by bisection how far a region must shrink before its texels are all opaque. opaqueInterior
 * clamps the region, tries it whole, then halves the range of possible shrinks, scanning alpha
 * bytes at each step.
 */
#include "texel_opacity.h"

#include <algorithm>
#include <cstddef>

namespace engine {

namespace {

constexpr uint8_t OPAQUE = 255;

bool allOpaque(const uint8_t* rgba, int width, const TexelRect& rect) {
    for (int y = rect.y0; y < rect.y1; ++y) {
        const uint8_t* row = rgba + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width)) * 4;
        for (int x = rect.x0; x < rect.x1; ++x) {
            if (row[static_cast<std::size_t>(x) * 4 + 3] != OPAQUE) return false;
        }
    }
    return true;
}

TexelRect shrunk(const TexelRect& rect, int by) {
    return {rect.x0 + by, rect.y0 + by, rect.x1 - by, rect.y1 - by};
}

}  // namespace

TexelRect opaqueInterior(const uint8_t* rgba, int width, int height, TexelRect region) {
    if (rgba == nullptr || width <= 0 || height <= 0) return {};
    region.x0 = std::max(region.x0, 0);
    region.y0 = std::max(region.y0, 0);
    region.x1 = std::min(region.x1, width);
    region.y1 = std::min(region.y1, height);
    if (region.empty()) return {};
    // Any part of an opaque rectangle is opaque, so the smallest shrink that is opaque is found by halving.
    int low = 0;
    // Rounded up so that odd sides empty too: a shorter side of 9 gives 5, and 9 - 2 * 5 is below
    // zero.
    int high =
        (std::min(region.x1 - region.x0, region.y1 - region.y0) + 1) / 2;  // shrinking this far empties it
    if (allOpaque(rgba, width, region)) return region;
    // Shrinking by low is known to fail; high either works or empties the region. With a clear
    // one-texel border on 10 x 10, high goes 5, 2, 1 and the result is [1, 9) both ways.
    while (high - low > 1) {
        const int mid = low + (high - low) / 2;
        const TexelRect inner = shrunk(region, mid);
        if (!inner.empty() && allOpaque(rgba, width, inner)) {
            high = mid;
        } else {
            low = mid;
        }
    }
    // If no shrink worked, high still has its starting value and the rectangle is empty.
    const TexelRect inner = shrunk(region, high);
    return !inner.empty() && allOpaque(rgba, width, inner) ? inner : TexelRect{};
}

}  // namespace engine
