/*
 * Collects shapes as coloured triangles in local coordinates and sends them to the renderer in one
 * call, moved to world space and tinted. Each shape goes through addFan to addTriangle, so
 * triangles_ is a flat list with three vertices for each triangle. drawPolygon also keeps the
 * outline in polygons_, which ClippingNode reads as stencil area. Shapes add up across frames
 * until clear is called.
 */
#include "engine/draw_node.h"

#include <cmath>

#include "engine/log.h"

namespace engine {

namespace {
constexpr int DOT_SEGMENTS = 24;
}

DrawNode* DrawNode::create() {
    auto* node = new DrawNode();
    node->init();
    node->autorelease();
    return node;
}

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color) {
    triangles_.push_back(ColorVertex{a, color});
    triangles_.push_back(ColorVertex{b, color});
    triangles_.push_back(ColorVertex{c, color});
}

void DrawNode::addFan(const std::vector<Vec2>& points, const Color4F& color) {
    // A fan around points[0] turns n points into n - 2 triangles: 4 points give (0,1,2) and
    // (0,2,3). The filled area is exact for convex outlines. Writing i + 1 < size avoids the wrap
    // that size - 1 would have on an empty list.
    for (std::size_t i = 1; i + 1 < points.size(); ++i)
        addTriangle(points[0], points[i], points[i + 1], color);
}

void DrawNode::drawPolygon(const std::vector<Vec2>& points, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    if (points.size() < 3) {
        log("engine", "drawPolygon: %zu points, at least 3 needed; ignored", points.size());
        return;
    }
    // Kept whatever the colours are, so a fully transparent polygon still works as a stencil.
    polygons_.push_back(points);
    if (fillColor.a > 0.f) addFan(points, fillColor);
    if (borderWidth > 0.f && borderColor.a > 0.f) {
        const float half = borderWidth * 0.5f;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Vec2& a = points[i];
            // The modulo joins the last point back to the first.
            const Vec2& b = points[(i + 1) % points.size()];
            const Vec2 dir = (b - a).getNormalized();
            // n is the edge direction turned by 90 degrees, half the border long. For an edge from
            // (0,0) to (10,0) and a width of 2, n is (0,1) and the quad spans y from -1 to 1.
            const Vec2 n(-dir.y * half, dir.x * half);
            addFan({a + n, b + n, b - n, a - n}, borderColor);
            // Fill the corner between this edge and the next.
            addFan(
                {a + Vec2(-half, -half), a + Vec2(half, -half), a + Vec2(half, half), a + Vec2(-half, half)},
                borderColor);
        }
    }
}

void DrawNode::drawSolidPoly(const std::vector<Vec2>& points, const Color4F& color) {
    drawPolygon(points, color, 0.f, color);
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    if (radius <= 0.f) return;
    const Vec2 dir = (to - from).getNormalized();
    const Vec2 n(-dir.y * radius, dir.x * radius);
    // The quad ends flat at both points; the two dots give it round caps.
    addFan({from + n, to + n, to - n, from - n}, color);
    drawDot(from, radius, color);
    drawDot(to, radius, color);
}

void DrawNode::drawDot(const Vec2& position, float radius, const Color4F& color) {
    if (radius <= 0.f) return;
    std::vector<Vec2> circle;
    circle.reserve(DOT_SEGMENTS);
    for (int i = 0; i < DOT_SEGMENTS; ++i) {
        // 24 segments make steps of 15 degrees, so i = 6 is a quarter turn and lies at (0, radius)
        // from the centre, up to rounding.
        const float angle = 2.f * 3.14159265358979323846f * float(i) / float(DOT_SEGMENTS);
        circle.push_back(position + Vec2(std::cos(angle) * radius, std::sin(angle) * radius));
    }
    addFan(circle, color);
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    const Vec2 corners[4] = {origin, Vec2(destination.x, origin.y), destination,
                             Vec2(origin.x, destination.y)};
    for (int i = 0; i < 4; ++i) {
        const Vec2& a = corners[i];
        const Vec2& b = corners[(i + 1) % 4];
        const Vec2 dir = (b - a).getNormalized();
        // Half a unit to each side of the edge gives an outline one unit wide.
        const Vec2 n(-dir.y * 0.5f, dir.x * 0.5f);
        addFan({a + n, b + n, b - n, a - n}, color);
    }
}

// Origin and destination are opposite corners. Unlike drawRect, this stores a polygon and can
// serve as a stencil.
void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    drawSolidPoly({origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)}, color);
}

void DrawNode::clear() {
    polygons_.clear();
    triangles_.clear();
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& worldTransform, const Color4B& color) {
    if (triangles_.empty() || color.a == 0) return;
    const Color4F tint(color);
    // drawn_ is a member so that its capacity is reused from frame to frame.
    drawn_.clear();
    for (const ColorVertex& v : triangles_) {
        // triangles_ itself stays in local space and untinted, so moving or fading the node needs
        // no redrawing of its shapes.
        drawn_.push_back(ColorVertex{
            worldTransform.apply(v.position),
            Color4F(v.color.r * tint.r, v.color.g * tint.g, v.color.b * tint.b, v.color.a * tint.a)});
    }
    renderer.drawTriangles(drawn_.data(), drawn_.size());
}

}  // namespace engine
