/*
 * Spots the moment a ball leaves the striking bat and opens its collision mask from then on,
 * telling balls from other fixtures by user data alone.
 */
#include "match/my_contact_listener.h"

#include "match/my_ball.h"

void MyContactListener::BeginContact(b2Contact*) {}

void MyContactListener::PreSolve(b2Contact*, const b2Manifold*) {}

void MyContactListener::PostSolve(b2Contact*, const b2ContactImpulse*) {}

void MyContactListener::EndContact(b2Contact* contact) {
    b2Fixture* fixtures[2] = {contact->GetFixtureA(), contact->GetFixtureB()};
    const uintptr_t data[2] = {fixtures[0]->GetUserData().pointer, fixtures[1]->GetUserData().pointer};
    if (data[0] == 0 || data[1] == 0) return;
    // User data holds either a small tag or a MyBall pointer; values from FIXTURE_TAG_LIMIT up are
    // taken as pointers.
    const bool isBall[2] = {data[0] >= FIXTURE_TAG_LIMIT, data[1] >= FIXTURE_TAG_LIMIT};
    if (isBall[0] == isBall[1]) return;

    const int ballIndex = isBall[0] ? 0 : 1;
    const uintptr_t otherTag = data[1 - ballIndex];
    auto* ball = reinterpret_cast<MyBall*>(data[ballIndex]);
    if (otherTag != TAG_STRIKING_BAT || ball->struckByBat) return;

    ball->struckByBat = true;
    // Only a copy is edited, so it must be set back.
    b2Filter filter = fixtures[ballIndex]->GetFilterData();
    filter.maskBits = collision::MASK_BALL_IN_PLAY;
    fixtures[ballIndex]->SetFilterData(filter);
}
