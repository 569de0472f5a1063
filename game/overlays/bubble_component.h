#pragma once
// The offer-wall bubble: flies in along a random curve, rests at the nearest of a few magnet points,
// pulses, can be dragged and snaps back to a magnet, and on a tap plays a short animation and posts
// "bee7BubbleTouched" for its scene to open the wall. Its position is its lower-left corner (a layer).
// Main thread only; it lives in its scene's tree (tag 888, z-order 3000).

#include <string>
#include <vector>

#include "engine/layer_color.h"

namespace engine {
class Animation;
class EventListenerTouchOneByOne;
class Sprite;
class Touch;
}  // namespace engine

class BubbleComponent : public engine::LayerColor {
  public:
    static constexpr int TAG = 888;
    static constexpr int Z_ORDER = 3000;
    static constexpr int ACTION_FLIGHT = 302;
    static constexpr int ACTION_SNAP = 301;
    // Seconds a press may last and still be a tap.
    static constexpr float TAP_SECONDS = 0.2f;

    // A built bubble (autoreleased), or null when building fails.
    static BubbleComponent* create(const std::string& imageName, const std::string& tapFramePrefix,
                                   const std::vector<engine::Vec2>& magnetPoints, bool hasTapAnimation,
                                   int tapFrameCount, float tapDuration, int tapLoops);
    // Shows the offer-wall bubble in `scene`, as every scene does: magnets at the left and right edges
    // at 0.6 of the height and at (topMagnetX, the top), in fractions of the visible size; it starts at
    // (0.2, 0.2) and flies to its magnet. Null (nothing added) when the offer wall is off or building fails.
    static BubbleComponent* showIn(engine::Node* scene, float topMagnetX);
    // The scene's bubble picture: "bubble/bubble_%d.png" with the stored "bee7_bubble_index" (default 1);
    // an index without a picture takes picture 1.
    static std::string pictureName();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    ~BubbleComponent() override;

    // a + a whole number in 0 .. n-1 with n = b - a + 1 truncated, from the game's random source. An
    // empty or reversed range (n < 1) gives a.
    static float getRandomValue(float a, float b);
    // The index of the magnet point nearest the bubble's position (the lowest index on ties).
    int bubbleClosestToMagnet() const;
    // Flies to the nearest magnet along a random cubic curve in 4 s (action 302).
    void doBezierAnimation();
    // Moves to the nearest magnet in 2 s with bounce-out easing (action 301).
    void attachBubbleToAMagnetPoint();

    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);

    const std::vector<engine::Vec2>& getMagnetPoints() const { return magnetPoints_; }
    int getTouchState() const { return touchState_; }
    bool isAnimating() const { return isAnimating_; }
    engine::Sprite* getBubbleSprite() const { return bubbleSprite_; }

  protected:
    BubbleComponent(std::string imageName, std::string tapFramePrefix, std::vector<engine::Vec2> magnetPoints,
                    bool hasTapAnimation, int tapFrameCount, float tapDuration, int tapLoops);

  private:
    void detectTouchGesture(float dt);
    void changeTouchToMove();
    void createAndRunCCSequence();
    engine::Animation* createCCAnimation(const std::string& prefix, int frameCount, int loops, float delay);
    void postBee7Notification();

    std::string imageName_;
    std::string tapFramePrefix_;
    std::vector<engine::Vec2> magnetPoints_;
    bool hasTapAnimation_;
    int tapFrameCount_;
    int tapLoops_;
    float tapDuration_;
    engine::Sprite* bubbleSprite_ = nullptr;
    int touchState_ = 0;  // 0 pressed and undecided, 1 tap, 2 drag
    bool isDeciding_ = false;
    float pressTime_ = 0.0f;
    bool isAnimating_ = false;
    engine::EventListenerTouchOneByOne* listener_ = nullptr;
};
