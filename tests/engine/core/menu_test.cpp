// Menus: an enabled item under a touch is claimed, shows its pressed look while held, fires on release.
#include "engine/menu.h"

#include <gtest/gtest.h>

#include "engine/event_dispatcher.h"
#include "engine/event_listener.h"
#include "engine/menu_item.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

// One menu with one item at a known place, plus a click count and the last sender, which show
// whether and for whom the callback ran.
class MenuTest : public enginetest::SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        normal = Sprite::createWithTexture(makeTexture(100, 40));
        pressed = Sprite::createWithTexture(makeTexture(100, 40));
        pressed->setScale(1.05f);  // the game's pressed look: the same picture a little larger
        item = MenuItemSprite::create(normal, pressed, [this](Ref* sender) {
            ++clicks;
            lastSender = sender;
        });
        item->setPosition(300.f, 200.f);  // covers x 250..350, y 180..220
        menu = Menu::create(item, nullptr);
        scene->addChild(menu);
        // Every test starts from a menu that has already been through one frame.
        platform().stepFrame();
    }
    Sprite* normal = nullptr;
    Sprite* pressed = nullptr;
    MenuItemSprite* item = nullptr;
    Menu* menu = nullptr;
    int clicks = 0;
    Ref* lastSender = nullptr;
};

TEST_F(MenuTest, PressedLookWhileHeldAndCallbackOnRelease) {
    EXPECT_EQ(item->getContentSize(), Size(100.f, 40.f));
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(pressed->isVisible());

    // Off the item's centre but inside its box, since the whole box has to react.
    platform().touchBegan(Vec2(260.f, 190.f));
    platform().stepFrame();
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(pressed->isVisible());
    EXPECT_FALSE(normal->isVisible());
    // Selecting the item must leave the scale set on the pressed sprite as it was.
    EXPECT_FLOAT_EQ(pressed->getScale(), 1.05f);
    // The pressed look is centred on the item.
    EXPECT_EQ(pressed->getPosition(), Vec2(50.f, 20.f));
    EXPECT_EQ(clicks, 0);

    // The release point differs from the press point. It counts as a click because it is still
    // inside the item.
    platform().touchEnded(Vec2(262.f, 191.f));
    platform().stepFrame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(lastSender, item);
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(normal->isVisible());
}

TEST_F(MenuTest, ReleasingOffTheItemCancelsAndMovingBackPressesAgain) {
    platform().touchBegan(Vec2(300.f, 200.f));
    // The finger leaves the item without lifting. The menu keeps the touch, so moving back to
    // (340, 210), inside the box, selects the item again.
    platform().touchMoved(Vec2(500.f, 500.f));
    platform().stepFrame();
    EXPECT_FALSE(item->isSelected());
    platform().touchMoved(Vec2(340.f, 210.f));
    platform().stepFrame();
    EXPECT_TRUE(item->isSelected());
    // Leaves the item once more before lifting, so the release must not click.
    platform().touchMoved(Vec2(500.f, 500.f));
    platform().touchEnded(Vec2(500.f, 500.f));
    platform().stepFrame();
    EXPECT_EQ(clicks, 0);
}

TEST_F(MenuTest, OnlyEnabledVisibleItemsClaimTouchesOthersFallThrough) {
    int fellThrough = 0;
    // This listener sits on the scene, behind the menu, so its count rises only when the menu lets
    // a touch through.
    auto* below = EventListenerTouchAllAtOnce::create();
    below->onTouchesBegan = [&](const std::vector<Touch*>& touches, Event*) {
        fellThrough += int(touches.size());
    };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(below, scene);

    platform().tap(Vec2(300.f, 200.f));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(fellThrough, 0);  // swallowed by the menu

    // At x = 600 the touch is past the item's right edge of 350. The menu claims only touches on
    // its items, not on the empty space around them.
    platform().tap(Vec2(600.f, 200.f));  // beside the item
    EXPECT_EQ(fellThrough, 1);

    item->setEnabled(false);
    platform().tap(Vec2(300.f, 200.f));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(fellThrough, 2);

    // Enabled again, so the hidden menu is the only reason left for the next tap to fall through.
    item->setEnabled(true);
    menu->setVisible(false);
    platform().tap(Vec2(300.f, 200.f));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(fellThrough, 3);
}

TEST_F(MenuTest, DisabledLookAndItemsOfMenusOnTopWinFirst) {
    Sprite* disabled = Sprite::createWithTexture(makeTexture(100, 40));
    item->setDisabledImage(disabled);
    item->setEnabled(false);
    EXPECT_TRUE(disabled->isVisible());
    EXPECT_FALSE(normal->isVisible());
    item->setEnabled(true);

    int topClicks = 0;
    // Covers the same spot as the fixture's item and has no pressed sprite. Its menu's z of 10
    // alone decides who gets the tap.
    auto* top = MenuItemSprite::create(Sprite::createWithTexture(makeTexture(100, 40)), nullptr,
                                       [&](Ref*) { ++topClicks; });
    top->setPosition(300.f, 200.f);
    scene->addChild(Menu::create(top, nullptr), 10);
    platform().tap(Vec2(300.f, 200.f));
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(MenuTest, ACallbackMayRemoveItsOwnMenu) {
    auto* closing = MenuItemSprite::create(
        Sprite::createWithTexture(makeTexture(50, 50)), nullptr,
        [](Ref* sender) { static_cast<Node*>(sender)->getParent()->removeFromParent(); });
    closing->setPosition(800.f, 300.f);
    scene->addChild(Menu::create(closing, nullptr));
    platform().tap(Vec2(800.f, 300.f));
    // Only the fixture's menu remains. The tap that follows shows that touches are still delivered
    // after the removal.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    platform().tap(Vec2(300.f, 200.f));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
