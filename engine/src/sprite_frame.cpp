/*
 * Builds autoreleased frames that tie a rect and its trimming data to a texture, which each frame
 * retains until its destructor; a null texture gives a null frame.
 */
#include "engine/sprite_frame.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    if (!texture) return nullptr;
    auto* frame = new SpriteFrame();
    frame->texture_ = texture;
    texture->retain();
    frame->rect_ = rect;
    frame->rotated_ = rotated;
    frame->offset_ = offset;
    // A zero original size means untrimmed, so the rect's own size serves.
    frame->originalSize_ = originalSize.isZero() ? rect.size : originalSize;
    frame->autorelease();
    return frame;
}

SpriteFrame::~SpriteFrame() {
    if (texture_) texture_->release();
}

}  // namespace engine
