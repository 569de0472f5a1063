// Actions stepped by real frames: timing of callbacks, sequences, easing curves, tags and clean-up.
#include "engine/actions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/action_manager.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

// Steps actions by whole frames and checks what they did to their node and when. The fixture puts
// one node in the running scene; tests start actions on it, advance the platform by a number of
// frames and compare the state with a value worked out by hand. Unless a test changes the
// interval, a frame lasts 1/60 s, so durations turn into frame counts: 0.5 s is 30 frames.
// Callbacks count calls through references to locals, which must outlive the stepping.
class ActionsTest : public enginetest::SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        node = Node::create();
        scene->addChild(node);
    }
    // The total is raised after the actions have run: during the 30th step it still reads 29, and
    // this gives 30.
    uint64_t frame() { return director()->getTotalFrames() + 1; }  // the frame being stepped
    Node* node = nullptr;
};

TEST_F(ActionsTest, SequenceCallbackRunsInTheFrameItsDelayEnds) {
    uint64_t calledAt = 0;
    node->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { calledAt = frame(); })));
    // 0.5 s is 30 frames, so after 29 the delay is still one frame short.
    platform().stepFrames(29);
    EXPECT_EQ(calledAt, 0u);
    platform().stepFrames(1);
    EXPECT_EQ(calledAt, 30u);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, AStepCrossingSeveralActionsRunsThemAllInOrder) {
    // The sequence lasts 0.2 + 0.3 = 0.5 s, so a one-second step passes all five actions, and the
    // callbacks, which take no time, must not be skipped.
    director()->setAnimationInterval(1.0);  // one frame covers the whole sequence
    std::vector<std::string> order;
    node->runAction(Sequence::create(
        {CallFunc::create([&] { order.push_back("a"); }), MoveBy::create(0.2f, Vec2(10.f, 0.f)),
         CallFunc::create([&] { order.push_back("b"); }), DelayTime::create(0.3f),
         CallFunc::create([&] { order.push_back("c"); })}));
    platform().stepFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.f);
}

TEST_F(ActionsTest, ALongSequenceOfShortStepsRunsItsClosingCallback) {
    // Nine seconds and six fifths: the float duration falls a few bits short of the steps' summed ends.
    int called = 0;
    std::vector<FiniteTimeAction*> steps = {DelayTime::create(9.0f)};
    for (int i = 0; i < 6; ++i) {
        // Zero-length scalings sit between the delays, so the steps include ends that fall on the
        // same moment.
        steps.push_back(ScaleTo::create(0.f, static_cast<float>(i % 2)));
        steps.push_back(DelayTime::create(0.2f));
    }
    steps.push_back(CallFunc::create([&] { ++called; }));
    node->runAction(Sequence::create(steps));
    // The whole lasts 9 + 6 * 0.2 = 10.2 s: 10.1 s is just before the end, and the further 0.2 s
    // passes it.
    platform().stepSeconds(10.1);
    EXPECT_EQ(called, 0);
    platform().stepSeconds(0.2);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, IntervalActionsReachTheirEndValuesExactly) {
    auto* sprite = Sprite::createWithTexture(makeTexture(4, 4));
    scene->addChild(sprite);
    sprite->setPosition(10.f, 10.f);
    // The parts run side by side with different lengths, and the spawn lasts as long as the
    // longest, 0.5 s.
    sprite->runAction(Spawn::create({MoveTo::create(0.5f, Vec2(110.f, 60.f)),
                                     ScaleTo::create(0.25f, 2.f, 3.f), RotateBy::create(0.5f, 90.f),
                                     TintTo::create(0.4f, 166, 100, 0), FadeTo::create(0.3f, 128)}));
    // At 0.25 s the move is halfway, 10 + 100 / 2 = 60, while the scaling has just ended.
    platform().stepFrames(15);
    EXPECT_NEAR(sprite->getPositionX(), 60.f, 0.1f);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 2.f);
    EXPECT_FLOAT_EQ(sprite->getScaleY(), 3.f);
    platform().stepFrames(15);
    // Compared without tolerance: the last step must set the end value itself rather than leave a
    // rounded sum.
    EXPECT_EQ(sprite->getPosition(), Vec2(110.f, 60.f));
    EXPECT_FLOAT_EQ(sprite->getRotation(), 90.f);
    EXPECT_EQ(sprite->getColor(), Color3B(166, 100, 0));
    EXPECT_EQ(sprite->getOpacity(), 128);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, CubicBezierPassesThroughItsMidpoint) {
    node->setPosition(100.f, 0.f);
    // Control points and end are offsets from the start, so from (100, 0) the curve ends at (200,
    // 0).
    BezierConfig config{Vec2(0.f, 100.f), Vec2(100.f, 100.f), Vec2(100.f, 0.f)};
    node->runAction(BezierBy::create(1.f, config));
    platform().stepFrames(30);
    // B(0.5) = (3/8) c1 + (3/8) c2 + (1/8) end for a start at the origin.
    EXPECT_NEAR(node->getPositionX(), 100.f + 0.375f * 0.f + 0.375f * 100.f + 0.125f * 100.f, 0.2f);
    // Both control points have y = 100 and the end has 0: 37.5 + 37.5 + 0 = 75.
    EXPECT_NEAR(node->getPositionY(), 75.f, 0.2f);
    platform().stepFrames(30);
    EXPECT_EQ(node->getPosition(), Vec2(200.f, 0.f));
}

