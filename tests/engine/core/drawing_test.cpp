// Draw nodes and clipping nodes as the renderer sees them, and the headless platform's lifecycle.
#include <gtest/gtest.h>

#include "engine/application.h"
#include "engine/clipping_node.h"
#include "engine/draw_node.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

// Checks what drawing nodes hand to the headless renderer and how the platform drives an
// application. The drawing tests build a node, add it to the fixture's scene, step one frame and
// read the renderer's counts and quads, which describe the frame just drawn. The lifecycle tests
// reset the director first, because their application starts a scene of its own, and then follow
// launch, background, foreground and end through small Application subclasses.
class DrawingTest : public enginetest::SceneTest {};

TEST_F(DrawingTest, PolygonFillAndBorderBecomeTriangles) {
    DrawNode* node = DrawNode::create();
    const std::vector<Vec2> zone = {Vec2(5.f, 5.f), Vec2(100.f, 5.f), Vec2(100.f, 50.f), Vec2(5.f, 50.f)};
    node->drawPolygon(zone, Color4F(0.f, 0.f, 0.f, 0.f), 5.f, Color4F(1.f, 199.f / 255.f, 50.f / 255.f, 1.f));
    // Transparent fill: only the border is drawn, but the outline still counts as a stencil shape.
    ASSERT_EQ(node->getPolygons().size(), 1u);
    // getTriangles() holds corner points, three to a triangle, so its size is a count of points.
    const std::size_t borderOnly = node->getTriangles().size();
    EXPECT_GT(borderOnly, 0u);
    // With a border width of 0 the fill alone adds points: two triangles, 6 points.
    node->drawPolygon(zone, Color4F(1.f, 1.f, 1.f, 1.f), 0.f, Color4F(0.f, 0.f, 0.f, 0.f));
    EXPECT_EQ(node->getTriangles().size(), borderOnly + 2u * 3u);  // a quad fills as two triangles
    LogCapture capture;
    // Two points enclose no area, so the call is answered with a log message, which the capture
    // counts.
    node->drawPolygon({Vec2(0.f, 0.f), Vec2(1.f, 1.f)}, Color4F::WHITE, 0.f, Color4F::WHITE);
    EXPECT_EQ(capture.count("drawPolygon"), 1u);
    scene->addChild(node);
    platform().stepFrame();
    EXPECT_EQ(platform().getRenderer().getTriangleCount(), node->getTriangles().size() / 3u);
    node->clear();
    EXPECT_TRUE(node->getTriangles().empty());
}

TEST_F(DrawingTest, ClippingNodeWrapsItsChildrenInTheStencilClip) {
    DrawNode* stencil = DrawNode::create();
    // The stencil is given in the clipping node's own coordinates, so it moves with the node to
    // (300, 200).
    stencil->drawPolygon({Vec2(-50.f, -20.f), Vec2(50.f, -20.f), Vec2(50.f, 20.f), Vec2(-50.f, 20.f)},
                         Color4F::WHITE, 0.f, Color4F::WHITE);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setPosition(300.f, 200.f);
    Sprite* inside = Sprite::createWithTexture(makeTexture(8, 8));
    clip->addChild(inside);
    scene->addChild(clip);
    scene->addChild(Sprite::createWithTexture(makeTexture(8, 8)));  // outside the clipping node
    platform().stepFrame();
    const auto& quads = platform().getRenderer().getQuads();
    ASSERT_EQ(quads.size(), 2u);
    // Quads come in drawing order: the clipped sprite was added first and lies one clip deep, the
    // other outside at depth 0.
    EXPECT_EQ(quads[0].clipDepth, 1);
    EXPECT_EQ(quads[1].clipDepth, 0);
    EXPECT_EQ(platform().getRenderer().getClipCount(), 1);
    EXPECT_TRUE(platform().getRenderer().isBalanced());
    // An empty stencil shows nothing, unless inverted.
    stencil->clear();
    platform().stepFrame();
    // The one quad left is the sprite outside the clipping node.
    EXPECT_EQ(platform().getRenderer().getQuads().size(), 1u);
    // Inverted, the clip shows what lies outside the stencil; with an empty stencil that is
    // everything, so both sprites are drawn.
    clip->setInverted(true);
    platform().stepFrame();
    EXPECT_EQ(platform().getRenderer().getQuads().size(), 2u);
}

