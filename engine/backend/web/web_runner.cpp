/*
 * Runs the engine inside a browser page. WebRunner::start builds the context, renderer and view,
 * registers the event callbacks, launches the application and hands onAnimationFrame to the
 * browser. After that, control arrives through callbacks carrying a pointer to State: input
 * handlers queue touches and back keys on the director's dispatcher, and animationFrame turns
 * elapsed time into fixed director steps. State::finish takes everything down, either from
 * animationFrame once an end is requested or from start when the launch fails. gActive is set just
 * before the launch and cleared in finish, and the input handlers do nothing while it is null.
 */
#include "web/web_runner.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>

#include <cmath>
#include <utility>

#include "decoding/decoders.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/event.h"
#include "engine/event_dispatcher.h"
#include "engine/frame_clock.h"
#include "engine/gl_view.h"
#include "engine/log.h"
#include "engine/toast.h"
#include "gles/gl_api.h"
#include "gles/gl_renderer.h"
#include "web/web_audio_backend.h"
#include "web/web_store.h"
#include "web/web_toast_display.h"

namespace engine {
namespace {

// Most fixed frames one animation frame may step after a stall (a tab that was slow, not hidden).
constexpr int MAX_CATCH_UP_FRAMES = 4;
// The mouse is one touch; touch points keep the browser's identifiers, which start at 0 too but
// never arrive together with the mouse (touch events cancel the emulated mouse ones).
constexpr int MOUSE_TOUCH_ID = 0;
// Animation frames the running mean of the game's time per frame spans (a second at 60 a second).
constexpr double WORK_MEAN_FRAMES = 60.0;
// Largest drawing buffer side, so a huge window or a high pixel ratio cannot ask for absurd buffers.
constexpr double MAX_BUFFER_SIDE = 4096.0;

// Also the on/off switch of the input callbacks: finish leaves them registered, so they test this
// pointer before they touch the State.
WebRunner* gActive = nullptr;

// The canvas as the game's view: its frame is the canvas's CSS size (what pointer events use).
class WebGLView : public GLView {
  public:
    // The view comes back autoreleased, so a caller that keeps it past the pool's next drain must
    // hold its own reference, as State::view does.
    static WebGLView* create(const std::string& name) {
        auto* view = new WebGLView();
        view->viewName_ = name;
        view->autorelease();
        return view;
    }
    bool isOpenGLReady() override { return !ended_; }
    void end() override { ended_ = true; }

  private:
    WebGLView() = default;
    bool ended_ = false;
};

void* glProc(const char* name) {
    return emscripten_webgl_get_proc_address(name);
}

}  // namespace

struct WebRunner::State {
    Options options;
    Application* app = nullptr;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    GlApi gl;
    std::unique_ptr<GlRenderer> renderer;
    RefPtr<WebGLView> view;
    // Starts at 1/60 s; animationFrame replaces it when the director's interval differs.
    FrameClock clock{1.0 / 60.0, MAX_CATCH_UP_FRAMES};
    double lastMs = 0.0;
    uint64_t frames = 0;
    double workMs = 0.0;  // a running mean of the game's time per animation frame
    bool background = false;
    bool mouseDown = false;
    Vec2 lastMouse;
    // The size last given to the canvas and renderer. Zero at first, so the first measured size
    // counts as a change.
    int bufferWidth = 0, bufferHeight = 0;

    EventDispatcher* input() { return Director::getInstance()->getEventDispatcher(); }
    // Takes CSS pixels relative to the canvas, the unit followCanvasSize gives the view's frame.
    // Drawing buffer pixels would be off by the device's pixel ratio.
    Vec2 design(double x, double y) const {
        return view->convertWindowToDesign(Vec2(static_cast<float>(x), static_cast<float>(y)));
    }

