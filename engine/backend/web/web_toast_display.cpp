/*
 * Passes toast messages from the engine to the page's showToast hook, when the page defines one.
 */
#include "web/web_toast_display.h"

#include <emscripten/emscripten.h>

#include <string>

#include "engine/log.h"

namespace engine {
namespace {

// clang-format off
EM_JS(void, web_show_toast, (const char* text), {
    if (typeof Module["showToast"] === "function") Module["showToast"](UTF8ToString(text));
});
// clang-format on

class WebToastDisplay : public ToastDisplay {
  public:
    // Logged before the hook is tried, so the text is recorded either way; empty messages are
    // dropped.
    void show(const std::string& text) override {
        if (text.empty()) return;
        logLine("toast", text);
        web_show_toast(text.c_str());
    }
};

}  // namespace

std::unique_ptr<ToastDisplay> createWebToastDisplay() {
    return std::make_unique<WebToastDisplay>();
}

}  // namespace engine
