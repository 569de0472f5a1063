#pragma once
// Keeps the platform's short messages (toasts) off the buttons a player can press: the engine asks,
// before it places a message, for the screen boxes of the enabled buttons of the running scene's
// top-most layer (its top-most overlay, or the scene itself when none is open). Main thread only.

#include <vector>

#include "engine/types.h"

class ToastClearance {
  public:
    // Installs pressableBoxes() as the engine's toast keep-clear function (AppDelegate, at start-up).
    static void install();
    // The screen boxes (design units) of the running scene's buttons a touch reaches now, each cut to
    // the scroll window it lies in (only that part can be touched); empty when no scene with overlays
    // is running.
    static std::vector<engine::Rect> pressableBoxes();
};
