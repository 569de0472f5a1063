/*
 * Runs the game in a desktop window from launch to teardown. run() opens the window, starts the
 * renderer and sound, launches the application and then turns a loop: take the waiting events, ask
 * the clock how many fixed frames are due, step them and show the last one. Loop turns window
 * events into game input and steps single frames, while the Director, shared by both, holds the
 * view, the renderer and the request to end. A screenshot run uses the same loop without real time
 * or sound and draws one frame. The teardown order at the end matters, since GL objects need a
 * live context.
 */
#include "desktop_runner.h"

#include <SDL.h>

#include <memory>
#include <utility>

#include "decoding/decoders.h"
#include "decoding/png_writer.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/event.h"
#include "engine/event_dispatcher.h"
#include "engine/log.h"
#include "gles/gl_renderer.h"
#include "host/frame_clock.h"
#include "host/toast.h"
#include "host/toast_overlay.h"
#include "sdl_gl_view.h"
#include "sdl_input.h"
#include "sdl_mixer_audio_backend.h"

namespace engine {

namespace {

// Most fixed frames one loop turn may step after a stall.
constexpr int MAX_CATCH_UP_FRAMES = 4;

// Holds references to the application, view and renderer, so it has to be destroyed before them.
class Loop {
  public:
    Loop(Application& app, SdlGLView& view, GlRenderer& renderer)
        : app_(app), view_(view), renderer_(renderer) {}

    // Handles the events waiting; false once the window was closed.
    bool pollEvents() {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) handle(event);
        return !quit_;
    }

    void handle(const SDL_Event& event) {
        EventDispatcher* input = Director::getInstance()->getEventDispatcher();
        const InputAction action = input_.translate(event);
        switch (action.kind) {
            case InputAction::Kind::TOUCH_BEGAN:
                // Window positions become design units here, so the game sees the same coordinates
                // at any window size.
                input->queueTouchBegan(action.touchId, view_.convertWindowToDesign(Vec2(action.x, action.y)));
                break;
            case InputAction::Kind::TOUCH_MOVED:
                input->queueTouchMoved(action.touchId, view_.convertWindowToDesign(Vec2(action.x, action.y)));
                break;
            case InputAction::Kind::TOUCH_ENDED:
                input->queueTouchEnded(action.touchId, view_.convertWindowToDesign(Vec2(action.x, action.y)));
                break;
            case InputAction::Kind::BACK_PRESSED:
                input->queueKeyPressed(EventKeyboard::KeyCode::KEY_BACK);
                break;
            case InputAction::Kind::BACK_RELEASED:
                input->queueKeyReleased(EventKeyboard::KeyCode::KEY_BACK);
                break;
            case InputAction::Kind::TO_BACKGROUND:
                // The flag folds repeated events into one: two in a row reach the application
                // once, and the two callbacks strictly alternate.
                if (!background_) {
                    background_ = true;
                    app_.applicationDidEnterBackground();
                }
                break;
            case InputAction::Kind::TO_FOREGROUND:
                if (background_) {
                    background_ = false;
                    app_.applicationWillEnterForeground();
                }
                break;
            case InputAction::Kind::RESIZED:
                view_.windowResized();
                break;
            case InputAction::Kind::QUIT:
                quit_ = true;
                break;
            case InputAction::Kind::NONE:
                break;
        }
    }

    // Steps one frame, drawn or not; the toast panel follows along.
    void stepFrame(bool draw) {
        Director* director = Director::getInstance();
        int width = 0, height = 0;
        // The size is read again for each frame, so a resize takes effect at the next one; without
        // a window it is 0 by 0.
        if (view_.getWindow() != nullptr) view_.getWindow()->drawableSize(width, height);
        renderer_.setDrawableSize(width, height);
        renderer_.setDrawing(draw);
        renderer_.setOverlay(draw ? toast_.update() : nullptr);
        director->stepFrame();
        // The overlay node belongs to toast_, which may replace it at its next update, so the
        // renderer doesn't keep it between frames.
        renderer_.setOverlay(nullptr);
        // Toasts age by game frames, drawn or not, so catching up after a stall ages them as well.
        Toast::getInstance().step(director->getAnimationInterval());
        ++frames_;
    }

    bool inBackground() const { return background_; }
    uint64_t frames() const { return frames_; }

  private:
    Application& app_;
    SdlGLView& view_;
    GlRenderer& renderer_;
    SdlInput input_;
    ToastOverlay toast_{Size(1136.f, 640.f)};
    uint64_t frames_ = 0;
    bool background_ = false;
    bool quit_ = false;
};

}  // namespace

DesktopRunner::DesktopRunner(Options options) : options_(std::move(options)) {}

