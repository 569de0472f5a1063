#pragma once
// Small builders every overlay uses: buttons with the game's pressed looks, the game's slanted texts,
// the slide-in move, and the test for the scene that is running. Main thread only.

#include <string>

#include "engine/menu_item.h"
#include "engine/types.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

namespace overlay_ui {

// The game's bold font, and the layer depth and colour of a full-screen overlay panel.
constexpr const char* FONT_BOLD = "fonts/cricketbold.ttf";
constexpr int PANEL_DEPTH = 100;

// Pressed look of a button: the same picture at 1.05 (PRESSED_LARGE) or 0.9 (PRESSED_SMALL).
enum class Pressed { LARGE, SMALL };

// A button of the atlas frame `frame` whose pressed look is the same frame scaled.
engine::MenuItemSprite* frameButton(const char* frame, Pressed pressed, const engine::MenuCallback& callback);
// A button of the picture file `file`, pressed look `pressedFile` (empty: the same picture at 1.05).
engine::MenuItemSprite* fileButton(const char* file, const char* pressedFile,
                                   const engine::MenuCallback& callback);

// A black text in the bold font at `size` pixels; slanted adds the rotation -10° and skew 5°/0° of
// the game's price and count texts.
engine::Label* text(const std::string& value, float size, bool slanted);
// "%d%" of a percentage, as every energy text shows it.
std::string percent(int value);

// Places `node` at `from` and moves it to `to` in 0.1 s with bounce-in-out easing.
void slideIn(engine::Node* node, engine::Vec2 from, engine::Vec2 to);

// True when `node` belongs to the scene that is running, or to the scene coming in while a cross-fade
// runs: the one scene that acts on a platform callback such as a watched video.
bool isInActiveScene(const engine::Node* node);

}  // namespace overlay_ui
