#pragma once
// One delivered ball: its picture, shadow and body, whether the bat struck it, and the runs it
// earned. A plain node that is never shown; GameLayer owns it while it is in `balls`.

#include <box2d/box2d.h>

#include "engine/node.h"

namespace engine {
class Sprite;
}

// ballState values.
constexpr int BALL_IN_PLAY = 0;
constexpr int BALL_STRUCK = 2;
constexpr int BALL_FINISHED = 7;

class MyBall : public engine::Node {
  public:
    // A new, zero-filled ball record (autoreleased).
    static MyBall* create();

    engine::Sprite* ballSprite = nullptr;    // the ball picture; user data of the body
    engine::Sprite* shadowSprite = nullptr;  // the shadow on the ground line
    b2Body* body = nullptr;                  // null once destroyed
    bool struckByBat = false;                // a contact with the striking bat ended
    bool maskWidened = false;                // the collision mask has been opened
    int ballRuns = 0;                        // runs earned; 0 for a wicket
    int ballState = BALL_IN_PLAY;            // BALL_IN_PLAY, BALL_STRUCK or BALL_FINISHED
    b2Vec2 startPosition{0.0f, 0.0f};        // metres
    b2Vec2 releaseForce{0.0f, 0.0f};         // newtons, applied once at release

    // What the batting bot and tests read back about the delivery.
    int deliveryRow = 0;       // row of the delivery table
    int contactBatFrame = 0;   // batFrame when the bat struck it, 0 if never
    float exitHeight = -1.0f;  // height in pixels where it left the right edge, -1 if it did not
    bool reported = false;     // its delivery record has been handed out
};
