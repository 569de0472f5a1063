#pragma once
// The GL drawing machinery behind the renderer: one shader, one batch, textures, nested stencil clips
// and an offscreen target for cross-fades. It knows nothing of nodes; positions are in design units.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/types.h"
#include "gl_api.h"
#include "gl_batch.h"
#include "gl_shader_program.h"

namespace engine {

class GlCanvas {
  public:
    GlCanvas() = default;
    ~GlCanvas();
    GlCanvas(const GlCanvas&) = delete;
    GlCanvas& operator=(const GlCanvas&) = delete;

    // Builds the shader, buffers and the white texture in the current context; false if the shader
    // cannot be built. stencilBits is what the context has (clips need at least 2).
    bool init(GlApi& gl, int stencilBits);

    // Frees every GL object made here; the context must still be current.
    void release();

    // Starts a frame: the viewport covers the whole drawable and the design area is stretched over
    // it (exact fit). Clears colour and stencil. Colour components 0..1.
    void beginFrame(int drawableWidth, int drawableHeight, float designWidth, float designHeight,
                    float red = 0.f, float green = 0.f, float blue = 0.f);

    // Marks where opaque draws will cover (quads of four corners, each with its depth): a later draw
    // whose depth is farther than the mark is not drawn there. Depth tests stay on for the frame.
    void occlude(const GlVertex* quads, std::size_t quadCount);

    // Draws what is still batched; clips left open are closed.
    void endFrame();

    // Blending of what follows with what lies beneath (on at the start of a frame). A draw whose every
    // fragment is opaque colour writes the same pixels without it, and the rasteriser need not read them.
    void setBlending(bool on);

    // A 1 x 1 white texture: untextured shapes draw with it so they batch with each other.
    GLuint whiteTexture() const { return whiteTexture_; }

    // Uploads RGBA pixels (rows top down, straight alpha) as a new texture; 0 (with a log line) when
    // the picture is larger than the driver's texture limit.
    GLuint createTexture(const uint8_t* rgba, int width, int height);

    // Replaces the pixels of a texture made by createTexture (same size or not).
    void updateTexture(GLuint texture, const uint8_t* rgba, int width, int height);

    // Frees a texture made by createTexture.
    void deleteTexture(GLuint texture);

    // A quad (bottom left, bottom right, top right, top left) with the given texture.
    void drawQuad(GLuint texture, const GlVertex* corners);

    // Triangles, three vertices each, with the given texture (use whiteTexture() for plain colour).
    void drawTriangleList(GLuint texture, const GlVertex* vertices, std::size_t count);

    // A convex polygon filled as a fan with one texture.
    void drawFan(GLuint texture, const GlVertex* vertices, std::size_t count);

    // Restricts what follows to the union of the given simple polygons (design units), inside the
    // clips already open; inverted keeps what lies outside them instead. Each push needs a pop.
    void pushClip(const std::vector<std::vector<Vec2>>& polygons, bool inverted);

    // Ends the most recent clip.
    void popClip();

    // Open clips.
    std::size_t clipDepth() const { return clips_.size(); }

    // Sends what follows to an offscreen picture of the screen's size, cleared to opaque black.
    // Returns false (and drawing goes on to the screen) when no offscreen target can be made.
    bool beginOffscreen();

    // Returns to the screen and lays the offscreen picture over it with the given opacity (0..1).
    void endOffscreen(float opacity);

    // Reads the drawable's current pixels as RGBA rows top down.
    std::vector<uint8_t> readPixels(int& width, int& height);

    // Waits until GL has finished every command given so far (timing).
    void finish();

    // Draw calls made since beginFrame.
    int drawCalls() const { return batch_.drawCalls(); }

    // True once init succeeded.
    bool ready() const { return program_.id() != 0; }

  private:
    struct Clip {
        std::vector<std::vector<Vec2>> polygons;
        bool inverted = false;
        bool active = false;  // false when the stencil had no bit left for it
        uint8_t bit = 0;
    };

    void applyClipTest();
    void setTransform();
    void drawStencilShapes(const std::vector<std::vector<Vec2>>& polygons);
    bool ensureOffscreen();

    GlApi* gl_ = nullptr;
    GlShaderProgram program_;
    GlBatch batch_;
    GLint transformUniform_ = -1;
    GLuint whiteTexture_ = 0;
    int stencilBits_ = 0;
    GLint maxTextureSize_ = 2048;  // until the driver tells its own limit
    int drawableWidth_ = 0;
    int drawableHeight_ = 0;
    float designWidth_ = 1.f;
    float designHeight_ = 1.f;
    std::vector<Clip> clips_;
    std::vector<Clip> savedClips_;      // the screen's clips while drawing offscreen
    std::vector<GlVertex> fanScratch_;  // a clip polygon's vertices, kept to spare a per-frame allocation

    GLuint offscreenFramebuffer_ = 0;
    GLuint offscreenTexture_ = 0;
    GLuint offscreenStencil_ = 0;
    int offscreenWidth_ = 0;
    int offscreenHeight_ = 0;
    bool offscreenActive_ = false;
    bool offscreenBroken_ = false;
    bool deepClipLogged_ = false;
    bool blending_ = true;
};

}  // namespace engine
