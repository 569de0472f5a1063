// Scene switching: the cross-fade runs both scenes for its 0.5 s, then frees the outgoing one.
#include "engine/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/event_listener.h"
#include "engine/notification_center.h"
#include "engine/scheduler.h"
#include "engine/transition.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

// A scene like the game's: observes a notification from construction to destruction, counts its frames.
class ProbeScene : public Scene {
  public:
    // Builds the scene in the order its callbacks need: name and journal are set before the
    // observer that reads them is registered. The observer and the timer both hold the bare scene
    // pointer, and the journal must outlive the scene because the destructor still writes to it.
    static ProbeScene* create(const std::string& name, std::vector<std::string>* journal) {
        auto* scene = new ProbeScene();
        scene->init();
        scene->name_ = name;
        scene->journal_ = journal;
        NotificationCenter::getInstance().addObserver(
            scene, [scene](void*) { scene->journal_->push_back(scene->name_ + " heard"); },
            "onEnterForeGround");
        scene->schedule([scene](float) { ++scene->ticks; }, "tick", 0.f);
        scene->autorelease();
        return scene;
    }
    ~ProbeScene() override {
        // The observer's lambda holds a bare pointer to this scene, so a notification posted after
        // destruction would reach freed memory if the registration stayed.
        NotificationCenter::getInstance().removeAllObservers(this);
        journal_->push_back(name_ + " destroyed");
    }
    void onExit() override {
        // The base class runs first, so a journal entry means that its part of leaving the scene
        // is already done.
        Scene::onExit();
        journal_->push_back(name_ + " exit");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        journal_->push_back(name_ + " entered");
    }
    int ticks = 0;

  private:
    std::string name_;
    std::vector<std::string>* journal_ = nullptr;
};

class SceneTest : public enginetest::EngineTest {
  protected:
    bool has(const std::string& entry) const {
        return std::find(journal.begin(), journal.end(), entry) != journal.end();
    }
    std::vector<std::string> journal;
};

TEST_F(SceneTest, CrossFadeRunsBothScenesThenDestroysTheOutgoingOneAtTheEnd) {
    ProbeScene* menu = ProbeScene::create("menu", &journal);
    director()->runWithScene(menu);
    platform().stepFrames(2);
    ProbeScene* match = ProbeScene::create("match", &journal);
    director()->replaceScene(TransitionCrossFade::create(0.5f, match));
    platform().stepFrame();  // the transition takes over at the end of this frame
    EXPECT_TRUE(director()->isInTransition());
    // Taken after the frame in which the transition takes over, so the count below covers fade
    // frames and nothing earlier.
    const int menuTicks = menu->ticks;

    // 29 frames are 0.483 s, one frame short of the 0.5 s fade, which is the last moment at which
    // both scenes must still be alive.
    platform().stepFrames(29);
    EXPECT_FALSE(has("menu destroyed"));
    EXPECT_EQ(menu->ticks, menuTicks + 29);  // both scenes' timers run during the fade
    EXPECT_EQ(match->ticks, 29);
    NotificationCenter::getInstance().postNotification("onEnterForeGround");
    EXPECT_TRUE(has("menu heard"));
    EXPECT_TRUE(has("match heard"));
    EXPECT_FALSE(has("match entered"));

    platform().stepFrame();  // 0.5 s of fade
    EXPECT_TRUE(has("menu exit"));
    EXPECT_TRUE(has("menu destroyed"));
    EXPECT_TRUE(has("match entered"));
    EXPECT_EQ(director()->getRunningScene(), match);
    EXPECT_FALSE(director()->isInTransition());
    // The outgoing scene left before the incoming one was told its transition finished.
    const auto exitAt = std::find(journal.begin(), journal.end(), "menu exit");
    const auto enteredAt = std::find(journal.begin(), journal.end(), "match entered");
    // Vector iterators compare by position, so this compares journal order. Both entries were
    // found above, so neither iterator is the end.
    EXPECT_LT(exitAt, enteredAt);
}

