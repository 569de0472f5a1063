#pragma once
// Input events: touches (in design units) and keys.

#include <vector>

#include "engine/ref.h"
#include "engine/types.h"

namespace engine {

class Node;

// One finger (or mouse button) on the screen. Locations are in design units, origin bottom left.
class Touch : public Ref {
  public:
    static Touch* create(int id, const Vec2& location);
    int getId() const { return id_; }
    const Vec2& getLocation() const { return location_; }
    const Vec2& getPreviousLocation() const { return previous_; }
    const Vec2& getStartLocation() const { return start_; }
    // Movement since the previous location.
    Vec2 getDelta() const { return location_ - previous_; }
    // Moves the touch (the old location becomes the previous one).
    void moveTo(const Vec2& location);

  private:
    Touch() = default;
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

// The base of events handed to listeners.
class Event {
  public:
    enum class Type { TOUCH, KEYBOARD };
    explicit Event(Type type) : type_(type) {}
    virtual ~Event() = default;
    Type getType() const { return type_; }
    // Stops the event from reaching further listeners.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    // The node of the scene-graph listener being called, or null.
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* node) { currentTarget_ = node; }

  private:
    Type type_;
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

// A touch phase for some touches.
class EventTouch : public Event {
  public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };
    EventTouch(EventCode code, std::vector<Touch*> touches)
        : Event(Type::TOUCH), code_(code), touches_(std::move(touches)) {}
    EventCode getEventCode() const { return code_; }
    const std::vector<Touch*>& getTouches() const { return touches_; }

  private:
    EventCode code_;
    std::vector<Touch*> touches_;
};

// A key press or release.
class EventKeyboard : public Event {
  public:
    // Keys the game and the desktop backend use; KEY_BACK is the phone's back key (Escape and Backspace on
    // the desktop arrive as KEY_BACK too, and Escape also as KEY_ESCAPE when sent directly).
    enum class KeyCode {
        KEY_NONE,
        KEY_BACK,
        KEY_ESCAPE,
        KEY_BACKSPACE,
        KEY_MENU,
        KEY_ENTER,
        KEY_SPACE,
        KEY_LEFT_ARROW,
        KEY_RIGHT_ARROW,
        KEY_UP_ARROW,
        KEY_DOWN_ARROW,
        KEY_P,
        KEY_Q,
    };
    EventKeyboard(KeyCode key, bool pressed) : Event(Type::KEYBOARD), key_(key), pressed_(pressed) {}
    KeyCode getKeyCode() const { return key_; }
    bool isPressed() const { return pressed_; }

  private:
    KeyCode key_;
    bool pressed_;
};

}  // namespace engine
