/*
 * Runs a floating, draggable bubble and turns a short press on it into a notification. showIn
 * places it and starts the flight to a magnet; onEnter hooks up touch, and onExit takes it down
 * again. A press starts undecided: detectTouchGesture adds up its time until it becomes a drag,
 * while an earlier release makes it a tap. A drag ends in a snap to the nearest magnet; a tap
 * plays its frames first, then snaps and posts. touchState_, isDeciding_ and pressTime_ carry the
 * press from one touch callback to the next.
 */
#include "overlays/bubble_component.h"

#include <cmath>

#include "engine/actions.h"
#include "engine/animation.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/event_listener.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/notification_center.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "engine/store.h"
#include "engine/texture.h"
#include "engine/texture_cache.h"
#include "state/game_manager.h"

namespace {
// Names the per-frame press timer, so that it can be unscheduled by the same key it was scheduled
// with.
constexpr const char* GESTURE_KEY = "detectTouchGesture";
}  // namespace

BubbleComponent::BubbleComponent(std::string imageName, std::string tapFramePrefix,
                                 std::vector<engine::Vec2> magnetPoints, bool hasTapAnimation,
                                 int tapFrameCount, float tapDuration, int tapLoops)
    : imageName_(std::move(imageName)),
      tapFramePrefix_(std::move(tapFramePrefix)),
      magnetPoints_(std::move(magnetPoints)),
      hasTapAnimation_(hasTapAnimation),
      tapFrameCount_(tapFrameCount),
      tapLoops_(tapLoops),
      tapDuration_(tapDuration) {}

// onExit nulls listener_ after releasing it, so this releases the retained listener only when
// onExit has not already done so.
BubbleComponent::~BubbleComponent() {
    if (listener_) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
        listener_->release();
    }
}

// The caller does not own the result: it is autoreleased, so it must be added to a node or
// retained to stay alive.
BubbleComponent* BubbleComponent::create(const std::string& imageName, const std::string& tapFramePrefix,
                                         const std::vector<engine::Vec2>& magnetPoints, bool hasTapAnimation,
                                         int tapFrameCount, float tapDuration, int tapLoops) {
    auto* bubble = new BubbleComponent(imageName, tapFramePrefix, magnetPoints, hasTapAnimation,
                                       tapFrameCount, tapDuration, tapLoops);
    if (!bubble->init()) {
        delete bubble;
        return nullptr;
    }
    bubble->autorelease();
    return bubble;
}

BubbleComponent* BubbleComponent::showIn(engine::Node* scene, float topMagnetX) {
    GameManager* gm = GameManager::GetGM();
    if (!scene || !gm->isBee7Enabled()) return nullptr;
    const float w = gm->visibleSize.width;
    const float h = gm->visibleSize.height;
    const std::vector<engine::Vec2> magnets = {engine::Vec2(0, 0.6f * h), engine::Vec2(w, 0.6f * h),
                                               engine::Vec2(topMagnetX * w, h)};
    BubbleComponent* bubble = create(pictureName(), "bubble/bubble", magnets, true, 7, 0.8f, 1);
    if (!bubble) return nullptr;
    // The position has to be set before the flight starts, because doBezierAnimation picks the
    // nearest magnet and the curve's start height from it.
    bubble->setPosition(engine::Vec2(0.2f * w, 0.2f * h));
    scene->addChild(bubble, Z_ORDER, TAG);
    bubble->doBezierAnimation();
    return bubble;
}

std::string BubbleComponent::pictureName() {
    const int index = engine::KeyValueStore::getInstance().getIntegerForKey("bee7_bubble_index", 1);
    std::string name = "bubble/bubble_" + std::to_string(index) + ".png";
    // The stored index is checked for range and for an existing file, so a stale or zero value
    // ends at picture 1 instead of a failed load.
    if (index >= 1 && engine::FileUtils::getInstance().isFileExist(name)) return name;
    engine::log("bubble", "no bubble picture %d: picture 1 is shown", index);
    return "bubble/bubble_1.png";
}

