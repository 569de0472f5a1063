#pragma once
// The delivery: each ball built, aimed along one of the eight rows with its target marker, released
// with its force after the pace of the mode and the innings, and cleared once it has finished; the
// delivery clock of the frame step. The rows' numbers are MatchRules'. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "engine/types.h"

namespace engine {
class Menu;
class MenuItem;
class MenuItemSprite;
class Node;
class Ref;
class Sprite;
}  // namespace engine

class GameLayer;
class MyBall;

class Delivery {
  public:
    // `match` owns this component and outlives it.
    explicit Delivery(GameLayer& match) : match_(match) {}

    void throwBall();
    void createBall(MyBall* ball);
    void setBallDeliveryData(MyBall* ball);
    void releaseBallforDelivery();
    void hideIndicator(float dt);
    void destroyBall(MyBall* ball);
    void removeAllBalls();
    void removeOtherBalls();
    float getBallDeliveryTimeCH();
    float getBallDeliveryTimeEL();
    // The delivery clock of one frame step.
    void runDeliveryClock(float dt);
    // Reads the five bowling-pace settings from the store: at each innings start and each delivery.
    void refreshDeliverySettings();

  private:
    GameLayer& match_;
    // The five bowling-pace settings, read from the store at each innings start and each delivery
    // rather than every frame step.
    struct DeliverySettings {
        int easyBalls = 0;
        int mediumBalls = 0;
        float easyTime = 0.0f;
        float mediumTime = 0.0f;
        float hardTime = 0.0f;
    };
    DeliverySettings deliverySettings_;
};
