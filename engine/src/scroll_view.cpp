/*
 * A clipped view onto an inner container node that holds the children and is moved to scroll.
 * Touches reach it through a listener that lives from onEnter to onExit: a began touch stops
 * auto-scrolling, moves shift the container, and the end of a drag that went too far scrolls it
 * back. The container's position runs from a negative minimum up to zero on each axis, and clamp
 * is the shared rule for that range. Timed scrolling is a scheduled step that interpolates between
 * two stored positions.
 */
#include "engine/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/event_listener.h"
#include "engine/renderer.h"

namespace engine {

namespace {
constexpr float BOUNCE_BACK_SECONDS = 0.3f;
// Past its ends the content follows a drag at half speed.
constexpr float OVERSCROLL_RESISTANCE = 0.5f;
}  // namespace

ScrollView* ScrollView::create() {
    return create(Size(200.f, 200.f));
}

ScrollView* ScrollView::create(const Size& viewSize, ScrollDirection direction) {
    auto* view = new ScrollView();
    // init has to come first, because it makes the inner container that setInnerContainerSize
    // works on.
    view->init();
    view->setContentSize(viewSize);
    view->setDirection(direction);
    view->setInnerContainerSize(viewSize);
    view->autorelease();
    return view;
}

ScrollView::~ScrollView() {
    if (listener_) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
        listener_->release();
    }
}

bool ScrollView::init() {
    if (!Node::init()) return false;
    inner_ = Node::create();
    inner_->setAnchorPoint(Vec2::ZERO);
    // Calls the base version by name: ScrollView's own addChild forwards to inner_ and would add
    // the container to itself.
    Node::addChild(inner_, 0);
    return true;
}

void ScrollView::setContentSize(const Size& size) {
    Node::setContentSize(size);
    // Applies the container's size again so that it still covers the resized view, which also
    // scrolls back to the top left. Before init there is no container to adjust.
    if (inner_) setInnerContainerSize(inner_->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& size) {
    const Size& view = getContentSize();
    // The container is at least as large as the view, so a scroll range cannot be inverted.
    const Size inner(std::max(size.width, view.width), std::max(size.height, view.height));
    // With a view 200 high and a container 500 high, y becomes -300, which lines up the two top
    // edges.
    inner_->setContentSize(inner);
    // Show the top-left part.
    inner_->setPosition(0.f, view.height - inner.height);
}

const Size& ScrollView::getInnerContainerSize() const {
    return inner_->getContentSize();
}

const Vec2& ScrollView::getInnerContainerPosition() const {
    return inner_->getPosition();
}

Vec2 ScrollView::getMinContainerPosition() const {
    const Size& view = getContentSize();
    const Size& inner = inner_->getContentSize();
    // For a width of 200 and a container 500 wide this gives -300, so x may run from -300 to 0.
    // The cap at zero also keeps clamp's lower bound from passing its upper one.
    return Vec2(std::min(0.f, view.width - inner.width), std::min(0.f, view.height - inner.height));
}

Vec2 ScrollView::clamp(const Vec2& position) const {
    const Vec2 low = getMinContainerPosition();
    return Vec2(std::clamp(position.x, low.x, 0.f), std::clamp(position.y, low.y, 0.f));
}

void ScrollView::setInnerContainerPosition(const Vec2& position) {
    inner_->setPosition(clamp(position));
}

void ScrollView::setSwallowTouches(bool swallow) {
    swallow_ = swallow;
    if (listener_) listener_->setSwallowTouches(swallow);
}

void ScrollView::startAutoScrollToDestination(const Vec2& destination, float seconds, bool attenuated) {
    const Vec2 target = clamp(destination);
    // Written as a negation so that NaN, like zero or a negative time, jumps straight to the
    // target.
    if (!(seconds > 0.f)) {
        inner_->setPosition(target);
        stopAutoScroll();
        return;
    }
    autoStart_ = inner_->getPosition();
    autoDestination_ = target;
    autoDuration_ = seconds;
    autoElapsed_ = 0.0;
    autoAttenuated_ = attenuated;
    autoScrolling_ = true;
    // The step reads its start, target and timing from the members, so a scroll begun during
    // another takes over from the current position.
    schedule([this](float dt) { stepAutoScroll(dt); }, "engine.autoScroll", 0.f);
}

void ScrollView::scrollBy(const Vec2& offset, float seconds, bool attenuated) {
    startAutoScrollToDestination(inner_->getPosition() + offset, seconds, attenuated);
}

void ScrollView::stopAutoScroll() {
    autoScrolling_ = false;
    unschedule("engine.autoScroll");
}

void ScrollView::stepAutoScroll(float dt) {
    if (!autoScrolling_) return;
    autoElapsed_ += dt;
    float t = float(std::min(1.0, autoElapsed_ / autoDuration_));
    // The sum of float steps can end a hair short of the duration; the tolerance finishes the
    // scroll now rather than one frame later.
    if (autoElapsed_ + 1e-7 >= autoDuration_) t = 1.f;
    // Eases out: halfway through the time, 1 - 0.5 cubed is 0.875, so most of the way is covered
    // early and the end is slow.
    const float eased = autoAttenuated_ ? 1.f - std::pow(1.f - t, 3.f) : t;
    inner_->setPosition(autoStart_ + (autoDestination_ - autoStart_) * eased);
    if (t >= 1.f) stopAutoScroll();
}

Vec2 ScrollView::allowedDelta(const Vec2& delta) const {
    switch (direction_) {
        case ScrollDirection::VERTICAL:
            return Vec2(0.f, delta.y);
        case ScrollDirection::HORIZONTAL:
            return Vec2(delta.x, 0.f);
        case ScrollDirection::BOTH:
            return delta;
        case ScrollDirection::NONE:
            break;
    }
    return Vec2::ZERO;
}

void ScrollView::onEnter() {
    Node::onEnter();
    if (!listener_) {
        listener_ = EventListenerTouchOneByOne::create();
        // This reference is the view's own, released in onExit or, if the listener is still there,
        // in the destructor.
        listener_->retain();
        listener_->setSwallowTouches(swallow_);
        listener_->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
        listener_->onTouchMoved = [this](Touch* touch, Event*) { dragWith(touch); };
        listener_->onTouchEnded = [this](Touch*, Event*) { endDrag(); };
        listener_->onTouchCancelled = [this](Touch*, Event*) { endDrag(); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_,
                                                                                              this);
    }
}

void ScrollView::onExit() {
    dragging_ = false;
    if (listener_) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
        listener_->release();
        listener_ = nullptr;
    }
    Node::onExit();
}

