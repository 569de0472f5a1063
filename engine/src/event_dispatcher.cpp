/*
 * Delivers touch and key events to registered listeners. The queue methods only store input;
 * dispatchQueuedEvents takes the stored batch, notes it in an active replay recorder and turns its
 * entries into events. orderedListeners sets the calling order for an event: negative priorities,
 * then scene nodes from top to bottom, then positive priorities. While dispatching_ is above zero,
 * a removed listener is only marked; purgeRemoved releases it after the outermost dispatch, so the
 * raw pointers in a running loop stay valid.
 */
#include "engine/event_dispatcher.h"

#include <algorithm>
#include <vector>

#include "engine/assert.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/replay.h"
#include "engine/scene.h"

namespace engine {

namespace {

// The draw order of the nodes in `wanted` (sorted) under node, into `orderOf` (-1: not in the tree): a
// higher index is drawn later (on top). Only the listeners' nodes are recorded, so a touch costs one
// walk of the tree and no allocation per node.
void indexDrawOrder(const Node* node, const std::vector<const Node*>& wanted, std::vector<int>& orderOf,
                    int& next, bool visibleOnly) {
    // With visibleOnly set, a hidden node takes its whole subtree out of the index.
    if (visibleOnly && !node->isVisible()) return;
    const auto& children = node->getChildren();
    std::size_t i = 0;
    // Children with a negative z are drawn before their parent, the others after it. The loop
    // stops at the first child that is not negative, so children must already be sorted by z.
    // Three leaf children at -1, 0 and 2 get the indices 0, 2 and 3, and the parent gets 1.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        indexDrawOrder(children[i], wanted, orderOf, next, visibleOnly);
    }
    const auto found = std::lower_bound(wanted.begin(), wanted.end(), node);
    if (found != wanted.end() && *found == node)
        orderOf[static_cast<std::size_t>(found - wanted.begin())] = next;
    // Advances for unwanted nodes as well, so recorded indices may have gaps but keep the draw
    // order.
    ++next;
    for (; i < children.size(); ++i) indexDrawOrder(children[i], wanted, orderOf, next, visibleOnly);
}

}  // namespace

EventDispatcher::~EventDispatcher() {
    for (EventListener* listener : listeners_) listener->release();
    for (auto& [id, touch] : activeTouches_) touch->release();
}

void EventDispatcher::registerListener(EventListener* listener) {
    if (!ENGINE_ASSERT(!listener->registered_, "an event listener registered twice")) {
        log("engine", "event listener registered twice; ignored");
        return;
    }
    // This reference is held until purgeRemoved or the destructor gives it back.
    listener->retain();
    listener->registered_ = true;
    listener->removed_ = false;
    // A rising number breaks ties, so of two listeners with equal priority the one registered
    // earlier is called first.
    listener->order_ = nextOrder_++;
    listeners_.push_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        log("engine", "addEventListenerWithSceneGraphPriority: null listener or node ignored");
        return;
    }
    // Tested here as well as in registerListener, because the node and priority set below would
    // otherwise overwrite those of the existing registration.
    if (!ENGINE_ASSERT(!listener->registered_, "an event listener registered twice")) {
        log("engine", "event listener registered twice; ignored");
        return;
    }
    // No reference to the node is taken, so its listeners must be removed, as by
    // removeEventListenersForTarget, before the node dies.
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    registerListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (!listener) return;
    if (!ENGINE_ASSERT(!listener->registered_, "an event listener registered twice")) {
        log("engine", "event listener registered twice; ignored");
        return;
    }
    if (fixedPriority == 0) {
        log("engine", "fixed priority 0 is reserved for the scene graph; 1 used");
        fixedPriority = 1;
    }
    listener->node_ = nullptr;
    listener->fixedPriority_ = fixedPriority;
    registerListener(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_) return;
    listener->registered_ = false;
    // The mark makes a dispatch in progress skip the listener. The purge may free it, so nothing
    // may touch it afterwards.
    listener->removed_ = true;
    purgeRemoved();
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    for (EventListener* listener : listeners_) {
        if (listener->node_ == node && listener->registered_) {
            listener->registered_ = false;
            listener->removed_ = true;
            // Cleared now and not left to the purge, since the node may be gone before a running
            // dispatch ends. The list itself is not changed inside this loop, which keeps the
            // iteration valid.
            listener->node_ = nullptr;
        }
    }
    if (recursive) {
        for (Node* child : node->getChildren()) removeEventListenersForTarget(child, true);
    }
    purgeRemoved();
}

void EventDispatcher::removeAllEventListeners() {
    for (EventListener* listener : listeners_) {
        listener->registered_ = false;
        listener->removed_ = true;
    }
    purgeRemoved();
}