    // The canvas's CSS size is the view's frame; its drawing buffer follows at the device's pixel ratio.
    void followCanvasSize() {
        const char* canvas = options.canvas.c_str();
        double cssWidth = 0, cssHeight = 0;
        // A canvas that is missing or laid out with no area keeps the previous sizes, so neither
        // the view nor the buffer gets a zero side.
        if (emscripten_get_element_css_size(canvas, &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS ||
            cssWidth < 1 || cssHeight < 1) {
            return;
        }
        const double ratio = emscripten_get_device_pixel_ratio();
        // Each side is scaled, capped, then rounded: 800 CSS pixels at ratio 1.5 give 1200, while
        // 3000 at ratio 2 would be 6000 and becomes 4096.
        const int width = static_cast<int>(std::lround(std::fmin(cssWidth * ratio, MAX_BUFFER_SIDE)));
        const int height = static_cast<int>(std::lround(std::fmin(cssHeight * ratio, MAX_BUFFER_SIDE)));
        // Setting a canvas's size clears its drawing buffer even when the numbers are the same, so
        // it is done only on a change.
        if (width != bufferWidth || height != bufferHeight) {
            emscripten_set_canvas_element_size(canvas, width, height);
            bufferWidth = width;
            bufferHeight = height;
            renderer->setDrawableSize(width, height);
        }
        if (view->getFrameSize().width != static_cast<float>(cssWidth) ||
            view->getFrameSize().height != static_cast<float>(cssHeight)) {
            view->setFrameSize(static_cast<float>(cssWidth), static_cast<float>(cssHeight));
        }
    }

    void toBackground(bool hidden) {
        // A repeated report of the same state is dropped, so the application gets background and
        // foreground calls strictly in turn.
        if (hidden == background) return;
        background = hidden;
        if (hidden) {
            app->applicationDidEnterBackground();
            WebStore::syncNow();  // the tab may be closed next
        } else {
            // The time spent hidden must not count as game time, so both the clock and the
            // timestamp start afresh before the application resumes.
            clock.reset();
            lastMs = emscripten_get_now();
            app->applicationWillEnterForeground();
        }
    }

    // One animation frame: as many fixed frames as the time since the last one calls for, the last
    // of them drawn (the browser shows it when this returns).
    void animationFrame() {
        Director* director = Director::getInstance();
        const double now = emscripten_get_now();
        const double elapsed = (now - lastMs) / 1000.0;
        // Updated ahead of the early returns, so a paused stretch does not pile up into one large
        // elapsed value on resuming.
        lastMs = now;
        // Tested before the pause check, so a game that is in the background or not animating can
        // still end.
        if (director->isEndRequested()) {
            finish();
            return;
        }
        if (background || !director->isAnimating()) {
            clock.reset();
            return;
        }
        // The game may change its interval while running; a clock keeps the frame length it was
        // built with, so a new one is made.
        if (clock.frameSeconds() != director->getAnimationInterval()) {
            clock = FrameClock(director->getAnimationInterval(), MAX_CATCH_UP_FRAMES);
        }
        followCanvasSize();
        const int steps = clock.tick(elapsed);
        // With three steps, 0 and 1 advance the game with drawing off and 2 draws. A step that
        // requests the end stops the loop, so later steps do not run on a game that is over.
        for (int i = 0; i < steps && !director->isEndRequested(); ++i) {
            renderer->setDrawing(i == steps - 1);
            director->stepFrame();
            ++frames;
        }
        if (steps > 0) {
            // Moves the mean a sixtieth of the way to the new sample: at a mean of 6 ms, a 12 ms
            // frame gives 6.1. Calls that stepped nothing are left out, as they would pull the
            // mean down.
            workMs += (emscripten_get_now() - now - workMs) / WORK_MEAN_FRAMES;
        }
        WebStore::syncIfChanged();
        if (director->isEndRequested()) finish();
    }

    // The game ended: frames stop, scenes and textures go while the context is still there.
    void finish() {
        emscripten_cancel_main_loop();
        Director* director = Director::getInstance();
        // Goes before the renderer is detached and released, since scenes and textures are freed
        // through it.
        director->reset();
        director->setRenderer(nullptr);
        renderer->release();
        AudioEngine::getInstance().setBackend(nullptr);
        director->setOpenGLView(nullptr);
        view.reset();
        gActive = nullptr;
        // After the reset, so files written while the scenes go are part of this copy.
        WebStore::syncNow();
        logInfo("web", "the game ended after %llu frames", static_cast<unsigned long long>(frames));
        // Last, so the page's callback finds the engine reset and active() already null.
        if (options.ended) options.ended();
    }
};

namespace {

WebRunner::State* stateOf(void* userData) {
    return static_cast<WebRunner::State*>(userData);
}

// Turns the left button into one touch. mouseDown pairs the events: moves and releases without a
// press on the canvas are ignored, as is a second press.
EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* userData) {
    WebRunner::State* s = stateOf(userData);
    if (gActive == nullptr) return EM_FALSE;
    const Vec2 point = s->design(e->targetX, e->targetY);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (e->button != 0 || s->mouseDown) return EM_FALSE;
            s->mouseDown = true;
            s->lastMouse = point;
            s->input()->queueTouchBegan(MOUSE_TOUCH_ID, point);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            if (!s->mouseDown) return EM_FALSE;
            s->lastMouse = point;
            s->input()->queueTouchMoved(MOUSE_TOUCH_ID, point);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (e->button != 0 || !s->mouseDown) return EM_FALSE;
            s->mouseDown = false;
            s->input()->queueTouchEnded(MOUSE_TOUCH_ID, point);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSELEAVE:
            // A press dragged off the canvas ends where it left.
            if (!s->mouseDown) return EM_FALSE;
            // With the press cleared, a later mouse-up is ignored and the touch is not ended
            // twice.
            s->mouseDown = false;
            s->input()->queueTouchEnded(MOUSE_TOUCH_ID, s->lastMouse);
            return EM_TRUE;
        default:
            return EM_FALSE;
    }
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* userData) {
    WebRunner::State* s = stateOf(userData);
    if (gActive == nullptr) return EM_FALSE;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The list also holds fingers that are down but did not cause this event; queueing those
        // would repeat their touches.
        if (!t.isChanged) continue;
        const Vec2 point = s->design(t.targetX, t.targetY);
        const int id = static_cast<int>(t.identifier);
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                s->input()->queueTouchBegan(id, point);
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE:
                s->input()->queueTouchMoved(id, point);
                break;
            case EMSCRIPTEN_EVENT_TOUCHEND:
                s->input()->queueTouchEnded(id, point);
                break;
            // Touch cancel is the one other type registered with this handler.
            default:
                s->input()->queueTouchCancelled(id, point);
                break;
        }
    }
    return EM_TRUE;  // no emulated mouse events after these
}

