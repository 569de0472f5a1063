/*
 * Allocates a ball and returns it autoreleased, or null on failure.
 */
#include "match/my_ball.h"

MyBall* MyBall::create() {
    auto* ball = new MyBall();
    if (!ball->init()) {
        delete ball;
        return nullptr;
    }
    ball->autorelease();
    return ball;
}
