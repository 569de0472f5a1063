// The game's services for the page's Java side (platform/web/java_side.js), as the desktop's
// DesktopNative gives them to its Java side: the store, on-screen messages, the back button and the
// end of the game. Texts are UTF-8. Exported to the page's script; main thread.

#include <emscripten/emscripten.h>

#include "engine/director.h"
#include "engine/store.h"
#include "engine/toast.h"
#include "web/web_runner.h"

extern "C" {

EMSCRIPTEN_KEEPALIVE int cricket_web_get_int(const char* key) {
    return engine::KeyValueStore::getInstance().getIntegerForKey(key);
}

EMSCRIPTEN_KEEPALIVE int cricket_web_get_bool(const char* key) {
    return engine::KeyValueStore::getInstance().getBoolForKey(key) ? 1 : 0;
}

// Each setter: 1 when the value is kept in the store's file, 0 when it failed or lasts for this page.
EMSCRIPTEN_KEEPALIVE int cricket_web_set_int(const char* key, int value) {
    return engine::KeyValueStore::getInstance().setIntegerForKey(key, value) == engine::StoreWrite::KEPT ? 1
                                                                                                         : 0;
}

EMSCRIPTEN_KEEPALIVE int cricket_web_set_bool(const char* key, int value) {
    return engine::KeyValueStore::getInstance().setBoolForKey(key, value != 0) == engine::StoreWrite::KEPT
               ? 1
               : 0;
}

EMSCRIPTEN_KEEPALIVE int cricket_web_set_string(const char* key, const char* value) {
    return engine::KeyValueStore::getInstance().setStringForKey(key, value ? value : "") ==
                   engine::StoreWrite::KEPT
               ? 1
               : 0;
}

// A short message over the running scene.
EMSCRIPTEN_KEEPALIVE void cricket_web_show_message(const char* text) {
    engine::showToast(text ? text : "");
}

// The browser's back button: the game's back key.
EMSCRIPTEN_KEEPALIVE void cricket_web_back() {
    if (engine::WebRunner* runner = engine::WebRunner::active()) runner->backPressed();
}

// Ends the game after the current frame.
EMSCRIPTEN_KEEPALIVE void cricket_web_end_game() {
    engine::Director::getInstance()->end();
}

}  // extern "C"
