/*
 * Maps one SDL event to at most one InputAction. The only state kept between events is the set of
 * held mouse buttons, which pairs presses with releases and decides whether motion counts as a
 * touch. Events must therefore arrive in order and through the same SdlInput.
 */
#include "sdl_input.h"

namespace engine {

namespace {
bool isBackKey(SDL_Keycode key) {
    return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK;
}
}  // namespace

InputAction SdlInput::translate(const SDL_Event& event) {
    // Starts as NONE, so each path that breaks out early returns an action the caller can ignore.
    InputAction action;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int button = event.button.button;
            // Keeps the shift and the held bits to the five buttons that isHeld knows.
            if (button < 1 || button > 5) break;
            const unsigned bit = 1u << button;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            // A release without its press (the press went to another window) or a second press
            // without a release is not a touch the game could follow.
            if (down == ((held_ & bit) != 0)) break;
            // Left down makes held_ 2, right down then makes it 10, and releasing left leaves 8,
            // so the right button's touch goes on.
            held_ = down ? (held_ | bit) : (held_ & ~bit);
            action.kind = down ? InputAction::Kind::TOUCH_BEGAN : InputAction::Kind::TOUCH_ENDED;
            action.touchId = button;
            action.x = static_cast<float>(event.button.x);
            action.y = static_cast<float>(event.button.y);
            break;
        }
        case SDL_MOUSEMOTION:
            // Counting up finds the lowest held button. With held_ at 10 motion moves touch 1;
            // once left is released it moves touch 3.
            for (int button = 1; button <= 5; ++button) {
                if (!isHeld(button)) continue;
                action.kind = InputAction::Kind::TOUCH_MOVED;
                action.touchId = button;
                action.x = static_cast<float>(event.motion.x);
                action.y = static_cast<float>(event.motion.y);
                break;
            }
            break;
        case SDL_KEYDOWN:
            // A key held down sends repeated KEYDOWN events; only the first becomes a press, to
            // match the single release.
            if (event.key.repeat == 0 && isBackKey(event.key.keysym.sym))
                action.kind = InputAction::Kind::BACK_PRESSED;
            break;
        case SDL_KEYUP:
            if (isBackKey(event.key.keysym.sym)) action.kind = InputAction::Kind::BACK_RELEASED;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    action.kind = InputAction::Kind::TO_BACKGROUND;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    action.kind = InputAction::Kind::TO_FOREGROUND;
                    break;
                // SDL sends this for size changes made by the program as well as by the user. Here
                // x and y carry the new width and height, not a position.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    action.kind = InputAction::Kind::RESIZED;
                    action.x = static_cast<float>(event.window.data1);
                    action.y = static_cast<float>(event.window.data2);
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    action.kind = InputAction::Kind::QUIT;
                    break;
                default:
                    break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            action.kind = InputAction::Kind::TO_BACKGROUND;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            action.kind = InputAction::Kind::TO_FOREGROUND;
            break;
        // SDL also sends this after the last window's CLOSE event, so one closing can yield QUIT
        // twice.
        case SDL_QUIT:
            action.kind = InputAction::Kind::QUIT;
            break;
        default:
            break;
    }
    return action;
}

}  // namespace engine
