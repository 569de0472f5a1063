#include "engine/actions.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/sprite.h"

namespace engine {

namespace {
constexpr double TIME_EPSILON = 1e-7;

template <typename T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

uint8_t clampByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 255.f)));
}

float cubicBezier(float a, float b, float c, float d, float t) {
    const float u = 1.f - t;
    return u * u * u * a + 3.f * t * u * u * b + 3.f * t * t * u * c + t * t * t * d;
}
}  // namespace

// --- Base classes ---

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

void Action::update(float) {}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    if (done_) return;
    done_ = true;
    update(1.f);
}

void ActionInterval::initWithDuration(float seconds) {
    duration_ = seconds > 0.f ? seconds : 0.f;
    elapsed_ = 0.0;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0.0;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    const float t = duration_ > 0.f ? float(std::min(1.0, elapsed_ / duration_)) : 1.f;
    update(std::max(0.f, isDone() ? 1.f : t));
}

bool ActionInterval::isDone() const {
    return elapsed_ + TIME_EPSILON >= duration_;
}

// --- Moves ---

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new MoveTo();
    a->initWithDuration(duration);
    a->end_ = position;
    return autoreleased(a);
}
MoveTo* MoveTo::clone() const {
    return create(duration_, end_);
}
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
    delta_ = end_ - start_;
}
void MoveTo::update(float t) {
    if (target_) target_->setPosition(start_ + delta_ * t);
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = new MoveBy();
    a->initWithDuration(duration);
    a->delta_ = delta;
    return autoreleased(a);
}
MoveBy* MoveBy::clone() const {
    return create(duration_, delta_);
}
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
void MoveBy::update(float t) {
    if (target_) target_->setPosition(start_ + delta_ * t);
}

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    auto* a = new BezierBy();
    a->initWithDuration(duration);
    a->config_ = config;
    return autoreleased(a);
}
BezierBy* BezierBy::clone() const {
    return create(duration_, config_);
}
void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
void BezierBy::update(float t) {
    if (!target_) return;
    const float x =
        cubicBezier(0.f, config_.controlPoint1.x, config_.controlPoint2.x, config_.endPosition.x, t);
    const float y =
        cubicBezier(0.f, config_.controlPoint1.y, config_.controlPoint2.y, config_.endPosition.y, t);
    target_->setPosition(start_ + Vec2(x, y));
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    auto* a = new BezierTo();
    a->initWithDuration(duration);
    a->absolute_ = config;
    return autoreleased(a);
}
BezierTo* BezierTo::clone() const {
    return create(duration_, absolute_);
}
void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    config_.controlPoint1 = absolute_.controlPoint1 - start_;
    config_.controlPoint2 = absolute_.controlPoint2 - start_;
    config_.endPosition = absolute_.endPosition - start_;
}

// --- Scale and rotation ---

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleTo();
    a->initWithDuration(duration);
    a->endX_ = scaleX;
    a->endY_ = scaleY;
    return autoreleased(a);
}
ScaleTo* ScaleTo::clone() const {
    return create(duration_, endX_, endY_);
}
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (target_) target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}
ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleBy();
    a->initWithDuration(duration);
    a->byX_ = scaleX;
    a->byY_ = scaleY;
    return autoreleased(a);
}
ScaleBy* ScaleBy::clone() const {
    return create(duration_, byX_, byY_);
}
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo();
    a->initWithDuration(duration);
    a->end_ = degrees;
    return autoreleased(a);
}
RotateTo* RotateTo::clone() const {
    return create(duration_, end_);
}
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = std::fmod(target->getRotation(), 360.f);
    delta_ = end_ - start_;
    // The short way round.
    delta_ = std::fmod(delta_, 360.f);
    if (delta_ > 180.f) delta_ -= 360.f;
    if (delta_ < -180.f) delta_ += 360.f;
}
void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* a = new RotateBy();
    a->initWithDuration(duration);
    a->delta_ = degrees;
    return autoreleased(a);
}
RotateBy* RotateBy::clone() const {
    return create(duration_, delta_);
}
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}
void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

