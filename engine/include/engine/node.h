#pragma once
// The scene-graph node: geometry, children, colour, actions and timers of one element on screen.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ref.h"
#include "engine/types.h"

namespace engine {

class Action;
class Renderer;
class Scene;
class Touch;

// Callback of a scheduled timer; dt is the time (seconds) since it last fired or was scheduled.
using ScheduleCallback = std::function<void(float dt)>;

// Repeat count of a timer that never stops.
constexpr unsigned REPEAT_FOREVER = 0xFFFFFFFEu;

// A node of the scene graph. The tree owns its children (retained on add, released on removal).
// Positions are in the parent's space, in design units; rotation is clockwise in degrees.
// Main thread only. Removing nodes during a callback is safe: nothing is freed before the frame ends
// while something still walks it.
class Node : public Ref {
  public:
    // Marks "no tag".
    static constexpr int INVALID_TAG = -1;

    // An empty autoreleased node.
    static Node* create();
    // Sets up the node after construction; subclasses call the base first. False means failure.
    virtual bool init();
    ~Node() override;

    // --- Geometry ---
    // Position of the anchor point in the parent's space.
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    // Anchor point as a fraction of the content size: (0,0) bottom left, (1,1) top right.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    // The anchor point in the node's own space (design units).
    Vec2 getAnchorPointInPoints() const;
    // The untransformed size in design units.
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    // When set, the position names the bottom-left corner (the anchor still centres scale and rotation).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }
    // Scale factors; setScale(s) sets both. getScale() is the x factor.
    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Clockwise rotation in degrees around the anchor point.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    // Skew angles in degrees (x: shear along x by the y coordinate; y: along y by x).
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);
    float getSkewX() const { return skewX_; }
    float getSkewY() const { return skewY_; }

    // --- Appearance ---
    // Invisible nodes are not drawn (with their children) and take no scene-graph input.
    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }
    // True when this node and every ancestor are visible: what touch hit tests go by.
    bool isVisibleInTree() const;
    // Own colour; what is drawn is multiplied by the parent's displayed colour when the parent cascades.
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    // Own opacity 0..255; cascades like the colour.
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    // The colour and opacity drawn, after cascading from the ancestors.
    Color3B getDisplayedColor() const;
    uint8_t getDisplayedOpacity() const;
    // Whether this node's colour / opacity multiplies into its children (off by default; on for menus,
    // menu items and labels).
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

    // --- Identity ---
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    // An opaque pointer for the owner; never touched by the engine.
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }
    // Draw order among siblings: lower first; equal values keep the order they were added in.
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }

    // --- Tree ---
    // Adds a child (retained) with z-order 0 / z / z and tag / z and name. A child with a parent is refused
    // with a log line.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // Removes a child; with cleanup its actions and timers (and its subtree's) are stopped.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    // Moves a child to a new z-order (it goes last among equal z-orders).
    virtual void reorderChild(Node* child, int localZOrder);
    // First direct child with the tag or name, or null.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <typename T>
    T getChildByTag(int tag) const {
        return dynamic_cast<T>(getChildByTag(tag));
    }
    template <typename T>
    T getChildByName(const std::string& name) const {
        return dynamic_cast<T>(getChildByName(name));
    }
    // Children in draw order (z-order, then insertion order).
    const std::vector<Node*>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    // The scene this node is in, or null.
    Scene* getScene() const;

    // --- Transforms ---
    // Maps this node's space to its parent's.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    // Maps this node's space to the world (the root's space), and back.
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    // The box (0,0,contentSize) mapped into the parent's space (axis-aligned around the corners).
    Rect getBoundingBox() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Like convertToNodeSpace, with the anchor point as origin.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    // The touch's location in this node's space.
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;

    // --- Actions ---
    // Starts action on this node (the action manager retains it) and returns it.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    // A running action with the tag, or null.
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // --- Timers ---
    // Schedules callback under key: fires when interval seconds have built up (0 = every frame), repeat+1
    // times (REPEAT_FOREVER for ever), after an initial delay. An already scheduled key is only re-timed.
    void schedule(const ScheduleCallback& callback, const std::string& key, float interval, unsigned repeat,
                  float delay);
    void schedule(const ScheduleCallback& callback, const std::string& key, float interval);
    void schedule(const ScheduleCallback& callback, const std::string& key);
    // Fires once after delay seconds.
    void scheduleOnce(const ScheduleCallback& callback, const std::string& key, float delay);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    // Calls update(dt) every frame (before the timers) until unscheduleUpdate.
    void scheduleUpdate();
    void unscheduleUpdate();
    // Per-frame step when scheduleUpdate is on; dt in seconds.
    virtual void update(float dt);

    // --- Life cycle ---
    // Pauses / resumes this node's actions and timers (not its children's).
    virtual void pause();
    virtual void resume();
    // Stops this node's actions and timers and those of its subtree.
    virtual void cleanup();
    // Called when the node joins a running scene (subclasses call the base, which recurses).
    virtual void onEnter();
    // Called when the scene it joined has finished its transition in.
    virtual void onEnterTransitionDidFinish();
    // Called when the scene it is in starts its transition out.
    virtual void onExitTransitionDidStart();
    // Called when the node leaves the running scene.
    virtual void onExit();
    // True between onEnter and onExit.
    bool isRunning() const { return running_; }

    // --- Drawing ---
    // Draws the subtree: children with negative z, this node, then the rest. parentColor is what the
    // parent cascades to this node (white and opaque when it does not).
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform,
                       const Color4B& parentColor);
    // Draws this node alone; worldTransform maps its space to design units, color is its displayed colour.
    virtual void draw(Renderer& renderer, const AffineTransform& worldTransform, const Color4B& color);

  protected:
    Node();
    // The colour this node hands to its children.
    Color4B childColor(const Color4B& displayed) const;
    // Called when the displayed colour of this node may have changed (labels re-tint, ...).
    virtual void colorChanged() {}

  private:
    void insertChild(Node* child, int localZOrder);
    void detachChild(Node* child, bool cleanup);

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
    float rotation_ = 0.f;
    float skewX_ = 0.f;
    float skewY_ = 0.f;
    bool ignoreAnchorPointForPosition_ = false;
    bool visible_ = true;
    Color3B color_;
    uint8_t opacity_ = 255;
    bool cascadeColor_ = false;
    bool cascadeOpacity_ = false;
    int tag_ = INVALID_TAG;
    std::string name_;
    void* userData_ = nullptr;
    int localZOrder_ = 0;
    uint64_t orderOfArrival_ = 0;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    bool running_ = false;
    bool updateScheduled_ = false;
};

}  // namespace engine