std::size_t EventDispatcher::getListenerCount() const {
    std::size_t count = 0;
    // Listeners that are marked but still wait for the purge are not counted.
    for (const EventListener* listener : listeners_) count += listener->removed_ ? 0 : 1;
    return count;
}

void EventDispatcher::purgeRemoved() {
    // A dispatch in progress still walks raw pointers to these listeners; it calls this again when
    // it ends.
    if (dispatching_ > 0) return;
    std::vector<EventListener*> removed;
    for (auto it = listeners_.begin(); it != listeners_.end();) {
        if ((*it)->removed_) {
            (*it)->node_ = nullptr;
            removed.push_back(*it);
            it = listeners_.erase(it);
        } else {
            ++it;
        }
    }
    // Released only once the list is complete again, because destroying a listener also destroys
    // its callbacks, and what they captured may call back into this dispatcher.
    for (EventListener* listener : removed) listener->release();
}

std::vector<EventListener*> EventDispatcher::orderedListeners() {
    std::vector<EventListener*> below, graph, above;
    std::vector<const Node*> wanted;
    for (const EventListener* listener : listeners_) {
        if (!listener->removed_ && listener->enabled_ && listener->node_) wanted.push_back(listener->node_);
    }
    // Sorted by address and freed of duplicates, so the binary searches here and in indexDrawOrder
    // work and two listeners on one node share an entry.
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    std::vector<int> orderOf(wanted.size(), -1);
    int next = 0;
    // Without a running scene orderOf stays at -1, which leaves out all scene graph listeners
    // below.
    if (Scene* scene = Director::getInstance()->getRunningScene(); scene && !wanted.empty()) {
        // Hidden nodes are indexed too. Touch delivery tests visibility itself, while a key
        // listener on a hidden node stays reachable.
        indexDrawOrder(scene, wanted, orderOf, next, false);
    }
    const auto order = [&wanted, &orderOf](const Node* node) {
        const auto found = std::lower_bound(wanted.begin(), wanted.end(), node);
        return found != wanted.end() && *found == node
                   ? orderOf[static_cast<std::size_t>(found - wanted.begin())]
                   : -1;
    };
    for (EventListener* listener : listeners_) {
        if (listener->removed_ || !listener->enabled_) continue;
        if (listener->node_) {
            // A node outside the running scene, or one that is not running, gets no events.
            if (listener->node_->isRunning() && order(listener->node_) >= 0) graph.push_back(listener);
        } else if (listener->fixedPriority_ < 0) {
            below.push_back(listener);
        } else {
            above.push_back(listener);
        }
    }
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        if (a->fixedPriority_ != b->fixedPriority_) return a->fixedPriority_ < b->fixedPriority_;
        return a->order_ < b->order_;
    };
    std::stable_sort(below.begin(), below.end(), byPriority);
    std::stable_sort(above.begin(), above.end(), byPriority);
    std::stable_sort(graph.begin(), graph.end(), [&order](const EventListener* a, const EventListener* b) {
        const int oa = order(a->node_), ob = order(b->node_);
        // The node drawn later comes first, so what lies on top has the first chance to swallow a
        // touch.
        if (oa != ob) return oa > ob;
        return a->order_ < b->order_;
    });
    std::vector<EventListener*> all;
    all.reserve(below.size() + graph.size() + above.size());
    all.insert(all.end(), below.begin(), below.end());
    all.insert(all.end(), graph.begin(), graph.end());
    all.insert(all.end(), above.begin(), above.end());
    return all;
}

// Delivers at once, bypassing the queue, the recorder and the enabled_ switch.
void EventDispatcher::dispatchEvent(Event* event) {
    if (!event) return;
    if (event->getType() == Event::Type::TOUCH) {
        dispatchTouch(*static_cast<EventTouch*>(event));
    } else {
        // Whatever is not TOUCH is cast to a keyboard event, so a further event type needs its own
        // branch here.
        dispatchKeyboard(*static_cast<EventKeyboard*>(event));
    }
}

