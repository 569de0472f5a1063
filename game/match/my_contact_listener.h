#pragma once
// The match world's contact listener: marks a ball touched by the striking bat. It only sets flags
// and filters inside the world step; the frame step acts on them afterwards.

#include <box2d/box2d.h>

#include <cstdint>

// Fixture user data below this value is a tag, not a MyBall pointer.
constexpr uintptr_t FIXTURE_TAG_LIMIT = 5;
constexpr uintptr_t TAG_STRIKING_BAT = 1;  // drive and loft shapes
constexpr uintptr_t TAG_RUN_BOARD = 2;     // run boards and the top rail
constexpr uintptr_t TAG_GROUND = 3;        // ground, resting bat, hinges and the 6-run board

class MyContactListener : public b2ContactListener {
  public:
    void BeginContact(b2Contact* contact) override;
    // A contact between a ball and the striking bat (tag 1) that ends sets the ball's struckByBat and
    // opens its mask to 26; every other pair is ignored.
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;
};
