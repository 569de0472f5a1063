/*
 * Implements the scene tree: ownership and order of children, transforms, colour cascade, life
 * cycle and drawing. Parents hold a reference to their children, and children_ stays sorted by
 * z-order, which visit() depends on. Entering sets running_ and resumes the node's timers and
 * actions, exiting pauses them, and cleanup() removes them. running_ also decides whether new
 * timers and actions start paused and whether adding or removing a child triggers its callbacks.
 * Walks that run such callbacks use a retained snapshot of the children.
 */
#include "engine/node.h"

#include <algorithm>
#include <cmath>

#include "engine/action_manager.h"
#include "engine/actions.h"
#include "engine/assert.h"
#include "engine/director.h"
#include "engine/event.h"
#include "engine/event_dispatcher.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/scheduler.h"

namespace engine {

namespace {
uint64_t nextArrival = 1;

uint8_t mul(uint8_t a, uint8_t b) {
    // Adding 127 rounds to the nearest value: 100 times 130 gives 13127 / 255 = 51, where plain
    // division would give 50. Multiplying by 255 leaves a value unchanged.
    return static_cast<uint8_t>((unsigned(a) * unsigned(b) + 127u) / 255u);
}

// Holds references to a snapshot of children so callbacks may remove them while we walk.
struct ChildSnapshot {
    // The references keep removed children alive but not attached, so loops whose callbacks can
    // detach a child test parent_ before using it.
    std::vector<Node*> nodes;
    explicit ChildSnapshot(const std::vector<Node*>& children) : nodes(children) {
        for (Node* n : nodes) n->retain();
    }
    ~ChildSnapshot() {
        for (Node* n : nodes) n->release();
    }
};
}  // namespace

Node::Node() = default;

Node* Node::create() {
    Node* node = new Node();
    node->init();
    node->autorelease();
    return node;
}

bool Node::init() {
    return true;
}

Node::~Node() {
    for (Node* child : children_) {
        // A child that someone else retains lives on, and must not keep a pointer to this freed
        // parent. No exit callbacks or cleanup run from here.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    // Takes this node's listeners out, so none stays registered for a node that is gone.
    Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
}

// --- Geometry ---

void Node::setPosition(const Vec2& position) {
    // Geometry setters just store their values. The matrix is built anew whenever it is asked for,
    // so there is no cached transform to invalidate.
    position_ = position;
}
void Node::setAnchorPoint(const Vec2& anchor) {
    anchorPoint_ = anchor;
}
Vec2 Node::getAnchorPointInPoints() const {
    // The anchor is a fraction of the size: (0.5, 0.5) on a node of 100 by 40 gives (50, 20).
    return Vec2(anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height);
}
void Node::setContentSize(const Size& size) {
    contentSize_ = size;
}
void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchorPointForPosition_ = ignore;
}
void Node::setScale(float scale) {
    scaleX_ = scale;
    scaleY_ = scale;
}
void Node::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}
void Node::setScaleX(float scaleX) {
    scaleX_ = scaleX;
}
void Node::setScaleY(float scaleY) {
    scaleY_ = scaleY;
}
void Node::setRotation(float degrees) {
    rotation_ = degrees;
}
void Node::setSkewX(float degrees) {
    skewX_ = degrees;
}
void Node::setSkewY(float degrees) {
    skewY_ = degrees;
}

// --- Appearance ---

void Node::setVisible(bool visible) {
    visible_ = visible;
}
bool Node::isVisibleInTree() const {
    // Looks at the visible flags alone, so a node outside any scene can also pass.
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->visible_) return false;
    }
    return true;
}
void Node::setColor(const Color3B& color) {
    color_ = color;
    colorChanged();
}
void Node::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    colorChanged();
}

