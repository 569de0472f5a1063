#pragma once
// A renderer that draws nothing and records what it was asked to draw (tests read it).

#include <cstddef>
#include <vector>

#include "engine/renderer.h"
#include "engine/texture.h"

namespace engine {

// Main thread only. Records the quads of the last frame (cleared at beginFrame) and counts everything.
class HeadlessRenderer : public Renderer {
  public:
    struct Quad {
        Texture2D* texture = nullptr;  // not retained: compare, do not dereference after the frame
        QuadVertex corners[4];
        Color4B color;
        int clipDepth = 0;
        int layerDepth = 0;
    };

    void beginFrame(const Size& designSize, const Color4F& clearColor) override;
    void endFrame() override;
    void drawQuad(Texture2D* texture, const QuadVertex corners[4], const Color4B& color) override;
    void drawTriangles(const ColorVertex* vertices, std::size_t count) override;
    void pushClip(const std::vector<std::vector<Vec2>>& polygons, bool inverted) override;
    void popClip() override;
    void beginLayer() override;
    void endLayer(float opacity) override;
    void textureReleased(Texture2D* texture) override;

    // The last (or current) frame's quads in draw order.
    const std::vector<Quad>& getQuads() const { return quads_; }
    // Triangles (vertex count / 3) drawn in the last frame.
    std::size_t getTriangleCount() const { return triangles_; }
    // Clips pushed and layers begun in the last frame.
    int getClipCount() const { return clips_; }
    int getLayerCount() const { return layers_; }
    // Opacities passed to endLayer in the last frame.
    const std::vector<float>& getLayerOpacities() const { return layerOpacities_; }
    // Frames begun and ended since construction.
    int getFramesBegun() const { return framesBegun_; }
    int getFramesEnded() const { return framesEnded_; }
    // True when every push had its pop and every layer its end at the last endFrame.
    bool isBalanced() const { return balanced_; }

  private:
    std::vector<Quad> quads_;
    std::size_t triangles_ = 0;
    int clips_ = 0;
    int layers_ = 0;
    int clipDepth_ = 0;
    int layerDepth_ = 0;
    std::vector<float> layerOpacities_;
    int framesBegun_ = 0;
    int framesEnded_ = 0;
    bool balanced_ = true;
};

}  // namespace engine
