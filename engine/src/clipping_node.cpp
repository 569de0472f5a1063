/*
 * Draws its children clipped to the shape of a separate stencil node, or to everything outside
 * that shape when inverted. The stencil is retained but is not a child, so enter, exit and cleanup
 * are passed on to it here. On each visit its outline is mapped to world space and pushed as a
 * clip around the normal node visit.
 */
#include "engine/clipping_node.h"

#include "engine/draw_node.h"
#include "engine/renderer.h"

namespace engine {

ClippingNode* ClippingNode::create() {
    return create(nullptr);
}

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = new ClippingNode();
    node->init();
    node->setStencil(stencil);
    node->autorelease();
    return node;
}

ClippingNode::~ClippingNode() {
    if (stencil_) {
        stencil_->cleanup();
        stencil_->release();
    }
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == stencil_) return;
    // The new stencil is retained before the old one is released, in case the old one holds the
    // only reference to it.
    if (stencil) stencil->retain();
    if (stencil_) {
        if (stencil_->isRunning()) stencil_->onExit();
        stencil_->cleanup();
        stencil_->release();
    }
    stencil_ = stencil;
    // A stencil set on a running node has missed onEnter and gets it now; otherwise it is entered
    // together with this node.
    if (stencil_ && isRunning()) stencil_->onEnter();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    // The stencil is no child but may run actions of its own.
    if (stencil_ && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onExit() {
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentTransform,
                         const Color4B& parentColor) {
    if (!isVisible()) return;
    std::vector<std::vector<Vec2>> polygons;
    if (stencil_ && stencil_->isVisible()) {
        const AffineTransform world = getNodeToParentTransform().concat(parentTransform);
        // Composed as for a child: the stencil's own transform first, then this node's, then the
        // parent's.
        const AffineTransform stencilWorld = stencil_->getNodeToParentTransform().concat(world);
        // A DrawNode clips by its stored polygons only; its segments, dots and drawRect outlines
        // add no area.
        if (auto* draw = dynamic_cast<DrawNode*>(stencil_)) {
            for (const auto& polygon : draw->getPolygons()) {
                std::vector<Vec2> mapped;
                mapped.reserve(polygon.size());
                for (const Vec2& p : polygon) mapped.push_back(stencilWorld.apply(p));
                polygons.push_back(std::move(mapped));
            }
        } else {
            // Any other node clips by its content rectangle, and an empty one adds no polygon.
            const Size& s = stencil_->getContentSize();
            if (s.width > 0.f && s.height > 0.f) {
                polygons.push_back(
                    {stencilWorld.apply(Vec2(0.f, 0.f)), stencilWorld.apply(Vec2(s.width, 0.f)),
                     stencilWorld.apply(Vec2(s.width, s.height)), stencilWorld.apply(Vec2(0.f, s.height))});
            }
        }
    }
    if (polygons.empty()) {
        // No stencil area: nothing is inside it, everything is outside.
        if (inverted_) Node::visit(renderer, parentTransform, parentColor);
        return;
    }
    renderer.pushClip(polygons, inverted_);
    Node::visit(renderer, parentTransform, parentColor);
    renderer.popClip();
}

}  // namespace engine
