// The Java-facing host as a phone's GL view drives it, headless (no GL): the launch, touches in surface
// pixels reaching the game in design units, the back key by the phone's key code, pause and resume,
// and the end. The host lives once per process; each test runs in a process of its own.
#include "host/engine_host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/event.h"
#include "engine/event_dispatcher.h"
#include "engine/event_listener.h"

using namespace engine;

namespace {

class EngineHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/cricket-host-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        host().setFolders(CRICKET_RESOURCE_ROOT, dir_);
        host().setRealTime(false);
    }
    void TearDown() override {
        host().shutDown();
        std::filesystem::remove_all(dir_);
    }
    static EngineHost& host() { return EngineHost::getInstance(); }
    std::string dir_;
};

TEST_F(EngineHostTest, TouchesInSurfacePixelsReachTheGameInDesignUnits) {
    // A surface twice the design size, given before and after the launch as a phone's view does.
    host().surfaceChanged(2272, 1280);
    ASSERT_TRUE(host().surfaceCreated(nullptr));
    host().surfaceChanged(2272, 1280);
    ASSERT_TRUE(host().drawFrame());
    std::vector<std::pair<int, Vec2>> began;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&began](Touch* touch, Event*) {
        began.emplace_back(touch->getId(), touch->getLocation());
        return false;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -1000);

    const int ids[] = {3, 7};
    const float xs[] = {0.f, 2272.f};
    const float ys[] = {0.f, 640.f};
    host().touches(EngineHost::TouchPhase::BEGAN, ids, xs, ys, 2);
    EXPECT_TRUE(began.empty()) << "input waits for the next frame";
    ASSERT_TRUE(host().drawFrame());
    ASSERT_EQ(began.size(), 2u);
    EXPECT_EQ(began[0].first, 3);
    EXPECT_EQ(began[0].second, Vec2(0.f, 640.f));  // the top left pixel is the design's top left
    EXPECT_EQ(began[1].first, 7);
    EXPECT_EQ(began[1].second, Vec2(1136.f, 320.f));
    host().touches(EngineHost::TouchPhase::CANCELLED, ids, xs, ys, 2);
    EXPECT_TRUE(host().drawFrame());
}

TEST_F(EngineHostTest, OnlyThePhonesBackKeyCodeIsTheBackKey) {
    ASSERT_TRUE(host().surfaceCreated(nullptr));
    std::vector<EventKeyboard::KeyCode> released;
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyReleased = [&released](EventKeyboard::KeyCode key, Event*) { released.push_back(key); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -1000);
    host().keyDown(82);  // the menu key
    host().keyUp(82);
    ASSERT_TRUE(host().drawFrame());
    EXPECT_TRUE(released.empty());
    host().keyDown(EngineHost::KEY_CODE_BACK);
    host().keyUp(EngineHost::KEY_CODE_BACK);
    ASSERT_TRUE(host().drawFrame());
    EXPECT_EQ(released, std::vector<EventKeyboard::KeyCode>{EventKeyboard::KeyCode::KEY_BACK});
}

TEST_F(EngineHostTest, PauseStopsTheEngineAndResumeBringsItBackUntilTheGameEnds) {
    ASSERT_TRUE(host().surfaceCreated(nullptr));
    EXPECT_TRUE(host().isLaunched());
    Director* director = Director::getInstance();
    host().pause();
    EXPECT_TRUE(director->isPaused());
    EXPECT_FALSE(director->isAnimating());
    host().resume();
    EXPECT_FALSE(director->isPaused());
    EXPECT_TRUE(director->isAnimating());
    const uint64_t before = host().frames();
    ASSERT_TRUE(host().drawFrame());
    EXPECT_EQ(host().frames(), before + 1);  // one frame a call without real time
    director->end();
    EXPECT_FALSE(host().drawFrame());
    EXPECT_TRUE(host().isEnded());
    EXPECT_FALSE(host().drawFrame());
    EXPECT_FALSE(host().surfaceCreated(nullptr)) << "an ended game does not start again";
}

}  // namespace