bool isBackKey(const EmscriptenKeyboardEvent* e) {
    // A std::string, so that == below compares the text and not the pointers.
    const std::string key = e->key;
    return key == "Escape" || key == "Backspace";
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* userData) {
    WebRunner::State* s = stateOf(userData);
    if (gActive == nullptr || !isBackKey(e)) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
        // A held key sends repeated key-downs; only the first counts as a press, but the repeats
        // are still consumed.
        if (!e->repeat) s->input()->queueKeyPressed(EventKeyboard::KeyCode::KEY_BACK);
    } else {
        s->input()->queueKeyReleased(EventKeyboard::KeyCode::KEY_BACK);
    }
    return EM_TRUE;  // Backspace must not leave the page
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* userData) {
    if (gActive != nullptr) stateOf(userData)->toBackground(e->hidden != 0);
    return EM_FALSE;
}

void onAnimationFrame(void* userData) {
    stateOf(userData)->animationFrame();
}

}  // namespace

WebRunner::WebRunner(Options options) : state_(std::make_unique<State>()) {
    state_->options = std::move(options);
}

// Defined here because destroying the unique_ptr needs the full State type.
WebRunner::~WebRunner() {
    if (gActive == this) gActive = nullptr;
}

WebRunner* WebRunner::active() {
    return gActive;
}

