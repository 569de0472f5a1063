// Programmer errors in the engine: where checks are on (builds without NDEBUG) each one is reported to
// the assert handler, which stops the process by default; in every build the soft way out is kept, so
// the tree, the actions and the listeners are as they were.

#include "engine/assert.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/actions.h"
#include "engine/event_dispatcher.h"
#include "engine/event_listener.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

// Commits typical misuses of the engine on purpose and checks both the report and the state left
// behind. An AssertCatcher collects the messages passed to the assert handler while it is in scope
// and puts the earlier handler back when it ends. The table cases return whether the tree,
// actions, listeners or timers stayed as they were, and the loop compares the number of reports
// with ASSERTS_ENABLED. The remaining tests cover a failed check with no catcher in place and
// catchers nested in each other.
class AssertTest : public enginetest::SceneTest {};

TEST_F(AssertTest, EachProgrammerErrorIsCaughtOnceAndLeavesThingsAsTheyWere) {
    struct Case {
        const char* error;
        std::function<bool(Scene*)> commitAndCheck;  // makes the error; true when the soft way held
    };
    const Case cases[] = {
        {"a node added twice",
         [](Scene* s) {
             Node* a = Node::create();
             Node* b = Node::create();
             s->addChild(a);
             s->addChild(b);
             b->addChild(a);
             // The refused call must neither move the child to the new parent nor list it under
             // both.
             return a->getParent() == s && b->getChildren().empty();
         }},
        {"a node added below itself",
         [](Scene* s) {
             Node* a = Node::create();
             s->addChild(a);
             a->addChild(a);
             return a->getChildren().empty() && a->getParent() == s;
         }},
        {"an action run on two nodes",
         [](Scene* s) {
             Node* a = Node::create();
             Node* b = Node::create();
             s->addChild(a);
             s->addChild(b);
             Action* move = MoveTo::create(1.0f, Vec2(10, 10));
             a->runAction(move);
             b->runAction(move);
             // The action keeps its first target; a second run that took it over would leave the
             // first node's action working on another node.
             return move->getTarget() == a && b->getNumberOfRunningActions() == 0;
         }},
        {"an event listener registered twice",
         [](Scene* s) {
             EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
             auto* listener = EventListenerTouchOneByOne::create();
             dispatcher->addEventListenerWithSceneGraphPriority(listener, s);
             // Taken after the first registration, so a second one that retained the listener
             // again would show as a higher count.
             const unsigned references = listener->getReferenceCount();
             dispatcher->addEventListenerWithSceneGraphPriority(listener, s);
             return listener->getReferenceCount() == references;
         }},
        {"a timer with no callback",
         [](Scene* s) {
             s->schedule(ScheduleCallback(), "nothing", 0.1f);
             return !s->isScheduled("nothing");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Made anew for each case, so the count starts at zero and a report does not stop the test
        // process.
        AssertCatcher asserts;
        // The scene is shared and keeps what earlier cases added, so the cases check their own
        // nodes and not the scene's child count.
        EXPECT_TRUE(c.commitAndCheck(scene));
        EXPECT_EQ(asserts.caught().size(), ASSERTS_ENABLED ? 1u : 0u);
    }
}

TEST_F(AssertTest, WithoutACatcherAFailedCheckStopsTheProcessWhereChecksAreOn) {
    if (!ASSERTS_ENABLED) GTEST_SKIP() << "checks are off in this build (NDEBUG)";
    Node* a = Node::create();
    scene->addChild(a);
    // The statement runs in a child process, so the scene here is unchanged; the text must appear
    // in what that process writes to its error stream.
    EXPECT_DEATH_IF_SUPPORTED(scene->addChild(a), "a node added twice");
}

TEST(AssertCatcher, NestedCatchersEachKeepTheirOwnAndRestoreTheHandlerBefore) {
    std::string seen;
    // Installed beneath both catchers, to show that the handler found by the outer one is back
    // after it.
    const AssertHandler before =
        setAssertHandler([&seen](const char*, int, const char* what) { seen = what; });
    {
        AssertCatcher outer;
        assertFailed(__FILE__, __LINE__, "first");
        {
            AssertCatcher inner;
            assertFailed(__FILE__, __LINE__, "second");
            // The inner catcher keeps its message to itself, so "second" is absent from the outer
            // list below.
            EXPECT_EQ(inner.caught(), std::vector<std::string>{"second"});
        }
        assertFailed(__FILE__, __LINE__, "third");
        EXPECT_EQ(outer.caught(), (std::vector<std::string>{"first", "third"}));
    }
    assertFailed(__FILE__, __LINE__, "fourth");
    EXPECT_EQ(seen, "fourth");
    // The handler writes to a local string by reference, so it has to be replaced before the test
    // returns.
    setAssertHandler(before);
}

}  // namespace
