#pragma once
// Routes input events to listeners, and holds the queue of input injected by backends and tests.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/event.h"
#include "engine/event_listener.h"

namespace engine {

class Node;

// Order of delivery: fixed priorities below 0 (lowest first), then scene-graph listeners (the node drawn
// topmost first; only while the node is running and it and its ancestors are visible), then fixed
// priorities above 0. For touches, one-by-one listeners go first, then all-at-once listeners get the
// touches nobody swallowed. Adding or removing listeners inside a callback is safe. Main thread only.
class EventDispatcher {
  public:
    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Registers listener (retained) to follow node's draw order. A listener registers only once.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Registers listener (retained) with a fixed priority (not 0).
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    void removeEventListener(EventListener* listener);
    // Removes the scene-graph listeners of node (and of its subtree when recursive).
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    // While disabled nothing is delivered (queued input is dropped).
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // Registered listeners (tests).
    std::size_t getListenerCount() const;

    // Delivers an event now.
    void dispatchEvent(Event* event);

    // Input injection: queued now, delivered by the director at the start of the next frame.
    // Points are in design units, origin bottom left.
    void queueTouchBegan(int id, const Vec2& location);
    void queueTouchMoved(int id, const Vec2& location);
    void queueTouchEnded(int id, const Vec2& location);
    void queueTouchCancelled(int id, const Vec2& location);
    void queueKeyPressed(EventKeyboard::KeyCode key);
    void queueKeyReleased(EventKeyboard::KeyCode key);
    // Delivers everything queued, in order (the director calls this).
    void dispatchQueuedEvents();
    // Drops queued input and forgets active touches.
    void clearQueuedEvents();

  private:
    struct Queued {
        enum class Kind { TOUCH, KEY } kind;
        EventTouch::EventCode code;
        int id;
        Vec2 location;
        EventKeyboard::KeyCode key;
        bool pressed;
    };
    void queueTouch(EventTouch::EventCode code, int id, const Vec2& location);
    void queueKey(EventKeyboard::KeyCode key, bool pressed);
    void registerListener(EventListener* listener);
    std::vector<EventListener*> orderedListeners();
    void dispatchTouch(EventTouch& event);
    void dispatchKeyboard(EventKeyboard& event);
    void purgeRemoved();

    std::vector<EventListener*> listeners_;
    std::vector<Queued> queue_;
    std::map<int, Touch*> activeTouches_;
    uint64_t nextOrder_ = 1;
    int dispatching_ = 0;
    bool enabled_ = true;
};

}  // namespace engine
