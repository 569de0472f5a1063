#pragma once
// One picture inside a texture: the rectangle it occupies and how to place it.

#include "engine/ref.h"
#include "engine/texture.h"
#include "engine/types.h"

namespace engine {

// Rect is in texture pixels (x right, y down from the top-left corner, as atlases store it); when rotated
// the picture is stored turned 90 degrees clockwise, so the rect's width and height are swapped in the
// texture. offset moves the trimmed picture's centre from the original picture's centre (pixels, y up).
class SpriteFrame : public Ref {
  public:
    // A frame of texture (retained); originalSize zero means the rect's size.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated = false,
                               const Vec2& offset = Vec2::ZERO, const Size& originalSize = Size::ZERO);
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return texture_; }
    // The unrotated size of the picture is rect.size; when rotated it occupies (h, w) in the texture.
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    // The size before trimming (what a sprite shows as its content size).
    const Size& getOriginalSize() const { return originalSize_; }

  private:
    SpriteFrame() = default;
    Texture2D* texture_ = nullptr;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace engine
