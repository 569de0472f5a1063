// Input delivery: topmost node first, claiming and swallowing, all-at-once listeners, keys, priorities.
#include "engine/event_dispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/event_listener.h"
#include "engine/gl_view.h"
#include "engine/scene.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

// Callbacks append to the journal in the order they run, so a single comparison checks who heard
// an event, in what order, and who did not.
class EventTest : public enginetest::SceneTest {
  protected:
    EventDispatcher* dispatcher() { return director()->getEventDispatcher(); }
    // A one-by-one listener on node that records "name:phase" and claims when told to.
    EventListenerTouchOneByOne* recordOn(Node* node, const std::string& name, bool claim, bool swallow) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        // The name and the claim are copied because the callback runs long after recordOn has
        // returned. The returned claim decides whether this listener hears the rest of the touch.
        listener->onTouchBegan = [this, name, claim](Touch*, Event*) {
            journal.push_back(name + ":began");
            return claim;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { journal.push_back(name + ":moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { journal.push_back(name + ":ended"); };
        dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }
    // Set once the listener exists, so that the listener's own callback can remove it through this
    // pointer.
    EventListener* first_ = nullptr;
    std::vector<std::string> journal;
};

TEST_F(EventTest, TopmostNodeFirstAndASwallowedTouchStopsThere) {
    Node* back = Node::create();
    Node* front = Node::create();
    // The front node is added first but has the higher z, so the expected order can come only from
    // z and not from the order of adding.
    scene->addChild(front, 5);
    scene->addChild(back, 1);
    recordOn(back, "back", true, false);
    recordOn(front, "front", true, true);
    platform().touchBegan(Vec2(1.f, 1.f));
    platform().touchMoved(Vec2(2.f, 2.f));
    platform().touchEnded(Vec2(3.f, 3.f));
    platform().stepFrame();
    // The back listener would have claimed the touch too. That it left no entry shows the swallow
    // kept the touch from it.
    EXPECT_EQ(journal, (std::vector<std::string>{"front:began", "front:moved", "front:ended"}));
}

TEST_F(EventTest, UnclaimedOrUnswallowedTouchesReachTheNextListeners) {
    Node* back = Node::create();
    Node* front = Node::create();
    scene->addChild(back);
    scene->addChild(front);  // same z: added later is drawn on top
    recordOn(back, "back", true, false);
    recordOn(front, "front", false, false);
    std::vector<Vec2> allAtOnce;
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesEnded = [&](const std::vector<Touch*>& touches, Event*) {
        for (Touch* t : touches) allAtOnce.push_back(t->getLocation());
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(all, scene);
    // A tap is a began and an ended at one point, with no move between them, so no "moved" entry
    // is expected.
    platform().tap(Vec2(5.f, 6.f));
    // front did not claim, so only back hears the end; nothing swallowed, so the all-at-once one hears it
    // too.
    EXPECT_EQ(journal, (std::vector<std::string>{"front:began", "back:began", "back:ended"}));
    ASSERT_EQ(allAtOnce.size(), 1u);
    EXPECT_EQ(allAtOnce[0], Vec2(5.f, 6.f));
}

TEST_F(EventTest, HiddenOrDetachedNodesGetNoTouches) {
    Node* hiddenParent = Node::create();
    Node* child = Node::create();
    hiddenParent->addChild(child);
    scene->addChild(hiddenParent);
    recordOn(child, "child", true, true);
    Node* loose = Node::create();
    // This node never joins the tree, so the test holds a reference of its own until the release
    // at the end. Its listener must stay silent in both taps.
    loose->retain();
    recordOn(loose, "loose", true, true);
    // Only the parent is hidden. The child's own flag stays set, so the silence comes from the
    // ancestor.
    hiddenParent->setVisible(false);
    platform().tap(Vec2(1.f, 1.f));
    EXPECT_TRUE(journal.empty());
    hiddenParent->setVisible(true);
    platform().tap(Vec2(1.f, 1.f));
    EXPECT_EQ(journal, (std::vector<std::string>{"child:began", "child:ended"}));
    loose->release();
}

TEST_F(EventTest, FixedPrioritiesWrapTheSceneGraph) {
    // Here a priority of 0 picks the scene graph overload, and other numbers register a fixed
    // priority.
    auto add = [&](const std::string& name, int priority) {
        auto* listener = EventListenerKeyboard::create();
        listener->onKeyReleased = [this, name](EventKeyboard::KeyCode key, Event*) {
            if (key == EventKeyboard::KeyCode::KEY_BACK) journal.push_back(name);
        };
        if (priority == 0) {
            dispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
        } else {
            dispatcher()->addEventListenerWithFixedPriority(listener, priority);
        }
        return listener;
    };
    // Added out of order on purpose. Lower numbers are heard first, with the scene graph between
    // the negative and the positive ones: -9, -3, graph, 5.
    add("late", 5);
    add("graph", 0);
    add("early", -3);
    EventListener* earliest = add("earliest", -9);
    platform().pressKey(EventKeyboard::KeyCode::KEY_BACK);
    EXPECT_EQ(journal, (std::vector<std::string>{"earliest", "early", "graph", "late"}));
    journal.clear();
    dispatcher()->removeEventListener(earliest);
    platform().pressKey(EventKeyboard::KeyCode::KEY_BACK);
    EXPECT_EQ(journal, (std::vector<std::string>{"early", "graph", "late"}));
}

TEST_F(EventTest, ListenersMayBeRemovedAndAddedInsideACallback) {
    auto* second = EventListenerKeyboard::create();
    second->onKeyReleased = [&](EventKeyboard::KeyCode, Event*) { journal.push_back("second"); };
    auto* first = EventListenerKeyboard::create();
    // Changes the listener list while it is being walked: it removes a listener whose turn has not
    // come, adds a new one and then removes itself.
    first->onKeyReleased = [&, second](EventKeyboard::KeyCode, Event*) {
        journal.push_back("first");
        dispatcher()->removeEventListener(second);
        auto* third = EventListenerKeyboard::create();
        third->onKeyReleased = [&](EventKeyboard::KeyCode, Event*) { journal.push_back("third"); };
        dispatcher()->addEventListenerWithFixedPriority(third, 100);
        dispatcher()->removeEventListener(first_);
    };
    first_ = first;
    dispatcher()->addEventListenerWithFixedPriority(first, 1);
    dispatcher()->addEventListenerWithFixedPriority(second, 2);
    platform().pressKey(EventKeyboard::KeyCode::KEY_BACK);
    // The second listener was removed before its turn, and the third, although added during this
    // event, has to wait for the next one.
    EXPECT_EQ(journal, (std::vector<std::string>{"first"}));
    platform().pressKey(EventKeyboard::KeyCode::KEY_BACK);
    // Only the third listener is left by now, so the second press adds exactly one entry.
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "third"}));
}

TEST_F(EventTest, WindowPointsMapToDesignUnitsWithTheOriginBottomLeft) {
    // The frame is 2 times the design width and 1.5 times its height, so the axes scale separately
    // and y is flipped. Window (1136, 240) gives x = 1136 / 2 = 568 and y = 640 - 240 / 1.5 = 480.
    GLView* view = GLView::createWithFrameSize("test", Size(2272.f, 960.f));
    view->setDesignResolutionSize(1136.f, 640.f, ResolutionPolicy::EXACT_FIT);
    EXPECT_TRUE(view->convertWindowToDesign(Vec2(0.f, 0.f)).fuzzyEquals(Vec2(0.f, 640.f), 1e-4f));
    EXPECT_TRUE(view->convertWindowToDesign(Vec2(2272.f, 960.f)).fuzzyEquals(Vec2(1136.f, 0.f), 1e-4f));
    EXPECT_TRUE(view->convertWindowToDesign(Vec2(1136.f, 240.f)).fuzzyEquals(Vec2(568.f, 480.f), 1e-4f));
    // A zero frame side would divide by zero: it is refused.
    view->setFrameSize(0.f, 100.f);
    EXPECT_EQ(view->getFrameSize(), Size(2272.f, 960.f));
}

}  // namespace