// --- Colour and opacity ---

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return create(duration, Color3B(red, green, blue));
}
TintTo* TintTo::create(float duration, const Color3B& color) {
    auto* a = new TintTo();
    a->initWithDuration(duration);
    a->to_ = color;
    return autoreleased(a);
}
TintTo* TintTo::clone() const {
    return create(duration_, to_);
}
void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}
void TintTo::update(float t) {
    if (!target_) return;
    target_->setColor(Color3B(clampByte(from_.r + (to_.r - from_.r) * t),
                              clampByte(from_.g + (to_.g - from_.g) * t),
                              clampByte(from_.b + (to_.b - from_.b) * t)));
}

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    auto* a = new TintBy();
    a->initWithDuration(duration);
    a->dr_ = deltaRed;
    a->dg_ = deltaGreen;
    a->db_ = deltaBlue;
    return autoreleased(a);
}
TintBy* TintBy::clone() const {
    return create(duration_, dr_, dg_, db_);
}
void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}
void TintBy::update(float t) {
    if (!target_) return;
    target_->setColor(
        Color3B(clampByte(from_.r + dr_ * t), clampByte(from_.g + dg_ * t), clampByte(from_.b + db_ * t)));
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new FadeTo();
    a->initWithDuration(duration);
    a->to_ = opacity;
    return autoreleased(a);
}
FadeTo* FadeTo::clone() const {
    return create(duration_, to_);
}
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}
void FadeTo::update(float t) {
    if (target_) target_->setOpacity(clampByte(from_ + (float(to_) - float(from_)) * t));
}

FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn();
    a->initWithDuration(duration);
    a->to_ = 255;
    return autoreleased(a);
}
FadeIn* FadeIn::clone() const {
    return create(duration_);
}

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    a->initWithDuration(duration);
    a->to_ = 0;
    return autoreleased(a);
}
FadeOut* FadeOut::clone() const {
    return create(duration_);
}

DelayTime* DelayTime::create(float duration) {
    auto* a = new DelayTime();
    a->initWithDuration(duration);
    return autoreleased(a);
}
DelayTime* DelayTime::clone() const {
    return create(duration_);
}
void DelayTime::update(float) {}

// --- Sequence ---

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* a = new Sequence();
    a->actions_.reserve(actions.size());
    a->ends_.reserve(actions.size());
    double total = 0.0;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        action->retain();
        a->actions_.push_back(action);
        total += action->getDuration();
        a->ends_.push_back(total);
    }
    a->initWithDuration(float(total));
    return autoreleased(a);
}

Sequence::~Sequence() {
    for (FiniteTimeAction* action : actions_) action->release();
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* action : actions_) copies.push_back(action->clone());
    return create(copies);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    Node* target = target_;
    if (!target) return;
    // The end is the end of every step: the float duration and the summed step ends may differ in their
    // last bits, which would leave the last steps (a closing callback, say) unrun.
    const double now = t >= 1.f && !ends_.empty() ? ends_.back() : double(t) * duration_;
    // Eased progress may go back: restart from the action that holds the new time.
    if (current_ > 0 && current_ <= actions_.size()) {
        const double start = ends_[current_ - 1];
        if (now + TIME_EPSILON < start) {
            if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
            while (current_ > 0 && now + TIME_EPSILON < ends_[current_ - 1]) --current_;
            currentStarted_ = false;
        }
    }
    while (current_ < actions_.size()) {
        FiniteTimeAction* action = actions_[current_];
        if (!currentStarted_) {
            action->startWithTarget(target);
            currentStarted_ = true;
        }
        const double start = current_ == 0 ? 0.0 : ends_[current_ - 1];
        const double end = ends_[current_];
        const bool finishes = now + TIME_EPSILON >= end &&
                              (t >= 1.f || current_ + 1 < actions_.size() || action->getDuration() <= 0.f);
        if (!finishes) {
            const double span = end - start;
            action->update(span > 0.0 ? float((now - start) / span) : 1.f);
            break;
        }
        action->update(1.f);
        action->stop();
        currentStarted_ = false;
        ++current_;
        // A callback may have stopped this sequence.
        if (!target_) return;
    }
}

// --- Spawn ---

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* a = new Spawn();
    float longest = 0.f;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        action->retain();
        a->actions_.push_back(action);
        longest = std::max(longest, action->getDuration());
    }
    a->finished_.assign(a->actions_.size(), false);
    a->initWithDuration(longest);
    return autoreleased(a);
}

