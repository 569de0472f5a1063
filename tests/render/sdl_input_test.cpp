// SDL events as the game sees them: mouse buttons are touches, Escape and Backspace the back key,
// minimising or hiding the window going to the background.

#include "sdl/sdl_input.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

using Kind = InputAction::Kind;

// Every SDL event struct starts with the same type field, so filling event.button leaves the type
// set above it intact. The empty braces zero the fields not named here.
SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// The button state inside the motion event stays zero, so this event alone doesn't say which
// button is down.
SDL_Event motion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// SDL sets repeat to non-zero on the key-down events it generates while a key stays held; the
// default of 0 makes a fresh press or a release.
SDL_Event key(Uint32 type, SDL_Keycode code, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = code;
    event.key.repeat = repeat;
    return event;
}

// For a size change, data1 is the new width and data2 the new height; the other window events used
// here leave both at zero.
SDL_Event windowEvent(Uint8 what, int data1 = 0, int data2 = 0) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    event.window.data1 = data1;
    event.window.data2 = data2;
    return event;
}

// One SdlInput serves the whole test because it remembers held buttons between events. The order
// of the steps matters: each result depends on the presses and releases before it.
TEST(SdlInput, MouseButtonsAreTouchesThatMoveOnlyWhileHeld) {
    SdlInput input;
    EXPECT_EQ(input.translate(motion(5, 5)).kind, Kind::NONE);

    const InputAction began = input.translate(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200));
    EXPECT_EQ(began.kind, Kind::TOUCH_BEGAN);
    EXPECT_EQ(began.touchId, SDL_BUTTON_LEFT);
    EXPECT_FLOAT_EQ(began.x, 100.f);
    EXPECT_FLOAT_EQ(began.y, 200.f);
    EXPECT_TRUE(input.isHeld(SDL_BUTTON_LEFT));

    // The id has to come from the remembered press, as the motion event names no button.
    const InputAction moved = input.translate(motion(110, 190));
    EXPECT_EQ(moved.kind, Kind::TOUCH_MOVED);
    EXPECT_EQ(moved.touchId, SDL_BUTTON_LEFT);
    EXPECT_FLOAT_EQ(moved.x, 110.f);

    // A second press of the held button and a release of a button never pressed are dropped.
    EXPECT_EQ(input.translate(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1)).kind, Kind::NONE);
    EXPECT_EQ(input.translate(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1, 1)).kind, Kind::NONE);

    // The two dropped events must leave the left touch alive. Its end takes the release's own
    // position, y 180, not the 190 of the last move.
    const InputAction ended = input.translate(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 120, 180));
    EXPECT_EQ(ended.kind, Kind::TOUCH_ENDED);
    EXPECT_FLOAT_EQ(ended.y, 180.f);
    EXPECT_FALSE(input.isHeld(SDL_BUTTON_LEFT));
    EXPECT_EQ(input.translate(motion(130, 170)).kind, Kind::NONE);

    // The right button is a touch of its own.
    EXPECT_EQ(input.translate(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1)).touchId,
              SDL_BUTTON_RIGHT);
}

TEST(SdlInput, KeysAndWindowChanges) {
    struct Case {
        const char* name;
        SDL_Event event;
        Kind kind;
    };
    // The repeat row differs from the first one only in its repeat of 1, which turns BACK_PRESSED
    // into NONE.
    const std::vector<Case> cases = {
        {"escape down", key(SDL_KEYDOWN, SDLK_ESCAPE), Kind::BACK_PRESSED},
        {"escape up", key(SDL_KEYUP, SDLK_ESCAPE), Kind::BACK_RELEASED},
        {"backspace up", key(SDL_KEYUP, SDLK_BACKSPACE), Kind::BACK_RELEASED},
        {"android back up", key(SDL_KEYUP, SDLK_AC_BACK), Kind::BACK_RELEASED},
        {"held escape repeats nothing", key(SDL_KEYDOWN, SDLK_ESCAPE, 1), Kind::NONE},
        {"other keys", key(SDL_KEYUP, SDLK_a), Kind::NONE},
        {"minimised", windowEvent(SDL_WINDOWEVENT_MINIMIZED), Kind::TO_BACKGROUND},
        {"hidden", windowEvent(SDL_WINDOWEVENT_HIDDEN), Kind::TO_BACKGROUND},
        {"restored", windowEvent(SDL_WINDOWEVENT_RESTORED), Kind::TO_FOREGROUND},
        {"shown", windowEvent(SDL_WINDOWEVENT_SHOWN), Kind::TO_FOREGROUND},
        {"resized", windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600), Kind::RESIZED},
        {"closed", windowEvent(SDL_WINDOWEVENT_CLOSE), Kind::QUIT},
    };
    // A new SdlInput for each row keeps state from leaking between cases. It also shows that a
    // back key's release is reported without an earlier press, unlike a mouse button's.
    for (const Case& c : cases) {
        SdlInput input;
        EXPECT_EQ(input.translate(c.event).kind, c.kind) << c.name;
    }
    // The table compares kinds only, so the size is checked here: width 800 arrives in x, height
    // 600 in y.
    SdlInput input;
    const InputAction resized = input.translate(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600));
    EXPECT_FLOAT_EQ(resized.x, 800.f);
    EXPECT_FLOAT_EQ(resized.y, 600.f);
}

}  // namespace
}  // namespace engine
