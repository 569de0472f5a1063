// The exported callbacks, called from real Java code in the embedded JVM.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/director.h"
#include "engine/main_thread_queue.h"
#include "engine/notification_center.h"
#include "test_jvm.h"

namespace {

// Fires the exported callbacks from Java in the embedded JVM and checks which notification comes
// out, how often, on which thread and with what text. CALLBACKS pairs a Java method with its
// notification, and observeAll() registers one lambda per row that writes into the slot of the
// same index. A callback fired on the main thread posts at once; one fired from a new Java thread
// waits in MainThreadQueue until stepFrame() or drain() delivers it. So a test must call
// observeAll() before it fires, and empty the queue before it reads slots_.
struct Observed {
    int count = 0;
    std::thread::id thread;
    std::string text;
};

struct CallbackCase {
    const char* callback;
    const char* notification;
};

// Row order matters: tests read slots_ by row number, with onVideoPlayed at 0 and the offers
// callback at 5. The two names in a row may differ, as they do for the coins and offers callbacks.
const std::vector<CallbackCase> CALLBACKS = {
    {"onVideoPlayed", "onVideoPlayed"},
    {"notifyOnEnergyUpdate", "notifyOnEnergyUpdate"},
    {"onResultInAppRefillEnergy", "onResultInAppRefillEnergy"},
    {"notifySignedIn", "notifySignedIn"},
    {"onUpdateMyCricCoins", "onCoinsUpdatedByBee7"},
    {"onBee7OffersAvailable", "isBee7OffersAvailable"},
    {"notifyOnIncentAppInstall", "notifyOnIncentAppInstall"},
    {"notifyOnPNChallenge", "notifyOnPNChallenge"},
    {"onUpdateMyCurrencyDisplay", "onUpdateMyCurrencyDisplay"},
    {"notifyOnAdmCompleted", "notifyOnAdmCompleted"},
};

class NativeCallbacksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(TestJvm::start());
        // The thread running the test becomes the main one, so a slot's thread id can be compared
        // with the test's own.
        engine::MainThreadQueue::getInstance().setMainThread();
        engine::MainThreadQueue::getInstance().clear();
    }
    void TearDown() override {
        // The lambdas capture this fixture while the notification center is a singleton, so they
        // must be removed before the fixture is destroyed.
        for (const auto& c : CALLBACKS) {
            engine::NotificationCenter::getInstance().removeObserver(&observed_, c.notification);
        }
        engine::MainThreadQueue::getInstance().clear();
    }

    // Observes every callback's notification; each one counts into its own slot.
    void observeAll() {
        // Sized before the lambdas are registered, because they index into it without a check.
        slots_.assign(CALLBACKS.size(), Observed{});
        for (size_t i = 0; i < CALLBACKS.size(); ++i) {
            engine::NotificationCenter::getInstance().addObserver(
                &observed_,
                [this, i](void* object) {
                    ++slots_[i].count;
                    slots_[i].thread = std::this_thread::get_id();
                    slots_[i].text = engine::NotificationCenter::stringFrom(object);
                },
                CALLBACKS[i].notification);
        }
    }

    int observed_ = 0;  // the observers' target key
    std::vector<Observed> slots_;
};

TEST_F(NativeCallbacksTest, EachCallbackFromJavaOnTheMainThreadPostsItsNotificationAtOnce) {
    observeAll();
    for (size_t i = 0; i < CALLBACKS.size(); ++i) {
        // The two flags are the value passed to the callback and whether to fire it from a new
        // Java thread.
        ASSERT_TRUE(TestJvm::fireCallback(CALLBACKS[i].callback, true, false)) << CALLBACKS[i].callback;
        for (size_t k = 0; k < CALLBACKS.size(); ++k) {
            // Counts build up over the loop: after row 2, slots 0 to 2 hold 1 and the rest 0. A
            // callback that posts twice or under another row's name breaks this.
            EXPECT_EQ(slots_[k].count, k <= i ? 1 : 0)
                << CALLBACKS[i].callback << " reached " << CALLBACKS[k].notification;
        }
    }
    EXPECT_EQ(engine::MainThreadQueue::getInstance().pendingCount(), 0u);
}

TEST_F(NativeCallbacksTest, FromAnotherJavaThreadObserversRunOnTheMainThreadInTheNextFrame) {
    observeAll();
    for (const auto& c : CALLBACKS) {
        ASSERT_TRUE(TestJvm::fireCallback(c.callback, false, true)) << c.callback;
    }
    // The Java thread has ended, and nothing has reached the observers yet.
    for (const auto& slot : slots_) {
        EXPECT_EQ(slot.count, 0);
    }
    EXPECT_EQ(engine::MainThreadQueue::getInstance().pendingCount(), CALLBACKS.size());
    engine::Director::getInstance()->stepFrame();
    EXPECT_EQ(engine::MainThreadQueue::getInstance().pendingCount(), 0u);
    for (size_t i = 0; i < CALLBACKS.size(); ++i) {
        EXPECT_EQ(slots_[i].count, 1) << CALLBACKS[i].notification;
        EXPECT_EQ(slots_[i].thread, std::this_thread::get_id()) << CALLBACKS[i].notification;
    }
}

TEST_F(NativeCallbacksTest, OffersAvailableCarriesTrueOrFalseAsText) {
    observeAll();
    const size_t bee7 = 5;
    // Guards the fixed index 5 against a reordered table.
    ASSERT_STREQ(CALLBACKS[bee7].notification, "isBee7OffersAvailable");
    struct Case {
        bool flag;
        bool onNewThread;
        const char* text;
    };
    for (const Case& c : {Case{true, false, "true"}, Case{false, false, "false"}, Case{true, true, "true"},
                          Case{false, true, "false"}}) {
        // Without the reset the count would carry over and read 2 in the second case.
        slots_[bee7] = Observed{};
        ASSERT_TRUE(TestJvm::fireCallback("onBee7OffersAvailable", c.flag, c.onNewThread));
        // Needed for the new-thread cases; the main-thread ones have already been delivered.
        engine::MainThreadQueue::getInstance().drain();
        EXPECT_EQ(slots_[bee7].count, 1);
        EXPECT_EQ(slots_[bee7].text, c.text) << "flag " << c.flag << ", new thread " << c.onNewThread;
    }
    // The other callbacks carry nothing.
    ASSERT_TRUE(TestJvm::fireCallback("onVideoPlayed", true, false));
    EXPECT_EQ(slots_[0].text, "");
}

}  // namespace
