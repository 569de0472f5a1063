#pragma once
// Short on-screen messages over the game (what a phone shows as a toast). The engine core knows only
// this interface; a backend implements it (the desktop's draws a fading panel) and installs it at
// start-up. Without one a message is only logged.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/types.h"

namespace engine {

class ToastDisplay {
  public:
    virtual ~ToastDisplay() = default;
    // Shows text for about two seconds after any message before it, and logs it as "[toast] text".
    // Any thread; empty texts are ignored.
    virtual void show(const std::string& text) = 0;

    // Installs a display (the engine owns it); null removes it. Any thread.
    static void install(std::unique_ptr<ToastDisplay> display);
    // True when a display is installed.
    static bool isInstalled();
};

// Shows text through the installed display; without one it logs "[toast] text". Any thread.
void showToast(const std::string& text);

// The screen rectangles (design units) a message must leave uncovered: the controls the player can
// press now. The engine knows no scene, so the game says which they are.
using ToastKeepClear = std::function<std::vector<Rect>()>;
// Installs the function a display asks before it places a message (empty removes it). Main thread.
void setToastKeepClear(ToastKeepClear keepClear);
// What the installed function gives now; empty without one. Main thread: it may read the node tree.
std::vector<Rect> toastKeepClear();

}  // namespace engine