bool ScrollView::onTouchBegan(Touch* touch) {
    if (!enabled_ || !touchEnabled_ || !isVisibleInTree()) return false;
    const Vec2 local = convertTouchToNodeSpace(touch);
    const Size& view = getContentSize();
    // The point is tested in the view's own space, so position, scale and rotation are accounted
    // for. Returning false leaves the touch to others.
    if (!Rect(0.f, 0.f, view.width, view.height).containsPoint(local)) return false;
    stopAutoScroll();
    dragging_ = true;
    return true;
}

// Starts a drag without a began touch or a bounds test; dragWith and endDrag then work as after
// onTouchBegan.
bool ScrollView::takeOverDrag() {
    if (!enabled_ || !touchEnabled_ || !isRunning() || !isVisibleInTree()) return false;
    stopAutoScroll();
    dragging_ = true;
    return true;
}

void ScrollView::dragWith(Touch* touch) {
    if (!dragging_) return;
    // The drag in the view's own space.
    const Vec2 now = convertToNodeSpace(touch->getLocation());
    // Both points are converted before subtracting, so on a scaled or rotated view the content
    // still follows the finger.
    const Vec2 before = convertToNodeSpace(touch->getPreviousLocation());
    Vec2 delta = allowedDelta(now - before);
    const Vec2 position = inner_->getPosition();
    const Vec2 clamped = clamp(position + delta);
    if (!bounce_) {
        inner_->setPosition(clamped);
        return;
    }
    const Vec2 wanted = position + delta;
    // Each axis is slowed by itself, and the whole step is halved once it would pass an end: from
    // y -4 a move of 10 wants 6, is clamped to 0 and so becomes 5, ending at 1.
    if (wanted.x != clamped.x) delta.x *= OVERSCROLL_RESISTANCE;
    if (wanted.y != clamped.y) delta.y *= OVERSCROLL_RESISTANCE;
    inner_->setPosition(position + delta);
}

void ScrollView::endDrag() {
    if (!dragging_) return;
    dragging_ = false;
    const Vec2 position = inner_->getPosition();
    // The out-of-range position is passed as the destination on purpose:
    // startAutoScrollToDestination clamps it to the nearest end.
    if (clamp(position) != position) startAutoScrollToDestination(position, BOUNCE_BACK_SECONDS, true);
}

void ScrollView::addChild(Node* child) {
    inner_->addChild(child);
}
void ScrollView::addChild(Node* child, int localZOrder) {
    inner_->addChild(child, localZOrder);
}
void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    inner_->addChild(child, localZOrder, tag);
}
void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    inner_->addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    // The container itself cannot be removed, since nearly every method here uses it without a
    // null check.
    if (child == inner_) return;
    if (child && child->getParent() == inner_) {
        inner_->removeChild(child, cleanup);
    } else {
        Node::removeChild(child, cleanup);
    }
}

void ScrollView::removeAllChildren() {
    inner_->removeAllChildren();
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentTransform,
                       const Color4B& parentColor) {
    if (!isVisible()) return;
    if (!clipping_) {
        Node::visit(renderer, parentTransform, parentColor);
        return;
    }
    const AffineTransform world = getNodeToParentTransform().concat(parentTransform);
    const Size& view = getContentSize();
    // Transforms all four corners instead of a rectangle, so the clip follows a rotated view. It
    // must be popped after the visit, or it would go on cutting whatever is drawn next.
    renderer.pushClip({{world.apply(Vec2(0.f, 0.f)), world.apply(Vec2(view.width, 0.f)),
                        world.apply(Vec2(view.width, view.height)), world.apply(Vec2(0.f, view.height))}},
                      false);
    Node::visit(renderer, parentTransform, parentColor);
    renderer.popClip();
}

}  // namespace engine
