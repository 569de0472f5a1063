#pragma once
// Turns SDL events into what the game understands: mouse buttons are touches, Escape and Backspace
// are the back key, a minimised or hidden window goes to the background.

#include <SDL.h>

namespace engine {

// One thing the desktop loop must do for an SDL event. Points are window points, origin top left.
struct InputAction {
    enum class Kind {
        NONE,
        TOUCH_BEGAN,
        TOUCH_MOVED,
        TOUCH_ENDED,
        BACK_PRESSED,
        BACK_RELEASED,
        TO_BACKGROUND,
        TO_FOREGROUND,
        RESIZED,
        QUIT
    };
    Kind kind = Kind::NONE;
    int touchId = 0;  // the mouse button (1 left, 2 middle, 3 right) for touches
    float x = 0.f;
    float y = 0.f;
};

class SdlInput {
  public:
    // Translates one event. Motion becomes a move of the touch of the lowest held button only while a
    // button is held; key repeats are dropped. Returns NONE for events the game does not see.
    InputAction translate(const SDL_Event& event);

    // True while the mouse button with this number is down (as far as the events told).
    bool isHeld(int button) const { return button >= 1 && button <= 5 && (held_ & (1u << button)) != 0; }

  private:
    unsigned held_ = 0;
};

}  // namespace engine
