// The scroll view: range of the inner container, timed scrolls by code, dragging and bouncing back.
#include "engine/scroll_view.h"

#include <gtest/gtest.h>

#include "engine/menu.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

class ScrollViewTest : public enginetest::SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The ladder's geometry: a view of 1136 x 480 over content 3.3 times as tall.
        view = ScrollView::create(Size(1136.f, 480.f), ScrollDirection::VERTICAL);
        view->setInnerContainerSize(Size(1136.f, 3.3f * 480.f));
        scene->addChild(view);
    }
    ScrollView* view = nullptr;
};

TEST_F(ScrollViewTest, ANewContainerShowsItsTopAndChildrenGoIntoIt) {
    EXPECT_NEAR(view->getInnerContainerPosition().y, 480.f - 1584.f, 1e-3f);
    EXPECT_NEAR(view->getMinContainerPosition().y, -1104.f, 1e-3f);
    Node* cell = Node::create();
    view->addChild(cell, 30, 50000);
    EXPECT_EQ(cell->getParent(), view->getInnerContainer());
    EXPECT_EQ(view->getInnerContainer()->getChildByTag(50000), cell);
    // Positions outside the range are clamped.
    view->setInnerContainerPosition(Vec2(50.f, 200.f));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0.f, 0.f));
}

TEST_F(ScrollViewTest, TimedScrollWithoutAttenuationMovesAtAnEvenSpeed) {
    view->setInnerContainerPosition(Vec2(0.f, -1104.f));
    view->startAutoScrollToDestination(Vec2(0.f, -504.f), 1.2f, false);
    platform().stepFrames(36);  // half of 1.2 s
    EXPECT_NEAR(view->getInnerContainerPosition().y, -804.f, 0.05f);
    EXPECT_TRUE(view->isAutoScrolling());
    platform().stepFrames(36);
    EXPECT_NEAR(view->getInnerContainerPosition().y, -504.f, 1e-3f);
    EXPECT_FALSE(view->isAutoScrolling());
}

TEST_F(ScrollViewTest, ScrollByMovesFromTheCurrentOffsetAndStopsAtTheEnds) {
    // The help pages: nine pages of 420 scrolled sideways by the arrows only.
    ScrollView* pages = ScrollView::create(Size(420.f, 800.f), ScrollDirection::HORIZONTAL);
    pages->setInnerContainerSize(Size(3780.f, 420.f));
    pages->setTouchEnabled(false);
    scene->addChild(pages);
    EXPECT_EQ(pages->getInnerContainerPosition().x, 0.f);
    pages->scrollBy(Vec2(-420.f, 0.f), 0.4f, false);
    platform().stepFrames(24);
    EXPECT_NEAR(pages->getInnerContainerPosition().x, -420.f, 1e-3f);
    pages->scrollBy(Vec2(420.f, 0.f), 0.4f, false);
    platform().stepFrames(24);
    EXPECT_NEAR(pages->getInnerContainerPosition().x, 0.f, 1e-3f);
    pages->scrollBy(Vec2(420.f, 0.f), 0.4f, false);  // already on the first page
    platform().stepFrames(24);
    EXPECT_EQ(pages->getInnerContainerPosition().x, 0.f);
    // Touches do not move it.
    platform().touchBegan(Vec2(100.f, 100.f));
    platform().touchMoved(Vec2(-200.f, 100.f));
    platform().touchEnded(Vec2(-200.f, 100.f));
    platform().stepFrame();
    EXPECT_EQ(pages->getInnerContainerPosition().x, 0.f);
}

TEST_F(ScrollViewTest, DraggingFollowsTheTouchAlongItsDirectionAndBouncesBack) {
    const float startY = view->getInnerContainerPosition().y;
    platform().touchBegan(Vec2(500.f, 100.f));
    platform().touchMoved(Vec2(540.f, 300.f));
    platform().stepFrame();
    EXPECT_EQ(view->getInnerContainerPosition().x, 0.f);
    EXPECT_NEAR(view->getInnerContainerPosition().y, startY + 200.f, 1e-3f);
    platform().touchEnded(Vec2(540.f, 300.f));
    platform().stepFrame();

    // Pulled below the top end with bounce: follows at half speed, then springs back on release.
    view->setBounceEnabled(true);
    view->setInnerContainerPosition(view->getMinContainerPosition());
    platform().touchBegan(Vec2(500.f, 300.f));
    platform().touchMoved(Vec2(500.f, 200.f));
    platform().stepFrame();
    EXPECT_NEAR(view->getInnerContainerPosition().y, -1104.f - 50.f, 1e-3f);
    platform().touchEnded(Vec2(500.f, 200.f));
    platform().stepFrames(30);
    EXPECT_NEAR(view->getInnerContainerPosition().y, -1104.f, 1e-3f);
}

TEST_F(ScrollViewTest, ATouchOnACellThatMovesAwayScrollsInsteadOfPressing) {
    int clicks = 0;
    auto* cell = MenuItemSprite::create(Sprite::createWithTexture(makeTexture(200, 200)), nullptr,
                                        [&](Ref*) { ++clicks; });
    cell->setPosition(300.f, 1400.f);  // in the content's top part, on screen at y = 1400 - 1104 = 296
    Menu* ladder = Menu::create(cell, nullptr);
    view->addChild(ladder, 30, 50000);
    const float startY = view->getInnerContainerPosition().y;

    platform().touchBegan(Vec2(300.f, 296.f));
    platform().stepFrame();
    EXPECT_TRUE(cell->isSelected());
    platform().touchMoved(Vec2(300.f, 396.f));
    platform().stepFrame();
    EXPECT_FALSE(cell->isSelected());
    EXPECT_NEAR(view->getInnerContainerPosition().y, startY + 100.f, 1e-3f);
    platform().touchEnded(Vec2(300.f, 396.f));
    platform().stepFrame();
    EXPECT_EQ(clicks, 0);

    // A touch that stays put still presses the cell.
    platform().tap(Vec2(300.f, 396.f));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollViewTest, CellsScrolledOutOfTheViewCannotBePressed) {
    int clicks = 0;
    auto* cell = MenuItemSprite::create(Sprite::createWithTexture(makeTexture(200, 200)), nullptr,
                                        [&](Ref*) { ++clicks; });
    // The content's top (1584) is at the view's top edge (480): a cell centred at 1584 - 80 straddles it,
    // on screen from y = 300 to 500.
    cell->setPosition(300.f, 1584.f - 80.f);
    Menu* ladder = Menu::create(cell, nullptr);
    view->addChild(ladder, 30, 50000);
    platform().tap(Vec2(300.f, 450.f));  // the part in view
    EXPECT_EQ(clicks, 1);
    platform().tap(Vec2(300.f, 490.f));  // the part above the view, not drawn
    EXPECT_EQ(clicks, 1);
    // Without clipping the whole cell is drawn and takes the touch.
    view->setClippingEnabled(false);
    platform().tap(Vec2(300.f, 490.f));
    EXPECT_EQ(clicks, 2);
}

TEST_F(ScrollViewTest, DrawingIsClippedToTheView) {
    view->addChild(Sprite::createWithTexture(makeTexture(4, 4)));
    platform().stepFrame();
    ASSERT_EQ(platform().getRenderer().getQuads().size(), 1u);
    EXPECT_EQ(platform().getRenderer().getQuads()[0].clipDepth, 1);
    EXPECT_TRUE(platform().getRenderer().isBalanced());
}

}  // namespace