Color3B Node::getDisplayedColor() const {
    // Climbs until a parent does not cascade. Red 200 under a parent whose displayed red is 128
    // gives 100.
    if (parent_ && parent_->cascadeColor_) {
        const Color3B p = parent_->getDisplayedColor();
        return Color3B(mul(color_.r, p.r), mul(color_.g, p.g), mul(color_.b, p.b));
    }
    return color_;
}

uint8_t Node::getDisplayedOpacity() const {
    if (parent_ && parent_->cascadeOpacity_) return mul(opacity_, parent_->getDisplayedOpacity());
    return opacity_;
}

Color4B Node::childColor(const Color4B& displayed) const {
    // 255 is neutral in mul(), so a channel that does not cascade leaves the children's own value
    // as it is.
    Color4B out(255, 255, 255, 255);
    if (cascadeColor_) {
        out.r = displayed.r;
        out.g = displayed.g;
        out.b = displayed.b;
    }
    if (cascadeOpacity_) out.a = displayed.a;
    return out;
}

void Node::setLocalZOrder(int z) {
    if (parent_) {
        // Goes through the parent so that children_ is sorted again. Writing the field alone would
        // break the order that insertChild() and visit() rely on.
        parent_->reorderChild(this, z);
    } else {
        localZOrder_ = z;
    }
}

// --- Tree ---

void Node::insertChild(Node* child, int localZOrder) {
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = nextArrival++;
    // Last among equal z-orders: ties keep insertion order.
    auto at = std::upper_bound(children_.begin(), children_.end(), localZOrder,
                               [](int z, const Node* n) { return z < n->localZOrder_; });
    // Among z-orders -1, 0, 0, 2 a new 0 goes in just before the 2.
    children_.insert(at, child);
}

void Node::addChild(Node* child) {
    // Reuses the z-order the child already has, for instance from setLocalZOrder() before it was
    // added.
    addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        log("engine", "addChild: null child ignored");
        return;
    }
    if (!ENGINE_ASSERT(!child->parent_, "addChild: a node added twice")) {
        log("engine", "addChild: the node already has a parent; ignored");
        return;
    }
    // Starting at this node also catches an attempt to add it to itself.
    for (const Node* n = this; n; n = n->parent_) {
        if (!ENGINE_ASSERT(n != child, "addChild: a node added below itself")) {
            // A loop in the tree would make every walk of it endless.
            log("engine", "addChild: a node cannot be its own child or descendant; ignored");
            return;
        }
    }
    // This is the tree's own reference, given back in detachChild() or in the destructor.
    child->retain();
    insertChild(child, localZOrder);
    child->parent_ = this;
    // Done after the child is linked, so its callbacks can already see the parent. If this node is
    // not running, the child enters later, with this node's own onEnter().
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // A child that already has a parent is about to be refused, so its present tag is left alone.
    if (child && !child->parent_) child->setTag(tag);
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child && !child->parent_) child->setName(name);
    addChild(child, localZOrder);
}

void Node::detachChild(Node* child, bool cleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // Keep the child alive through its exit callbacks.
    child->retain();
    // The exit callbacks run while the child is still linked, so they can still reach their
    // parent.
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the timers and actions stay registered but paused, ready for the child to be
    // added again.
    if (cleanup) child->cleanup();
    // The callbacks may have changed children_, which invalidates the first iterator, or removed
    // this child themselves. In that case the tree's reference is already gone and must not be
    // released twice.
    it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) {
        children_.erase(it);
        child->parent_ = nullptr;
        child->release();
    }
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    // Callers clear tag ranges that may be partly empty: a missing child is not worth a line.
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    ChildSnapshot snapshot(children_);
    for (Node* child : snapshot.nodes) {
        // An earlier child's exit callback may already have removed this one or moved it
        // elsewhere.
        if (child->parent_ == this) removeChild(child, cleanup);
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // If the parent held the last reference, this node is destroyed before the call returns.
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int localZOrder) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // The tree's reference is kept and no enter or exit callbacks run. Even with an unchanged
    // z-order the child moves behind its equals in the list, so it is drawn after them.
    children_.erase(it);
    insertChild(child, localZOrder);
}

