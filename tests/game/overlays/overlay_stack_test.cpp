// The overlay stack in a running scene: the top-most overlay takes every touch and the back key,
// nothing beneath reacts, an open overlay is not opened twice, and timers die with their panel.

#include "overlays/overlay_stack.h"

#include <gtest/gtest.h>

#include "../state/state_fixture.h"
#include "engine/layer_color.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/scene.h"

namespace {

class OverlayStackTest : public StateFixture {
  protected:
    void SetUp() override {
        StateFixture::SetUp();
        scene_ = engine::Scene::create();
        host_ = engine::Layer::create();
        scene_->addChild(host_);
        engine::Director::getInstance()->runWithScene(scene_);
        stack_ = std::make_unique<OverlayStack>(host_);
        // A scene button under the middle of the screen.
        host_->addChild(buttonAt(CENTRE, &sceneTaps_), 30);
        platform().stepFrame();
    }

    void TearDown() override {
        stack_.reset();
        StateFixture::TearDown();
    }

    // A menu holding one 100 x 100 button at `point` that counts its presses in *taps.
    static engine::Menu* buttonAt(engine::Vec2 point, int* taps) {
        auto* item = engine::MenuItemSprite::create(
            engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), 100, 100),
            engine::LayerColor::create(engine::Color4B(0, 255, 0, 255), 100, 100),
            [taps](engine::Ref*) { ++*taps; });
        item->setPosition(point);
        return engine::Menu::create(item);
    }

    // A full-screen panel, optionally with a button of its own at `point`.
    static engine::LayerColor* panel(int* taps = nullptr, engine::Vec2 point = CORNER) {
        auto* made = engine::LayerColor::create(engine::Color4B(0, 0, 0, 150));
        if (taps) made->addChild(buttonAt(point, taps));
        return made;
    }

    static constexpr engine::Vec2 CENTRE{568, 320};
    static constexpr engine::Vec2 CORNER{100, 100};
    engine::Scene* scene_ = nullptr;
    engine::Layer* host_ = nullptr;
    std::unique_ptr<OverlayStack> stack_;
    int sceneTaps_ = 0;
};

TEST_F(OverlayStackTest, TopMostOverlayTakesEveryTouchAndNothingBeneathReacts) {
    platform().tap(CENTRE);
    ASSERT_EQ(sceneTaps_, 1);

    int lowerTaps = 0, upperTaps = 0;
    ASSERT_TRUE(stack_->push("shop", panel(&lowerTaps, CORNER), 100));
    platform().tap(CENTRE);
    platform().tap(CORNER);
    EXPECT_EQ(sceneTaps_, 1);
    EXPECT_EQ(lowerTaps, 1);

    // A second overlay on top, its button elsewhere: the first one's button no longer reacts either.
    ASSERT_TRUE(stack_->push("energy", panel(&upperTaps, engine::Vec2(900, 500)), 100));
    EXPECT_EQ(stack_->topName(), "energy");
    platform().tap(CORNER);
    platform().tap(CENTRE);
    platform().tap(engine::Vec2(900, 500));
    EXPECT_EQ(lowerTaps, 1);
    EXPECT_EQ(sceneTaps_, 1);
    EXPECT_EQ(upperTaps, 1);

    ASSERT_TRUE(stack_->pop("energy"));
    platform().tap(CORNER);
    EXPECT_EQ(lowerTaps, 2);
    ASSERT_TRUE(stack_->pop("shop"));
    EXPECT_TRUE(stack_->empty());
    platform().tap(CENTRE);
    EXPECT_EQ(sceneTaps_, 2);
}

TEST_F(OverlayStackTest, AnOpenOverlayIsNotOpenedTwice) {
    engine::Node* first = panel();
    ASSERT_TRUE(stack_->push("shop", first, 100));
    engine::Node* second = panel();
    EXPECT_FALSE(stack_->push("shop", second, 100));
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(stack_->size(), 1u);
    EXPECT_EQ(stack_->getPanel("shop"), first);
    EXPECT_FALSE(stack_->push("help", nullptr, 100));
    // Closing twice (a late purchase after the back key) closes once.
    EXPECT_TRUE(stack_->pop("shop"));
    EXPECT_FALSE(stack_->pop("shop"));
    // Closed, it opens again.
    EXPECT_TRUE(stack_->push("shop", panel(), 100));
}

TEST_F(OverlayStackTest, BackKeyGoesToTheTopMostOverlayFirst) {
    std::vector<std::string> backs;
    stack_->push("settings", panel(), 100, [&] {
        backs.push_back("settings");
        stack_->pop("settings");
    });
    stack_->push("help", panel(), 100);  // no back action: the key simply closes it
    ASSERT_TRUE(stack_->handleBackKey());
    EXPECT_FALSE(stack_->isOpen("help"));
    EXPECT_TRUE(stack_->isOpen("settings"));
    ASSERT_TRUE(stack_->handleBackKey());
    EXPECT_EQ(backs, std::vector<std::string>{"settings"});
    EXPECT_FALSE(stack_->handleBackKey());
}

TEST_F(OverlayStackTest, PanelRemovedOutsideTheStackCountsAsClosedAndLetsTouchesThrough) {
    engine::Node* made = panel();
    stack_->push("exit", made, 100);
    host_->removeChild(made);
    EXPECT_FALSE(stack_->isOpen("exit"));
    EXPECT_TRUE(stack_->empty());
    platform().tap(CENTRE);
    EXPECT_EQ(sceneTaps_, 1);
    stack_->push("exit", panel(), 100);
    stack_->popAll();
    EXPECT_TRUE(stack_->empty());
}

TEST_F(OverlayStackTest, TimersOfAnOverlayDieWithIt) {
    int fired = 0;
    engine::Node* made = panel();
    stack_->push("energy", made, 100);
    made->schedule([&](float) { ++fired; }, "timer", 0.0f);
    platform().stepFrames(3);
    const int before = fired;
    EXPECT_GT(before, 0);
    stack_->pop("energy");
    platform().stepFrames(3);
    EXPECT_EQ(fired, before);
}

}  // namespace
