#pragma once
// The match world's contact listener: marks a ball touched by the striking bat. It only sets flags
// and filters inside the world step; the frame step acts on them afterwards.

#include <box2d/box2d.h>

#include <cstdint>

#include "match/collision_filter.h"

class MyContactListener : public b2ContactListener {
  public:
    void BeginContact(b2Contact* contact) override;
    // A contact between a ball and the striking bat (tag 1) that ends sets the ball's struckByBat and
    // opens its mask to collision::MASK_BALL_IN_PLAY; every other pair is ignored.
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;
};