void EventDispatcher::dispatchTouch(EventTouch& event) {
    // A count and not a flag, since a callback may dispatch another event. The listener list is a
    // snapshot: one added by a callback waits for the next event.
    ++dispatching_;
    const std::vector<EventListener*> listeners = orderedListeners();
    const EventTouch::EventCode code = event.getEventCode();
    const bool finishing = code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED;
    // One-by-one listeners go first, for each touch separately. Touches that none of them
    // swallowed are collected here and passed together to the all-at-once listeners.
    std::vector<Touch*> remaining;
    for (Touch* touch : event.getTouches()) {
        bool swallowed = false;
        for (EventListener* base : listeners) {
            if (base->getType() != EventListener::Type::TOUCH_ONE_BY_ONE || base->removed_) continue;
            auto* listener = static_cast<EventListenerTouchOneByOne*>(base);
            event.setCurrentTarget(listener->node_);
            // A press is offered to the listeners in order, and one that returns true claims the
            // touch id. Later codes go only to listeners holding that claim.
            if (code == EventTouch::EventCode::BEGAN) {
                // Tested only for the press: a listener whose node is hidden during a drag still
                // gets the moves and the end.
                if (listener->node_ && !listener->node_->isVisibleInTree()) continue;
                if (!listener->onTouchBegan) continue;
                if (!listener->onTouchBegan(touch, &event)) continue;
                // The callback may have removed its own listener. Such a listener is skipped from
                // then on, so the matching end would not erase a claim made here.
                if (!listener->removed_) listener->claimed_.insert(touch->getId());
                // With a swallowing listener on top of another, an accepted press stops at the
                // first. The lower one gets no claim, and so no move or end for that touch either.
                if (listener->swallow_) swallowed = true;
            } else {
                if (!listener->claimed_.count(touch->getId())) continue;
                // Dropped before the callback, so claimed_ is already up to date if that callback
                // dispatches further events.
                if (finishing) listener->claimed_.erase(touch->getId());
                const auto& callback = code == EventTouch::EventCode::MOVED   ? listener->onTouchMoved
                                       : code == EventTouch::EventCode::ENDED ? listener->onTouchEnded
                                                                              : listener->onTouchCancelled;
                if (callback) {
                    // A copy is called, because the callback may replace or clear the member it
                    // came from and would then destroy itself while running.
                    const auto call = callback;
                    call(touch, &event);
                }
                if (listener->swallow_) swallowed = true;
            }
            if (swallowed || event.isStopped()) break;
        }
        if (!swallowed) remaining.push_back(touch);
        if (event.isStopped()) break;
    }
    if (!remaining.empty() && !event.isStopped()) {
        for (EventListener* base : listeners) {
            if (base->getType() != EventListener::Type::TOUCH_ALL_AT_ONCE || base->removed_) continue;
            // These listeners hold no claims, so visibility is tested for each event; a node
            // hidden in mid-touch gets no further calls, the end included.
            if (base->node_ && !base->node_->isVisibleInTree()) continue;
            auto* listener = static_cast<EventListenerTouchAllAtOnce*>(base);
            event.setCurrentTarget(listener->node_);
            const auto& callback = code == EventTouch::EventCode::BEGAN   ? listener->onTouchesBegan
                                   : code == EventTouch::EventCode::MOVED ? listener->onTouchesMoved
                                   : code == EventTouch::EventCode::ENDED ? listener->onTouchesEnded
                                                                          : listener->onTouchesCancelled;
            if (callback) {
                const auto call = callback;
                call(remaining, &event);
            }
            if (event.isStopped()) break;
        }
    }
    event.setCurrentTarget(nullptr);
    // Must come before the purge, which does nothing while the count is above zero.
    --dispatching_;
    purgeRemoved();
}

// Keys have neither claims nor a visibility test: the keyboard listeners are called in order until
// one stops the event.
void EventDispatcher::dispatchKeyboard(EventKeyboard& event) {
    ++dispatching_;
    const std::vector<EventListener*> listeners = orderedListeners();
    for (EventListener* base : listeners) {
        if (base->getType() != EventListener::Type::KEYBOARD || base->removed_) continue;
        auto* listener = static_cast<EventListenerKeyboard*>(base);
        event.setCurrentTarget(listener->node_);
        const auto& callback = event.isPressed() ? listener->onKeyPressed : listener->onKeyReleased;
        if (callback) {
            const auto call = callback;
            call(event.getKeyCode(), &event);
        }
        if (event.isStopped()) break;
    }
    event.setCurrentTarget(nullptr);
    --dispatching_;
    purgeRemoved();
}