bool WebRunner::start(Application& app) {
    State& s = *state_;
    s.app = &app;
    const char* canvas = s.options.canvas.c_str();
    installDecoders();
    // A display installed before start is kept.
    if (!ToastDisplay::isInstalled()) ToastDisplay::install(createWebToastDisplay());
    // The application sets its wanted context attributes in this call, so they are read only
    // afterwards.
    app.initGLContextAttrs();
    const GLContextAttrs wanted = GLView::getGLContextAttrs();
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 1;  // WebGL 1 is GL ES 2
    attrs.minorVersion = 0;
    attrs.alpha = wanted.alphaBits > 0 ? EM_TRUE : EM_FALSE;
    attrs.depth = wanted.depthBits > 0 ? EM_TRUE : EM_FALSE;
    attrs.stencil = wanted.stencilBits > 0 ? EM_TRUE : EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_FALSE;
    s.context = emscripten_webgl_create_context(canvas, &attrs);
    if (s.context <= 0 || emscripten_webgl_make_context_current(s.context) != EMSCRIPTEN_RESULT_SUCCESS) {
        log("web", "no WebGL context on %s", canvas);
        return false;
    }
    if (!s.gl.load(glProc, true)) return false;
    s.renderer = std::make_unique<GlRenderer>();
    if (!s.renderer->init(s.gl, wanted.stencilBits)) {
        log("web", "the GL renderer could not start");
        return false;
    }
    s.view.reset(WebGLView::create("cricket"));
    Director* director = Director::getInstance();
    director->setOpenGLView(s.view.get());
    director->setRenderer(s.renderer.get());
    // Needs both the view and the renderer in place, and gives them real sizes before the
    // application launches.
    s.followCanvasSize();
    if (s.options.audio) {
        // When no Web Audio backend can be made, the engine keeps the one it has and the game
        // still starts.
        if (auto audio = WebAudioBackend::create()) AudioEngine::getInstance().setBackend(std::move(audio));
    }

    emscripten_set_mousedown_callback(canvas, &s, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(canvas, &s, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(canvas, &s, EM_TRUE, onMouse);
    emscripten_set_mouseleave_callback(canvas, &s, EM_TRUE, onMouse);
    emscripten_set_touchstart_callback(canvas, &s, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(canvas, &s, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(canvas, &s, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(canvas, &s, EM_TRUE, onTouch);
    // On the window, so the back keys work without the canvas having focus.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &s, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &s, EM_TRUE, onKey);
    emscripten_set_visibilitychange_callback(&s, EM_TRUE, onVisibility);

    // Set before the launch, so active() already answers while the application starts up.
    gActive = this;
    if (!app.applicationDidFinishLaunching()) {
        log("web", "the launch failed");
        // Cleans up as a normal end does, so `ended` also runs here, before start returns false.
        // The earlier failures return without calling it.
        s.finish();
        return false;
    }
    // Taken after the launch, so loading time is not counted as elapsed in the first frame.
    s.lastMs = emscripten_get_now();
    // 0 frames a second: the browser's animation frame paces the loop; returns at once.
    emscripten_set_main_loop_arg(onAnimationFrame, &s, 0, EM_FALSE);
    return true;
}

void WebRunner::backPressed() {
    // The same pair of events onKey queues for Escape, so the game handles both alike.
    state_->input()->queueKeyPressed(EventKeyboard::KeyCode::KEY_BACK);
    state_->input()->queueKeyReleased(EventKeyboard::KeyCode::KEY_BACK);
}

uint64_t WebRunner::frames() const {
    // Counts fixed steps, not browser frames: a call that catches up with three steps adds three.
    return state_->frames;
}

double WebRunner::frameMilliseconds() const {
    return state_->workMs;
}

}  // namespace engine
