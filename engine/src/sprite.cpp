/*
 * Draws one textured rectangle from a sprite frame. The factories begin with the plain create(),
 * and each change of picture ends in the pointer form of setSpriteFrame, which swaps the reference
 * held in frame_ and resets the content size. A null frame_ is a normal state, the empty sprite:
 * it draws nothing, and a failed image load leaves it so instead of returning a null sprite. The
 * draw step works out the corners from the frame alone and hands world positions to the renderer.
 */
#include "engine/sprite.h"

#include <utility>

#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/sprite_frame_cache.h"
#include "engine/texture_cache.h"

namespace engine {

Sprite::Sprite() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

// Gives back the reference that setSpriteFrame took.
Sprite::~Sprite() {
    if (frame_) frame_->release();
}

// The sprite comes back autoreleased, so a caller that wants to keep it must retain it or hand it
// to an owner.
Sprite* Sprite::create() {
    auto* sprite = new Sprite();
    sprite->init();
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::create(const std::string& file) {
    Sprite* sprite = create();
    if (Texture2D* texture = TextureCache::getInstance()->addImage(file)) {
        sprite->setSpriteFrame(SpriteFrame::create(texture, Rect(Vec2::ZERO, texture->getContentSize())));
    }
    return sprite;
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    Sprite* sprite = create();
    if (Texture2D* texture = TextureCache::getInstance()->addImage(file)) {
        sprite->setSpriteFrame(SpriteFrame::create(texture, rect));
    }
    return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    Sprite* sprite = create();
    // An unknown name yields a null frame here, and the sprite stays empty.
    sprite->setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* sprite = create();
    if (!frame) log("engine", "Sprite::createWithSpriteFrame: null frame, empty sprite");
    sprite->setSpriteFrame(frame);
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    Sprite* sprite = create();
    if (!texture) {
        log("engine", "Sprite::createWithTexture: null texture, empty sprite");
        return sprite;
    }
    // A rect of zero size stands for the whole texture, and its origin is then ignored too.
    const Rect used = rect.size.isZero() ? Rect(Vec2::ZERO, texture->getContentSize()) : rect;
    sprite->setSpriteFrame(SpriteFrame::create(texture, used));
    return sprite;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (frame == frame_) return;
    // Retain comes before release so that nothing set off by letting go of the old frame can free
    // the new one.
    if (frame) frame->retain();
    if (frame_) frame_->release();
    frame_ = frame;
    // The size is that of the untrimmed picture, so frames trimmed differently keep the same box
    // and anchor point.
    setContentSize(frame_ ? frame_->getOriginalSize() : Size::ZERO);
}

void Sprite::setSpriteFrame(const std::string& name) {
    // A missing name is logged by the cache; the picture shown stays rather than vanishing.
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        setSpriteFrame(frame);
}

void Sprite::setTextureRect(const Rect& rect) {
    if (!frame_) {
        log("engine", "setTextureRect on an empty sprite ignored");
        return;
    }
    // The new frame retains the texture before the old frame is released, so the texture survives
    // the swap. Offset, rotation and original size are not carried over from the old frame.
    setSpriteFrame(SpriteFrame::create(frame_->getTexture(), rect));
}

// The result is a reference; copy it before changing the frame.
const Rect& Sprite::getTextureRect() const {
    return frame_ ? frame_->getRect() : Rect::ZERO;
}

Texture2D* Sprite::getTexture() const {
    return frame_ ? frame_->getTexture() : nullptr;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& worldTransform, const Color4B& color) {
    if (!frame_ || color.a == 0) return;
    Texture2D* texture = frame_->getTexture();
    const Rect& rect = frame_->getRect();
    const Size& original = frame_->getOriginalSize();
    const Vec2& offset = frame_->getOffset();
    // The trimmed picture sits centred in the original box, moved by the offset (y up).
    const float x0 = (original.width - rect.size.width) * 0.5f + offset.x;
    // With an original box of 100 by 80, a rect of 60 by 40 and an offset of (5, -10), x runs from
    // 25 to 85 and y from 10 to 50.
    const float y0 = (original.height - rect.size.height) * 0.5f + offset.y;
    const float x1 = x0 + rect.size.width;
    const float y1 = y0 + rect.size.height;
    const float texW = float(texture->getPixelsWide());
    const float texH = float(texture->getPixelsHigh());

    Vec2 bl, br, tr, tl;  // texture coordinates of each corner, v = 0 at the top row
    if (frame_->isRotated()) {
        // Stored turned clockwise: the picture's top edge is the stored area's right edge.
        const float left = rect.origin.x / texW, right = (rect.origin.x + rect.size.height) / texW;
        // The rect keeps the upright picture's size, so the stored area is height wide and width
        // tall: origin (10, 20) with size 30 by 50 covers x 10 to 60 and y 20 to 50.
        const float top = rect.origin.y / texH, bottom = (rect.origin.y + rect.size.width) / texH;
        bl = Vec2(left, top);
        br = Vec2(left, bottom);
        tr = Vec2(right, bottom);
        tl = Vec2(right, top);
    } else {
        const float left = rect.origin.x / texW, right = (rect.origin.x + rect.size.width) / texW;
        const float top = rect.origin.y / texH, bottom = (rect.origin.y + rect.size.height) / texH;
        bl = Vec2(left, bottom);
        br = Vec2(right, bottom);
        tr = Vec2(right, top);
        tl = Vec2(left, top);
    }
    // Flips exchange texture coordinates between corners and leave the positions alone, so the two
    // flips combine in either order.
    if (flippedX_) {
        std::swap(bl, br);
        std::swap(tl, tr);
    }
    if (flippedY_) {
        std::swap(bl, tl);
        std::swap(br, tr);
    }
    const QuadVertex corners[4] = {{worldTransform.apply(Vec2(x0, y0)), bl},
                                   {worldTransform.apply(Vec2(x1, y0)), br},
                                   {worldTransform.apply(Vec2(x1, y1)), tr},
                                   {worldTransform.apply(Vec2(x0, y1)), tl}};
    renderer.drawQuad(texture, corners, color);
}

}  // namespace engine
