#pragma once
// The desktop's short on-screen messages (engine::showToast): each stays about two seconds, fading in
// and out, one after the other; the desktop loop steps them and draws them over the scene.

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "engine/toast.h"

namespace engine {

class Toast {
  public:
    // Seconds a message stays on screen, fades included.
    static constexpr double SHOW_SECONDS = 2.0;
    // Seconds of fade at each end.
    static constexpr double FADE_SECONDS = 0.2;
    // Messages waiting beyond this are dropped (one log line each): a flood must not queue for minutes.
    static constexpr std::size_t MAX_WAITING = 4;

    // The process-wide message queue.
    static Toast& getInstance();

    // Queues a message and logs it as "[toast] text". Any thread; empty texts are ignored.
    void show(const std::string& text);

    // Advances the current message by one frame's seconds (the desktop loop calls this each frame).
    void step(double seconds);

    // The message on screen now ("" when none) and its opacity 0..1.
    std::string currentText() const;
    float currentOpacity() const;

    // Messages queued behind the current one.
    std::size_t waiting() const;

    // Drops every message (tests, shutting down).
    void clear();

  private:
    Toast() = default;

    mutable std::mutex mutex_;
    std::deque<std::string> messages_;  // front is on screen
    double shownFor_ = 0.0;
};

// The display the desktop loop installs: it queues each message on Toast::getInstance().
std::unique_ptr<ToastDisplay> createToastQueueDisplay();

}  // namespace engine
