/*
 * Fills a node's rectangle with one flat colour, drawn as two untextured triangles. Creation
 * stores the colour as the node's own colour and opacity, and draw() uses the colour it is passed,
 * so tints and fades from the parents can reach it.
 */
#include "engine/layer_color.h"

#include "engine/director.h"
#include "engine/renderer.h"

namespace engine {

LayerColor* LayerColor::create() {
    return create(Color4B(0, 0, 0, 0));
}

LayerColor* LayerColor::create(const Color4B& color) {
    auto* layer = new LayerColor();
    layer->initWithColor(color);
    layer->autorelease();
    return layer;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    layer->initWithColor(color, width, height);
    layer->autorelease();
    return layer;
}

bool LayerColor::initWithColor(const Color4B& color) {
    // The window size is read once, here. A later change of window does not resize the layer.
    const Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& worldTransform, const Color4B& color) {
    // A layer from the plain create() has alpha 0, so it submits nothing until its opacity is
    // raised.
    if (color.a == 0) return;
    const Size& size = getContentSize();
    const Color4F c(color);
    const Vec2 p0 = worldTransform.apply(Vec2(0.f, 0.f));
    const Vec2 p1 = worldTransform.apply(Vec2(size.width, 0.f));
    const Vec2 p2 = worldTransform.apply(Vec2(size.width, size.height));
    const Vec2 p3 = worldTransform.apply(Vec2(0.f, size.height));
    // Both triangles share the diagonal from p0 to p2.
    const ColorVertex vertices[6] = {{p0, c}, {p1, c}, {p2, c}, {p0, c}, {p2, c}, {p3, c}};
    renderer.drawTriangles(vertices, 6);
}

}  // namespace engine
