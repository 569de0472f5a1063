/*
 * Turns one frame's sprite and triangle calls into a recorded list, then replays that list on the
 * GL canvas when the frame ends. Between beginFrame and endFrame each draw is stored with its
 * vertices in design units and its bounds in drawable pixels, plus what can be proved about its
 * opacity, which the list uses to drop, mark and regroup draws. endFrame closes open brackets,
 * records the overlay, replays the result and only then frees textures released meanwhile. Outside
 * an active frame the recording calls do nothing. Uploads and opacity results are cached by
 * texture pointer, so textureReleased must be told before a pointer can be reused.
 */
#include "gl_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/node.h"

namespace engine {

namespace {

// How far apart two positions (pixels) or texture coordinates (texels) may be and still count as one.
constexpr float SAME = 1e-3f;
// What keeps a sample off the edge of an opaque texel area: linear filtering reads the texel beside the
// nearest one, and GL computes texture coordinates only so exactly.
constexpr float FILTER_REACH = 1.f + 1.f / 64.f;
// A draw is drawn without blending only when it fills this many pixels: switching blending off and on
// again splits a batch, which costs more than blending a small area.
constexpr float MIN_UNBLENDED_AREA = 128.f * 128.f;

// The tolerance is absolute, so the arguments must be in pixels or texels; normalised texture
// coordinates have to be multiplied by the picture's size first.
bool same(float a, float b) {
    return std::fabs(a - b) <= SAME;
}

// Needs at least one point, since the box starts from points[0]. Starting from an all-zero box
// instead would wrongly pull the origin into every result.
PixelBox boundsOf(const Vec2* points, std::size_t count) {
    PixelBox box{points[0].x, points[0].y, points[0].x, points[0].y};
    for (std::size_t i = 1; i < count; ++i) {
        box.minX = std::min(box.minX, points[i].x);
        box.minY = std::min(box.minY, points[i].y);
        box.maxX = std::max(box.maxX, points[i].x);
        box.maxY = std::max(box.maxY, points[i].y);
    }
    return box;
}

// Whether two edges of a parallelogram run along the axes (either way round).
bool alongAxes(const Vec2& first, const Vec2& second) {
    // A zero-length edge passes too, for instance (0, 0) with (5, 0), so a caller that divides by
    // the area must test for a collapsed shape itself.
    return (same(first.y, 0.f) && same(second.x, 0.f)) || (same(first.x, 0.f) && same(second.y, 0.f));
}

float area(const PixelBox& box) {
    return (box.maxX - box.minX) * (box.maxY - box.minY);
}

uint8_t toByte(float component) {
    // Written as a negated comparison so that NaN also ends up as 0 and never reaches lround. In
    // between, values round to nearest: 0.5 gives 127.5, which becomes 128.
    if (!(component > 0.f)) return 0;
    if (component >= 1.f) return 255;
    return static_cast<uint8_t>(std::lround(component * 255.f));
}

}  // namespace

GlRenderer::~GlRenderer() {
    release();
}

bool GlRenderer::init(GlApi& gl, int stencilBits) {
    return canvas_.init(gl, stencilBits);
}

void GlRenderer::release() {
    // Textures are deleted through the canvas, so both lists must be emptied before
    // canvas_.release() at the end.
    for (const auto& entry : uploaded_) canvas_.deleteTexture(entry.second);
    for (GLuint name : releasedDuringFrame_) canvas_.deleteTexture(name);
    uploaded_.clear();
    releasedDuringFrame_.clear();
    opacity_.clear();
    drawList_.clear();
    active_ = false;
    canvas_.release();
}

void GlRenderer::setDrawableSize(int width, int height) {
    // At least 1 in each direction, because drawRecorded divides by these sizes. Change them
    // between frames only: the canvas takes its viewport from them in beginFrame, while toPixels
    // reads them at every draw.
    drawableWidth_ = std::max(1, width);
    drawableHeight_ = std::max(1, height);
}

void GlRenderer::beginFrame(const Size& designSize, const Color4F& clearColor) {
    // Decided once per frame; the recording calls and endFrame test this flag alone. The lists are
    // cleared even when the frame is refused, so nothing from the previous frame lingers.
    active_ = drawing_ && canvas_.ready();
    layerOpen_.clear();
    drawList_.clear();
    if (!active_) return;
    // toPixels divides by the design size, so an empty or negative one is replaced by 1.
    designWidth_ = designSize.width > 0.f ? designSize.width : 1.f;
    designHeight_ = designSize.height > 0.f ? designSize.height : 1.f;
    canvas_.beginFrame(drawableWidth_, drawableHeight_, designSize.width, designSize.height, clearColor.r,
                       clearColor.g, clearColor.b);
}

void GlRenderer::endFrame() {
    if (!active_) return;
    while (drawList_.openLayers() > 0) drawList_.endLayer(1.f);
    while (drawList_.openClips() > 0) drawList_.popClip();
    // The overlay is recorded while active_ is still true, so its draws go through the same list
    // and land above the scene. Closing the brackets first keeps a clip or layer the scene left
    // open from affecting it.
    if (overlay_ != nullptr) overlay_->visit(*this, AffineTransform::IDENTITY, Color4B::WHITE);
    drawRecorded();
    canvas_.endFrame();
    // Must follow canvas_.endFrame(), which draws what is still batched and may need these
    // textures. The draw call count is read after it for the same reason: that last batch counts
    // too.
    for (GLuint name : releasedDuringFrame_) canvas_.deleteTexture(name);
    releasedDuringFrame_.clear();
    lastDrawCalls_ = canvas_.drawCalls();
    lastRecordedDraws_ = drawList_.recordedDraws();
    lastHiddenDraws_ = drawList_.hiddenDraws();
    active_ = false;
}

void GlRenderer::drawRecorded() {
    drawList_.prepare();
    if (!drawList_.occluders().empty()) {
        scratch_.clear();
        // Occluder boxes are in drawable pixels but the canvas takes design units, so this is the
        // inverse of toPixels. With a drawable 1920 wide and a design 960 wide the factor is 0.5,
        // and pixel 640 becomes 320.
        const float toDesignX = designWidth_ / float(drawableWidth_);
        const float toDesignY = designHeight_ / float(drawableHeight_);
        for (const GlDrawList::Occluder& occluder : drawList_.occluders()) {
            const PixelBox& b = occluder.box;
            const float x0 = b.minX * toDesignX, x1 = b.maxX * toDesignX;
            const float y0 = b.minY * toDesignY, y1 = b.maxY * toDesignY;
            for (const Vec2& p : {Vec2(x0, y0), Vec2(x1, y0), Vec2(x1, y1), Vec2(x0, y1)}) {
                GlVertex corner{p.x, p.y, 0.f, 0.f, 255, 255, 255, 255};
                // The depth is already in clip space and is passed on unscaled. It has to stay
                // comparable with the z that prepare() wrote into the recorded vertices.
                corner.z = occluder.z;
                scratch_.push_back(corner);
            }
        }
        // The marks go in before the first draw; a mark made later could not spare the fill of
        // draws already made.
        canvas_.occlude(scratch_.data(), scratch_.size() / 4);
    }
    for (const GlDrawList::Command* command : drawList_.order()) {
        switch (command->kind) {
            case GlDrawList::Kind::QUAD:
                canvas_.setBlending(!command->solid);
                canvas_.drawQuad(command->texture, drawList_.vertices(*command));
                break;
            case GlDrawList::Kind::TRIANGLES:
                canvas_.setBlending(!command->solid);
                canvas_.drawTriangleList(command->texture, drawList_.vertices(*command), command->count);
                break;
            case GlDrawList::Kind::PUSH_CLIP:
                canvas_.pushClip(drawList_.clipPolygons(*command), command->inverted);
                break;
            case GlDrawList::Kind::POP_CLIP:
                canvas_.popClip();
                break;
            case GlDrawList::Kind::BEGIN_LAYER:
                // Remembers whether the offscreen target was really opened. If not, the layer's
                // draws go straight to the screen, and the matching END_LAYER must not call
                // endOffscreen; the layer's opacity then has no effect.
                layerOpen_.push_back(canvas_.beginOffscreen());
                break;
            case GlDrawList::Kind::END_LAYER:
                if (!layerOpen_.empty()) {
                    const bool open = layerOpen_.back();
                    layerOpen_.pop_back();
                    if (open) canvas_.endOffscreen(command->opacity);
                }
                break;
        }
    }
}

// Scales each axis on its own, matching the canvas's exact fit, and keeps the origin at the bottom
// left. Design x 320 of 960 on a drawable 1920 wide gives pixel 640.
Vec2 GlRenderer::toPixels(const Vec2& design) const {
    return Vec2(design.x * float(drawableWidth_) / designWidth_,
                design.y * float(drawableHeight_) / designHeight_);
}

TexelRect GlRenderer::opaqueInteriorOf(Texture2D* texture, const TexelRect& region) {
    Opacity& known = opacity_[texture];
    // New pixels make every stored answer for this texture stale, so a version change drops them
    // all.
    if (known.version != texture->getVersion()) {
        known.version = texture->getVersion();
        known.interiors.clear();
    }
    // A plain search that matches only the exact same region. It avoids scanning the pixels again
    // for an area of the picture that is drawn repeatedly.
    for (const auto& entry : known.interiors) {
        const TexelRect& r = entry.first;
        if (r.x0 == region.x0 && r.y0 == region.y0 && r.x1 == region.x1 && r.y1 == region.y1)
            return entry.second;
    }
    const TexelRect interior = opaqueInterior(texture->getPixels().data(), texture->getPixelsWide(),
                                              texture->getPixelsHigh(), region);
    known.interiors.emplace_back(region, interior);
    return interior;
}

// Tests the bounding box of the texture coordinates, so unlike opaqueBoxOf it accepts a quad of
// any shape or rotation. The price is that one transparent texel inside that box, even outside the
// area shown, makes it answer false.
bool GlRenderer::samplesOnlyOpaque(Texture2D* texture, const QuadVertex corners[4]) {
    const float texW = float(texture->getPixelsWide()), texH = float(texture->getPixelsHigh());
    Vec2 t[4];
    for (int i = 0; i < 4; ++i) t[i] = Vec2(corners[i].texCoord.x * texW, corners[i].texCoord.y * texH);
    const PixelBox texels = boundsOf(t, 4);
    // Linear filtering reads one texel beyond the area drawn; past the picture's edge it reads the edge.
    const int width = texture->getPixelsWide(), height = texture->getPixelsHigh();
    // On a picture 64 texels wide, coordinates 0.25 to 0.5 are texels 16 to 32 and the reach is 15
    // to 33. The whole picture would give -1 to 65, clamped to 0 to 64.
    const TexelRect reach{std::max(0, static_cast<int>(std::floor(texels.minX)) - 1),
                          std::max(0, static_cast<int>(std::floor(texels.minY)) - 1),
                          std::min(width, static_cast<int>(std::ceil(texels.maxX)) + 1),
                          std::min(height, static_cast<int>(std::ceil(texels.maxY)) + 1)};
    if (reach.empty()) return false;
    const TexelRect interior = opaqueInteriorOf(texture, reach);
    // Only an interior equal to the whole reach proves that no sample can pick up transparency; a
    // smaller one leaves some texel in doubt.
    return interior.x0 == reach.x0 && interior.y0 == reach.y0 && interior.x1 == reach.x1 &&
           interior.y1 == reach.y1;
}

bool GlRenderer::opaqueBoxOf(Texture2D* texture, const QuadVertex corners[4], PixelBox& box) {
    // An axis-aligned rectangle on screen showing an axis-aligned area of the picture (turned by a
    // multiple of a quarter or mirrored): the opaque texels' area maps back onto a screen rectangle.
    Vec2 p[4], t[4];
    const float texW = float(texture->getPixelsWide()), texH = float(texture->getPixelsHigh());
    for (int i = 0; i < 4; ++i) {
        p[i] = toPixels(corners[i].position);
        t[i] = Vec2(corners[i].texCoord.x * texW, corners[i].texCoord.y * texH);
    }
    const Vec2 e1 = p[1] - p[0], e2 = p[3] - p[0];
    const Vec2 f1 = t[1] - t[0], f2 = t[3] - t[0];
    // In a parallelogram the fourth corner follows from the other three. Checking it for both
    // positions and texels ensures that one linear mapping holds over the whole quad, which the
    // inversion below relies on.
    const Vec2 farP = p[1] + p[3] - p[0], farT = t[1] + t[3] - t[0];
    if (!same(farP.x, p[2].x) || !same(farP.y, p[2].y) || !same(farT.x, t[2].x) || !same(farT.y, t[2].y)) {
        return false;
    }
    if (!alongAxes(e1, e2) || !alongAxes(f1, f2)) return false;
    const float det = f1.x * f2.y - f2.x * f1.y;
    // Collapsed texture areas pass the axis test, and det is the divisor in onScreen.
    if (std::fabs(det) < SAME) return false;
    const PixelBox texels = boundsOf(t, 4);
    // Rounds outwards to whole texels, but SAME absorbs float noise: a right edge at 64.0005 stays
    // 64 instead of reaching into texel column 65.
    const TexelRect region{
        static_cast<int>(std::floor(texels.minX + SAME)), static_cast<int>(std::floor(texels.minY + SAME)),
        static_cast<int>(std::ceil(texels.maxX - SAME)), static_cast<int>(std::ceil(texels.maxY - SAME))};
    const TexelRect interior = opaqueInteriorOf(texture, region);
    if (interior.empty()) return false;
    // Shrinks the opaque area so that filtering at its rim cannot mix in a neighbour. An interior
    // from 0 to 64 becomes 1.015625 to 62.984375; shown over pixels 100 to 228, that is about
    // 102.03 to 225.97.
    const Vec2 safeMin(float(interior.x0) + FILTER_REACH, float(interior.y0) + FILTER_REACH);
    const Vec2 safeMax(float(interior.x1) - FILTER_REACH, float(interior.y1) - FILTER_REACH);
    if (safeMin.x > safeMax.x || safeMin.y > safeMax.y) return false;
    // Texel position t = t0 + a f1 + b f2 is screen position p0 + a e1 + b e2.
    const auto onScreen = [&](const Vec2& texel) {
        const Vec2 d = texel - t[0];
        const float a = (d.x * f2.y - f2.x * d.y) / det;
        const float b = (f1.x * d.y - d.x * f1.y) / det;
        return Vec2(p[0].x + a * e1.x + b * e2.x, p[0].y + a * e1.y + b * e2.y);
    };
    const Vec2 ends[2] = {onScreen(safeMin), onScreen(safeMax)};
    // Mirrored or turned quads may swap the two ends, so boundsOf puts them back in order.
    // Clipping to the quad then keeps the box within what is actually drawn.
    const PixelBox safe = boundsOf(ends, 2);
    const PixelBox quad = boundsOf(p, 4);
    box = {std::max(safe.minX, quad.minX), std::max(safe.minY, quad.minY), std::min(safe.maxX, quad.maxX),
           std::min(safe.maxY, quad.maxY)};
    return box.minX < box.maxX && box.minY < box.maxY;
}

GLuint GlRenderer::textureFor(Texture2D* texture) {
    auto found = uploaded_.find(texture);
    const bool known = found != uploaded_.end();
    // Unchanged pixels reuse the existing upload. A changed version goes on to replace the pixels
    // under the same GL name, so the map entry stays valid.
    if (known && texture->getBackendVersion() == texture->getVersion()) return found->second;
    const auto& pixels = texture->getPixels();
    const int width = texture->getPixelsWide();
    const int height = texture->getPixelsHigh();
    if (pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4 || width <= 0 ||
        height <= 0) {
        return 0;
    }
    GLuint name = 0;
    if (known) {
        name = found->second;
        canvas_.updateTexture(name, pixels.data(), width, height);
    } else {
        // The texture's own handle may come from another renderer (another context): only this map counts.
        name = canvas_.createTexture(pixels.data(), width, height);
        // Nothing is stored on failure, so the next draw with this texture tries the upload again.
        // The 0 makes drawQuad skip the draw.
        if (name == 0) return 0;
        uploaded_.emplace(texture, name);
    }
    texture->setBackendHandle(name);
    texture->setBackendVersion(texture->getVersion());
    return name;
}

void GlRenderer::drawQuad(Texture2D* texture, const QuadVertex corners[4], const Color4B& color) {
    if (!active_ || texture == nullptr || color.a == 0) return;
    const GLuint name = textureFor(texture);
    if (name == 0) return;
    GlVertex quad[4];
    Vec2 pixels[4];
    for (int i = 0; i < 4; ++i) {
        pixels[i] = toPixels(corners[i].position);
        // Vertices stay in design units for the canvas; the pixel positions serve only the bounds
        // and the opacity tests.
        quad[i] = {corners[i].position.x,
                   corners[i].position.y,
                   corners[i].texCoord.x,
                   corners[i].texCoord.y,
                   color.r,
                   color.g,
                   color.b,
                   color.a};
    }
    PixelBox opaque;
    const PixelBox bounds = boundsOf(pixels, 4);
    // Anything below full alpha in the tint lets the background through, whatever the picture
    // holds. The solid test below puts its cheap conditions first, since samplesOnlyOpaque may
    // have to scan pixels.
    const bool covers = color.a == 255 && opaqueBoxOf(texture, corners, opaque);
    const bool solid =
        color.a == 255 && area(bounds) >= MIN_UNBLENDED_AREA && samplesOnlyOpaque(texture, corners);
    drawList_.addQuad(name, quad, bounds, covers ? &opaque : nullptr, solid);
}

void GlRenderer::drawTriangles(const ColorVertex* vertices, std::size_t count) {
    if (!active_ || vertices == nullptr || count < 3) return;
    scratch_.clear();
    pixelScratch_.clear();
    bool allOpaque = true;
    for (std::size_t i = 0; i < count; ++i) {
        const ColorVertex& v = vertices[i];
        scratch_.push_back({v.position.x, v.position.y, 0.f, 0.f, toByte(v.color.r), toByte(v.color.g),
                            toByte(v.color.b), toByte(v.color.a)});
        pixelScratch_.push_back(toPixels(v.position));
        // Judged on the rounded byte, because that is what is drawn: an alpha of 0.999 becomes 255
        // and counts as opaque.
        allOpaque = allOpaque && scratch_.back().a == 255;
    }
    bool opaque = allOpaque;
    const PixelBox bounds = boundsOf(pixelScratch_.data(), pixelScratch_.size());
    // A rectangle of opaque colour (a colour layer's two triangles, p0 p1 p2 and p0 p2 p3) covers its box.
    const Vec2* q = pixelScratch_.data();
    // Exact comparison is enough here, since equal input positions give equal pixel positions.
    // Vertices 3 and 4 must repeat p0 and p2, which leaves indices 0, 1, 2 and 5 as the four
    // corners.
    opaque =
        opaque && count == 6 && q[3].x == q[0].x && q[3].y == q[0].y && q[4].x == q[2].x && q[4].y == q[2].y;
    // Each corner must lie on a vertical and a horizontal side of the bounds, which rules out
    // rotated shapes. Points (0,0), (10,0), (10,10), (0,10) pass; if p1 coincided with p0 or p2,
    // the last test would reject it, as the triangles would leave half the box empty.
    if (opaque) {
        for (int i : {0, 1, 2, 5}) {
            const bool cornerX = q[i].x == bounds.minX || q[i].x == bounds.maxX;
            const bool cornerY = q[i].y == bounds.minY || q[i].y == bounds.maxY;
            opaque = opaque && cornerX && cornerY;
        }
        // p0 and p2 opposite, p1 and p3 the other two corners.
        opaque = opaque && q[0].x != q[2].x && q[0].y != q[2].y && q[1].x != q[5].x && q[1].y != q[5].y &&
                 (q[1].x == q[0].x) != (q[1].y == q[0].y);
    }
    drawList_.addTriangles(canvas_.whiteTexture(), scratch_.data(), scratch_.size(), bounds,
                           opaque ? &bounds : nullptr, allOpaque && area(bounds) >= MIN_UNBLENDED_AREA);
}

void GlRenderer::pushClip(const std::vector<std::vector<Vec2>>& polygons, bool inverted) {
    if (active_) drawList_.pushClip(polygons, inverted);
}

void GlRenderer::popClip() {
    if (active_) drawList_.popClip();
}

void GlRenderer::beginLayer() {
    if (active_) drawList_.beginLayer();
}

void GlRenderer::endLayer(float opacity) {
    // An infinite or NaN opacity counts as fully opaque; finite values pass through unclamped.
    if (active_) drawList_.endLayer(std::isfinite(opacity) ? opacity : 1.f);
}

void GlRenderer::textureReleased(Texture2D* texture) {
    // Both caches are keyed by address, so a new texture allocated at the same place could
    // otherwise inherit this one's opacity results or GL name.
    opacity_.erase(texture);
    auto found = uploaded_.find(texture);
    if (found == uploaded_.end()) return;
    // Draws recorded this frame may still name it: it goes once they are drawn.
    if (active_) {
        // The GL name moves to this list and leaves the map at once, so it is deleted exactly
        // once, by endFrame or by release.
        releasedDuringFrame_.push_back(found->second);
    } else {
        canvas_.deleteTexture(found->second);
    }
    uploaded_.erase(found);
}

}  // namespace engine
