// The browser's composition root: the player's data in the browser's storage, the page's Java side in
// place of the Java VM, the decoders, and the game on the page's canvas.

#include <emscripten/emscripten.h>

#include "app/app_delegate.h"
#include "bridge/java_args.h"
#include "bridge/java_classes.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "engine/store.h"
#include "web/web_java_vm.h"
#include "web/web_runner.h"
#include "web/web_store.h"

namespace {

// Where the page's packed game data and the player's data live in the browser's file system.
constexpr const char* RESOURCE_ROOT = "/resources";
constexpr const char* DATA_DIR = "/data";

// clang-format off
EM_JS(void, web_page_event, (const char* name), {
    if (typeof Module["onGameEvent"] === "function") Module["onGameEvent"](UTF8ToString(name));
});
// clang-format on

void startGame(bool /*persistent*/) {
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(RESOURCE_ROOT);
    files.setWritablePath(std::string(DATA_DIR) + "/");
    engine::KeyValueStore::getInstance().open(files.getWritablePath() + "store.sqlite3");
    engine::WebJavaVm::install();
    // As an activity's start does on a phone, the Java side writes its configuration into the store
    // before the first frame.
    bridge::callStatic<void>(UTIL_ACTIVITY_CLASS, "onStart", "()V");

    // The application object and its loop live as long as the page.
    static AppDelegate app;
    engine::WebRunner::Options options;
    options.ended = [] {
        engine::KeyValueStore::getInstance().close();
        web_page_event("ended");
    };
    static engine::WebRunner runner(options);
    if (runner.start(app)) {
        web_page_event("started");
    } else {
        web_page_event("failed");
    }
}

}  // namespace

int main() {
    engine::MainThreadQueue::getInstance().setMainThread();
    engine::WebStore::mount(DATA_DIR, startGame);
    return 0;  // the runtime stays: the browser runs the frames from here
}
