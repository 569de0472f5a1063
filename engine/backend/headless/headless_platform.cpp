/*
 * Drives the Director singleton by hand: setUp installs the view, renderer, audio and decoders,
 * launch starts the application, and each stepFrame advances the director once. Touches and keys
 * go to the director's event dispatcher as queued events, so they need a following step to take
 * effect. Background changes instead call the application at once.
 */
#include "headless/headless_platform.h"

#include <cmath>
#include <cstdlib>

#include "decoding/decoders.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/file_utils.h"
#include "engine/gl_view.h"
#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "engine/replay.h"

namespace engine {

HeadlessPlatform::HeadlessPlatform() {
    setUp(Options());
}

HeadlessPlatform::HeadlessPlatform(const Options& options) {
    setUp(options);
}

void HeadlessPlatform::setUp(const Options& options) {
    options_ = options;
    Director* director = Director::getInstance();
    director->reset();
    director->setOpenGLView(GLView::createWithFrameSize("headless", options.frameSize));
    director->getOpenGLView()->setDesignResolutionSize(1136.f, 640.f, ResolutionPolicy::EXACT_FIT);
    // The director gets a plain pointer to a member of this object, which is why the destructor
    // has to take it back.
    director->setRenderer(options.render ? &renderer_ : nullptr);
    MainThreadQueue::getInstance().setMainThread();
    AudioEngine::getInstance().setBackend(std::make_unique<RecordingAudioBackend>());
    installDecoders();
    std::string root = options.resourceRoot;
    if (root.empty()) {
        // A variable that is unset or set to an empty string leaves FileUtils as it was.
        if (const char* env = std::getenv("CRICKET_RESOURCE_ROOT")) root = env;
    }
    if (!root.empty()) {
        FileUtils::getInstance().setResourceRoot(root);
        FileUtils::getInstance().setSearchPaths({"iphonehd"});
    }
}

HeadlessPlatform::~HeadlessPlatform() {
    Director* director = Director::getInstance();
    director->reset();
    // Cleared only if it is still this object's renderer, so one set by someone else stays in
    // place.
    if (director->getRenderer() == &renderer_) director->setRenderer(nullptr);
}

bool HeadlessPlatform::launch(Application& app) {
    // Stored before the launch result is known, so it stays set after a failed launch too. The
    // application is not owned and must outlive later background and foreground calls.
    app_ = &app;
    app.initGLContextAttrs();
    return app.applicationDidFinishLaunching();
}

int HeadlessPlatform::run(Application& app, uint64_t maxFrames) {
    if (!launch(app)) return 1;
    Director* director = Director::getInstance();
    // The end request is checked before each step, so one made during launch runs no frames and
    // still returns 0.
    for (uint64_t frame = 0; (maxFrames == 0 || frame < maxFrames) && !director->isEndRequested(); ++frame) {
        stepFrame();
    }
    return 0;
}

void HeadlessPlatform::stepFrame() {
    Director::getInstance()->stepFrame();
}

void HeadlessPlatform::stepFrames(int n) {
    for (int i = 0; i < n; ++i) stepFrame();
}

void HeadlessPlatform::stepSeconds(double seconds) {
    const double interval = Director::getInstance()->getAnimationInterval();
    // At an interval of 1/60, 0.5 s gives 30 frames, 0.01 s (0.6 of a frame) gives one and 0.008 s
    // (0.48) gives none.
    stepFrames(int(std::lround(seconds / interval)));
}

void HeadlessPlatform::touchBegan(const Vec2& point, int id) {
    Director::getInstance()->getEventDispatcher()->queueTouchBegan(id, point);
}
void HeadlessPlatform::touchMoved(const Vec2& point, int id) {
    Director::getInstance()->getEventDispatcher()->queueTouchMoved(id, point);
}
void HeadlessPlatform::touchEnded(const Vec2& point, int id) {
    Director::getInstance()->getEventDispatcher()->queueTouchEnded(id, point);
}
void HeadlessPlatform::touchCancelled(const Vec2& point, int id) {
    Director::getInstance()->getEventDispatcher()->queueTouchCancelled(id, point);
}

void HeadlessPlatform::tap(const Vec2& point, int id) {
    touchBegan(point, id);
    // This step puts the press and the release in separate frames.
    stepFrame();
    touchEnded(point, id);
    stepFrame();
}

void HeadlessPlatform::keyPressed(EventKeyboard::KeyCode key) {
    Director::getInstance()->getEventDispatcher()->queueKeyPressed(key);
}
void HeadlessPlatform::keyReleased(EventKeyboard::KeyCode key) {
    Director::getInstance()->getEventDispatcher()->queueKeyReleased(key);
}

void HeadlessPlatform::pressKey(EventKeyboard::KeyCode key) {
    keyPressed(key);
    stepFrame();
    keyReleased(key);
    stepFrame();
}

void HeadlessPlatform::enterBackground() {
    // Repeated calls are ignored, so the application and the recording get one notice per change.
    if (background_) return;
    background_ = true;
    // Noted before the application is called, so the input precedes whatever its handler does.
    if (ReplayRecorder* recorder = ReplayRecorder::active()) recorder->note(ReplayInput::Kind::BACKGROUND);
    if (app_) app_->applicationDidEnterBackground();
}

void HeadlessPlatform::enterForeground() {
    if (!background_) return;
    background_ = false;
    if (ReplayRecorder* recorder = ReplayRecorder::active()) recorder->note(ReplayInput::Kind::FOREGROUND);
    if (app_) app_->applicationWillEnterForeground();
}

RecordingAudioBackend* HeadlessPlatform::getAudio() {
    return AudioEngine::getInstance().getRecordingBackend();
}

}  // namespace engine
