#include "gl_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/node.h"

namespace engine {

namespace {

uint8_t toByte(float component) {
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
    for (const auto& entry : uploaded_) canvas_.deleteTexture(entry.second);
    uploaded_.clear();
    canvas_.release();
}

void GlRenderer::setDrawableSize(int width, int height) {
    drawableWidth_ = std::max(1, width);
    drawableHeight_ = std::max(1, height);
}

void GlRenderer::beginFrame(const Size& designSize, const Color4F& clearColor) {
    active_ = drawing_ && canvas_.ready();
    layerOpen_.clear();
    if (!active_) return;
    canvas_.beginFrame(drawableWidth_, drawableHeight_, designSize.width, designSize.height, clearColor.r,
                       clearColor.g, clearColor.b);
}

void GlRenderer::endFrame() {
    if (!active_) return;
    while (!layerOpen_.empty()) endLayer(1.f);
    while (canvas_.clipDepth() > 0) canvas_.popClip();
    if (overlay_ != nullptr) overlay_->visit(*this, AffineTransform::IDENTITY, Color4B::WHITE);
    canvas_.endFrame();
    lastDrawCalls_ = canvas_.drawCalls();
    active_ = false;
}

GLuint GlRenderer::textureFor(Texture2D* texture) {
    auto found = uploaded_.find(texture);
    const bool known = found != uploaded_.end();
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
    for (int i = 0; i < 4; ++i) {
        quad[i] = {corners[i].position.x,
                   corners[i].position.y,
                   corners[i].texCoord.x,
                   corners[i].texCoord.y,
                   color.r,
                   color.g,
                   color.b,
                   color.a};
    }
    canvas_.drawQuad(name, quad);
}

void GlRenderer::drawTriangles(const ColorVertex* vertices, std::size_t count) {
    if (!active_ || vertices == nullptr) return;
    scratch_.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const ColorVertex& v = vertices[i];
        scratch_.push_back({v.position.x, v.position.y, 0.f, 0.f, toByte(v.color.r), toByte(v.color.g),
                            toByte(v.color.b), toByte(v.color.a)});
    }
    canvas_.drawTriangleList(canvas_.whiteTexture(), scratch_.data(), scratch_.size());
}

void GlRenderer::pushClip(const std::vector<std::vector<Vec2>>& polygons, bool inverted) {
    if (active_) canvas_.pushClip(polygons, inverted);
}

void GlRenderer::popClip() {
    if (active_) canvas_.popClip();
}

void GlRenderer::beginLayer() {
    if (!active_) return;
    layerOpen_.push_back(canvas_.beginOffscreen());
}

void GlRenderer::endLayer(float opacity) {
    if (!active_ || layerOpen_.empty()) return;
    const bool open = layerOpen_.back();
    layerOpen_.pop_back();
    if (open) canvas_.endOffscreen(std::isfinite(opacity) ? opacity : 1.f);
}

void GlRenderer::textureReleased(Texture2D* texture) {
    auto found = uploaded_.find(texture);
    if (found == uploaded_.end()) return;
    canvas_.deleteTexture(found->second);
    uploaded_.erase(found);
}

}  // namespace engine
