#pragma once
// A node that draws filled polygons, segments and dots.

#include <vector>

#include "engine/node.h"
#include "engine/renderer.h"

namespace engine {

// Shapes are in the node's space and kept until clear(). Each is turned into triangles when added.
// Polygons should be convex (filled as a fan); a border is drawn as a band centred on the outline.
class DrawNode : public Node {
  public:
    static DrawNode* create();

    // A polygon with fill colour and a border (width 0 for none).
    void drawPolygon(const std::vector<Vec2>& points, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    // A solid polygon with no border.
    void drawSolidPoly(const std::vector<Vec2>& points, const Color4F& color);
    // A line from a to b with round ends; radius is half the width.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    // A filled circle.
    void drawDot(const Vec2& position, float radius, const Color4F& color);
    // The outline of the rectangle with corners origin and destination (width 1).
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // A filled rectangle.
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // Removes everything drawn.
    void clear();

    // Filled outlines added so far, in the node's space (stencils use them).
    const std::vector<std::vector<Vec2>>& getPolygons() const { return polygons_; }
    // Triangles built so far (three vertices each).
    const std::vector<ColorVertex>& getTriangles() const { return triangles_; }

    void draw(Renderer& renderer, const AffineTransform& worldTransform, const Color4B& color) override;

  protected:
    DrawNode() = default;

  private:
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color);
    void addFan(const std::vector<Vec2>& points, const Color4F& color);
    std::vector<std::vector<Vec2>> polygons_;
    std::vector<ColorVertex> triangles_;
    std::vector<ColorVertex> drawn_;  // world-space copy, kept between frames so drawing reuses its memory
};

}  // namespace engine
