// The contact listener in a plain world: only the end of a contact between a ball and the striking bat
// marks the ball and opens its mask.

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "engine/autorelease_pool.h"
#include "match/my_ball.h"
#include "match/my_contact_listener.h"

namespace {

// Each case builds its own Box2D world with a ball fixture and a second fixture that overlaps it,
// then lets the contact begin in one step and end when the second fixture is destroyed. The
// listener acts on that end, and its effect is read from two places: the ball's struck flag and
// the collision mask on the ball's fixture. The table test varies what the second fixture carries
// as user data, while the last test starts from a ball already marked.
struct ContactCase {
    uintptr_t otherTag;  // 0: no user data
    bool otherIsBall;
    bool struck;
};

// A ball overlapping a box; the box's fixture is destroyed, which ends the contact.
void runContact(const ContactCase& c, MyBall* ball, MyBall* otherBall) {
    b2World world(b2Vec2(0.0f, 0.0f));
    MyContactListener listener;
    world.SetContactListener(&listener);

    b2BodyDef ballDef;
    ballDef.type = b2_dynamicBody;
    b2Body* ballBody = world.CreateBody(&ballDef);
    b2CircleShape circle;
    circle.m_radius = 0.3f;
    b2FixtureDef ballFixture;
    ballFixture.shape = &circle;
    ballFixture.density = 0.1f;
    ballFixture.filter.categoryBits = collision::CATEGORY_BALL;
    // The ball starts able to meet only the bat, so an opened mask afterwards can only come from
    // the listener.
    ballFixture.filter.maskBits = collision::CATEGORY_BAT;
    ballFixture.userData.pointer = reinterpret_cast<uintptr_t>(ball);
    ballBody->CreateFixture(&ballFixture);

    b2BodyDef batDef;
    batDef.type = c.otherIsBall ? b2_dynamicBody : b2_staticBody;
    // The box spans x 0.2 to 0.6 and the circle reaches x 0.3, so they overlap by 0.1 from the
    // start and no movement is needed.
    batDef.position.Set(0.4f, 0.0f);
    b2Body* bat = world.CreateBody(&batDef);
    b2PolygonShape box;
    box.SetAsBox(0.2f, 0.5f);
    b2FixtureDef batFixture;
    batFixture.shape = &box;
    batFixture.density = 1.0f;
    batFixture.filter.categoryBits = collision::CATEGORY_BAT;
    batFixture.filter.maskBits = collision::MASK_BAT;
    // With `otherIsBall` set, the fixture carries the other ball's address and `otherTag` is
    // ignored.
    batFixture.userData.pointer = c.otherIsBall ? reinterpret_cast<uintptr_t>(otherBall) : c.otherTag;
    b2Fixture* batShape = bat->CreateFixture(&batFixture);

    world.Step(1.0f / 90.0f, 8, 1);
    ASSERT_NE(world.GetContactList(), nullptr);
    ASSERT_TRUE(world.GetContactList()->IsTouching());
    // Box2D reports the end of a touching contact from inside this call, so the results can be
    // read straight after it without another step.
    bat->DestroyFixture(batShape);
    EXPECT_EQ(ball->struckByBat, c.struck);
    EXPECT_EQ(ballBody->GetFixtureList()->GetFilterData().maskBits,
              c.struck ? collision::MASK_BALL_IN_PLAY : collision::CATEGORY_BAT);
    EXPECT_EQ(ballBody->GetFixtureList()->GetFilterData().categoryBits, collision::CATEGORY_BALL);
}

TEST(MyContactListener, OnlyTheStrikingBatMarksTheBall) {
    const ContactCase cases[] = {
        {TAG_STRIKING_BAT, false, true},
        {TAG_GROUND, false, false},
        {TAG_RUN_BOARD, false, false},
        {4, false, false},
        {0, false, false},
        {0, true, false},
    };
    for (const ContactCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "tag " << c.otherTag << " ball " << c.otherIsBall);
        // A fixture's user data is a bare address and keeps nothing alive, so both balls are
        // retained until the world inside `runContact` is gone.
        MyBall* ball = MyBall::create();
        MyBall* other = MyBall::create();
        ball->retain();
        other->retain();
        runContact(c, ball, other);
        EXPECT_FALSE(other->struckByBat);
        ball->release();
        other->release();
    }
    // Balls are autoreleased; no director frame runs here to drain the pool.
    engine::AutoreleasePool::getInstance().clear();
}

TEST(MyContactListener, AStruckBallIsNotMarkedTwice) {
    MyBall* ball = MyBall::create();
    ball->retain();
    // The flag is already true, so it cannot reveal a second marking; the mask, still at its
    // bat-only value, is what the test watches.
    ball->struckByBat = true;
    // The mask stays as it was: a ball already struck is left alone.
    b2World world(b2Vec2(0.0f, 0.0f));
    MyContactListener listener;
    world.SetContactListener(&listener);
    b2BodyDef ballDef;
    ballDef.type = b2_dynamicBody;
    b2Body* ballBody = world.CreateBody(&ballDef);
    b2CircleShape circle;
    circle.m_radius = 0.3f;
    b2FixtureDef ballFixture;
    ballFixture.shape = &circle;
    ballFixture.density = 0.1f;
    ballFixture.filter.categoryBits = collision::CATEGORY_BALL;
    ballFixture.filter.maskBits = collision::CATEGORY_BAT;
    ballFixture.userData.pointer = reinterpret_cast<uintptr_t>(ball);
    ballBody->CreateFixture(&ballFixture);
    b2BodyDef batDef;
    batDef.position.Set(0.4f, 0.0f);
    b2Body* bat = world.CreateBody(&batDef);
    b2PolygonShape box;
    box.SetAsBox(0.2f, 0.5f);
    b2FixtureDef batFixture;
    batFixture.shape = &box;
    batFixture.filter.categoryBits = collision::CATEGORY_BAT;
    batFixture.filter.maskBits = collision::MASK_BAT;
    batFixture.userData.pointer = TAG_STRIKING_BAT;
    b2Fixture* batShape = bat->CreateFixture(&batFixture);
    world.Step(1.0f / 90.0f, 8, 1);
    bat->DestroyFixture(batShape);
    EXPECT_EQ(ballBody->GetFixtureList()->GetFilterData().maskBits, collision::CATEGORY_BAT);
    ball->release();
    // Balls are autoreleased; no director frame runs here to drain the pool.
    engine::AutoreleasePool::getInstance().clear();
}

}  // namespace
