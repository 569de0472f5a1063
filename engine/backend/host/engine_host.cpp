/*
 * Runs the game for whoever owns the surface. surfaceCreated builds a renderer for the current
 * context and, the first time, goes on to launch; after that each drawFrame turns elapsed time
 * into fixed director steps through stepFrame. Touches and keys are only queued on the director's
 * dispatcher in between. The flags launched_ and ended_ gate these calls, and every ending goes
 * through shutDown, after which only prepareLaunchForTesting makes the host usable again.
 */
#include "host/engine_host.h"

#include <utility>

#include "decoding/decoders.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/event.h"
#include "engine/event_dispatcher.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "engine/replay.h"
#include "engine/store.h"
#include "gles/gl_renderer.h"
#include "host/host_gl_view.h"
#include "host/java_audio_backend.h"
#include "host/platform_gl_loader.h"
#include "host/toast.h"
#include "host/toast_overlay.h"

namespace engine {

namespace {

// Most fixed frames one frame call may step after a stall.
constexpr int MAX_CATCH_UP_FRAMES = 4;
const char* STORE_FILE = "store.sqlite3";

}  // namespace

EngineHost& EngineHost::getInstance() {
    static EngineHost* host = new EngineHost();  // lives as long as the process, like the director
    return *host;
}

EngineHost::EngineHost() : glLoader_(platformGlLoader()), clock_(1.0 / 60.0, MAX_CATCH_UP_FRAMES) {}

// Defaulted here because the unique_ptr members need the full types, which the header only
// declares.
EngineHost::~EngineHost() = default;

// launch() is the one reader of both strings, so a value stored after it would have no effect.
void EngineHost::setFolders(const std::string& resourceRoot, const std::string& dataDir) {
    if (launched_) {
        engine::log("host", "folders given after the launch are ignored");
        return;
    }
    resourceRoot_ = resourceRoot;
    dataDir_ = dataDir;
}

GLContextAttrs EngineHost::getContextAttributes() {
    // The object is kept, so launch() goes on with the application that gave these attributes.
    if (!app_) app_ = createApplication();
    app_->initGLContextAttrs();
    return GLView::getGLContextAttrs();
}

bool EngineHost::surfaceCreated(GlProcLoader loader, bool es) {
    if (ended_) return false;
    // Done for each surface and not just the first, so a new GL thread takes over as the main
    // thread.
    MainThreadQueue::getInstance().setMainThread();
    Director* director = Director::getInstance();
    if (renderer_) {
        // A new context: the old one's GL names are gone with it.
        director->setRenderer(nullptr);
        // No release() first, unlike surfaceDestroyed: that is for objects whose context is still
        // current.
        renderer_.reset();
    }
    if (loader != nullptr) {
        const GLContextAttrs attrs = getContextAttributes();
        // Kept local until load and init have both succeeded, so a failure leaves renderer_ null.
        auto renderer = std::make_unique<GlRenderer>();
        if (!gl_.load(loader, es) || !renderer->init(gl_, attrs.stencilBits)) {
            engine::log("host", "the GL renderer could not start");
            return false;
        }
        renderer_ = std::move(renderer);
        // The size may have come before the renderer existed; surfaceChanged only remembers it
        // then.
        renderer_->setDrawableSize(width_, height_);
    }
    if (!launched_) return launch();
    director->setRenderer(renderer_.get());
    return true;
}

bool EngineHost::launch() {
    Director* director = Director::getInstance();
    installDecoders();
    // A display installed before the launch stays in place.
    if (!ToastDisplay::isInstalled()) ToastDisplay::install(createToastQueueDisplay());
    auto& files = FileUtils::getInstance();
    // An empty folder leaves the path FileUtils already has.
    if (!resourceRoot_.empty()) files.setResourceRoot(resourceRoot_);
    if (!dataDir_.empty()) files.setWritablePath(dataDir_);
    // The store opens once, here, unless the Java side has written into it already (then it is open).
    KeyValueStore& store = KeyValueStore::getInstance();
    if (store.getPath() != files.getWritablePath() + STORE_FILE)
        store.open(files.getWritablePath() + STORE_FILE);
    if (JavaAudioBackend::isAvailable())
        AudioEngine::getInstance().setBackend(std::make_unique<JavaAudioBackend>());
    if (!app_) app_ = createApplication();
    app_->initGLContextAttrs();
    view_ = HostGLView::create(renderer_ != nullptr);
    // create() returns an autoreleased view; this reference keeps it until shutDown releases it.
    view_->retain();
    view_->setFrameSize(float(width_), float(height_));
    director->setOpenGLView(view_);
    director->setRenderer(renderer_.get());
    toast_ = std::make_unique<ToastOverlay>(Size(1136.f, 640.f));
    // Set before the application's own launch code, which therefore already sees isLaunched() as
    // true.
    launched_ = true;
    if (!app_->applicationDidFinishLaunching()) {
        engine::log("host", "launch failed");
        // This sets ended_, so a later surfaceCreated returns false instead of trying the launch
        // again.
        shutDown();
        return false;
    }
    engine::logInfo("host", "launched on a %d x %d surface%s", width_, height_,
                    renderer_ ? "" : " without drawing");
    return true;
}

// Null brings back the platform's loader and with it ES, whatever es says. The current renderer is
// untouched; the pair counts from the next surface.
void EngineHost::setGlLoader(GlProcLoader loader, bool es) {
    glLoader_ = loader != nullptr ? loader : platformGlLoader();
    glIsEs_ = loader != nullptr ? es : true;
}

void EngineHost::surfaceChanged(int width, int height) {
    // An empty size is dropped and the last good one stays, ready for a later launch or renderer.
    if (width <= 0 || height <= 0) return;
    width_ = width;
    height_ = height;
    if (renderer_) renderer_->setDrawableSize(width, height);
    if (view_ != nullptr) view_->setFrameSize(float(width), float(height));
}

// Only the renderer goes. Application, view and scenes stay, so the next surfaceCreated just hands
// the director a new renderer.
void EngineHost::surfaceDestroyed() {
    Director* director = Director::getInstance();
    if (director->getRenderer() == renderer_.get()) director->setRenderer(nullptr);
    if (renderer_) renderer_->release();
    renderer_.reset();
}

void EngineHost::stepFrame(bool draw) {
    Director* director = Director::getInstance();
    // A refused frame is neither stepped nor counted; drawFrame sees the end request right after
    // and shuts down.
    if (beforeFrame_ && !beforeFrame_()) {
        director->end();
        return;
    }
    if (renderer_) {
        renderer_->setDrawing(draw);
        renderer_->setOverlay(draw ? toast_->update() : nullptr);
    }
    director->stepFrame();
    if (renderer_) renderer_->setOverlay(nullptr);
    // Toasts age by the fixed frame time and not by the clock, so scripted runs show them on the
    // same frames each time.
    Toast::getInstance().step(director->getAnimationInterval());
    ++frames_;
    if (afterFrame_) afterFrame_();
}

bool EngineHost::drawFrame() {
    if (!launched_ || ended_) return false;
    Director* director = Director::getInstance();
    // An end asked for since the last call is carried out before another frame is stepped.
    if (director->isEndRequested() || view_->isEnded()) {
        shutDown();
        return false;
    }
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = clockStarted_ ? std::chrono::duration<double>(now - lastCall_).count() : 0.0;
    lastCall_ = now;
    if (!clockStarted_) clockStarted_ = true;
    if (realTime_ && (paused_ || !director->isAnimating())) {
        // lastCall_ has already moved on, so time spent paused is never made up later.
        clock_.reset();
        return true;
    }
    // A changed interval needs a new clock, which starts without the part frame collected so far.
    if (clock_.frameSeconds() != director->getAnimationInterval())
        clock_ = FrameClock(director->getAnimationInterval(), MAX_CATCH_UP_FRAMES);
    // At 1/60 s, 0.035 s elapsed gives 2 steps and leaves about 0.0017 s for the next call.
    int steps = realTime_ ? clock_.tick(elapsed) : 1;
    // The first call of a real-time run shows a frame at once.
    if (realTime_ && frames_ == 0 && steps == 0) steps = 1;
    for (int i = 0; i < steps; ++i) {
        // Only the last step draws: of 3 steps, the first two just advance the game.
        stepFrame(i == steps - 1);
        if (director->isEndRequested()) break;
    }
    // The owner may swap after every call, so the scene is drawn again even with no step due;
    // frames_ and the toasts do not advance.
    if (steps == 0 && renderer_) {
        renderer_->setDrawing(true);
        renderer_->setOverlay(toast_->update());
        director->drawScene();
        renderer_->setOverlay(nullptr);
    }
    if (director->isEndRequested()) {
        shutDown();
        return false;
    }
    return true;
}

void EngineHost::touches(TouchPhase phase, const int* ids, const float* xs, const float* ys, int count) {
    if (!launched_ || ended_ || ids == nullptr || xs == nullptr || ys == nullptr) return;
    EventDispatcher* input = Director::getInstance()->getEventDispatcher();
    for (int i = 0; i < count; ++i) {
        // Converted now, with the view's present frame size, though dispatch waits for a frame.
        const Vec2 point = view_->convertWindowToDesign(Vec2(xs[i], ys[i]));
        switch (phase) {
            case TouchPhase::BEGAN:
                input->queueTouchBegan(ids[i], point);
                break;
            case TouchPhase::MOVED:
                input->queueTouchMoved(ids[i], point);
                break;
            case TouchPhase::ENDED:
                input->queueTouchEnded(ids[i], point);
                break;
            case TouchPhase::CANCELLED:
                input->queueTouchCancelled(ids[i], point);
                break;
        }
    }
}

void EngineHost::keyDown(int keyCode) {
    if (!launched_ || ended_ || keyCode != KEY_CODE_BACK) return;
    Director::getInstance()->getEventDispatcher()->queueKeyPressed(EventKeyboard::KeyCode::KEY_BACK);
}

void EngineHost::keyUp(int keyCode) {
    if (!launched_ || ended_ || keyCode != KEY_CODE_BACK) return;
    Director::getInstance()->getEventDispatcher()->queueKeyReleased(EventKeyboard::KeyCode::KEY_BACK);
}

// The paused_ check pairs the calls: a repeated pause, or a resume without one, never reaches the
// application.
void EngineHost::pause() {
    if (!launched_ || ended_ || paused_) return;
    paused_ = true;
    if (ReplayRecorder* recorder = ReplayRecorder::active()) recorder->note(ReplayInput::Kind::BACKGROUND);
    app_->applicationDidEnterBackground();
}

void EngineHost::resume() {
    if (!launched_ || ended_ || !paused_) return;
    paused_ = false;
    clock_.reset();
    // With this the next drawFrame measures 0 s, so 30 s in the background cause no catch-up
    // steps.
    clockStarted_ = false;
    if (ReplayRecorder* recorder = ReplayRecorder::active()) recorder->note(ReplayInput::Kind::FOREGROUND);
    app_->applicationWillEnterForeground();
}

std::vector<uint8_t> EngineHost::readPixels(int& width, int& height) {
    // Zeroed first, so a headless caller gets 0 x 0 with the empty result.
    width = height = 0;
    if (!renderer_) return {};
    return renderer_->readPixels(width, height);
}

void EngineHost::shutDown() {
    if (ended_) return;
    // Set before the teardown, so a call made from within it returns at once.
    ended_ = true;
    Director* director = Director::getInstance();
    // Scenes and their textures go while the renderer and its context still exist.
    director->reset();
    director->setRenderer(nullptr);
    // Comes after the director has let go of the renderer and while the context can still free its
    // objects.
    if (renderer_) renderer_->release();
    renderer_.reset();
    toast_.reset();
    Toast::getInstance().clear();
    // Dropping the hooks also frees whatever they captured.
    beforeFrame_ = nullptr;
    afterFrame_ = nullptr;
    AudioEngine::getInstance().setBackend(nullptr);
    director->setOpenGLView(nullptr);
    if (view_ != nullptr) view_->release();
    view_ = nullptr;
    app_.reset();
}

void EngineHost::prepareLaunchForTesting(std::unique_ptr<Application> app) {
    // Must come before app_ is set, because shutDown resets app_. Folders and surface size carry
    // over to the new launch.
    shutDown();
    app_ = std::move(app);
    clock_ = FrameClock(1.0 / 60.0, MAX_CATCH_UP_FRAMES);
    setGlLoader(nullptr, true);
    frames_ = 0;
    realTime_ = true;
    launched_ = false;
    ended_ = false;
    paused_ = false;
    clockStarted_ = false;
}

}  // namespace engine