TEST_F(DrawingTest, ColourLayerDrawsItsBoxInItsColour) {
    LayerColor* layer = LayerColor::create(Color4B(0, 0, 0, 150), 300.f, 100.f);
    EXPECT_EQ(layer->getContentSize(), Size(300.f, 100.f));
    EXPECT_EQ(layer->getOpacity(), 150);
    scene->addChild(layer);
    platform().stepFrame();
    // A filled rectangle is two triangles.
    EXPECT_EQ(platform().getRenderer().getTriangleCount(), 2u);
    // Created without a size, the layer takes the full 1136 by 640.
    EXPECT_EQ(LayerColor::create(Color4B(255, 255, 255, 75))->getContentSize(), Size(1136.f, 640.f));
}

// Writes down the order of the lifecycle calls it gets. Going to the background stops the
// animation and pauses the director, and coming back undoes both, so the tests can read the state
// from the director.
class RecordingApp : public Application {
  public:
    bool applicationDidFinishLaunching() override {
        journal.push_back("launched");
        Director::getInstance()->runWithScene(Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override {
        journal.push_back("background");
        Director::getInstance()->stopAnimation();
        Director::getInstance()->pause();
    }
    void applicationWillEnterForeground() override {
        journal.push_back("foreground");
        Director::getInstance()->startAnimation();
        Director::getInstance()->resume();
    }
    std::vector<std::string> journal;
};

TEST_F(DrawingTest, HeadlessPlatformDrivesTheApplicationLifecycle) {
    director()->reset();
    RecordingApp app;
    // Constructing an Application makes it the current instance; no separate registration is
    // needed.
    EXPECT_EQ(Application::getInstance(), &app);
    EXPECT_TRUE(platform().launch(app));
    EXPECT_EQ(GLView::getGLContextAttrs().stencilBits, 8);
    platform().enterBackground();
    platform().enterBackground();  // a second report while away changes nothing
    EXPECT_TRUE(director()->isPaused());
    EXPECT_FALSE(director()->isAnimating());
    platform().enterForeground();
    // Although the background was reported twice, it stands in the journal once.
    EXPECT_EQ(app.journal, (std::vector<std::string>{"launched", "background", "foreground"}));
    EXPECT_FALSE(director()->isPaused());
}

// Either refuses to launch or starts a scene that ends the game after 0.1 s, depending on the flag
// given to the constructor.
class EndingApp : public Application {
  public:
    explicit EndingApp(bool launches) : launches_(launches) {}
    bool applicationDidFinishLaunching() override {
        if (!launches_) return false;
        Scene* scene = Scene::create();
        // 0.1 s is 6 frames at 60 per second, well before the limit of 100 used below.
        scene->scheduleOnce([](float) { Director::getInstance()->end(); }, "quit", 0.1f);
        Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

  private:
    bool launches_;
};

TEST_F(DrawingTest, HeadlessRunStepsUntilTheGameEndsOrTheFrameLimit) {
    director()->reset();
    {
        EndingApp app(true);
        // The result 0 stands for a run that launched; a refused launch gives 1 below, without a
        // frame being stepped.
        EXPECT_EQ(platform().run(app, 100), 0);
        EXPECT_EQ(director()->getTotalFrames(), 6u);  // the end asked for in frame 6
    }
    // Sets the frame count back as well; otherwise the 6 frames of the first run would still be
    // counted below.
    director()->reset();
    {
        EndingApp app(false);
        EXPECT_EQ(platform().run(app, 100), 1);
        EXPECT_EQ(director()->getTotalFrames(), 0u);
    }
}

}  // namespace
