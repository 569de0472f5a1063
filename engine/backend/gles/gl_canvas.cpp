/*
 * Draws textured, coloured 2D triangles given in design units, using one shader program and a
 * GlBatch. Draw calls just collect; methods that change blending, clipping, textures or the render
 * target flush first, so that waiting triangles are drawn under the state they were meant for.
 * Clips form a stack in which each active level owns one stencil bit, and the stencil test
 * combines those bits. An offscreen pass sets that stack aside, draws to a texture with a stencil
 * of its own, and is then blended over the window as one quad. Call init first, then draw between
 * beginFrame and endFrame.
 */
#include "gl_canvas.h"

#include <algorithm>
#include <cstring>

#include "engine/log.h"

namespace engine {

namespace {

const char* VERTEX_BODY = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
attribute float a_depth;
uniform vec4 u_transform;
varying vec2 v_texCoord;
varying lowp vec4 v_color;
void main() {
    gl_Position = vec4(a_position * u_transform.xy + u_transform.zw, a_depth, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

// Multiplying texel and vertex colour lets the vertex alpha fade a picture, and lets the white
// texture show the vertex colour unchanged.
const char* FRAGMENT_BODY = R"(
varying vec2 v_texCoord;
varying lowp vec4 v_color;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

constexpr GLenum DEPTH24_STENCIL8 = 0x88F0;  // OES_packed_depth_stencil / GL 3.0
constexpr GLenum STENCIL_INDEX8 = 0x8D48;

// White leaves the texture's colours as they are; alpha alone fades them.
GlVertex corner(float x, float y, float u, float v, uint8_t alpha = 255) {
    return {x, y, u, v, 255, 255, 255, alpha};
}

struct Bounds {
    float minX, minY, maxX, maxY;
};

// Gives false for fewer than three points, which enclose no area, and leaves out untouched.
bool boundsOf(const std::vector<Vec2>& polygon, Bounds& out) {
    if (polygon.size() < 3) return false;
    // Starting from the first point instead of zeros keeps the box tight: a polygon from x = 50 to
    // 80 must not get a box reaching back to 0.
    out = {polygon[0].x, polygon[0].y, polygon[0].x, polygon[0].y};
    for (const Vec2& p : polygon) {
        out.minX = std::min(out.minX, p.x);
        out.maxX = std::max(out.maxX, p.x);
        out.minY = std::min(out.minY, p.y);
        out.maxY = std::max(out.maxY, p.y);
    }
    return true;
}

// The polygon's bounding box as a quad: enough to touch every stencil pixel the polygon could have set.
void boxOf(const Bounds& bounds, GlVertex (&box)[4]) {
    // Corners follow the order addQuad expects. The texture coordinates don't matter, as the box
    // is drawn with colour writes off.
    box[0] = corner(bounds.minX, bounds.minY, 0, 0);
    box[1] = corner(bounds.maxX, bounds.minY, 0, 0);
    box[2] = corner(bounds.maxX, bounds.maxY, 0, 0);
    box[3] = corner(bounds.minX, bounds.maxY, 0, 0);
}

// Linear filtering without mipmaps and clamped edges on the bound texture: what keeps textures of any
// size (non-power-of-two included) legal in ES 2.0.
void sampleAnySize(GlApi& gl) {
    // GL's default minifying filter needs mipmaps and its default wrap is repeat; a texture
    // without mipmaps left that way is incomplete and samples as black.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

GlCanvas::~GlCanvas() {
    release();
}

bool GlCanvas::init(GlApi& gl, int stencilBits) {
    gl_ = &gl;
    // Clip bits are kept in a uint8_t, so more than 8 stencil bits would be of no use.
    stencilBits_ = std::clamp(stencilBits, 0, 8);
    if (!program_.build(gl, VERTEX_BODY, FRAGMENT_BODY)) return false;
    // Must be known before the white texture is made below, since createTexture compares sizes
    // with it.
    gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    transformUniform_ = program_.uniform("u_transform");
    // glUniform1i writes to the program in use. Unit 0 matches the GL_TEXTURE0 that the batch
    // binds to.
    gl.glUseProgram(program_.id());
    gl.glUniform1i(program_.uniform("u_texture"), 0);
    batch_.init(gl);
    const uint8_t white[4] = {255, 255, 255, 255};
    whiteTexture_ = createTexture(white, 1, 1);
    // One bit is scratch and each clip level needs another, so clipping starts at 2 bits.
    if (stencilBits_ < 2)
        engine::log("render", "%d stencil bits: clipping nodes draw unclipped", stencilBits_);
    return true;
}

void GlCanvas::release() {
    // A second call, such as the destructor's after an explicit release, ends here. The first one
    // needs the context current.
    if (gl_ == nullptr) return;
    batch_.release();
    program_.release();
    if (whiteTexture_ != 0) gl_->glDeleteTextures(1, &whiteTexture_);
    if (offscreenFramebuffer_ != 0) gl_->glDeleteFramebuffers(1, &offscreenFramebuffer_);
    if (offscreenTexture_ != 0) gl_->glDeleteTextures(1, &offscreenTexture_);
    if (offscreenStencil_ != 0) gl_->glDeleteRenderbuffers(1, &offscreenStencil_);
    whiteTexture_ = offscreenFramebuffer_ = offscreenTexture_ = offscreenStencil_ = 0;
    gl_ = nullptr;
}

void GlCanvas::setTransform() {
    // Maps design units to GL's -1..1 with the origin at the bottom left: on a design width of
    // 800, x = 200 becomes 200 * 2 / 800 - 1 = -0.5. Both sizes must be non-zero, which beginFrame
    // sees to, and the program must be in use.
    gl_->glUniform4f(transformUniform_, 2.f / designWidth_, 2.f / designHeight_, -1.f, -1.f);
}

void GlCanvas::beginFrame(int drawableWidth, int drawableHeight, float designWidth, float designHeight,
                          float red, float green, float blue) {
    if (!ready()) return;
    GlApi& gl = *gl_;
    drawableWidth_ = std::max(1, drawableWidth);
    drawableHeight_ = std::max(1, drawableHeight);
    designWidth_ = designWidth > 0.f ? designWidth : 1.f;
    designHeight_ = designHeight > 0.f ? designHeight : 1.f;
    batch_.resetDrawCalls();
    // Clips left from the last frame are just forgotten, not popped; the stencil clear below wipes
    // their bits.
    clips_.clear();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glViewport(0, 0, drawableWidth_, drawableHeight_);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDepthMask(GL_FALSE);
    gl.glDisable(GL_CULL_FACE);
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glDisable(GL_STENCIL_TEST);
    gl.glEnable(GL_BLEND);
    // Must mirror the GL state, because setBlending skips the GL call when the flag already
    // matches.
    blending_ = true;
    // Colour blends with straight alpha; the frame's own alpha stays opaque.
    gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // glClear obeys the write masks, and applyClipTest leaves the stencil mask at 0. Without
    // opening both masks here, old clip bits would survive into the new frame.
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glStencilMask(0xFF);
    gl.glClearColor(red, green, blue, 1.f);
    gl.glClearStencil(0);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    gl.glUseProgram(program_.id());
    setTransform();
}

void GlCanvas::occlude(const GlVertex* quads, std::size_t quadCount) {
    if (!ready() || quads == nullptr || quadCount == 0) return;
    batch_.flush();
    GlApi& gl = *gl_;
    gl.glDepthMask(GL_TRUE);
    gl.glClear(GL_DEPTH_BUFFER_BIT);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDepthFunc(GL_LESS);
    gl.glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    batch_.useTexture(whiteTexture_);
    for (std::size_t i = 0; i < quadCount; ++i) batch_.addQuad(quads + 4 * i);
    batch_.flush();
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glDepthMask(GL_FALSE);
}

void GlCanvas::endFrame() {
    if (!ready()) return;
    while (!clips_.empty()) popClip();
    // An offscreen pass still open is shown at full opacity instead of being lost.
    if (offscreenActive_) endOffscreen(1.f);
    batch_.flush();
}

void GlCanvas::setBlending(bool on) {
    // Asking for the current mode costs nothing and doesn't split the batch.
    if (!ready() || on == blending_) return;
    batch_.flush();
    if (on) {
        gl_->glEnable(GL_BLEND);
    } else {
        gl_->glDisable(GL_BLEND);
    }
    blending_ = on;
}

GLuint GlCanvas::createTexture(const uint8_t* rgba, int width, int height) {
    // Returns 0 on failure. The draw methods take 0 to mean the white texture, so a caller that
    // wants nothing drawn must check for it.
    if (gl_ == nullptr || rgba == nullptr || width <= 0 || height <= 0) return 0;
    if (width > maxTextureSize_ || height > maxTextureSize_) {
        engine::log("render", "a %d x %d picture is larger than GL allows (%d): not drawn", width, height,
                    maxTextureSize_);
        return 0;
    }
    batch_.flush();  // the batch's own texture binding is about to change
    GLuint texture = 0;
    gl_->glGenTextures(1, &texture);
    updateTexture(texture, rgba, width, height);
    return texture;
}

void GlCanvas::updateTexture(GLuint texture, const uint8_t* rgba, int width, int height) {
    if (gl_ == nullptr || texture == 0 || rgba == nullptr || width <= 0 || height <= 0) return;
    if (width > maxTextureSize_ || height > maxTextureSize_) return;
    // Triangles already collected with this texture must still show its old picture.
    batch_.flush();
    GlApi& gl = *gl_;
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    sampleAnySize(gl);
    // Rows come without padding. Had an alignment of 8 been left set, a row of 3 pixels, 12 bytes,
    // would be read as 16.
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Replaces the whole store, so the new picture may differ in size from the old one. The first
    // row given lands at v = 0.
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

void GlCanvas::deleteTexture(GLuint texture) {
    // The white texture stays, since untextured draws and the clip shapes depend on it.
    if (gl_ == nullptr || texture == 0 || texture == whiteTexture_) return;
    batch_.flush();
    gl_->glDeleteTextures(1, &texture);
}

void GlCanvas::drawQuad(GLuint texture, const GlVertex* corners) {
    if (!ready()) return;
    batch_.useTexture(texture != 0 ? texture : whiteTexture_);
    batch_.addQuad(corners);
}

void GlCanvas::drawTriangleList(GLuint texture, const GlVertex* vertices, std::size_t count) {
    if (!ready() || vertices == nullptr) return;
    batch_.useTexture(texture != 0 ? texture : whiteTexture_);
    batch_.addTriangleList(vertices, count);
}

void GlCanvas::drawFan(GLuint texture, const GlVertex* vertices, std::size_t count) {
    // A fan fills the outline exactly when the whole polygon can be seen from its first point, as
    // with convex shapes; otherwise some triangles overlap or spill outside.
    if (!ready()) return;
    batch_.useTexture(texture != 0 ? texture : whiteTexture_);
    batch_.addFan(vertices, count);
}

void GlCanvas::drawStencilShapes(const std::vector<std::vector<Vec2>>& polygons) {
    // Written only through the stencil: the top bit is scratch, each polygon's even-odd interior goes
    // there first and is then moved into the clip's own bit, so overlapping polygons make a union.
    GlApi& gl = *gl_;
    // Works on the top of the stack, so pushClip adds the clip before calling this, with the
    // stencil test on and colour writes off.
    const Clip& clip = clips_.back();
    // With 8 bits scratch is 128 and clips use 1 to 64; with 2 bits scratch is 2 and the one clip
    // uses 1.
    const auto scratch = static_cast<GLuint>(1u << (stencilBits_ - 1));
    std::vector<GlVertex>& fan = fanScratch_;
    for (const auto& polygon : polygons) {
        Bounds bounds{};
        if (!boundsOf(polygon, bounds)) continue;
        fan.clear();
        for (const Vec2& p : polygon) fan.push_back(corner(p.x, p.y, 0, 0));
        // Each fan triangle flips the scratch bit of the pixels it covers. Where a concave outline
        // makes triangles spill outside, they cover a pixel an even number of times and the bit
        // returns to 0. This needs scratch to be 0 beforehand, which the second pass restores
        // after each polygon.
        gl.glStencilMask(scratch);
        gl.glStencilFunc(GL_ALWAYS, 0, 0xFF);
        gl.glStencilOp(GL_KEEP, GL_KEEP, GL_INVERT);
        batch_.useTexture(whiteTexture_);
        batch_.addFan(fan.data(), fan.size());
        // The batch draws with the stencil state set at flush time, so it must be emptied before
        // that state changes.
        batch_.flush();

        GlVertex box[4];
        boxOf(bounds, box);
        // The reference has no scratch bit, so NOTEQUAL passes just where scratch is set. REPLACE
        // then writes the clip's bit and clears scratch in one step, while the mask protects outer
        // clips. For the second clip (bit 2) in 8 bits, a pixel at 129, scratch plus the first
        // clip, becomes 3. Pixels that fail keep the bit an earlier polygon gave them.
        gl.glStencilMask(scratch | clip.bit);
        gl.glStencilFunc(GL_NOTEQUAL, clip.bit, scratch);
        gl.glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        batch_.addQuad(box);
        batch_.flush();
    }
}

void GlCanvas::applyClipTest() {
    GlApi& gl = *gl_;
    GLuint mask = 0;
    GLuint ref = 0;
    // Bits a pixel must match are gathered from the whole stack: a plain clip on bit 1 with an
    // inverted one on bit 2 gives mask 3 and ref 1, so drawing passes inside the first and outside
    // the second. Inactive clips add nothing.
    for (const Clip& clip : clips_) {
        if (!clip.active) continue;
        mask |= clip.bit;
        if (!clip.inverted) ref |= clip.bit;
    }
    // Ordinary drawing must not alter the clip bits. Whoever writes or clears the stencil later
    // has to open this mask again.
    gl.glStencilMask(0);
    gl.glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    if (mask == 0) {
        gl.glDisable(GL_STENCIL_TEST);
        return;
    }
    gl.glEnable(GL_STENCIL_TEST);
    gl.glStencilFunc(GL_EQUAL, static_cast<GLint>(ref), mask);
}

void GlCanvas::pushClip(const std::vector<std::vector<Vec2>>& polygons, bool inverted) {
    if (!ready()) return;
    // What was collected so far belongs to the clips as they stood before.
    batch_.flush();
    Clip clip;
    // Copied because popClip needs the shapes again to erase them.
    clip.polygons = polygons;
    clip.inverted = inverted;
    const std::size_t levels = stencilBits_ >= 2 ? static_cast<std::size_t>(stencilBits_ - 1) : 0;
    // A clip too deep for the stencil is still pushed, so pushes and pops stay paired.
    clip.active = clips_.size() < levels;
    if (!clip.active && levels > 0 && !deepClipLogged_) {
        engine::log("render", "clips nested deeper than %zu: the deeper ones draw unclipped", levels);
        deepClipLogged_ = true;
    }
    // The level picks the bit: the third clip, with two already on the stack, gets 1 << 2 = 4.
    clip.bit = clip.active ? static_cast<uint8_t>(1u << clips_.size()) : 0;
    clips_.push_back(std::move(clip));
    if (clips_.back().active) {
        GlApi& gl = *gl_;
        // Stencil operations take effect only while the test is enabled, and the first clip finds
        // it off. The colour mask keeps the shapes themselves invisible.
        gl.glEnable(GL_STENCIL_TEST);
        gl.glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        drawStencilShapes(clips_.back().polygons);
        gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    applyClipTest();
}

void GlCanvas::popClip() {
    // A pop without a matching push does nothing.
    if (!ready() || clips_.empty()) return;
    batch_.flush();
    const Clip& clip = clips_.back();
    if (clip.active) {
        GlApi& gl = *gl_;
        gl.glEnable(GL_STENCIL_TEST);
        gl.glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        // Clears this clip's bit alone, leaving outer clips in place, so the next clip at this
        // level starts from zeros. Covering the bounding boxes is enough, since the bit was set
        // inside the polygons and nowhere else.
        gl.glStencilMask(clip.bit);
        gl.glStencilFunc(GL_ALWAYS, 0, 0xFF);
        gl.glStencilOp(GL_KEEP, GL_KEEP, GL_ZERO);
        batch_.useTexture(whiteTexture_);
        for (const auto& polygon : clip.polygons) {
            Bounds bounds{};
            if (!boundsOf(polygon, bounds)) continue;
            GlVertex box[4];
            boxOf(bounds, box);
            batch_.addQuad(box);
        }
        // Must be drawn before colour writes return, or the boxes would show up white.
        batch_.flush();
        gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    clips_.pop_back();
    // Goes back to the test for the remaining clips, or turns it off when none is active.
    applyClipTest();
}

bool GlCanvas::ensureOffscreen() {
    if (offscreenBroken_) return false;
    GlApi& gl = *gl_;
    // The target is reused until the drawable changes size.
    if (offscreenFramebuffer_ != 0 && offscreenWidth_ == drawableWidth_ &&
        offscreenHeight_ == drawableHeight_) {
        return true;
    }
    // The GL names are made once; a resize gives the same objects new storage.
    if (offscreenFramebuffer_ == 0) {
        gl.glGenFramebuffers(1, &offscreenFramebuffer_);
        gl.glGenTextures(1, &offscreenTexture_);
        gl.glGenRenderbuffers(1, &offscreenStencil_);
    }
    offscreenWidth_ = drawableWidth_;
    offscreenHeight_ = drawableHeight_;
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, offscreenTexture_);
    sampleAnySize(gl);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, offscreenWidth_, offscreenHeight_, 0, GL_RGBA,
                    GL_UNSIGNED_BYTE, nullptr);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, offscreenFramebuffer_);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, offscreenTexture_, 0);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, offscreenStencil_);
    // A packed depth-stencil buffer where the driver has one, else plain 8-bit stencil (ES 2.0 core).
    while (gl.glGetError() != GL_NO_ERROR) {
    }
    // The error queue was emptied just above, so an error read next belongs to this call.
    gl.glRenderbufferStorage(GL_RENDERBUFFER, DEPTH24_STENCIL8, offscreenWidth_, offscreenHeight_);
    bool complete = false;
    if (gl.glGetError() == GL_NO_ERROR) {
        // ES 2.0 has no combined attachment point, so the packed buffer is attached twice.
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, offscreenStencil_);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                     offscreenStencil_);
        complete = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    if (!complete) {
        // A stencil-only buffer can't serve as depth, and leaving it attached there would keep the
        // framebuffer incomplete.
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        gl.glRenderbufferStorage(GL_RENDERBUFFER, STENCIL_INDEX8, offscreenWidth_, offscreenHeight_);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                     offscreenStencil_);
        complete = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    // The window's framebuffer is bound again whether or not this worked, so a failed attempt
    // leaves later drawing on screen.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        engine::log("render", "no offscreen target: cross-fades cut instead of blending");
        // Remembered so that later calls give up at once, without retrying or logging again.
        offscreenBroken_ = true;
    }
    return complete;
}

bool GlCanvas::beginOffscreen() {
    // Passes don't nest: a second begin gives false and the first pass goes on.
    if (!ready() || offscreenActive_) return false;
    // Comes before ensureOffscreen, which may bind another framebuffer and texture.
    batch_.flush();
    if (!ensureOffscreen()) return false;
    GlApi& gl = *gl_;
    gl.glBindFramebuffer(GL_FRAMEBUFFER, offscreenFramebuffer_);
    gl.glViewport(0, 0, offscreenWidth_, offscreenHeight_);
    // Opened because applyClipTest leaves it at 0, which would make the stencil clear below do
    // nothing.
    gl.glStencilMask(0xFF);
    gl.glClearColor(0.f, 0.f, 0.f, 1.f);
    // Nothing is hidden offscreen: its depth starts farthest, below every draw.
    gl.glDepthMask(GL_TRUE);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.glDepthMask(GL_FALSE);
    // The outer clips' bits live in the window's stencil, not in this one, so the pass starts with
    // an empty stack and its clips count from bit 1 again.
    savedClips_ = std::move(clips_);
    clips_.clear();
    applyClipTest();
    offscreenActive_ = true;
    return true;
}

void GlCanvas::endOffscreen(float opacity) {
    if (!ready() || !offscreenActive_) return;
    while (!clips_.empty()) popClip();
    // The last collected triangles belong to the offscreen picture, so they go out before the
    // window's framebuffer is bound.
    batch_.flush();
    GlApi& gl = *gl_;
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glViewport(0, 0, drawableWidth_, drawableHeight_);
    offscreenActive_ = false;
    // The window's stencil still holds these clips' bits, as the pass wrote to its own buffer, so
    // the quad below is clipped as drawing was before the pass.
    clips_ = std::move(savedClips_);
    savedClips_.clear();
    applyClipTest();
    // Adding 0.5 rounds to the nearest step: an opacity of 0.5 gives 127.5 + 0.5 = 128. The clamp
    // keeps values outside 0..1 from leaving the byte's range.
    const auto alpha = static_cast<uint8_t>(std::clamp(opacity, 0.f, 1.f) * 255.f + 0.5f);
    // The offscreen picture's rows are bottom up, as GL wrote them.
    const GlVertex quad[4] = {corner(0, 0, 0, 0, alpha), corner(designWidth_, 0, 1, 0, alpha),
                              corner(designWidth_, designHeight_, 1, 1, alpha),
                              corner(0, designHeight_, 0, 1, alpha)};
    // Without blending the alpha would have no effect on the mix. Blending stays on afterwards,
    // even if it was off during the pass.
    setBlending(true);
    batch_.useTexture(offscreenTexture_);
    batch_.addQuad(quad);
    batch_.flush();
}

void GlCanvas::finish() {
    if (!ready()) return;
    // glFinish waits for commands GL has already been given, so the batch has to be handed over
    // first.
    batch_.flush();
    gl_->glFinish();
}

std::vector<uint8_t> GlCanvas::readPixels(int& width, int& height) {
    // Set even when the result is empty, so a caller should test the vector, not the sizes.
    width = drawableWidth_;
    height = drawableHeight_;
    std::vector<uint8_t> pixels;
    if (!ready() || width <= 0 || height <= 0) return pixels;
    batch_.flush();
    GlApi& gl = *gl_;
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reads whichever framebuffer is bound, so during an offscreen pass this is the offscreen
    // picture.
    gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<uint8_t> line(row);
    // GL gives the bottom row first, while writePng expects top down, so rows are swapped in
    // pairs. With a height of 5, rows 0 and 4 and rows 1 and 3 change places and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* top = pixels.data() + static_cast<std::size_t>(y) * row;
        uint8_t* bottom = pixels.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::memcpy(line.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, line.data(), row);
    }
    return pixels;
}

}  // namespace engine
