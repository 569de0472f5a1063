#pragma once
// A clipped view onto a larger inner container that touches drag and code can scroll over time.

#include "engine/node.h"

namespace engine {

class EventListenerTouchOneByOne;
class Touch;

// Directions the content may move in.
enum class ScrollDirection { NONE, VERTICAL, HORIZONTAL, BOTH };

// The node's content size is the view; children added to it go into the inner container, whose position
// (bottom-left corner, in the view's space) is the scroll offset: x from viewWidth - innerWidth to 0, y
// from viewHeight - innerHeight to 0. A new container shows its top-left part. Drawing is clipped to
// the view. Dragging needs touch enabled; with bounce the content may be pulled past its ends and
// springs back when released. Look children up through getInnerContainer(). A menu inside the content
// claims touches on its items first; when such a touch moves more than a few units the menu lets the
// item go and hands the drag to the view.
class ScrollView : public Node {
  public:
    static ScrollView* create();
    static ScrollView* create(const Size& viewSize, ScrollDirection direction = ScrollDirection::VERTICAL);
    ~ScrollView() override;

    void setDirection(ScrollDirection direction) { direction_ = direction; }
    ScrollDirection getDirection() const { return direction_; }
    // The container's size (never smaller than the view); its top-left corner is shown.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    Node* getInnerContainer() const { return inner_; }
    // The container's position, clamped to the scroll range.
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;
    // The lowest container position (viewWidth - innerWidth, viewHeight - innerHeight), never above 0.
    Vec2 getMinContainerPosition() const;

    void setBounceEnabled(bool enabled) { bounce_ = enabled; }
    bool isBounceEnabled() const { return bounce_; }
    // Whether touches drag the content (on by default).
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    // Whether a touch that starts in the view is kept from listeners below (on by default).
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallow_; }
    // A disabled view takes no touches (scrolls started by code still run).
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    void setClippingEnabled(bool enabled) { clipping_ = enabled; }
    bool isClippingEnabled() const { return clipping_; }

    // Moves the container to destination (clamped to the scroll range) over seconds; attenuated scrolls
    // slow down towards the end, others move at an even speed. 0 seconds jumps there.
    void startAutoScrollToDestination(const Vec2& destination, float seconds, bool attenuated);
    // Moves the container by offset from where it is now, over seconds (as above).
    void scrollBy(const Vec2& offset, float seconds, bool attenuated);
    bool isAutoScrolling() const { return autoScrolling_; }
    // Stops a running automatic scroll where it is.
    void stopAutoScroll();

    // Children go into the inner container.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void setContentSize(const Size& size) override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform,
               const Color4B& parentColor) override;

    // A drag handed over by a menu in the content whose touch moved away from its item: the view follows
    // the touch from now on. False (and nothing happens) when the view takes no touches.
    bool takeOverDrag();
    // Follows / ends a drag taken over.
    void dragWith(Touch* touch);
    void endDrag();

  protected:
    ScrollView() = default;

  private:
    bool onTouchBegan(Touch* touch);
    void stepAutoScroll(float dt);
    Vec2 clamp(const Vec2& position) const;
    Vec2 allowedDelta(const Vec2& delta) const;

    Node* inner_ = nullptr;
    EventListenerTouchOneByOne* listener_ = nullptr;
    ScrollDirection direction_ = ScrollDirection::VERTICAL;
    bool bounce_ = false;
    bool touchEnabled_ = true;
    bool swallow_ = true;
    bool enabled_ = true;
    bool clipping_ = true;
    bool dragging_ = false;
    bool autoScrolling_ = false;
    bool autoAttenuated_ = false;
    Vec2 autoStart_, autoDestination_;
    double autoElapsed_ = 0.0;
    float autoDuration_ = 0.f;
};

}  // namespace engine
