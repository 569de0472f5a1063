#pragma once
// Reading a sprite's own picture point by point, for tests that check where pictures draw.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"

struct Texel {
    int r = 0, g = 0, b = 0, a = 0;
};

// RGBA of the sprite's picture at (x, y) in its own coordinates (origin bottom left); all zero outside.
inline Texel texelAt(engine::Sprite* sprite, int x, int y) {
    engine::SpriteFrame* frame = sprite->getSpriteFrame();
    const engine::Rect rect = frame ? frame->getRect() : sprite->getTextureRect();
    engine::Texture2D* texture = sprite->getTexture();
    const int w = static_cast<int>(rect.size.width);
    const int h = static_cast<int>(rect.size.height);
    if (!texture || x < 0 || y < 0 || x >= w || y >= h) return {};
    int tx = static_cast<int>(rect.origin.x) + x;
    int ty = static_cast<int>(rect.origin.y) + (h - 1 - y);
    if (frame && frame->isRotated()) {
        // Stored turned a quarter clockwise: the picture's rows are the texture's columns.
        tx = static_cast<int>(rect.origin.x) + (h - 1 - y);
        ty = static_cast<int>(rect.origin.y) + (w - 1 - x);
    }
    const size_t at = (static_cast<size_t>(ty) * texture->getPixelsWide() + tx) * 4;
    const std::vector<uint8_t>& px = texture->getPixels();
    if (at + 3 >= px.size()) return {};
    return {px[at], px[at + 1], px[at + 2], px[at + 3]};
}
