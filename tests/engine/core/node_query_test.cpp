// Finding what is on screen as a player sees it: a sprite shows a picture by its atlas frame's name or
// by its file's name (whole names only), and the buttons showing a picture are the enabled ones on view,
// the top-most last.

#include "engine/node_query.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/layer.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "engine/sprite_frame_cache.h"
#include "engine/transition.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

// The two file names overlap on purpose: "btn.png" is the tail of "my_btn.png", so a lookup that
// compared only endings would fail these tests.
class NodeQueryTest : public enginetest::SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        addPicture("btn.png", 8, 8);
        addPicture("my_btn.png", 8, 8);
    }
    // Uses the picture for both the normal and the pressed look, so the button shows it in either
    // state.
    MenuItemSprite* button(const char* picture) {
        return MenuItemSprite::create(Sprite::create(picture), Sprite::create(picture));
    }
};

TEST_F(NodeQueryTest, APictureIsShownByItsFrameNameOrItsWholeFileName) {
    Sprite* file = Sprite::create("my_btn.png");
    EXPECT_TRUE(showsPicture(file, "my_btn.png"));
    EXPECT_FALSE(showsPicture(file, "btn.png"));  // only the end of another file's name
    EXPECT_FALSE(showsPicture(file, "y_btn.png"));

    // The frame is a 4 x 4 corner of the btn.png texture, cached under a name of its own. It must
    // be in the cache before a sprite can be made from that name.
    SpriteFrameCache::getInstance()->addSpriteFrame(
        SpriteFrame::create(Sprite::create("btn.png")->getTexture(), Rect(0, 0, 4, 4)), "atlas_button.png");
    Sprite* frame = Sprite::createWithSpriteFrameName("atlas_button.png");
    EXPECT_TRUE(showsPicture(frame, "atlas_button.png"));
    EXPECT_FALSE(showsPicture(frame, "my_btn.png"));

    // Null and nodes that are not sprites show no picture, so callers need not check first.
    EXPECT_FALSE(showsPicture(nullptr, "btn.png"));
    EXPECT_FALSE(showsPicture(Node::create(), "btn.png"));
}

TEST_F(NodeQueryTest, ButtonsShowingAPictureAreTheEnabledOnesOnViewTopMostLast) {
    MenuItemSprite* below = button("btn.png");
    MenuItemSprite* disabled = button("btn.png");
    disabled->setEnabled(false);
    MenuItemSprite* hidden = button("btn.png");
    MenuItemSprite* other = button("my_btn.png");
    MenuItemSprite* top = button("btn.png");
    Menu* lower = Menu::create(below, disabled, other);
    Menu* hiddenMenu = Menu::create(hidden);
    hiddenMenu->setVisible(false);
    Menu* upper = Menu::create(top);
    // The upper menu is added first but has the higher z, so the result must follow the drawing
    // order and not the order of adding.
    scene->addChild(upper, 2);
    scene->addChild(lower, 1);
    scene->addChild(hiddenMenu, 3);
    // One button drops out by its own disabled flag and another because its menu is hidden, though
    // the item itself is visible.
    EXPECT_EQ(buttonsShowing(scene, "btn.png"), (std::vector<MenuItemSprite*>{below, top}));
    EXPECT_EQ(buttonsShowing(scene, "my_btn.png"), std::vector<MenuItemSprite*>{other});
    EXPECT_TRUE(buttonsShowing(nullptr, "btn.png").empty());
}

TEST_F(NodeQueryTest, TheRunningLayerIsNoneWhileScenesChange) {
    Layer* layer = Layer::create();
    scene->addChild(layer);
    EXPECT_EQ(runningLayer<Layer>(), layer);
    // The lookup goes by type: a layer is running, but it is not a menu.
    EXPECT_EQ(runningLayer<Menu>(), nullptr);
    director()->replaceScene(TransitionCrossFade::create(0.5f, Scene::create()));
    director()->stepFrame();
    // After one step the cross-fade is still under way, so the old scene's layer no longer counts
    // as running.
    EXPECT_EQ(runningLayer<Layer>(), nullptr);
}

TEST_F(NodeQueryTest, APressReachesAButtonOnlyThroughAnEnabledMenuAndItsBoxIsWhereItIsDrawn) {
    MenuItemSprite* item = button("btn.png");  // 8 x 8
    EXPECT_FALSE(takesTouches(item));          // in no menu
    Menu* menu = Menu::create({item});
    menu->setPosition(Vec2(100.f, 50.f));
    menu->setScale(2.f);
    // Centring the 8 x 8 item on (4, 4) puts its corner on the menu's origin. The menu's scale of
    // 2 then makes it 16 x 16 on screen, at (100, 50).
    item->setPosition(Vec2(4.f, 4.f));
    scene->addChild(menu);
    EXPECT_TRUE(takesTouches(item));
    EXPECT_TRUE(screenBox(item).fuzzyEquals(Rect(100.f, 50.f, 16.f, 16.f), 1e-3f))
        << screenBox(item).size.width;
    menu->setEnabled(false);
    EXPECT_FALSE(takesTouches(item));
    // The menu is enabled again first, so the next check depends on the item's own flag alone.
    menu->setEnabled(true);
    item->setEnabled(false);
    EXPECT_FALSE(takesTouches(item));

    // What a scroll window shows of a box, and nothing of one outside it.
    const Rect window(0.f, 0.f, 100.f, 100.f);
    // In x the box runs from 90 to 110 and is cut at 100, leaving 10. In y it runs from -10 to 20
    // and is cut at 0, leaving 20.
    EXPECT_EQ(Rect(90.f, -10.f, 20.f, 30.f).intersectionWith(window), Rect(90.f, 0.f, 10.f, 20.f));
    // A box wholly outside gives a side of 0, not a negative one.
    EXPECT_EQ(Rect(120.f, 10.f, 5.f, 5.f).intersectionWith(window).size.width, 0.f);
    EXPECT_EQ(Rect(10.f, 120.f, 5.f, 5.f).intersectionWith(window).size.height, 0.f);
}

}  // namespace
