#pragma once
// The player's data folder in the browser's persistent storage (IndexedDB): mounted once at start,
// loaded before the game opens its store there, and copied back whenever a file in it changed, so a
// closed tab loses nothing the store committed. Main thread only.

#include <functional>
#include <string>

namespace engine {

class WebStore {
  public:
    // Mounts the browser's storage at `folder` (made when missing), loads what it kept, then calls
    // ready(true); ready(false) when the page has no persistent storage (the folder then lasts as long
    // as the page, one log line says so). Returns at once; ready runs later.
    static void mount(const std::string& folder, std::function<void(bool)> ready);

    // Copies the folder back to the browser's storage when a file in it was written, truncated,
    // renamed or removed since the last copy began. One copy runs at a time; changes made during one
    // are copied right after it. The web host calls this after each frame.
    static void syncIfChanged();

    // Copies the folder back now, changed or not (the page is being hidden or closed).
    static void syncNow();
};

}  // namespace engine