bool BubbleComponent::init() {
    if (!initWithColor(engine::Color4B(0, 0, 0, 0))) return false;
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    setIgnoreAnchorPointForPosition(true);
    bubbleSprite_ = engine::Sprite::create(imageName_);
    const engine::Rect box = bubbleSprite_->getBoundingBox();
    setContentSize(box.size);
    bubbleSprite_->setPosition(engine::Vec2(box.size.width / 2, box.size.height / 2));
    addChild(bubbleSprite_);
    bubbleSprite_->setOpacity(255);

    const engine::Size screen = GameManager::GetGM()->visibleSize;
    // Positions are lower-left corners, so magnets are pulled in by the bubble's size to keep it
    // on screen. On an 800 x 480 screen with a 100 x 100 bubble, (800, 288) becomes (700, 288) and
    // (400, 480) becomes (400, 380).
    for (engine::Vec2& point : magnetPoints_) {
        if (point.x >= screen.width - box.size.width) point.x = screen.width - box.size.width;
        if (point.y >= screen.height - box.size.height) point.y = screen.height - box.size.height;
    }
    // The pulse scales the sprite and not the layer, so the layer's bounding box, used for hit
    // tests and dragging, keeps its size.
    bubbleSprite_->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(1.0f, 1.02f), engine::ScaleTo::create(1.0f, 0.98f))));
    return true;
}

void BubbleComponent::onEnter() {
    // The listener is retained here because the bubble keeps its own pointer to it; each retain is
    // paired with the release in onExit or the destructor.
    if (!listener_) {
        listener_ = engine::EventListenerTouchOneByOne::create();
        listener_->retain();
        listener_->setSwallowTouches(true);
        listener_->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
            return onTouchBegan(touch);
        };
        listener_->onTouchMoved = [this](engine::Touch* touch, engine::Event*) { onTouchMoved(touch); };
        listener_->onTouchEnded = [this](engine::Touch* touch, engine::Event*) { onTouchEnded(touch); };
        // A cancelled touch takes the same path as a lifted finger, so the press timer stops and a
        // dragged bubble still returns to a magnet.
        listener_->onTouchCancelled = [this](engine::Touch* touch, engine::Event*) { onTouchEnded(touch); };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener_, this);
    }
    engine::LayerColor::onEnter();
}

void BubbleComponent::onExit() {
    if (listener_) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
        listener_->release();
        listener_ = nullptr;
    }
    stopAllActions();
    unscheduleAllCallbacks();
    // Removing the children drops the tree's hold on the picture, so bubbleSprite_ is cleared
    // right after; createAndRunCCSequence tests it for null.
    removeAllChildrenWithCleanup(true);
    bubbleSprite_ = nullptr;
    engine::LayerColor::onExit();
}

float BubbleComponent::getRandomValue(float a, float b) {
    const float span = std::trunc(b - a + 1.0f);
    // Written as a negated test so that NaN also gives a, and n is at least 1 for the modulo
    // below. For a = 100 and b = 102.5 the span 3.5 is cut to 3, giving 100, 101 or 102.
    if (!(span >= 1.0f) || span > 4294967295.0f) return a;
    const uint32_t n = static_cast<uint32_t>(span);
    return a + static_cast<float>(engine::random().nextUInt32() % n);
}

