#pragma once
// Actions: changes of a node over time (or at once) that the ActionManager advances each frame.
// Factories return autoreleased actions; an action runs on one node at a time.

#include <functional>
#include <vector>

#include "engine/animation.h"
#include "engine/ref.h"
#include "engine/types.h"

namespace engine {

class Node;
class Sprite;

// The base of every action. step(dt) advances it by dt seconds; update(t) applies progress t (0..1).
class Action : public Ref {
  public:
    static constexpr int INVALID_TAG = -1;

    // A fresh copy that has not started.
    virtual Action* clone() const = 0;
    // Binds the action to target and resets its progress.
    virtual void startWithTarget(Node* target);
    // Called when the action finishes or is stopped; afterwards it has no target.
    virtual void stop();
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // Applies progress t in 0..1 (eased actions may overshoot).
    virtual void update(float t);
    virtual bool isDone() const { return true; }
    Node* getTarget() const { return target_; }
    // The node the action was run on (kept when a wrapper's inner action stops).
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

  protected:
    Action() = default;
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;

  private:
    int tag_ = INVALID_TAG;
};

// An action with a duration in seconds (0 for instant ones).
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return duration_; }
    void setDuration(float seconds) { duration_ = seconds; }
    FiniteTimeAction* clone() const override = 0;

  protected:
    float duration_ = 0.f;
};

// Happens at once: the first step applies it and finishes.
class ActionInstant : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    ActionInstant* clone() const override = 0;

  private:
    bool done_ = false;
};

// Lasts a duration: progress = elapsed / duration, done when the elapsed time reaches the duration.
class ActionInterval : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    // Seconds since the start.
    double getElapsed() const { return elapsed_; }
    ActionInterval* clone() const override = 0;

  protected:
    void initWithDuration(float seconds);

  private:
    double elapsed_ = 0.0;
};

// --- Interval actions ---

// Moves to a position (parent space).
class MoveTo : public ActionInterval {
  public:
    static MoveTo* create(float duration, const Vec2& position);
    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    Vec2 end_, start_, delta_;
};

// Moves by an offset.
class MoveBy : public ActionInterval {
  public:
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    Vec2 delta_, start_;
};

// The three points of a cubic Bezier path after its start point.
struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

// Moves along a cubic Bezier from the current position; points are offsets from it.
class BezierBy : public ActionInterval {
  public:
    static BezierBy* create(float duration, const BezierConfig& config);
    BezierBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    BezierConfig config_;
    Vec2 start_;
};

// Moves along a cubic Bezier from the current position; points are absolute (parent space).
class BezierTo : public BezierBy {
  public:
    static BezierTo* create(float duration, const BezierConfig& config);
    BezierTo* clone() const override;
    void startWithTarget(Node* target) override;

  private:
    BezierConfig absolute_;
};

// Scales to factors.
class ScaleTo : public ActionInterval {
  public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    float endX_ = 1.f, endY_ = 1.f, startX_ = 1.f, startY_ = 1.f;
};

// Multiplies the scale by factors.
class ScaleBy : public ScaleTo {
  public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    ScaleBy* clone() const override;
    void startWithTarget(Node* target) override;

  private:
    float byX_ = 1.f, byY_ = 1.f;
};

// Rotates to an angle (clockwise degrees) the short way round.
class RotateTo : public ActionInterval {
  public:
    static RotateTo* create(float duration, float degrees);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    float end_ = 0.f, start_ = 0.f, delta_ = 0.f;
};

// Rotates by an angle (clockwise degrees).
class RotateBy : public ActionInterval {
  public:
    static RotateBy* create(float duration, float degrees);
    RotateBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    float delta_ = 0.f, start_ = 0.f;
};

// Changes the colour to a target colour.
class TintTo : public ActionInterval {
  public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    static TintTo* create(float duration, const Color3B& color);
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    Color3B to_, from_;
};

// Changes the colour by signed amounts per component (results clamp to 0..255).
class TintBy : public ActionInterval {
  public:
    static TintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    TintBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    int16_t dr_ = 0, dg_ = 0, db_ = 0;
    Color3B from_;
};

// Changes the opacity to a value.
class FadeTo : public ActionInterval {
  public:
    static FadeTo* create(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    uint8_t to_ = 255, from_ = 255;
};

// Fades to opacity 255.
class FadeIn : public FadeTo {
  public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
};

// Fades to opacity 0.
class FadeOut : public FadeTo {
  public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
};

// Waits.
class DelayTime : public ActionInterval {
  public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    void update(float t) override;
};

// Runs actions one after another. A step that crosses several of them finishes them all in that step, in
// order (instant ones included).
class Sequence : public ActionInterval {
  public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    // Actions one by one; null ones (a trailing nullptr, say) are skipped.
    template <typename... More>
    static Sequence* create(FiniteTimeAction* first, More... more) {
        return create(std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(more)...});
    }
    ~Sequence() override;
    Sequence* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

