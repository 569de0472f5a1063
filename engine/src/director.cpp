/*
 * Runs the game frame by frame and switches from one scene to the next. stepFrame delivers input,
 * timers, actions and queued main-thread work, then applies a pending scene change, draws, and
 * clears the autorelease pool. While a scene runs, replaceScene and transitionFinished only store
 * a retained request; applyPendingScene carries it out at one fixed point in the frame, so a scene
 * is not torn down inside its own callbacks. Each scene pointer held here owns one reference.
 */
#include "engine/director.h"

#include "engine/action_manager.h"
#include "engine/assert.h"
#include "engine/autorelease_pool.h"
#include "engine/event_dispatcher.h"
#include "engine/gl_view.h"
#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/sprite_frame_cache.h"
#include "engine/store.h"
#include "engine/texture_cache.h"
#include "engine/transition.h"

namespace engine {

namespace {
// Reported as the visible and the window size while no view is set.
const Size DEFAULT_DESIGN_SIZE(1136.f, 640.f);

// The limit of 16 rounds keeps destructors that go on adding objects from holding this loop
// forever.
void drainPool() {
    // Destructors run by a clear may hand more objects to the pool; a few rounds empty it.
    for (int round = 0; round < 16 && AutoreleasePool::getInstance().size() > 0; ++round) {
        AutoreleasePool::getInstance().clear();
    }
}
}  // namespace

Director* Director::getInstance() {
    // Never freed: nodes still alive at process exit reach the director from their destructors.
    static Director* director = new Director();
    return director;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()) {}

TextureCache* Director::getTextureCache() const {
    return TextureCache::getInstance();
}

bool Director::isInTransition() const {
    return dynamic_cast<TransitionScene*>(runningScene_) != nullptr;
}

// Starts the scene within the call itself instead of at the next scene change point. It refuses
// when a scene runs already, even if the assert handler returns.
void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("engine", "runWithScene: null scene ignored");
        return;
    }
    if (!ENGINE_ASSERT(!runningScene_, "runWithScene: a scene runs already")) {
        log("engine", "runWithScene: a scene runs already; use replaceScene");
        return;
    }
    scene->retain();
    runningScene_ = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("engine", "replaceScene: null scene ignored");
        return;
    }
    if (!runningScene_) {
        runWithScene(scene);
        return;
    }
    // Retained before the release, since asking twice for the same scene could otherwise drop its
    // last reference. The last request wins; an overtaken scene is released without being entered.
    scene->retain();
    if (nextScene_) nextScene_->release();
    nextScene_ = scene;
}

// The reference taken here passes to runningScene_ in applyPendingScene, or is given back there if
// that transition no longer runs.
void Director::transitionFinished(Scene* inScene) {
    if (!inScene) return;
    inScene->retain();
    if (finishedTransitionIn_) finishedTransitionIn_->release();
    finishedTransitionIn_ = inScene;
}

void Director::applyPendingScene() {
    // A finished transition is settled before the next scene is looked at, so a replaceScene made
    // meanwhile retires the scene brought in and not the transition.
    if (finishedTransitionIn_) {
        Scene* in = finishedTransitionIn_;
        finishedTransitionIn_ = nullptr;
        auto* transition = dynamic_cast<TransitionScene*>(runningScene_);
        if (transition && transition->getInScene() == in) {
            runningScene_ = in;  // the reference taken in transitionFinished
            transition->handOver();
            transition->onExit();
            transition->cleanup();
            transition->release();  // frees the outgoing scene unless someone else holds it
            eventDispatcher_->setEnabled(true);
            // A replaceScene made from this callback is picked up by the block below in the same
            // frame.
            in->onEnterTransitionDidFinish();
        } else {
            in->release();
        }
    }
    if (nextScene_) {
        Scene* next = nextScene_;
        // Taken out of the member before any callback runs, so a replaceScene made from one of
        // them is kept for the next frame.
        nextScene_ = nullptr;
        Scene* old = runningScene_;
        auto* transition = dynamic_cast<TransitionScene*>(next);
        runningScene_ = next;
        if (transition && transition->getOutScene() == old && old) {
            // The transition holds the old scene and keeps it running until it ends.
            old->release();
            // Input is off while the transition runs; the block above turns it on again once the
            // transition has finished.
            eventDispatcher_->setEnabled(false);
            next->onEnter();
            return;
        }
        if (old) {
            old->onExitTransitionDidStart();
            old->onExit();
            old->cleanup();
            old->release();
        }
        if (transition) eventDispatcher_->setEnabled(false);
        next->onEnter();
        // With a transition, this callback goes to its incoming scene instead, when the block
        // above settles it.
        if (!transition) next->onEnterTransitionDidFinish();
    }
}