// The standard bounce-out curve (Penner), written out for comparison.
double referenceBounceOut(double t) {
    // The curve is four parabola pieces, and 7.5625 is 2.75 squared, so the first piece reaches
    // exactly 1 at t = 1 / 2.75. The later ones shift t to their own lowest point and dip to 0.75,
    // 0.9375 and 0.984375.
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}
double referenceBounceIn(double t) {
    // The in curve is the out curve turned by half a circle: it runs backwards in time and is
    // subtracted from 1.
    return 1 - referenceBounceOut(1 - t);
}
double referenceBounceInOut(double t) {
    // Each half is squeezed into half the time and half the height: t = 0.2 reads the in curve at
    // 0.4, and t = 0.8 the out curve at 0.6.
    return t < 0.5 ? referenceBounceIn(t * 2) * 0.5 : referenceBounceOut(t * 2 - 1) * 0.5 + 0.5;
}

TEST_F(ActionsTest, BounceEasingsFollowTheReferenceCurves) {
    struct Case {
        const char* name;
        // Lambdas without captures convert to plain function pointers, which lets the three easing
        // classes share one table.
        ActionInterval* (*make)(ActionInterval*);
        double (*reference)(double);
    };
    const Case cases[] = {
        {"in", [](ActionInterval* a) -> ActionInterval* { return EaseBounceIn::create(a); },
         referenceBounceIn},
        {"out", [](ActionInterval* a) -> ActionInterval* { return EaseBounceOut::create(a); },
         referenceBounceOut},
        {"in-out", [](ActionInterval* a) -> ActionInterval* { return EaseBounceInOut::create(a); },
         referenceBounceInOut},
    };
    const int sampleFrames[] = {12, 30, 48, 57};  // t = 0.2, 0.5, 0.8, 0.95 of a 1 s move
    for (const Case& c : cases) {
        // A fresh node per curve starts at x = 0, so the position is 1000 times the curve's value.
        Node* n = Node::create();
        scene->addChild(n);
        n->runAction(c.make(MoveTo::create(1.f, Vec2(1000.f, 0.f))));
        int stepped = 0;
        for (int f : sampleFrames) {
            // Sample frames count from the start of the move, so only the difference is stepped:
            // 12, 18, 18, then 9.
            platform().stepFrames(f - stepped);
            stepped = f;
            EXPECT_NEAR(n->getPositionX(), 1000.0 * c.reference(f / 60.0), 0.5)
                << c.name << " at frame " << f;
        }
        platform().stepFrames(60 - stepped);
        EXPECT_NEAR(n->getPositionX(), 1000.f, 1e-3) << c.name;
    }
}

TEST_F(ActionsTest, StoppingByTagAndStoppingAll) {
    Action* move = node->runAction(MoveBy::create(1.f, Vec2(60.f, 0.f)));
    move->setTag(7);
    node->runAction(RotateBy::create(1.f, 60.f))->setTag(8);
    platform().stepFrames(10);
    EXPECT_EQ(node->getActionByTag(7), move);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    const float xAtStop = node->getPositionX();
    platform().stepFrames(10);
    EXPECT_FLOAT_EQ(node->getPositionX(), xAtStop);
    // The rotation was not stopped: at 60 degrees per second, 20 frames turn it by 20.
    EXPECT_NEAR(node->getRotation(), 20.f, 0.01f);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RemovalWithCleanupStopsActionsAndTimersWithoutCleanupKeepsThem) {
    Node* child = Node::create();
    node->addChild(child);
    int ticks = 0, calls = 0;
    node->schedule([&](float) { ++ticks; }, "tick", 0.f);
    // 0.05 s is 3 frames, so the callback runs twice in 6 frames; the timer with interval 0 ticks
    // in all 6.
    child->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] { ++calls; }))));
    platform().stepFrames(6);
    EXPECT_EQ(ticks, 6);
    EXPECT_EQ(calls, 2);

    // Removal gives up the parent's reference. Without this one the node and its child could be
    // freed before the checks below read them.
    node->retain();
    // Clean-up goes down the tree: the child's repeating action stops too, although only its
    // parent is removed.
    node->removeFromParentAndCleanup(true);
    platform().stepFrames(6);
    EXPECT_EQ(ticks, 6);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(node->isScheduled("tick"));
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    node->release();

    // Without clean-up the actions are kept (paused off the tree) and go on when the node is back.
    Node* mover = Node::create();
    scene->addChild(mover);
    mover->runAction(MoveBy::create(1.f, Vec2(60.f, 0.f)));
    platform().stepFrames(10);
    mover->retain();
    mover->removeFromParentAndCleanup(false);
    platform().stepFrames(10);
    // Ten frames at 60 points per second moved it by 10; the ten frames spent off the tree add
    // nothing.
    EXPECT_NEAR(mover->getPositionX(), 10.f, 0.01f);
    scene->addChild(mover);
    platform().stepFrames(10);
    EXPECT_NEAR(mover->getPositionX(), 20.f, 0.01f);
    // The scene holds its own reference again, so the one taken for the time off the tree can go.
    mover->release();
}