  private:
    std::vector<FiniteTimeAction*> actions_;
    std::vector<double> ends_;  // cumulative end time of each action
    std::size_t current_ = 0;
    bool currentStarted_ = false;
};

// Runs actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
  public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    // Actions one by one; null ones (a trailing nullptr, say) are skipped.
    template <typename... More>
    static Spawn* create(FiniteTimeAction* first, More... more) {
        return create(std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(more)...});
    }
    ~Spawn() override;
    Spawn* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

  private:
    std::vector<FiniteTimeAction*> actions_;
    std::vector<bool> finished_;
};

// Runs an action a number of times.
class Repeat : public ActionInterval {
  public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    Repeat* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    bool isDone() const override;

  private:
    FiniteTimeAction* inner_ = nullptr;
    unsigned times_ = 1;
    unsigned completed_ = 0;
};

// Runs an interval action again and again until stopped; never done.
class RepeatForever : public Action {
  public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;
    RepeatForever* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return inner_; }

  private:
    ActionInterval* inner_ = nullptr;
};

// Plays a frame animation on a Sprite (the target must be a Sprite; others are left alone).
class Animate : public ActionInterval {
  public:
    static Animate* create(Animation* animation);
    ~Animate() override;
    Animate* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animation* getAnimation() const { return animation_; }

  private:
    Animation* animation_ = nullptr;
    SpriteFrame* originalFrame_ = nullptr;
    std::vector<float> splitTimes_;  // start of each frame as a fraction of one loop
    int shownIndex_ = -1;
    unsigned shownLoop_ = 0;
};

// --- Easing: wrap an interval action and reshape its progress ---

class ActionEase : public ActionInterval {
  public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_; }
    // The reshaped progress.
    virtual float ease(float t) const = 0;

  protected:
    bool initWithAction(ActionInterval* action);
    ActionInterval* inner_ = nullptr;
};

// t^rate.
class EaseIn : public ActionEase {
  public:
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn* clone() const override;
    float ease(float t) const override;

  private:
    float rate_ = 2.f;
};

// t^(1/rate).
class EaseOut : public ActionEase {
  public:
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut* clone() const override;
    float ease(float t) const override;

  private:
    float rate_ = 2.f;
};

// In for the first half, out for the second, with the given rate.
class EaseInOut : public ActionEase {
  public:
    static EaseInOut* create(ActionInterval* action, float rate);
    EaseInOut* clone() const override;
    float ease(float t) const override;

  private:
    float rate_ = 2.f;
};

// The standard bounce curves (Penner). bounceOut(t) settles on 1 with three shrinking bounces.
float bounceOutCurve(float t);

class EaseBounceIn : public ActionEase {
  public:
    static EaseBounceIn* create(ActionInterval* action);
    EaseBounceIn* clone() const override;
    float ease(float t) const override;
};

class EaseBounceOut : public ActionEase {
  public:
    static EaseBounceOut* create(ActionInterval* action);
    EaseBounceOut* clone() const override;
    float ease(float t) const override;
};

class EaseBounceInOut : public ActionEase {
  public:
    static EaseBounceInOut* create(ActionInterval* action);
    EaseBounceInOut* clone() const override;
    float ease(float t) const override;
};

// --- Instant actions ---

// Runs a function.
class CallFunc : public ActionInstant {
  public:
    static CallFunc* create(const std::function<void()>& function);
    CallFunc* clone() const override;
    void update(float t) override;

  private:
    std::function<void()> function_;
};

// Runs a function with the target node.
class CallFuncN : public ActionInstant {
  public:
    static CallFuncN* create(const std::function<void(Node*)>& function);
    CallFuncN* clone() const override;
    void update(float t) override;

  private:
    std::function<void(Node*)> function_;
};

// Makes the target visible / invisible.
class Show : public ActionInstant {
  public:
    static Show* create();
    Show* clone() const override;
    void update(float t) override;
};

class Hide : public ActionInstant {
  public:
    static Hide* create();
    Hide* clone() const override;
    void update(float t) override;
};

// Sets the target's position.
class Place : public ActionInstant {
  public:
    static Place* create(const Vec2& position);
    Place* clone() const override;
    void update(float t) override;

  private:
    Vec2 position_;
};

// Removes the target from its parent (with clean-up by default).
class RemoveSelf : public ActionInstant {
  public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    void update(float t) override;

  private:
    bool cleanup_ = true;
};

}  // namespace engine