void EventDispatcher::queueTouchBegan(int id, const Vec2& location) {
    queueTouch(EventTouch::EventCode::BEGAN, id, location);
}
void EventDispatcher::queueTouchMoved(int id, const Vec2& location) {
    queueTouch(EventTouch::EventCode::MOVED, id, location);
}
void EventDispatcher::queueTouchEnded(int id, const Vec2& location) {
    queueTouch(EventTouch::EventCode::ENDED, id, location);
}
void EventDispatcher::queueTouchCancelled(int id, const Vec2& location) {
    queueTouch(EventTouch::EventCode::CANCELLED, id, location);
}
void EventDispatcher::queueKeyPressed(EventKeyboard::KeyCode key) {
    queueKey(key, true);
}
void EventDispatcher::queueKeyReleased(EventKeyboard::KeyCode key) {
    queueKey(key, false);
}
void EventDispatcher::queueTouch(EventTouch::EventCode code, int id, const Vec2& location) {
    queue_.push_back(
        Queued{Queued::Kind::TOUCH, code, id, location, EventKeyboard::KeyCode::KEY_NONE, false});
}
void EventDispatcher::queueKey(EventKeyboard::KeyCode key, bool pressed) {
    // The touch fields are fillers; for a KEY entry only key and pressed are read.
    queue_.push_back(Queued{Queued::Kind::KEY, EventTouch::EventCode::BEGAN, 0, Vec2::ZERO, key, pressed});
}

void EventDispatcher::dispatchQueuedEvents() {
    std::vector<Queued> queue;
    // Swapping the batch out lets callbacks queue new input during delivery; it waits for the next
    // call.
    queue.swap(queue_);
    if (ReplayRecorder* recorder = ReplayRecorder::active()) {
        // Noted before delivery and whatever enabled_ says, so the record holds the input as it
        // was queued. An empty batch counts as a frame too.
        recorder->frameDispatched();
        using Kind = ReplayInput::Kind;
        for (const Queued& q : queue) {
            if (q.kind == Queued::Kind::KEY) {
                recorder->note(q.pressed ? Kind::KEY_PRESSED : Kind::KEY_RELEASED, static_cast<int>(q.key));
                continue;
            }
            const Kind kind = q.code == EventTouch::EventCode::BEGAN   ? Kind::TOUCH_BEGAN
                              : q.code == EventTouch::EventCode::MOVED ? Kind::TOUCH_MOVED
                              : q.code == EventTouch::EventCode::ENDED ? Kind::TOUCH_ENDED
                                                                       : Kind::TOUCH_CANCELLED;
            recorder->note(kind, q.id, q.location.x, q.location.y);
        }
    }
    for (const Queued& q : queue) {
        if (q.kind == Queued::Kind::KEY) {
            // Read anew for each entry, since a callback earlier in the batch may have switched
            // it.
            if (!enabled_) continue;
            EventKeyboard event(q.key, q.pressed);
            dispatchKeyboard(event);
            continue;
        }
        auto active = activeTouches_.find(q.id);
        Touch* touch = nullptr;
        EventTouch::EventCode code = q.code;
        if (code == EventTouch::EventCode::BEGAN) {
            if (active != activeTouches_.end()) {
                // A second press of the same finger: finish the first one.
                active->second->release();
                activeTouches_.erase(active);
            }
            // A press made while input is off creates no active touch, so its later moves and end
            // find no entry below and are dropped.
            if (!enabled_) continue;
            touch = Touch::create(q.id, q.location);
            // This reference belongs to activeTouches_.
            touch->retain();
            activeTouches_[q.id] = touch;
        } else {
            if (active == activeTouches_.end()) continue;
            touch = active->second;
            touch->moveTo(q.location);
            if (!enabled_) {
                // Listeners that hold the touch still learn that it is gone; nothing else is delivered.
                if (code == EventTouch::EventCode::MOVED) continue;
                // If a finger goes down, input is switched off and the finger then lifts, the
                // queued ENDED arrives as CANCELLED, so listeners can reset without taking it for
                // a completed touch.
                code = EventTouch::EventCode::CANCELLED;
            }
        }
        // A second reference for the length of the dispatch: a callback may reach
        // clearQueuedEvents, which releases the one held by activeTouches_.
        touch->retain();
        EventTouch event(code, {touch});
        dispatchTouch(event);
        if (code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED) {
            // Looked up again, because callbacks may have changed the map and invalidated the
            // earlier iterator. Comparing the pointer keeps a newer touch with the same id from
            // being dropped.
            auto it = activeTouches_.find(q.id);
            if (it != activeTouches_.end() && it->second == touch) {
                touch->release();
                activeTouches_.erase(it);
            }
        }
        touch->release();
    }
}

void EventDispatcher::clearQueuedEvents() {
    queue_.clear();
    for (auto& [id, touch] : activeTouches_) touch->release();
    activeTouches_.clear();
    // Claims go together with the touches. A stale id would let a listener receive the moves of a
    // later touch whose press it never accepted.
    for (EventListener* listener : listeners_) {
        if (listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE) {
            static_cast<EventListenerTouchOneByOne*>(listener)->claimed_.clear();
        }
    }
}

}  // namespace engine
