// The browser build's replay player, run by node: web_replay.js FILE plays the recorded innings FILE
// headless, as fast as it runs, and prints its record as the one JSON line the desktop's --replay and
// the batting bot's --json print. The same code as the desktop's, compiled for wasm.

#include <cstdio>
#include <string>
#include <utility>

#include "app/app_delegate.h"
#include "desktop/desktop_replay.h"
#include "engine/file_utils.h"
#include "engine/replay.h"
#include "headless/headless_platform.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: web_replay.js FILE\n");
        return 2;
    }
    engine::Replay recorded;
    std::string error;
    if (!engine::readReplay(argv[1], recorded, error)) {
        std::fprintf(stderr, "web_replay: %s\n", error.c_str());
        return 2;
    }
    engine::FileUtils::getInstance().setResourceRoot(CRICKET_RESOURCE_ROOT);
    DesktopReplay replay(std::move(recorded));
    if (!replay.prepare(error)) {
        std::fprintf(stderr, "web_replay: %s\n", error.c_str());
        return 1;
    }
    AppDelegate app;
    engine::HeadlessPlatform::Options options;
    options.resourceRoot = CRICKET_RESOURCE_ROOT;
    engine::HeadlessPlatform platform(options);
    if (!platform.launch(app) || !replay.start(error)) {
        std::fprintf(stderr, "web_replay: %s\n", error.empty() ? "the launch failed" : error.c_str());
        return 1;
    }
    while (!replay.finished()) {
        replay.beforeFrame([&platform](bool background) {
            if (background) {
                platform.enterBackground();
            } else {
                platform.enterForeground();
            }
        });
        platform.stepFrame();
        replay.afterFrame();
    }
    replay.report();
    return 0;
}