Spawn::~Spawn() {
    for (FiniteTimeAction* action : actions_) action->release();
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* action : actions_) copies.push_back(action->clone());
    return create(copies);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (FiniteTimeAction* action : actions_) action->startWithTarget(target);
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (!finished_[i]) actions_[i]->stop();
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const double now = double(t) * duration_;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (!target_) return;
        if (finished_[i]) continue;
        FiniteTimeAction* action = actions_[i];
        const float d = action->getDuration();
        const bool done = d <= 0.f || now + TIME_EPSILON >= d;
        action->update(done ? 1.f : float(now / d));
        if (done && t >= 0.f && (t >= 1.f || d < duration_)) {
            finished_[i] = true;
            action->stop();
        }
    }
}

// --- Repeat ---

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        log("engine", "Repeat::create: null action");
        action = DelayTime::create(0.f);
    }
    auto* a = new Repeat();
    a->inner_ = action;
    action->retain();
    a->times_ = times == 0 ? 1 : times;
    a->initWithDuration(action->getDuration() * float(a->times_));
    return autoreleased(a);
}

Repeat::~Repeat() {
    inner_->release();
}

Repeat* Repeat::clone() const {
    return create(inner_->clone(), times_);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (completed_ < times_) inner_->stop();
    ActionInterval::stop();
}

void Repeat::update(float t) {
    Node* target = target_;
    if (!target) return;
    const double loops = double(t) * times_;
    while (completed_ < times_ &&
           (loops + TIME_EPSILON >= completed_ + 1.0 || inner_->getDuration() <= 0.f)) {
        inner_->update(1.f);
        inner_->stop();
        ++completed_;
        if (!target_) return;
        if (completed_ < times_) inner_->startWithTarget(target);
        if (inner_->getDuration() <= 0.f && t < 1.f) break;
    }
    if (completed_ < times_) inner_->update(float(loops - completed_));
}

bool Repeat::isDone() const {
    return completed_ >= times_ || ActionInterval::isDone();
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        log("engine", "RepeatForever::create: null action");
        action = DelayTime::create(1.f);
    }
    auto* a = new RepeatForever();
    a->inner_ = action;
    action->retain();
    return autoreleased(a);
}

RepeatForever::~RepeatForever() {
    inner_->release();
}

RepeatForever* RepeatForever::clone() const {
    return create(inner_->clone());
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    Node* target = target_;
    if (!target) return;
    inner_->step(dt);
    if (!inner_->isDone() || !target_) return;
    const double over = inner_->getElapsed() - inner_->getDuration();
    inner_->stop();
    inner_->startWithTarget(target);
    // Carry the time past the end into the next round (at most one round per frame).
    if (inner_->getDuration() > 0.f && over > 0.0)
        inner_->step(float(std::min<double>(over, inner_->getDuration())));
}

// --- Animate ---

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        log("engine", "Animate::create: null animation");
        animation = Animation::create();
    }
    auto* a = new Animate();
    a->animation_ = animation;
    animation->retain();
    a->initWithDuration(animation->getDuration() * float(animation->getLoops()));
    const float total = animation->getTotalDelayUnits();
    float accumulated = 0.f;
    for (const Animation::Frame& frame : animation->getFrames()) {
        a->splitTimes_.push_back(total > 0.f ? accumulated / total : 0.f);
        accumulated += frame.delayUnits;
    }
    return autoreleased(a);
}

Animate::~Animate() {
    if (originalFrame_) originalFrame_->release();
    animation_->release();
}

Animate* Animate::clone() const {
    return create(animation_);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (originalFrame_) originalFrame_->release();
    originalFrame_ = nullptr;
    if (auto* sprite = dynamic_cast<Sprite*>(target)) {
        originalFrame_ = sprite->getSpriteFrame();
        if (originalFrame_) originalFrame_->retain();
    }
    shownIndex_ = -1;
    shownLoop_ = 0;
}

void Animate::stop() {
    if (auto* sprite = dynamic_cast<Sprite*>(target_)) {
        if (animation_->getRestoreOriginalFrame() && originalFrame_) sprite->setSpriteFrame(originalFrame_);
    }
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& frames = animation_->getFrames();
    if (!sprite || frames.empty()) return;
    const unsigned loops = animation_->getLoops();
    double position = std::clamp(double(t), 0.0, 1.0) * loops;
    unsigned loop = unsigned(position);
    double inLoop = position - loop;
    if (loop >= loops) {
        loop = loops - 1;
        inLoop = 1.0;
    }
    int index = 0;
    for (std::size_t i = 0; i < splitTimes_.size(); ++i) {
        if (splitTimes_[i] <= inLoop + TIME_EPSILON) index = int(i);
    }
    if (index != shownIndex_ || loop != shownLoop_) {
        sprite->setSpriteFrame(frames[std::size_t(index)].frame);
        shownIndex_ = index;
        shownLoop_ = loop;
    }
}

