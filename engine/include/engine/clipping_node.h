#pragma once
// A node whose children are drawn only inside (or outside) a stencil shape.

#include "engine/node.h"

namespace engine {

class DrawNode;

// The stencil is a node (retained, not a child) whose polygons, in this node's space, bound what the
// children draw. A DrawNode stencil uses its polygons; any other node uses its bounding box.
class ClippingNode : public Node {
  public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    ~ClippingNode() override;

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_; }
    // Pixels of the stencil with alpha above the threshold count (kept for completeness; polygon
    // stencils are solid).
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    float getAlphaThreshold() const { return alphaThreshold_; }
    // When inverted the children draw outside the stencil.
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }

    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform,
               const Color4B& parentColor) override;

  protected:
    ClippingNode() = default;

  private:
    Node* stencil_ = nullptr;
    float alphaThreshold_ = 1.f;
    bool inverted_ = false;
};

}  // namespace engine