TEST_F(SceneTest, DuringTheFadeDrawingLayersTheNewSceneOverTheOld) {
    director()->runWithScene(Scene::create());
    director()->replaceScene(TransitionCrossFade::create(0.5f, Scene::create()));
    // The first frame installs the transition and the other 15 are 0.25 s, half of the fade, hence
    // an opacity of 0.5. The 15 frames stepped further down complete it, and no layer may remain.
    platform().stepFrames(16);  // 15 frames of fade
    ASSERT_EQ(platform().getRenderer().getLayerOpacities().size(), 1u);
    EXPECT_NEAR(platform().getRenderer().getLayerOpacities()[0], 0.5f, 0.01f);
    EXPECT_TRUE(platform().getRenderer().isBalanced());
    platform().stepFrames(15);
    EXPECT_TRUE(platform().getRenderer().getLayerOpacities().empty());
}

TEST_F(SceneTest, InputGoesToNeitherSceneDuringTheFade) {
    Scene* first = Scene::create();
    director()->runWithScene(first);
    Scene* second = Scene::create();
    int touches = 0, keys = 0;
    // Both scenes get the same two listeners, so a count of zero during the fade clears both
    // scenes, and a count of one afterwards shows that a single scene answered.
    for (Scene* s : {first, second}) {
        auto* touch = EventListenerTouchOneByOne::create();
        touch->onTouchBegan = [&](Touch*, Event*) {
            ++touches;
            return true;
        };
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, s);
        auto* key = EventListenerKeyboard::create();
        key->onKeyReleased = [&](EventKeyboard::KeyCode, Event*) { ++keys; };
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(key, s);
    }
    director()->replaceScene(TransitionCrossFade::create(0.5f, second));
    // The replacement waits for the end of a frame. Without this step the input would arrive
    // before the fade had begun.
    platform().stepFrame();
    platform().tap(Vec2(100.f, 100.f));
    platform().pressKey(EventKeyboard::KeyCode::KEY_BACK);
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(keys, 0);
    platform().stepFrames(30);
    platform().tap(Vec2(100.f, 100.f));
    platform().pressKey(EventKeyboard::KeyCode::KEY_BACK);
    EXPECT_EQ(touches, 1);  // the new scene only: the old one is gone
    EXPECT_EQ(keys, 1);
}

TEST_F(SceneTest, PlainReplaceSwapsAtTheEndOfTheFrameAndResetEndsTheScene) {
    ProbeScene* a = ProbeScene::create("a", &journal);
    director()->runWithScene(a);
    director()->replaceScene(ProbeScene::create("b", &journal));
    // The request alone changes nothing: the old scene stays current until the frame ends, so code
    // that runs later in the same frame still sees it.
    EXPECT_EQ(director()->getRunningScene(), a);
    platform().stepFrame();
    EXPECT_TRUE(has("a destroyed"));
    EXPECT_TRUE(has("b entered"));
    // Unlike a replacement, reset() needs no further frame: the exit, the destruction and the
    // removal of the scene's timer are checked right after it.
    director()->reset();
    EXPECT_TRUE(has("b exit"));
    EXPECT_TRUE(has("b destroyed"));
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(director()->getScheduler()->getTimerCount(), 0u);
}

TEST_F(SceneTest, ASwitchDuringAFadeEndsWithOnlyTheNewestSceneAlive) {
    director()->runWithScene(ProbeScene::create("a", &journal));
    director()->replaceScene(TransitionCrossFade::create(0.5f, ProbeScene::create("b", &journal)));
    // One frame installs the first fade and nine run it, so the second switch arrives at 0.15 s of
    // 0.5 s, while two scenes are alive.
    platform().stepFrames(10);
    ProbeScene* c = ProbeScene::create("c", &journal);
    director()->replaceScene(TransitionCrossFade::create(0.5f, c));
    // More than the 31 frames that one switch with its fade needs, so the outcome is settled when
    // it is checked.
    platform().stepFrames(40);
    EXPECT_TRUE(has("a destroyed"));
    EXPECT_TRUE(has("b destroyed"));
    EXPECT_FALSE(has("c destroyed"));
    EXPECT_EQ(director()->getRunningScene(), c);
    // An interrupted fade must not leave the dispatcher switched off, or the newest scene would
    // get no input.
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
}

TEST_F(SceneTest, ABadAnimationIntervalIsRefused) {
    // Zero and negative intervals leave the previous value, here 1/60 s, in place.
    director()->setAnimationInterval(0.0);
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60.0);
    director()->setAnimationInterval(-1.0);
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60.0);
}

}  // namespace
