/*
 * Shows an outgoing and an incoming scene together for a set time, then reports to the director.
 * initWithDuration retains both, onEnter starts the incoming one and a timer, and each visit
 * passes the progress, from 0 to 1, to drawScenes. handOver retires the outgoing scene and sets
 * handedOver_, after which onExit and cleanup leave the incoming one running.
 */
#include "engine/transition.h"

#include <algorithm>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/renderer.h"

namespace engine {

bool TransitionScene::initWithDuration(float seconds, Scene* inScene) {
    if (!Scene::init()) return false;
    duration_ = seconds > 0.f ? seconds : 0.f;
    inScene_ = inScene;
    if (inScene_) inScene_->retain();
    outScene_ = Director::getInstance()->getRunningScene();
    // When the target is already the running scene it keeps only the incoming role; otherwise
    // handOver would stop and clean up the very scene that is to stay.
    if (outScene_ == inScene_) outScene_ = nullptr;
    if (outScene_) outScene_->retain();
    return true;
}

TransitionScene::~TransitionScene() {
    if (inScene_) inScene_->release();
    if (outScene_) outScene_->release();
}

float TransitionScene::getProgress() const {
    // initWithDuration turns a negative duration into 0, and 0 counts as complete, which also
    // avoids dividing by zero.
    if (duration_ <= 0.f) return 1.f;
    return float(std::clamp(elapsed_ / duration_, 0.0, 1.0));
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    if (outScene_) outScene_->onExitTransitionDidStart();
    if (inScene_ && !inScene_->isRunning()) inScene_->onEnter();
    // The transition's own clock runs with the timers, so pausing the director holds it.
    schedule(
        [this](float dt) {
            elapsed_ += dt;
            // The small margin absorbs rounding in the summed steps, so a total just short of the
            // duration does not cost an extra frame. finished_ keeps the director from being told
            // twice.
            if (!finished_ && elapsed_ + 1e-7 >= duration_) finish();
        },
        "engine.transition");
}

void TransitionScene::finish() {
    finished_ = true;
    unschedule("engine.transition");
    Director::getInstance()->transitionFinished(inScene_);
}

void TransitionScene::handOver() {
    handedOver_ = true;
    if (outScene_) {
        if (outScene_->isRunning()) outScene_->onExit();
        outScene_->cleanup();
    }
}

void TransitionScene::onExit() {
    Scene::onExit();
    if (handedOver_) return;
    // Replaced before the end: both scenes leave.
    if (outScene_ && outScene_->isRunning()) outScene_->onExit();
    if (inScene_ && inScene_->isRunning()) inScene_->onExit();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (handedOver_) return;
    if (outScene_) outScene_->cleanup();
    if (inScene_) inScene_->cleanup();
}

// The parent's colour is left unnamed and unused: the transitions below visit their scenes with
// plain white.
void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentTransform, const Color4B&) {
    if (!isVisible()) return;
    drawScenes(renderer, parentTransform, getProgress());
}

TransitionCrossFade* TransitionCrossFade::create(float seconds, Scene* scene) {
    if (!scene) {
        log("engine", "TransitionCrossFade: null scene; an empty one is used");
        scene = Scene::create();
    }
    auto* t = new TransitionCrossFade();
    t->initWithDuration(seconds, scene);
    t->autorelease();
    return t;
}

// The outgoing scene is drawn directly and the incoming one inside a layer. Progress is given
// once, to endLayer, so it applies to the incoming scene as a whole and not node by node.
void TransitionCrossFade::drawScenes(Renderer& renderer, const AffineTransform& parentTransform, float t) {
    if (outScene_) outScene_->visit(renderer, parentTransform, Color4B::WHITE);
    renderer.beginLayer();
    if (inScene_) inScene_->visit(renderer, parentTransform, Color4B::WHITE);
    renderer.endLayer(t);
}

TransitionFade* TransitionFade::create(float seconds, Scene* scene, const Color3B& color) {
    if (!scene) {
        log("engine", "TransitionFade: null scene; an empty one is used");
        scene = Scene::create();
    }
    auto* t = new TransitionFade();
    t->initWithDuration(seconds, scene);
    t->color_ = color;
    t->autorelease();
    return t;
}

void TransitionFade::drawScenes(Renderer& renderer, const AffineTransform& parentTransform, float t) {
    // The scenes swap at t = 0.5, exactly when the colour is opaque and hides the change. Alpha is
    // 0.5 at t = 0.25, 1 at t = 0.5 and 0.5 again at t = 0.75.
    Scene* shown = t < 0.5f ? outScene_ : inScene_;
    if (shown) shown->visit(renderer, parentTransform, Color4B::WHITE);
    const float alpha = t < 0.5f ? t * 2.f : (1.f - t) * 2.f;
    const Size size = Director::getInstance()->getWinSize();
    const Color4F c(color_, alpha);
    // Two triangles sharing a diagonal cover the window. The corners are transformed here because
    // drawTriangles receives no transform.
    const ColorVertex v[6] = {{parentTransform.apply(Vec2(0.f, 0.f)), c},
                              {parentTransform.apply(Vec2(size.width, 0.f)), c},
                              {parentTransform.apply(Vec2(size.width, size.height)), c},
                              {parentTransform.apply(Vec2(0.f, 0.f)), c},
                              {parentTransform.apply(Vec2(size.width, size.height)), c},
                              {parentTransform.apply(Vec2(0.f, size.height)), c}};
    renderer.drawTriangles(v, 6);
}

}  // namespace engine
