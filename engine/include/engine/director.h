#pragma once
// The director: runs the current scene and steps the game one fixed frame at a time.

#include <cstdint>
#include <memory>

#include "engine/types.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class GLView;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;

// Main thread only. One stepFrame advances the game by exactly one animation interval, in this order:
// queued input is dispatched; update callbacks and timers run; actions advance; work posted to the
// MainThreadQueue runs; a pending scene change is applied; the scene is drawn through the renderer (when
// one is set); the autorelease pool is cleared. While paused, input is still dispatched and posted work
// still runs, but timers and actions stand still.
class Director {
  public:
    // The process-wide director.
    static Director* getInstance();

    // Runs the first scene at once (retained). Ignored with a log line when a scene runs already.
    void runWithScene(Scene* scene);
    // Replaces the running scene at the end of the current frame (after the posted work). A transition
    // scene (TransitionCrossFade, ...) runs both scenes while it lasts; the input dispatcher is disabled
    // until it ends, so input goes to neither scene. The old scene gets onExit and cleanup and is released.
    void replaceScene(Scene* scene);
    // The scene running (the transition while one runs), or null.
    Scene* getRunningScene() const { return runningScene_; }
    // True while a transition runs.
    bool isInTransition() const;

    // Stops / restarts timers and actions.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // Stops / restarts the frame loop of the backend (going to the background); stepFrame still works.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Asks the backend's loop to end after this frame (the backend then resets the director).
    void end() { endRequested_ = true; }
    bool isEndRequested() const { return endRequested_; }

    // The design area's visible size and origin (from the view; the design default without one).
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // The design size.
    Size getWinSize() const;
    // Seconds per frame (1/60 by default); a value of 0 or less is refused with a log line.
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }
    // The stats overlay flag (recorded; nothing is drawn for it).
    void setDisplayStats(bool display) { displayStats_ = display; }
    bool isDisplayStats() const { return displayStats_; }
    // Content scale (pixels per design unit of pictures); 1 for this game.
    void setContentScaleFactor(float scale);
    float getContentScaleFactor() const { return contentScale_; }

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }
    TextureCache* getTextureCache() const;

    // Frames stepped since start (or reset).
    uint64_t getTotalFrames() const { return totalFrames_; }
    // The dt of the frame being stepped (the animation interval).
    float getDeltaTime() const { return float(animationInterval_); }
    // Advances one frame (see the class comment).
    void stepFrame();
    // Draws the running scene as it stands, without advancing anything: for a view that must show a
    // picture when no frame is due (a display faster than 60 frames a second).
    void drawScene();

    // The renderer frames are drawn with (not owned), or null to draw nothing.
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }
    // The view (retained), or null.
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return view_; }

    // Ends the running scene (onExit, cleanup, release), clears timers, actions, listeners, queued input,
    // posted work, the sprite-frame and texture caches and the autorelease pool, and restores defaults
    // (interval, not paused, animating, no end request, frame count 0). The view and renderer are kept.
    void reset();

  private:
    Director();
    void applyPendingScene();
    void setRunningScene(Scene* scene, bool sendEnter);
    friend class TransitionScene;
    // Called by a transition that has finished: inScene takes over at the end of the frame.
    void transitionFinished(Scene* inScene);

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;
    Scene* runningScene_ = nullptr;
    Scene* nextScene_ = nullptr;
    Scene* finishedTransitionIn_ = nullptr;
    GLView* view_ = nullptr;
    Renderer* renderer_ = nullptr;
    double animationInterval_ = 1.0 / 60.0;
    float contentScale_ = 1.f;
    uint64_t totalFrames_ = 0;
    bool paused_ = false;
    bool animating_ = true;
    bool endRequested_ = false;
    bool displayStats_ = false;
};

}  // namespace engine