Node* Node::getChildByTag(int tag) const {
    // Searches direct children only; with duplicate tags the first in draw order wins.
    for (Node* child : children_) {
        if (child->tag_ == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_) {
        if (child->name_ == name) return child;
    }
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* root = this;
    while (root->parent_) root = root->parent_;
    // A tree whose root is not a Scene gives null.
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

// --- Transforms ---

AffineTransform Node::getNodeToParentTransform() const {
    // The steps are order-dependent: the anchor moves to the origin, then skew, scale and rotation
    // act around it, then the node goes to its position. With size 100 by 40, a middle anchor,
    // scale 2 and position (300, 200), the corner (0, 0) goes to (-50, -20), then (-100, -40), and
    // ends at (200, 160).
    const Vec2 anchor = getAnchorPointInPoints();
    AffineTransform t = AffineTransform::translation(-anchor.x, -anchor.y);
    if (skewX_ != 0.f || skewY_ != 0.f) {
        const float radX = skewX_ * 3.14159265358979323846f / 180.f;
        const float radY = skewY_ * 3.14159265358979323846f / 180.f;
        t = t.concat(AffineTransform(1.f, std::tan(radY), std::tan(radX), 1.f, 0.f, 0.f));
    }
    if (scaleX_ != 1.f || scaleY_ != 1.f) t = t.concat(AffineTransform::scaling(scaleX_, scaleY_));
    if (rotation_ != 0.f) t = t.concat(AffineTransform::rotationClockwise(rotation_));
    Vec2 offset = position_;
    // Adding the anchor back makes the position that of the bottom-left corner of an unscaled,
    // unrotated node. Scale and rotation still act around the anchor.
    if (ignoreAnchorPointForPosition_) offset += anchor;
    return t.concat(AffineTransform::translation(offset.x, offset.y));
}

AffineTransform Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().invert();
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // The node's own transform comes first and the root's last; reversing the order would give a
    // different result as soon as a parent scales or rotates.
    for (const Node* p = parent_; p; p = p->parent_) t = t.concat(p->getNodeToParentTransform());
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().invert();
}

Rect Node::getBoundingBox() const {
    // The result is in the parent's space, with the node's scale and rotation applied.
    return getNodeToParentTransform().apply(Rect(0.f, 0.f, contentSize_.width, contentSize_.height));
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // Measured from the anchor instead of the corner: with a middle anchor on 100 by 40, the node
    // point (60, 30) becomes (10, 10).
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2::ZERO;
}

// --- Actions ---

Action* Node::runAction(Action* action) {
    if (!action) {
        log("engine", "runAction: null action ignored");
        return nullptr;
    }
    // On a node that is not running the action is added paused, and onEnter() resumes it.
    Director::getInstance()->getActionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    Director::getInstance()->getActionManager()->removeAction(action);
}
void Node::stopActionByTag(int tag) {
    Director::getInstance()->getActionManager()->removeActionByTag(tag, this);
}
void Node::stopAllActionsByTag(int tag) {
    Director::getInstance()->getActionManager()->removeAllActionsByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}
std::size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// --- Timers ---

void Node::schedule(const ScheduleCallback& callback, const std::string& key, float interval, unsigned repeat,
                    float delay) {
    // Like actions, a timer set before the node enters starts paused.
    Director::getInstance()->getScheduler()->schedule(callback, this, interval, repeat, delay, !running_,
                                                      key);
}

void Node::schedule(const ScheduleCallback& callback, const std::string& key, float interval) {
    schedule(callback, key, interval, REPEAT_FOREVER, 0.f);
}

void Node::schedule(const ScheduleCallback& callback, const std::string& key) {
    schedule(callback, key, 0.f, REPEAT_FOREVER, 0.f);
}

void Node::scheduleOnce(const ScheduleCallback& callback, const std::string& key, float delay) {
    schedule(callback, key, 0.f, 0, delay);
}

void Node::unschedule(const std::string& key) {
    Director::getInstance()->getScheduler()->unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    // The update entry goes with the other timers, so the flag has to follow.
    updateScheduled_ = false;
}

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(key, this);
}

