#pragma once
// Scene transitions: a scene that shows the outgoing and the incoming scene for a while.

#include "engine/scene.h"

namespace engine {

// Pass one to Director::replaceScene. While it lasts both scenes are running (their timers, actions and
// notification observers work); when it ends the incoming scene gets onEnterTransitionDidFinish and
// becomes the running scene, and the outgoing one gets onExit and cleanup and is released.
class TransitionScene : public Scene {
  public:
    ~TransitionScene() override;
    Scene* getInScene() const { return inScene_; }
    Scene* getOutScene() const { return outScene_; }
    float getDuration() const { return duration_; }
    // Progress 0..1 of the transition.
    float getProgress() const;

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform,
               const Color4B& parentColor) override;

  protected:
    TransitionScene() = default;
    bool initWithDuration(float seconds, Scene* inScene);
    // Draws the two scenes at progress t.
    virtual void drawScenes(Renderer& renderer, const AffineTransform& parentTransform, float t) = 0;
    void finish();

    Scene* inScene_ = nullptr;
    Scene* outScene_ = nullptr;
    float duration_ = 0.f;
    double elapsed_ = 0.0;
    bool finished_ = false;

  private:
    friend class Director;
    // The director's step at the end: the outgoing scene gets onExit and cleanup; the incoming one stays.
    void handOver();
    bool handedOver_ = false;
};

// The new scene fades in over the old one.
class TransitionCrossFade : public TransitionScene {
  public:
    static TransitionCrossFade* create(float seconds, Scene* scene);

  protected:
    void drawScenes(Renderer& renderer, const AffineTransform& parentTransform, float t) override;
};

// The old scene fades out to a colour (black by default), then the new one fades in from it.
class TransitionFade : public TransitionScene {
  public:
    static TransitionFade* create(float seconds, Scene* scene, const Color3B& color = Color3B::BLACK);

  protected:
    void drawScenes(Renderer& renderer, const AffineTransform& parentTransform, float t) override;

  private:
    Color3B color_ = Color3B::BLACK;
};

}  // namespace engine