// --- Easing ---

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) {
        log("engine", "easing of a null action");
        action = DelayTime::create(0.f);
    }
    inner_ = action;
    action->retain();
    initWithDuration(action->getDuration());
    return true;
}

ActionEase::~ActionEase() {
    if (inner_) inner_->release();
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    inner_->update(ease(t));
}

// The macro argument is a class name, which cannot be parenthesised.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define ENGINE_EASE_FACTORY(Type)                \
    Type* Type::create(ActionInterval* action) { \
        auto* a = new Type();                    \
        a->initWithAction(action);               \
        return autoreleased(a);                  \
    }                                            \
    Type* Type::clone() const {                  \
        return create(inner_->clone());          \
    }

#define ENGINE_EASE_RATE_FACTORY(Type)                       \
    Type* Type::create(ActionInterval* action, float rate) { \
        auto* a = new Type();                                \
        a->initWithAction(action);                           \
        a->rate_ = rate;                                     \
        return autoreleased(a);                              \
    }                                                        \
    Type* Type::clone() const {                              \
        return create(inner_->clone(), rate_);               \
    }
// NOLINTEND(bugprone-macro-parentheses)

ENGINE_EASE_RATE_FACTORY(EaseIn)
ENGINE_EASE_RATE_FACTORY(EaseOut)
ENGINE_EASE_RATE_FACTORY(EaseInOut)
ENGINE_EASE_FACTORY(EaseBounceIn)
ENGINE_EASE_FACTORY(EaseBounceOut)
ENGINE_EASE_FACTORY(EaseBounceInOut)

float EaseIn::ease(float t) const {
    return std::pow(t, rate_);
}

float EaseOut::ease(float t) const {
    return rate_ != 0.f ? std::pow(t, 1.f / rate_) : t;
}

float EaseInOut::ease(float t) const {
    const float twice = t * 2.f;
    if (twice < 1.f) return 0.5f * std::pow(twice, rate_);
    return 1.f - 0.5f * std::pow(2.f - twice, rate_);
}

float bounceOutCurve(float t) {
    if (t < 1.f / 2.75f) return 7.5625f * t * t;
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float EaseBounceIn::ease(float t) const {
    return 1.f - bounceOutCurve(1.f - t);
}

float EaseBounceOut::ease(float t) const {
    return bounceOutCurve(t);
}

float EaseBounceInOut::ease(float t) const {
    if (t < 0.5f) return (1.f - bounceOutCurve(1.f - 2.f * t)) * 0.5f;
    return bounceOutCurve(2.f * t - 1.f) * 0.5f + 0.5f;
}

// --- Instant actions ---

CallFunc* CallFunc::create(const std::function<void()>& function) {
    auto* a = new CallFunc();
    a->function_ = function;
    return autoreleased(a);
}
CallFunc* CallFunc::clone() const {
    return create(function_);
}
void CallFunc::update(float) {
    if (function_) {
        const std::function<void()> f = function_;
        f();
    }
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& function) {
    auto* a = new CallFuncN();
    a->function_ = function;
    return autoreleased(a);
}
CallFuncN* CallFuncN::clone() const {
    return create(function_);
}
void CallFuncN::update(float) {
    if (function_ && target_) {
        const std::function<void(Node*)> f = function_;
        f(target_);
    }
}

Show* Show::create() {
    return autoreleased(new Show());
}
Show* Show::clone() const {
    return create();
}
void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() {
    return autoreleased(new Hide());
}
Hide* Hide::clone() const {
    return create();
}
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

Place* Place::create(const Vec2& position) {
    auto* a = new Place();
    a->position_ = position;
    return autoreleased(a);
}
Place* Place::clone() const {
    return create(position_);
}
void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf();
    a->cleanup_ = cleanup;
    return autoreleased(a);
}
RemoveSelf* RemoveSelf::clone() const {
    return create(cleanup_);
}
void RemoveSelf::update(float) {
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

}  // namespace engine
