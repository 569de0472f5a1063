#include "engine/toast.h"

#include <mutex>
#include <utility>

#include "engine/log.h"

namespace engine {

namespace {

// Messages come from the Java side's threads while the backend may be installing its display.
std::mutex& displayMutex() {
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<ToastDisplay>& installedDisplay() {
    static std::unique_ptr<ToastDisplay> display;
    return display;
}

ToastKeepClear& installedKeepClear() {
    static ToastKeepClear keepClear;
    return keepClear;
}

}  // namespace

void ToastDisplay::install(std::unique_ptr<ToastDisplay> display) {
    std::lock_guard<std::mutex> lock(displayMutex());
    installedDisplay() = std::move(display);
}

bool ToastDisplay::isInstalled() {
    std::lock_guard<std::mutex> lock(displayMutex());
    return installedDisplay() != nullptr;
}

void showToast(const std::string& text) {
    if (text.empty()) return;
    std::lock_guard<std::mutex> lock(displayMutex());
    if (installedDisplay()) {
        installedDisplay()->show(text);
    } else {
        // Without a display the message is an information line: shown with --verbose.
        logInfo("toast", "%s", text.c_str());
    }
}

void setToastKeepClear(ToastKeepClear keepClear) {
    installedKeepClear() = std::move(keepClear);
}

std::vector<Rect> toastKeepClear() {
    const ToastKeepClear& keepClear = installedKeepClear();
    return keepClear ? keepClear() : std::vector<Rect>();
}

}  // namespace engine