void Node::scheduleUpdate() {
    updateScheduled_ = true;
    // The callback holds a plain pointer and no reference, so the entry must be gone before the
    // node is. cleanup() and unscheduleUpdate() remove it.
    Director::getInstance()->getScheduler()->scheduleUpdate(this, !running_,
                                                            [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    updateScheduled_ = false;
    Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

void Node::update(float) {}

// --- Life cycle ---

void Node::pause() {
    // Affects this node's own timers and actions. The children go on, and running_ does not
    // change.
    Director::getInstance()->getScheduler()->pauseTarget(this);
    Director::getInstance()->getActionManager()->pauseTarget(this);
}

void Node::resume() {
    Director::getInstance()->getScheduler()->resumeTarget(this);
    Director::getInstance()->getActionManager()->resumeTarget(this);
}

void Node::cleanup() {
    // Covers the whole subtree, but leaves it attached and keeps running_ as it was.
    stopAllActions();
    unscheduleAllCallbacks();
    ChildSnapshot snapshot(children_);
    for (Node* child : snapshot.nodes) child->cleanup();
}

void Node::onEnter() {
    // Set before the children enter, so a child added from one of their callbacks, which the
    // snapshot lacks, is entered by addChild() itself.
    running_ = true;
    Director::getInstance()->getScheduler()->resumeTarget(this);
    Director::getInstance()->getActionManager()->resumeTarget(this);
    ChildSnapshot snapshot(children_);
    for (Node* child : snapshot.nodes) {
        // A callback may have detached this child, or added it again so that it is already
        // running; entering it twice is avoided.
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    // A second pass, run after the whole subtree has entered, so overrides can count on their
    // siblings being in place.
    ChildSnapshot snapshot(children_);
    for (Node* child : snapshot.nodes) {
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    // Runs ahead of onExit(), while the nodes below are still running.
    ChildSnapshot snapshot(children_);
    for (Node* child : snapshot.nodes) {
        if (child->parent_ == this) child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    Director::getInstance()->getScheduler()->pauseTarget(this);
    Director::getInstance()->getActionManager()->pauseTarget(this);
    // Cleared before the children exit, so a child added by one of their callbacks is not entered
    // into a tree that is leaving.
    running_ = false;
    ChildSnapshot snapshot(children_);
    for (Node* child : snapshot.nodes) {
        if (child->parent_ == this && child->running_) child->onExit();
    }
}

// --- Drawing ---

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform, const Color4B& parentColor) {
    // Skips the whole subtree, so children of a hidden node are not drawn whatever their own flag
    // says.
    if (!visible_) return;
    const AffineTransform world = getNodeToParentTransform().concat(parentTransform);
    const Color4B displayed(mul(color_.r, parentColor.r), mul(color_.g, parentColor.g),
                            mul(color_.b, parentColor.b), mul(opacity_, parentColor.a));
    const Color4B toChildren = childColor(displayed);
    std::size_t i = 0;
    // The count is read once and no snapshot is taken, so draw() and visit() must not add or
    // remove children of this node.
    const std::size_t n = children_.size();
    // Children with a negative z-order are drawn behind the node and the rest on top of it. The
    // first loop can stop at the first non-negative one because the list is sorted.
    for (; i < n && children_[i]->localZOrder_ < 0; ++i) children_[i]->visit(renderer, world, toChildren);
    draw(renderer, world, displayed);
    for (; i < n; ++i) children_[i]->visit(renderer, world, toChildren);
}

void Node::draw(Renderer&, const AffineTransform&, const Color4B&) {}

}  // namespace engine