void Director::pause() {
    paused_ = true;
}

void Director::resume() {
    paused_ = false;
}

Size Director::getVisibleSize() const {
    return view_ ? view_->getVisibleSize() : DEFAULT_DESIGN_SIZE;
}

Vec2 Director::getVisibleOrigin() const {
    return view_ ? view_->getVisibleOrigin() : Vec2::ZERO;
}

Size Director::getWinSize() const {
    return view_ ? view_->getDesignResolutionSize() : DEFAULT_DESIGN_SIZE;
}

void Director::setAnimationInterval(double seconds) {
    // The negated test refuses NaN as well as zero and negative values.
    if (!(seconds > 0.0)) {
        log("engine", "animation interval %f refused; kept %f", seconds, animationInterval_);
        return;
    }
    animationInterval_ = seconds;
}

void Director::setContentScaleFactor(float scale) {
    if (!(scale > 0.f)) {
        log("engine", "content scale %f refused; kept %f", double(scale), double(contentScale_));
        return;
    }
    contentScale_ = scale;
}

void Director::setOpenGLView(GLView* view) {
    if (view == view_) return;
    if (view) view->retain();
    if (view_) view_->release();
    view_ = view;
}

void Director::stepFrame() {
    // The step is the set interval and not measured time: 60 frames at 1/60 advance the game by
    // one second, however long they took.
    const float dt = float(animationInterval_);
    // Between frames, so a value another process stored reaches the game's next reads.
    KeyValueStore::getInstance().checkForOutsideChanges();
    // Events are delivered even while paused, so that input can still lead to resume.
    eventDispatcher_->dispatchQueuedEvents();
    if (!paused_) {
        scheduler_->update(dt);
        actionManager_->update(dt);
    }
    // This runs while paused too, and before the scene change, so a replacement requested by
    // queued work is already drawn in this frame.
    MainThreadQueue::getInstance().drain();
    applyPendingScene();
    drawScene();
    ++totalFrames_;
    // Comes last, so objects autoreleased during the frame live through its drawing.
    AutoreleasePool::getInstance().clear();
}

void Director::drawScene() {
    if (renderer_ && runningScene_) {
        renderer_->beginFrame(getWinSize(), Color4F(0.f, 0.f, 0.f, 1.f));
        runningScene_->visit(*renderer_, AffineTransform::IDENTITY, Color4B::WHITE);
        renderer_->endFrame();
    }
}

void Director::reset() {
    if (nextScene_) {
        nextScene_->release();
        nextScene_ = nullptr;
    }
    if (finishedTransitionIn_) {
        finishedTransitionIn_->release();
        finishedTransitionIn_ = nullptr;
    }
    if (runningScene_) {
        Scene* scene = runningScene_;
        // Cleared first, so code run by the callbacks no longer finds a running scene here.
        runningScene_ = nullptr;
        scene->onExitTransitionDidStart();
        scene->onExit();
        scene->cleanup();
        scene->release();
    }
    scheduler_->unscheduleAll();
    actionManager_->removeAllActions();
    eventDispatcher_->removeAllEventListeners();
    eventDispatcher_->clearQueuedEvents();
    eventDispatcher_->setEnabled(true);
    MainThreadQueue::getInstance().clear();
    // Drained before the caches are emptied, so that waiting objects drop their references first;
    // the second call frees what emptying the caches put into the pool.
    drainPool();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
    drainPool();
    // The view and the renderer are kept; only the settings and counters below are set anew.
    animationInterval_ = 1.0 / 60.0;
    contentScale_ = 1.f;
    totalFrames_ = 0;
    paused_ = false;
    animating_ = true;
    endRequested_ = false;
    displayStats_ = false;
}

}  // namespace engine
