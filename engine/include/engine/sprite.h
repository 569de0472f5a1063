#pragma once
// A node showing a picture: a whole file, a sub-rectangle of one, or an atlas frame.

#include <string>

#include "engine/node.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"

namespace engine {

// Content size is the picture's (or frame's original) size in pixels; anchor (0.5, 0.5). When the
// picture or frame is missing the factories log one tagged line and return an empty sprite (a valid node
// with content size 0 that draws nothing), never null.
class Sprite : public Node {
  public:
    // An empty sprite.
    static Sprite* create();
    // The whole picture file.
    static Sprite* create(const std::string& file);
    // A sub-rectangle (pixels, y down from the top) of a picture file.
    static Sprite* create(const std::string& file, const Rect& rect);
    // A named atlas frame from the SpriteFrameCache.
    static Sprite* createWithSpriteFrameName(const std::string& name);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // A texture (whole, or rect in pixels when rect has a size).
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect = Rect::ZERO);
    ~Sprite() override;

    // Shows another frame (content size becomes its original size). Null empties the sprite; a missing
    // name keeps what it shows (the cache logs the name once).
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& name);
    // The frame shown (a frame is made for file and texture sprites too), or null when empty.
    SpriteFrame* getSpriteFrame() const { return frame_; }
    // True when the sprite shows nothing because its picture or frame was missing.
    bool isEmpty() const { return frame_ == nullptr; }
    // Shows a sub-rectangle (pixels) of the current texture; content size becomes its size.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const;
    Texture2D* getTexture() const;
    // Mirrors the picture inside its box.
    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    void draw(Renderer& renderer, const AffineTransform& worldTransform, const Color4B& color) override;

  protected:
    Sprite();

  private:
    SpriteFrame* frame_ = nullptr;
    bool flippedX_ = false;
    bool flippedY_ = false;
};

}  // namespace engine
