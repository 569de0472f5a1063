#pragma once
// The Java side's short on-screen message, drawn by the game over the running scene: a dark rounded
// strip with one line of text near the bottom, shown for a moment and then faded out. A new message
// replaces the one on screen. Main thread.

#include <string>

class ToastMessage {
public:
    // Shows `text` over the running scene (logged as "[toast] text" in every case, so a headless run
    // shows it too). Without a running scene only the log line is written.
    static void show(const std::string& text);

    // Seconds a message stays fully visible, then the fade-out's length.
    static constexpr float HOLD_SECONDS = 2.0f;
    static constexpr float FADE_SECONDS = 0.3f;
};
