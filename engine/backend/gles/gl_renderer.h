#pragma once
// The engine's Renderer on OpenGL ES 2.0: node drawing is recorded for the frame, and at its end what
// shows is drawn as batched triangles on the GL canvas (see GlDrawList).

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/renderer.h"
#include "engine/texture.h"
#include "gl_canvas.h"
#include "gl_draw_list.h"
#include "texel_opacity.h"

namespace engine {

class Node;

class GlRenderer : public Renderer {
  public:
    GlRenderer() = default;
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Prepares GL objects in the current context; false when the shader cannot be built.
    bool init(GlApi& gl, int stencilBits);
    // Frees every GL object, uploaded textures included (a texture still alive is uploaded again by the
    // next renderer that draws it). The context must still be current.
    void release();

    // The drawable's size in pixels: the viewport of the next frames.
    void setDrawableSize(int width, int height);
    // When false, frames are walked but nothing reaches GL (catch-up frames that are never shown).
    void setDrawing(bool drawing) { drawing_ = drawing; }
    bool isDrawing() const { return drawing_; }
    // A node drawn over every frame after the scene (not owned; null for none), e.g. messages.
    void setOverlay(Node* overlay) { overlay_ = overlay; }

    void beginFrame(const Size& designSize, const Color4F& clearColor) override;
    void endFrame() override;
    void drawQuad(Texture2D* texture, const QuadVertex corners[4], const Color4B& color) override;
    void drawTriangles(const ColorVertex* vertices, std::size_t count) override;
    void pushClip(const std::vector<std::vector<Vec2>>& polygons, bool inverted) override;
    void popClip() override;
    void beginLayer() override;
    void endLayer(float opacity) override;
    void textureReleased(Texture2D* texture) override;

    // Draw calls of the last finished frame.
    int lastDrawCalls() const { return lastDrawCalls_; }
    // Draws the last finished frame recorded, and those of them left out as hidden under opaque ones.
    int lastRecordedDraws() const { return lastRecordedDraws_; }
    int lastHiddenDraws() const { return lastHiddenDraws_; }
    // Textures currently uploaded.
    std::size_t uploadedTextures() const { return uploaded_.size(); }
    // Waits for GL to finish the frame (benchmarks).
    void finish() { canvas_.finish(); }
    // The pixels of the frame just drawn (RGBA rows top down), before it is shown.
    std::vector<uint8_t> readPixels(int& width, int& height) { return canvas_.readPixels(width, height); }

  private:
    // What is known of where a texture is opaque, for the version of its pixels last looked at.
    struct Opacity {
        uint32_t version = 0;
        std::vector<std::pair<TexelRect, TexelRect>> interiors;  // region drawn -> its opaque interior
    };

    GLuint textureFor(Texture2D* texture);
    // The pixels of a design-unit position.
    Vec2 toPixels(const Vec2& design) const;
    // Where the quad surely writes opaque colour (drawable pixels); false when it may not anywhere.
    bool opaqueBoxOf(Texture2D* texture, const QuadVertex corners[4], PixelBox& box);
    TexelRect opaqueInteriorOf(Texture2D* texture, const TexelRect& region);
    // Whether every texel the quad may sample, filtering included, is opaque.
    bool samplesOnlyOpaque(Texture2D* texture, const QuadVertex corners[4]);
    void drawRecorded();

    GlCanvas canvas_;
    // GL names by texture; textures are not touched after they may have been freed.
    std::unordered_map<Texture2D*, GLuint> uploaded_;
    std::unordered_map<Texture2D*, Opacity> opacity_;
    GlDrawList drawList_;
    std::vector<GlVertex> scratch_;
    std::vector<Vec2> pixelScratch_;
    std::vector<GLuint> releasedDuringFrame_;
    std::vector<bool> layerOpen_;  // per beginLayer: whether an offscreen target took it
    Node* overlay_ = nullptr;
    int drawableWidth_ = 1136;
    int drawableHeight_ = 640;
    int lastDrawCalls_ = 0;
    int lastRecordedDraws_ = 0;
    int lastHiddenDraws_ = 0;
    float designWidth_ = 1136.f;
    float designHeight_ = 640.f;
    bool drawing_ = true;
    bool active_ = false;  // between a drawn beginFrame and its endFrame
};

}  // namespace engine
