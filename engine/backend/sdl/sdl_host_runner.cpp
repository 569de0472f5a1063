#include "sdl/sdl_host_runner.h"

#include <SDL.h>

#include <memory>
#include <utility>

#include "engine/audio.h"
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
    if (options_.headless) return runHeadless(host_, options_);
    const bool screenshot = !options_.screenshotPath.empty();
    const GLContextAttrs attrs = host_.contextAttributes();
    std::unique_ptr<SdlWindow> window = openWindow(attrs, options_, screenshot);
    if (!window) return EXIT_NO_WINDOW;
    std::unique_ptr<SdlMixerAudioBackend> soundDevice;
    if (options_.audio && !screenshot) {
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
    EngineHost::getInstance().setGlLoader(SDL_GL_GetProcAddress, window->gl().isEs);
    surfaceChanged(host_, *window);
    const bool created = host_.surfaceCreated(true);
    if (created) surfaceChanged(host_, *window);
    if (!created || (options_.launched && !options_.launched())) {
        host_.end();
        close();
        return 1;
    }

    SdlInput input;
    bool background = false;
    HostWindowHooks hooks;
    // The window's events: false once it was closed.
    hooks.handleEvents = [&] {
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
    hooks.hidden = [&] {
        if (background) SDL_WaitEventTimeout(nullptr, 100);
        return background;
    };
    hooks.present = [&] { window->swap(); };
    // Vsync paces the loop; without it, wait for the next frame rather than spin.
    hooks.idle = [] { SDL_Delay(1); };
    const int status = runHostFrames(host_, options_, hooks);
    // Scenes and their textures go while the context still exists.
    host_.end();
    close();
    return status;
}

}  // namespace engine
