/*
 * Keeps a per-frame record in place of drawing: beginFrame clears it, the draw calls add to it,
 * and endFrame checks that the clip and layer depths are back at zero. The frame totals run on
 * across frames.
 */
#include "headless/headless_renderer.h"

namespace engine {

void HeadlessRenderer::beginFrame(const Size&, const Color4F&) {
    quads_.clear();
    triangles_ = 0;
    clips_ = 0;
    layers_ = 0;
    // Restarting the depths keeps an unbalanced frame from affecting the next one.
    clipDepth_ = 0;
    layerDepth_ = 0;
    layerOpacities_.clear();
    ++framesBegun_;
}

void HeadlessRenderer::endFrame() {
    balanced_ = clipDepth_ == 0 && layerDepth_ == 0;
    ++framesEnded_;
}

void HeadlessRenderer::drawQuad(Texture2D* texture, const QuadVertex corners[4], const Color4B& color) {
    Quad quad;
    quad.texture = texture;
    for (int i = 0; i < 4; ++i) quad.corners[i] = corners[i];
    quad.color = color;
    quad.clipDepth = clipDepth_;
    quad.layerDepth = layerDepth_;
    quads_.push_back(quad);
}

void HeadlessRenderer::drawTriangles(const ColorVertex*, std::size_t count) {
    // Whole triangles per call: 7 vertices count as 2.
    triangles_ += count / 3;
}

void HeadlessRenderer::pushClip(const std::vector<std::vector<Vec2>>&, bool) {
    ++clips_;
    ++clipDepth_;
}

void HeadlessRenderer::popClip() {
    --clipDepth_;
}

void HeadlessRenderer::beginLayer() {
    ++layers_;
    ++layerDepth_;
}

void HeadlessRenderer::endLayer(float opacity) {
    --layerDepth_;
    // Stored in the order layers end, so a nested layer's opacity comes before its parent's.
    layerOpacities_.push_back(opacity);
}

void HeadlessRenderer::textureReleased(Texture2D*) {}

}  // namespace engine