TEST_F(ActionsTest, RemoveSelfAtTheEndOfASequenceFreesTheNode) {
    struct Watched : Node {
        bool* destroyed = nullptr;
        ~Watched() override { *destroyed = true; }
    };
    bool destroyed = false;
    // Built with new because create() would return a plain Node. After autorelease() the scene is
    // left as the owner, so removal from it destroys the node.
    auto* watched = new Watched();
    watched->destroyed = &destroyed;
    watched->autorelease();
    scene->addChild(watched);
    watched->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create()));
    // 0.1 s is 6 frames: the node must survive five and be gone by the end of the sixth.
    platform().stepFrames(5);
    EXPECT_FALSE(destroyed);
    platform().stepFrames(1);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(scene->getChildrenCount(), 1u);  // the fixture's node only
}

TEST_F(ActionsTest, RepeatRunsItsActionTheGivenNumberOfTimes) {
    int calls = 0;
    node->runAction(
        Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })), 3));
    // Three rounds of 6 frames end at frame 18, so frame 17 has seen two calls.
    platform().stepFrames(17);
    EXPECT_EQ(calls, 2);
    platform().stepFrames(1);
    EXPECT_EQ(calls, 3);
    platform().stepFrames(30);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, AnimateShowsEachFrameForItsDelayAndRestoresTheOriginal) {
    Texture2D* texture = makeTexture(40, 10);
    std::vector<SpriteFrame*> frames;
    for (int i = 0; i < 4; ++i)
        frames.push_back(SpriteFrame::create(texture, Rect(10.f * i, 0.f, 10.f, 10.f)));
    // The original frame is wider than the animation's 10 by 10 frames, so the content size at the
    // end shows whether it was really restored.
    auto* sprite = Sprite::createWithSpriteFrame(SpriteFrame::create(texture, Rect(0.f, 0.f, 40.f, 10.f)));
    SpriteFrame* original = sprite->getSpriteFrame();
    scene->addChild(sprite);
    Animation* animation = Animation::createWithSpriteFrames(frames, 0.1f, 2);
    animation->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(animation));
    // Frame k of a loop shows from 6k frames on; two loops last 48 frames.
    const struct {
        int frame;
        int shown;
    } samples[] = {{1, 0}, {6, 1}, {11, 1}, {12, 2}, {23, 3}, {24, 0}, {30, 1}, {47, 3}};
    int stepped = 0;
    for (const auto& s : samples) {
        platform().stepFrames(s.frame - stepped);
        stepped = s.frame;
        // A new picture appears in the very frame its time begins: frame 23 still shows the last
        // one, and frame 24 starts the second loop with the first.
        EXPECT_EQ(sprite->getSpriteFrame(), frames[std::size_t(s.shown)]) << "frame " << s.frame;
    }
    platform().stepFrames(48 - stepped);
    EXPECT_EQ(sprite->getSpriteFrame(), original);
    EXPECT_EQ(sprite->getContentSize(), Size(40.f, 10.f));
}

TEST_F(ActionsTest, CallbacksMayStopTheirOwnNodeActionsMidStep) {
    int later = 0;
    // The second callback takes no time either and would run in the same step, so stopping must
    // also cut off the rest of the sequence being stepped.
    node->runAction(Sequence::create(CallFunc::create([&] { node->stopAllActions(); }),
                                     CallFunc::create([&] { ++later; })));
    // A second action on the same node has to disappear as well, though it is removed while
    // actions are being stepped.
    node->runAction(RepeatForever::create(MoveBy::create(0.1f, Vec2(1.f, 0.f))));
    platform().stepFrames(3);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

}  // namespace
