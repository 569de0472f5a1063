/*
 * Checks which observers a posted notification reaches, in what order and with what object, also
 * when callbacks add, remove or destroy observers during the post. Observers are registered in one
 * shared centre under a target pointer and a name. The callbacks refer to locals, so each test has
 * to remove what it registered before those locals go away.
 */
#include "engine/notification_center.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using engine::NotificationCenter;

namespace {

NotificationCenter& centre() {
    return NotificationCenter::getInstance();
}

// Stands in for a scene: observes in its constructor, stops observing in its destructor.
struct FakeScene {
    FakeScene(std::vector<std::string>& log, std::string label, std::function<void()> onCall = {})
        : log_(log), label_(std::move(label)), onCall_(std::move(onCall)) {
        centre().addObserver(
            this,
            [this](void*) {
                log_.push_back(label_);
                // Has to stay the last statement: the handler may destroy this scene, and no
                // member may be touched after that. The test for empty is needed because calling
                // an empty std::function throws.
                if (onCall_) onCall_();
            },
            "onEnterForeGround");
    }
    ~FakeScene() { centre().removeAllObservers(this); }

    std::vector<std::string>& log_;
    std::string label_;
    std::function<void()> onCall_;
};

}  // namespace

TEST(NotificationCenter, ObserversRunInRegistrationOrderWithTheObject) {
    // These integers serve only as distinct addresses to register under; their values are not
    // used.
    int a = 0, b = 0, c = 0;
    std::vector<std::pair<char, void*>> calls;
    centre().addObserver(
        &a, [&](void* o) { calls.emplace_back('a', o); }, "notifyOnEnergyUpdate");
    centre().addObserver(
        &b, [&](void* o) { calls.emplace_back('b', o); }, "notifyOnEnergyUpdate");
    centre().addObserver(
        &c, [&](void* o) { calls.emplace_back('c', o); }, "otherName");
    // The same target and name are already registered, so this callback is ignored and the first
    // one stays. A capital A in the list would mean it had replaced or joined it.
    centre().addObserver(
        &a, [&](void* o) { calls.emplace_back('A', o); },
        "notifyOnEnergyUpdate");  // duplicate

    int payload = 5;
    centre().postNotification("notifyOnEnergyUpdate");
    centre().postNotification("notifyOnEnergyUpdate", &payload);
    centre().postNotification("nobodyListens");

    // Two posts reach two observers each, in order of registration. Without an object the
    // callbacks get a null pointer; the third post has no listener and does nothing.
    const std::vector<std::pair<char, void*>> expected = {
        {'a', nullptr}, {'b', nullptr}, {'a', &payload}, {'b', &payload}};
    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(centre().hasObserver(&a, "notifyOnEnergyUpdate"));
    EXPECT_FALSE(centre().hasObserver(&a, "otherName"));

    centre().removeObserver(&a, "notifyOnEnergyUpdate");
    calls.clear();
    centre().postNotification("notifyOnEnergyUpdate");
    EXPECT_EQ(calls, (std::vector<std::pair<char, void*>>{{'b', nullptr}}));
    // The result is the number of registrations removed, so a second call for the same target
    // gives 0.
    EXPECT_EQ(centre().removeAllObservers(&b), 1u);
    EXPECT_EQ(centre().removeAllObservers(&c), 1u);
    EXPECT_EQ(centre().removeAllObservers(&c), 0u);
}

TEST(NotificationCenter, SenderFilterAndTextPayload) {
    int target = 0, sender = 0, otherSender = 0;
    int filtered = 0;
    std::vector<std::string> texts;
    // The last argument limits the observer to posts that carry this very pointer. Of the three
    // posts below, the one with another object and the one with none are left out, so the count is
    // 1.
    centre().addObserver(
        &target, [&](void*) { ++filtered; }, "filtered", &sender);
    centre().addObserver(
        &target, [&](void* o) { texts.push_back(NotificationCenter::stringFrom(o)); },
        "isBee7OffersAvailable");

    centre().postNotification("filtered", &sender);
    centre().postNotification("filtered", &otherSender);
    centre().postNotification("filtered");
    centre().postNotification("isBee7OffersAvailable", std::string("true"));
    // Posted without text, for which stringFrom yields an empty string instead of failing.
    centre().postNotification("isBee7OffersAvailable");

    EXPECT_EQ(filtered, 1);
    EXPECT_EQ(texts, (std::vector<std::string>{"true", ""}));
    centre().removeAllObservers(&target);
}

TEST(NotificationCenter, ChangesDuringAPostAreSafe) {
    std::vector<std::string> log;
    int self = 0, later = 0, added = 0, nested = 0;
    centre().addObserver(
        &self,
        [&](void*) {
            log.push_back("self");
            centre().removeObserver(&self, "tick");   // removes itself while running
            centre().removeObserver(&later, "tick");  // and one not yet called
            centre().addObserver(
                &added, [&](void*) { log.push_back("added"); }, "tick");
        },
        "tick");
    centre().addObserver(
        &later, [&](void*) { log.push_back("later"); }, "tick");
    centre().addObserver(
        &nested,
        [&](void*) {
            log.push_back("nested");
            // A post inside a post is delivered in full before the outer one goes on.
            centre().postNotification("inner");
        },
        "tick");
    centre().addObserver(
        &nested, [&](void*) { log.push_back("inner"); }, "inner");

    centre().postNotification("tick");
    // The second observer was removed before its turn and is skipped, while the one added during
    // the post is not yet called.
    EXPECT_EQ(log, (std::vector<std::string>{"self", "nested", "inner"}));

    log.clear();
    centre().postNotification("tick");  // the observer added during the first post now runs, last
    EXPECT_EQ(log, (std::vector<std::string>{"nested", "inner", "added"}));
    // The first two targets were removed by the callback, so these two calls clear the rest. The
    // last one covers both names held by its target.
    centre().removeAllObservers(&added);
    centre().removeAllObservers(&nested);
}

TEST(NotificationCenter, SceneDestroyedInsideACallbackIsNotCalledAgain) {
    std::vector<std::string> log;
    std::unique_ptr<FakeScene> second;
    std::unique_ptr<FakeScene> first;
    // The first scene's handler replaces both scenes, as a scene switch would.
    first = std::make_unique<FakeScene>(log, "first", [&] {
        // The other scene is destroyed before its turn has come. It goes first because destroying
        // the running scene also destroys this handler, whose captures may not be used afterwards.
        second.reset();
        first.reset();  // destroys the very observer that is running
    });
    second = std::make_unique<FakeScene>(log, "second");

    centre().postNotification("onEnterForeGround");
    // A second entry would mean that the centre had called into a destroyed scene.
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);

    log.clear();
    centre().postNotification("onEnterForeGround");
    EXPECT_TRUE(log.empty());
}
