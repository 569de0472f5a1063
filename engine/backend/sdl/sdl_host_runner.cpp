#include "sdl/sdl_host_runner.h"

#include <SDL.h>

#include <chrono>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "decoding/png_writer.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/gl_view.h"
#include "engine/log.h"
#include "host/engine_host.h"
#include "host/host_entry_points.h"
#include "sdl/sdl_input.h"
#include "sdl/sdl_mixer_audio_backend.h"
#include "sdl/sdl_window.h"

namespace engine {

namespace {

// Window points to drawable pixels (they differ on a high-density display).
struct PointScale {
    float x = 1.f;
    float y = 1.f;
};

PointScale scaleOf(SdlWindow& window) {
    int pointsWide = 0, pointsHigh = 0, pixelsWide = 0, pixelsHigh = 0;
    SDL_GetWindowSize(window.handle(), &pointsWide, &pointsHigh);
    window.drawableSize(pixelsWide, pixelsHigh);
    if (pointsWide <= 0 || pointsHigh <= 0) return {};
    return {float(pixelsWide) / float(pointsWide), float(pixelsHigh) / float(pointsHigh)};
}

void surfaceChanged(HostEntryPoints& host, SdlWindow& window) {
    int width = 0, height = 0;
    window.drawableSize(width, height);
    host.surfaceChanged(width, height);
}

// The window for the application's context attributes; null (one log line) when there is none, or
// when SDL could only give an invisible one nobody asked for.
std::unique_ptr<SdlWindow> openWindow(const GLContextAttrs& attrs, const SdlHostRunner::Options& options,
                                      bool screenshot) {
    SdlWindowConfig config;
    config.title = options.title;
    config.redBits = attrs.redBits;
    config.greenBits = attrs.greenBits;
    config.blueBits = attrs.blueBits;
    config.alphaBits = attrs.alphaBits;
    config.depthBits = attrs.depthBits;
    config.stencilBits = attrs.stencilBits;
    config.hidden = screenshot || options.hiddenWindow;
    // Vsync would pace frames meant to run back to back.
    config.vsync = options.realTime && !screenshot;
    std::unique_ptr<SdlWindow> window = SdlWindow::create(config);
    if (!window) {
        engine::log("desktop", "no window could be opened");
        return nullptr;
    }
    // Without a display SDL falls back to a window nobody can see; unless that was asked for (tests,
    // screenshots), the game is better off headless.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const bool invisible =
        driver != nullptr && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
    if (invisible && !screenshot && (asked == nullptr || SDL_strcasecmp(asked, driver) != 0)) {
        engine::log("desktop", "no display: SDL could only open an invisible %s window", driver);
        return nullptr;
    }
    return window;
}

}  // namespace

SdlHostRunner::SdlHostRunner(HostEntryPoints& host, Options options)
    : host_(host), options_(std::move(options)) {}

int SdlHostRunner::run() {
    // The host's own counters, for the frame limit and the screenshot: the surface owner reads what it
    // shows.
    EngineHost& engineHost = EngineHost::getInstance();
    const bool screenshot = !options_.screenshotPath.empty();
    std::optional<uint64_t> lastFrame = options_.maxFrames;
    if (screenshot && lastFrame.value_or(0) == 0) lastFrame = 1;

    const GLContextAttrs attrs = host_.contextAttributes();
    std::unique_ptr<SdlWindow> window;
    if (!options_.headless) {
        window = openWindow(attrs, options_, screenshot);
        if (!window) return EXIT_NO_WINDOW;
    }
    std::unique_ptr<SdlMixerAudioBackend> soundDevice;
    if (window && options_.audio && !screenshot) {
        if (auto audio = SdlMixerAudioBackend::create()) {
            if (options_.soundDevice) {
                soundDevice = std::move(audio);
                options_.soundDevice(soundDevice.get());
            } else {
                AudioEngine::getInstance().setBackend(std::move(audio));
            }
        }
    }
    // The device outlives the host's last sound call and goes before the window.
    auto close = [&] {
        if (soundDevice) {
            options_.soundDevice(nullptr);
            soundDevice.reset();
        }
        window.reset();
    };
    host_.setRealTime(options_.realTime && !screenshot);
    bool created = false;
    if (window) {
        engineHost.setGlLoader(SDL_GL_GetProcAddress, window->gl().isEs);
        surfaceChanged(host_, *window);
        created = host_.surfaceCreated(true);
        if (created) surfaceChanged(host_, *window);
    } else {
        created = host_.surfaceCreated(false);
    }
    if (!created || (options_.launched && !options_.launched())) {
        host_.end();
        close();
        return 1;
    }

    int status = 0;
    SdlInput input;
    bool background = false;
    // The window's events: false once it was closed.
    auto handleEvents = [&] {
        SDL_Event event;
        const PointScale scale = scaleOf(*window);
        while (SDL_PollEvent(&event) != 0) {
            const InputAction action = input.translate(event);
            if (action.kind == InputAction::Kind::QUIT) return false;
            if (action.kind == InputAction::Kind::RESIZED) {
                surfaceChanged(host_, *window);
                continue;
            }
            if (!options_.playerInput) continue;
            const int id[] = {action.touchId};
            const float x[] = {action.x * scale.x};
            const float y[] = {action.y * scale.y};
            switch (action.kind) {
                case InputAction::Kind::TOUCH_BEGAN:
                    host_.touches(EngineHost::TouchPhase::BEGAN, id, x, y, 1);
                    break;
                case InputAction::Kind::TOUCH_MOVED:
                    host_.touches(EngineHost::TouchPhase::MOVED, id, x, y, 1);
                    break;
                case InputAction::Kind::TOUCH_ENDED:
                    host_.touches(EngineHost::TouchPhase::ENDED, id, x, y, 1);
                    break;
                case InputAction::Kind::BACK_PRESSED:
                    host_.keyDown(EngineHost::KEY_CODE_BACK);
                    break;
                case InputAction::Kind::BACK_RELEASED:
                    host_.keyUp(EngineHost::KEY_CODE_BACK);
                    break;
                case InputAction::Kind::TO_BACKGROUND:
                    background = true;
                    host_.pause();
                    break;
                case InputAction::Kind::TO_FOREGROUND:
                    background = false;
                    host_.resume();
                    break;
                default:
                    break;
            }
        }
        return true;
    };
    using Clock = std::chrono::steady_clock;
    const auto frameTime = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(Director::getInstance()->getAnimationInterval()));
    auto nextFrame = Clock::now();
    bool shot = false;
    while (!window || handleEvents()) {
        if (options_.stopRequested && options_.stopRequested()) break;
        if (lastFrame && engineHost.frames() >= *lastFrame) break;
        if (background) {
            SDL_WaitEventTimeout(nullptr, 100);
            continue;
        }
        const uint64_t before = engineHost.frames();
        if (!host_.drawFrame()) break;
        if (screenshot && engineHost.frames() >= *lastFrame) {
            int width = 0, height = 0;
            const std::vector<uint8_t> pixels = engineHost.readPixels(width, height);
            if (!writePng(options_.screenshotPath, pixels, width, height)) status = EXIT_SCREENSHOT_FAILED;
            shot = true;
            break;
        }
        if (window) window->swap();
        if (options_.paced && !options_.realTime) {
            nextFrame += frameTime;
            std::this_thread::sleep_until(nextFrame);
        } else if (window && engineHost.frames() == before) {
            // Vsync paces the loop; without it, wait for the next frame rather than spin.
            SDL_Delay(1);
        }
    }
    if (screenshot && !shot) {
        engine::log("desktop", "the game ended before frame %llu: no screenshot",
                    static_cast<unsigned long long>(*lastFrame));
        status = EXIT_SCREENSHOT_FAILED;
    }
    engine::logInfo("desktop", "stopped after %llu frames",
                    static_cast<unsigned long long>(engineHost.frames()));
    // Scenes and their textures go while the context still exists.
    host_.end();
    close();
    return status;
}

}  // namespace engine
