/*
 * Keeps a mutex-guarded queue of messages whose front is the one on screen. show() adds at the
 * back, step() ages the front and removes it when its time is up, and the opacity is worked out
 * from that same age.
 */
#include "toast.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace engine {

Toast& Toast::getInstance() {
    static Toast instance;
    return instance;
}

void Toast::show(const std::string& text) {
    if (text.empty()) return;
    engine::logLine("toast", text);
    std::lock_guard<std::mutex> lock(mutex_);
    // The front message counts in size(): with 5 held, one is shown and 4 wait, so a sixth is
    // dropped.
    if (messages_.size() > MAX_WAITING) {
        engine::logLine("toast", "too many messages waiting, dropped: " + text);
        return;
    }
    if (messages_.empty()) shownFor_ = 0.0;
    messages_.push_back(text);
}

void Toast::step(double seconds) {
    if (!(seconds > 0.0) || !std::isfinite(seconds)) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (messages_.empty()) return;
    shownFor_ += seconds;
    // A little slack: 120 frames of 1/60 s add up to a hair under two seconds.
    if (shownFor_ >= SHOW_SECONDS - 1e-6) {
        // One step removes at most one message, and time left over isn't charged to the next.
        messages_.pop_front();
        shownFor_ = 0.0;
    }
}

std::string Toast::currentText() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_.empty() ? std::string() : messages_.front();
}

float Toast::currentOpacity() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (messages_.empty()) return 0.f;
    // The nearer end decides: at 0.1 s in is 0.5, at 1.9 s out is 0.5, and between 0.2 and 1.8 s
    // the clamp gives 1.
    const double in = shownFor_ / FADE_SECONDS;
    const double out = (SHOW_SECONDS - shownFor_) / FADE_SECONDS;
    return static_cast<float>(std::clamp(std::min(in, out), 0.0, 1.0));
}

std::size_t Toast::waiting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_.empty() ? 0 : messages_.size() - 1;
}

void Toast::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.clear();
    shownFor_ = 0.0;
}

namespace {

class ToastQueueDisplay : public ToastDisplay {
  public:
    void show(const std::string& text) override { Toast::getInstance().show(text); }
};

}  // namespace

std::unique_ptr<ToastDisplay> createToastQueueDisplay() {
    return std::make_unique<ToastQueueDisplay>();
}

}  // namespace engine
