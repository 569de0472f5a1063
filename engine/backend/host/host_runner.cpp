/*
 * Runs the game in a loop for a caller without a phone's view. runHeadless makes a surface without
 * GL and always pairs it with end(); runHostFrames does the looping for it or for a window, whose
 * optional hooks handle events, present and idle. Frames are driven through the entry points, but
 * counters and pixels are read from EngineHost itself.
 */
#include "host/host_runner.h"

#include <chrono>
#include <thread>
#include <vector>

#include "decoding/png_writer.h"
#include "engine/director.h"
#include "engine/log.h"
#include "host/engine_host.h"
#include "host/host_entry_points.h"

namespace engine {

int runHostFrames(HostEntryPoints& host, const HostRunOptions& options, const HostWindowHooks& window) {
    // The host's own counters, for the frame limit and the screenshot: the surface owner reads what it
    // shows.
    EngineHost& engineHost = EngineHost::getInstance();
    const bool screenshot = !options.screenshotPath.empty();
    std::optional<uint64_t> lastFrame = options.maxFrames;
    // A screenshot needs a frame to show, so no limit or a limit of 0 becomes 1. Without a
    // screenshot, 0 stops before the first frame.
    if (screenshot && lastFrame.value_or(0) == 0) lastFrame = 1;

    using Clock = std::chrono::steady_clock;
    const auto frameTime = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(Director::getInstance()->getAnimationInterval()));
    auto nextFrame = Clock::now();
    int status = 0;
    bool shot = false;
    while (!window.handleEvents || window.handleEvents()) {
        if (options.stopRequested && options.stopRequested()) break;
        // Compared with the frames since the launch, not since this loop began.
        if (lastFrame && engineHost.frames() >= *lastFrame) break;
        if (window.hidden && window.hidden()) continue;
        const uint64_t before = engineHost.frames();
        if (!host.drawFrame()) break;
        // Read before present, because a buffer's content is not guaranteed after a swap.
        if (screenshot && engineHost.frames() >= *lastFrame) {
            int width = 0, height = 0;
            const std::vector<uint8_t> pixels = engineHost.readPixels(width, height);
            if (!writePng(options.screenshotPath, pixels, width, height))
                status = HOST_EXIT_SCREENSHOT_FAILED;
            shot = true;
            break;
        }
        if (window.present) window.present();
        if (options.paced && !options.realTime) {
            // Counted from the last deadline and not from now, so late wake-ups do not add up.
            nextFrame += frameTime;
            std::this_thread::sleep_until(nextFrame);
        } else if (window.idle && engineHost.frames() == before) {
            window.idle();
        }
    }
    if (screenshot && !shot) {
        engine::log("desktop", "the game ended before frame %llu: no screenshot",
                    static_cast<unsigned long long>(*lastFrame));
        status = HOST_EXIT_SCREENSHOT_FAILED;
    }
    engine::logInfo("desktop", "stopped after %llu frames",
                    static_cast<unsigned long long>(engineHost.frames()));
    return status;
}

int runHeadless(HostEntryPoints& host, const HostRunOptions& options) {
    // As a phone's view asks before it makes its surface.
    host.contextAttributes();
    // A screenshot turns real time off, so each call steps one frame and the loop cannot run past
    // the wanted one.
    host.setRealTime(options.realTime && options.screenshotPath.empty());
    // The launched hook is asked only after the surface succeeded; if either fails, the host is
    // still ended.
    if (!host.surfaceCreated(false) || (options.launched && !options.launched())) {
        host.end();
        return 1;
    }
    const int status = runHostFrames(host, options, HostWindowHooks{});
    host.end();
    return status;
}

}  // namespace engine