// Gives 0 for an empty list too, which is no valid index there; callers check for empty first.
int BubbleComponent::bubbleClosestToMagnet() const {
    int best = 0;
    float bestDistance = INFINITY;
    for (int i = 0; i < static_cast<int>(magnetPoints_.size()); ++i) {
        const float d = getPosition().distance(magnetPoints_[i]);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

void BubbleComponent::doBezierAnimation() {
    if (magnetPoints_.empty()) return;
    const engine::Vec2 target = magnetPoints_[bubbleClosestToMagnet()];
    const float width = GameManager::GetGM()->visibleSize.width;
    const float y0 = getPositionY();
    engine::BezierConfig curve;
    // Each control point's height is drawn between the previous height and halfway to the target,
    // so a rising flight does not overshoot. From 96 to 288 the first lies in 96..192; if it is
    // 150, the second lies in 150..219. For a target well below the start the range is reversed
    // and the height stays at the start's.
    curve.controlPoint1 = engine::Vec2(getRandomValue(0, width), getRandomValue(y0, (y0 + target.y) / 2));
    const float c1 = curve.controlPoint1.y;
    curve.controlPoint2 = engine::Vec2(getRandomValue(0, width), getRandomValue(c1, (target.y + c1) / 2));
    curve.endPosition = target;
    engine::Action* flight = engine::BezierTo::create(4.0f, curve);
    flight->setTag(ACTION_FLIGHT);
    runAction(flight);
}

void BubbleComponent::attachBubbleToAMagnetPoint() {
    if (magnetPoints_.empty()) return;
    // The nearest magnet is worked out afresh from where the bubble is now, so a drag can move it
    // to a different one.
    engine::Action* snap =
        engine::EaseBounceOut::create(engine::MoveTo::create(2.0f, magnetPoints_[bubbleClosestToMagnet()]));
    snap->setTag(ACTION_SNAP);
    runAction(snap);
}

// Called each frame while the press is undecided; at 60 frames a second it turns into a drag after
// about 12 calls.
void BubbleComponent::detectTouchGesture(float dt) {
    pressTime_ += dt;
    if (pressTime_ >= TAP_SECONDS) changeTouchToMove();
}

// Ends the undecided phase for good: the timer stops, and with isDeciding_ off the release is
// handled as the end of a drag.
void BubbleComponent::changeTouchToMove() {
    touchState_ = 2;
    isDeciding_ = false;
    unschedule(GESTURE_KEY);
}

bool BubbleComponent::onTouchBegan(engine::Touch* touch) {
    // The bounding box is in the parent's space, so the touch is converted to that space as well.
    // Returning false leaves the touch to other listeners.
    if (!getBoundingBox().containsPoint(getParent()->convertToNodeSpace(touch->getLocation()))) return false;
    touchState_ = 0;
    isDeciding_ = true;
    pressTime_ = 0.0f;
    unscheduleAllCallbacks();
    // A flight or snap still running would keep moving the bubble against the finger. Stopping by
    // tag leaves other actions alone.
    stopAllActionsByTag(ACTION_FLIGHT);
    stopAllActionsByTag(ACTION_SNAP);
    schedule([this](float dt) { detectTouchGesture(dt); }, GESTURE_KEY, 0.0f);
    return true;
}

void BubbleComponent::onTouchMoved(engine::Touch* touch) {
    if (touchState_ != 2) return;
    const engine::Vec2 at = getParent()->convertToNodeSpace(touch->getLocation());
    const engine::Size size = getBoundingBox().size;
    // Half the size is taken off to keep the bubble centred under the finger: a touch at (300,
    // 200) on a 100 x 100 bubble puts its corner at (250, 150).
    setPosition(at - engine::Vec2(size.width / 2, size.height / 2));
}

void BubbleComponent::onTouchEnded(engine::Touch*) {
    if (!isVisible()) return;
    if (isDeciding_) {
        isDeciding_ = false;
        unschedule(GESTURE_KEY);
        if (pressTime_ < TAP_SECONDS) {
            touchState_ = 1;
        } else {
            changeTouchToMove();
        }
    } else if (touchState_ == 2) {
        attachBubbleToAMagnetPoint();
    }
    // The tap does not snap here; postBee7Notification does that once the frames have played.
    if (touchState_ == 1) createAndRunCCSequence();
}

engine::Animation* BubbleComponent::createCCAnimation(const std::string& prefix, int frameCount, int loops,
                                                      float delay) {
    std::vector<engine::SpriteFrame*> frames;
    auto* textures = engine::Director::getInstance()->getTextureCache();
    for (int n = 1; n <= frameCount; ++n) {
        engine::Texture2D* texture = textures->addImage(prefix + std::to_string(n) + ".png");
        // An image that fails to load is skipped, and since the delay is per frame the animation
        // gets shorter: 6 of 7 frames at 0.8 / 7 s each last about 0.69 s.
        if (!texture) continue;
        frames.push_back(engine::SpriteFrame::create(
            texture, engine::Rect(engine::Vec2::ZERO, texture->getContentSize())));
    }
    return engine::Animation::createWithSpriteFrames(frames, delay,
                                                     static_cast<unsigned>(std::max(loops, 1)));
}

void BubbleComponent::createAndRunCCSequence() {
    if (!bubbleSprite_) return;
    if (!hasTapAnimation_) {
        bubbleSprite_->runAction(engine::CallFunc::create([this] { postBee7Notification(); }));
        return;
    }
    // A second tap while the frames play is dropped, so one run of the animation posts once;
    // postBee7Notification clears the flag.
    if (isAnimating_) return;
    engine::Animation* animation =
        createCCAnimation(tapFramePrefix_, tapFrameCount_, tapLoops_,
                          tapDuration_ / static_cast<float>(std::max(tapFrameCount_, 1)));
    animation->setRestoreOriginalFrame(true);
    isAnimating_ = true;
    bubbleSprite_->runAction(engine::Sequence::create(
        engine::Animate::create(animation), engine::CallFunc::create([this] { postBee7Notification(); })));
}

void BubbleComponent::postBee7Notification() {
    // The press stopped any flight or snap, so without this a tapped bubble would stay hanging
    // where it was touched.
    attachBubbleToAMagnetPoint();
    isAnimating_ = false;
    engine::NotificationCenter::getInstance().postNotification("bee7BubbleTouched");
    engine::logInfo("bubble", "Bee7 postBee7Notification bee7BubbleTouched");
}
