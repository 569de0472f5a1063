#pragma once
// The delivery: each ball built, aimed along one of the eight rows with its target marker, released
// with its force after the pace of the mode and the innings, and cleared once it has finished; the
// delivery clock of the frame step. The rows' numbers are MatchRules'. Main thread only.

class GameLayer;
class MyBall;

class Delivery {
  public:
    // `match` owns this component and outlives it.
    explicit Delivery(GameLayer& match) : match_(match) {}
    // Reads the five bowling-pace settings from the store: at each innings start and each delivery.
    void refreshDeliverySettings();

    // The work behind GameLayer's names of the same name, in its order and with its contracts.
    // Builds pendingBall, aims it (setBallDeliveryData: row, marker, release force) and releases it
    // (it becomes currentBall); the marker hides 0.5 s later.
    void throwBall();
    void createBall(MyBall* ball);
    void setBallDeliveryData(MyBall* ball);
    void releaseBallforDelivery();
    void hideIndicator(float dt);
    // Takes a ball's picture, shadow and body out of the match (its delivery reported if it was not).
    void destroyBall(MyBall* ball);
    // Every ball out; the finished balls out (once per frame step).
    void removeAllBalls();
    void removeOtherBalls();
    // Seconds between deliveries now, in a challenge (CH) and in free play (EL).
    float getBallDeliveryTimeCH();
    float getBallDeliveryTimeEL();
    // The delivery clock of one frame step.
    void runDeliveryClock(float dt);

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
