#include "sdl/sdl_host_runner.h"

#include <SDL.h>

#include <memory>
#include <utility>
#include <vector>

#include "decoding/png_writer.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/gl_view.h"
#include "engine/log.h"
#include "host/engine_host.h"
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

void surfaceChanged(EngineHost& host, SdlWindow& window) {
    int width = 0, height = 0;
    window.drawableSize(width, height);
    host.surfaceChanged(width, height);
}

}  // namespace

SdlHostRunner::SdlHostRunner(Options options) : options_(std::move(options)) {}

int SdlHostRunner::run() {
    EngineHost& host = EngineHost::getInstance();
    const bool screenshot = !options_.screenshotPath.empty();
    uint64_t lastFrame = options_.maxFrames.value_or(0);
    if (screenshot && lastFrame == 0) lastFrame = 1;

    const GLContextAttrs attrs = host.getContextAttributes();
    SdlWindowConfig config;
    config.title = options_.title;
    config.redBits = attrs.redBits;
    config.greenBits = attrs.greenBits;
    config.blueBits = attrs.blueBits;
    config.alphaBits = attrs.alphaBits;
    config.depthBits = attrs.depthBits;
    config.stencilBits = attrs.stencilBits;
    config.hidden = screenshot;
    config.vsync = !screenshot;
    std::unique_ptr<SdlWindow> window = SdlWindow::create(config);
    if (!window) {
        engine::log("desktop", "no window could be opened");
        return EXIT_NO_WINDOW;
    }
    // Without a display SDL falls back to a window nobody can see; unless that was asked for (tests,
    // screenshots), the game is better off headless.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const bool invisible =
        driver != nullptr && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
    if (invisible && !screenshot && (asked == nullptr || SDL_strcasecmp(asked, driver) != 0)) {
        engine::log("desktop", "no display: SDL could only open an invisible %s window", driver);
        return EXIT_NO_WINDOW;
    }
    if (options_.audio && !screenshot) {
        if (auto audio = SdlMixerAudioBackend::create())
            AudioEngine::getInstance().setBackend(std::move(audio));
    }
    host.setRealTime(!screenshot);
    surfaceChanged(host, *window);
    if (!host.surfaceCreated(SDL_GL_GetProcAddress, window->gl().isEs)) {
        window.reset();
        return 1;
    }
    surfaceChanged(host, *window);
    if (options_.launched && !options_.launched()) {
        host.shutDown();
        window.reset();
        return 1;
    }

    int status = 0;
    SdlInput input;
    bool quit = false;
    bool background = false;
    while (!quit && !host.isEnded()) {
        if (options_.stopRequested && options_.stopRequested()) break;
        if (lastFrame != 0 && host.frames() >= lastFrame) break;
        SDL_Event event;
        const PointScale scale = scaleOf(*window);
        while (SDL_PollEvent(&event) != 0) {
            const InputAction action = input.translate(event);
            int id[] = {action.touchId};
            float x[] = {action.x * scale.x};
            float y[] = {action.y * scale.y};
            switch (action.kind) {
                case InputAction::Kind::TOUCH_BEGAN:
                    host.touches(EngineHost::TouchPhase::BEGAN, id, x, y, 1);
                    break;
                case InputAction::Kind::TOUCH_MOVED:
                    host.touches(EngineHost::TouchPhase::MOVED, id, x, y, 1);
                    break;
                case InputAction::Kind::TOUCH_ENDED:
                    host.touches(EngineHost::TouchPhase::ENDED, id, x, y, 1);
                    break;
                case InputAction::Kind::BACK_PRESSED:
                    host.keyDown(EngineHost::KEY_CODE_BACK);
                    break;
                case InputAction::Kind::BACK_RELEASED:
                    host.keyUp(EngineHost::KEY_CODE_BACK);
                    break;
                case InputAction::Kind::TO_BACKGROUND:
                    background = true;
                    host.pause();
                    break;
                case InputAction::Kind::TO_FOREGROUND:
                    background = false;
                    host.resume();
                    break;
                case InputAction::Kind::RESIZED:
                    surfaceChanged(host, *window);
                    break;
                case InputAction::Kind::QUIT:
                    quit = true;
                    break;
                case InputAction::Kind::NONE:
                    break;
            }
        }
        if (quit) break;
        if (background) {
            SDL_WaitEventTimeout(nullptr, 100);
            continue;
        }
        const uint64_t before = host.frames();
        if (!host.drawFrame()) break;
        if (screenshot) {
            if (host.frames() < lastFrame) continue;
            int width = 0, height = 0;
            const std::vector<uint8_t> pixels = host.readPixels(width, height);
            if (!writePng(options_.screenshotPath, pixels, width, height)) status = EXIT_SCREENSHOT_FAILED;
            break;
        }
        window->swap();
        // Vsync paces the loop; without it, wait for the next frame rather than spin.
        if (host.frames() == before) SDL_Delay(1);
    }
    if (screenshot && host.frames() < lastFrame) {
        engine::log("desktop", "the game ended before frame %llu: no screenshot",
                    static_cast<unsigned long long>(lastFrame));
        status = EXIT_SCREENSHOT_FAILED;
    }
    // Scenes and their textures go while the context still exists.
    host.shutDown();
    window.reset();
    return status;
}

}  // namespace engine