int DesktopRunner::run(Application& app) {
    Director* director = Director::getInstance();
    const bool screenshot = !options_.screenshotPath.empty();
    // 0 means no limit from here on; a screenshot needs at least one drawn frame.
    uint64_t lastFrame = options_.maxFrames.value_or(0);
    if (screenshot && lastFrame == 0) lastFrame = 1;
    // A limit of exactly 0 means launch and stop, which lastFrame can't express because its 0
    // stands for no limit.
    const bool launchOnly = !screenshot && options_.maxFrames == uint64_t{0};

    installDecoders();
    if (!ToastDisplay::isInstalled()) ToastDisplay::install(createToastQueueDisplay());
    // The application sets its colour, depth and stencil sizes first, because they have to be
    // known when the window's context is made.
    app.initGLContextAttrs();
    const GLContextAttrs attrs = GLView::getGLContextAttrs();
    SdlWindowConfig config;
    config.title = options_.title;
    config.redBits = attrs.redBits;
    config.greenBits = attrs.greenBits;
    config.blueBits = attrs.blueBits;
    config.alphaBits = attrs.alphaBits;
    config.depthBits = attrs.depthBits;
    config.stencilBits = attrs.stencilBits;
    config.hidden = options_.hiddenWindow || screenshot;
    config.vsync = !screenshot;
    RefPtr<SdlGLView> view(SdlGLView::create(config));
    if (!view) {
        engine::log("desktop", "no window could be opened");
        return EXIT_NO_WINDOW;
    }
    // Without a display SDL falls back to a window nobody can see; unless that was asked for (tests,
    // screenshots), the game is better off headless.
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL_VIDEODRIVER tells a fallback from a wish: "dummy" chosen by SDL while the variable is
    // unset ends the run here, but with the variable set to "dummy" the run goes on.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const bool invisible =
        driver != nullptr && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
    if (invisible && !screenshot && (asked == nullptr || SDL_strcasecmp(asked, driver) != 0)) {
        engine::log("desktop", "no display: SDL could only open an invisible %s window", driver);
        return EXIT_NO_WINDOW;
    }
    auto renderer = std::make_unique<GlRenderer>();
    if (!renderer->init(view->getWindow()->gl(), view->getWindow()->stencilBits())) {
        engine::log("desktop", "the GL renderer could not start");
        return EXIT_NO_WINDOW;
    }
    // The returns with EXIT_NO_WINDOW all come before this, so the director never holds a view or
    // renderer from a failed start.
    director->setOpenGLView(view.get());
    director->setRenderer(renderer.get());
    if (options_.audio && !screenshot) {
        if (auto audio = SdlMixerAudioBackend::create())
            AudioEngine::getInstance().setBackend(std::move(audio));
    }

    int status = 0;
    auto loop = std::make_unique<Loop>(app, *view, *renderer);
    if (!app.applicationDidFinishLaunching()) {
        status = 1;
    } else if (options_.launched && !options_.launched()) {
        status = 1;
    } else if (!launchOnly) {
        FrameClock clock(director->getAnimationInterval(), MAX_CATCH_UP_FRAMES);
        Uint64 last = SDL_GetPerformanceCounter();
        const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
        const bool realTime = options_.realTime && !screenshot;
        bool drewShot = false;
        // Events are polled last in the condition, so none are taken once the game has ended or
        // the context is gone.
        while (!director->isEndRequested() && view->isOpenGLReady() && loop->pollEvents()) {
            if (options_.stopRequested && options_.stopRequested()) break;
            if (lastFrame != 0 && loop->frames() >= lastFrame) break;
            const Uint64 now = SDL_GetPerformanceCounter();
            const double elapsed = static_cast<double>(now - last) / ticksPerSecond;
            last = now;
            if (loop->inBackground() || !director->isAnimating()) {
                // Time spent in the background or paused is dropped, so the game doesn't race to
                // catch up on return. The null event leaves whatever ends the wait in the queue
                // for pollEvents.
                clock.reset();
                SDL_WaitEventTimeout(nullptr, 100);
                continue;
            }
            // The game may change its frame rate while running; the clock is then rebuilt for the
            // new interval and drops time already saved up.
            if (clock.frameSeconds() != director->getAnimationInterval()) {
                clock = FrameClock(director->getAnimationInterval(), MAX_CATCH_UP_FRAMES);
            }
            const int steps = realTime ? clock.tick(elapsed) : 1;
            bool drew = false;
            for (int i = 0; i < steps; ++i) {
                // Only the last frame of a turn is shown; a screenshot run draws just the frame it keeps.
                const bool keep = screenshot && loop->frames() + 1 == lastFrame;
                // When 3 frames are due, the first two are stepped undrawn and the third is shown.
                // For a screenshot of frame 60, frames 1 to 59 are stepped undrawn.
                const bool draw = screenshot ? keep : i == steps - 1;
                if (options_.beforeFrame && !options_.beforeFrame()) {
                    // The refused frame isn't stepped; the end request then stops the outer loop
                    // at its next check.
                    director->end();
                    break;
                }
                loop->stepFrame(draw);
                if (options_.afterFrame) options_.afterFrame();
                drew = drew || draw;
                if (keep) {
                    int width = 0, height = 0;
                    const std::vector<uint8_t> pixels = renderer->readPixels(width, height);
                    if (!writePng(options_.screenshotPath, pixels, width, height))
                        status = EXIT_SCREENSHOT_FAILED;
                    drewShot = true;
                }
                if (director->isEndRequested() || (lastFrame != 0 && loop->frames() >= lastFrame)) break;
            }
            if (drew && !screenshot) {
                view->swapBuffers();
            } else if (realTime && steps == 0) {
                // The wait is cut to whole milliseconds and shortened by one, since SDL_Delay can
                // oversleep: 10.5 ms until the next step gives a delay of 9. At 1 ms or less the
                // loop just turns again.
                const auto wait = static_cast<Uint32>(clock.secondsUntilNextStep() * 1000.0);
                if (wait > 1) SDL_Delay(wait - 1);
            }
        }
        // The game can end, or the window close, before the wanted frame; the caller then gets a
        // failure code instead of a missing picture with status 0.
        if (screenshot && !drewShot) {
            engine::log("desktop", "the game ended before frame %llu: no screenshot",
                        static_cast<unsigned long long>(lastFrame));
            status = EXIT_SCREENSHOT_FAILED;
        }
    }

    // Scenes and their textures go while the renderer and its context still exist.
    loop.reset();
    director->reset();
    // The director lets go of the renderer before it is destroyed, and release() runs while the
    // view still keeps the GL context alive. A failed launch passes through the same steps.
    director->setRenderer(nullptr);
    renderer->release();
    renderer.reset();
    AudioEngine::getInstance().setBackend(nullptr);
    director->setOpenGLView(nullptr);
    view.reset();
    return status;
}

}  // namespace engine
