// Node kinds drawn through the GL renderer land where the engine's transforms put them.

#include <cmath>
#include <vector>

#include "engine/clipping_node.h"
#include "engine/draw_node.h"
#include "engine/label.h"
#include "engine/layer_color.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine/transition.h"
#include "render_fixture.h"

namespace engine {
namespace {

using SceneRender = RenderFixture;

// Must stay the colour that sceneWithBackground() fills the screen with: the tests take a pixel
// near it as proof that nothing else was drawn at that point.
const Rgb BACKGROUND{0, 0, 255};

// The blue layer goes in first, so whatever a test adds later lies over it. It also costs a draw
// of its own, which the tests that count draws have to allow for.
Scene* sceneWithBackground() {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    return scene;
}

// A 64 x 32 picture: the left half white, the right half mid grey.
Texture2D* halfGreyTexture() {
    // Every byte starts at 255 and the loop rewrites just the three colour bytes of columns 32 to
    // 63, so both halves stay fully opaque.
    std::vector<uint8_t> pixels(64 * 32 * 4, 255);
    for (int y = 0; y < 32; ++y) {
        for (int x = 32; x < 64; ++x) {
            uint8_t* p = &pixels[(y * 64 + x) * 4];
            p[0] = p[1] = p[2] = 128;
        }
    }
    return Texture2D::createWithPixels(std::move(pixels), 64, 32);
}

// The expected picture comes from the engine itself: each screen point is taken back through the
// node transforms into the sprite's 64 x 32 space, and that local point decides which colour the
// renderer should have put there.
TEST_F(SceneRender, TintedRotatedSkewedMirroredSpriteIsDrawnWhereTheEngineSaysAndOnlyInsideItsClip) {
    Scene* scene = sceneWithBackground();
    Sprite* sprite = Sprite::createWithTexture(halfGreyTexture());
    sprite->setColor(Color3B(255, 96, 0));
    sprite->setRotation(30.f);
    sprite->setScale(3.f, -2.5f);
    sprite->setSkewX(12.f);
    sprite->setPosition(Vec2(520.f, 330.f));

    // The clip keeps x < 560 on screen: its polygon is in the clipping node's own (moved) space.
    DrawNode* stencil = DrawNode::create();
    stencil->drawSolidPoly({{0, 0}, {520, 0}, {520, 640}, {0, 640}}, Color4F(1, 1, 1, 1));
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setPosition(Vec2(40.f, 0.f));
    clip->addChild(sprite);
    // In the clipping node's space, which is moved by 40: the sprite's middle lands at x = 480 +
    // 40 = 520 on screen, and the clip's edge at 520 + 40 = 560 cuts through its right part.
    sprite->setPosition(Vec2(480.f, 330.f));
    scene->addChild(clip);
    Director::getInstance()->runWithScene(scene);
    stepFrames(1);

    // The tint multiplies each texel: white gives 255, 96, 0 unchanged, and grey 128 gives 128 *
    // 96 / 255 = 48 for green and 0 for blue.
    const Rgb white{255, 96, 0};
    const Rgb grey{128, 48, 0};
    int onSprite = 0, clippedAway = 0, offSprite = 0;
    const float margin = 1.5f;  // in the sprite's units, several pixels on screen
    for (float y = 100.f; y < 560.f; y += 7.f) {
        for (float x = 280.f; x < 860.f; x += 7.f) {
            const Vec2 local = sprite->convertToNodeSpace(Vec2(x, y));
            // The last condition leaves out a strip around the seam at local x = 32, where
            // filtering mixes white and grey. Points that are neither inside nor outside lie on an
            // edge and, left of the clip's edge, are not checked.
            const bool inside = local.x > margin && local.x < 64.f - margin && local.y > margin &&
                                local.y < 32.f - margin && std::abs(local.x - 32.f) > margin;
            const bool outside =
                local.x < -margin || local.x > 64.f + margin || local.y < -margin || local.y > 32.f + margin;
            const Rgb seen = at(x, y);
            // Two units on each side of the clip's edge at 560 are left unchecked for points on
            // the sprite. Beyond 562 the background is expected even where the sprite would be,
            // and those points are counted as clipped away.
            if (outside || x > 562.f) {
                EXPECT_LE(seen.distance(BACKGROUND), 6) << "at " << x << "," << y << " saw " << seen;
                if (!outside) ++clippedAway;
                if (outside) ++offSprite;
            } else if (inside && x < 558.f) {
                const Rgb expected = local.x < 32.f ? white : grey;
                EXPECT_LE(seen.distance(expected), 8)
                    << "at " << x << "," << y << " local " << local.x << "," << local.y << " saw " << seen;
                ++onSprite;
            }
        }
    }
    // The grid really crossed the drawn part, the clipped part and the space around.
    EXPECT_GT(onSprite, 100);
    EXPECT_GT(clippedAway, 30);
    EXPECT_GT(offSprite, 100);
}

TEST_F(SceneRender, OpacityColourLayersAndDrawNodes) {
    Scene* scene = sceneWithBackground();
    LayerColor* half = LayerColor::create(Color4B(255, 0, 0, 255), 200.f, 100.f);
    half->setPosition(Vec2(50.f, 50.f));
    half->setOpacity(128);
    scene->addChild(half);

    DrawNode* shapes = DrawNode::create();
    shapes->drawPolygon({{600, 100}, {900, 100}, {900, 300}, {600, 300}}, Color4F(0, 1, 0, 1), 6.f,
                        Color4F(1, 1, 0, 1));
    shapes->drawDot(Vec2(1000, 500), 40.f, Color4F(1, 1, 1, 1));
    shapes->drawSegment(Vec2(100, 500), Vec2(400, 500), 5.f, Color4F(1, 0, 1, 1));
    scene->addChild(shapes);
    Director::getInstance()->runWithScene(scene);
    stepFrames(1);

    // The centre of the half-opaque layer, which spans 50 to 250 by 50 to 150. Opacity 128 over
    // blue gives red 255 * 128 / 255 = 128 and leaves 255 - 128 = 127 of the blue.
    EXPECT_LE(at(150, 100).distance({128, 0, 127}), 6) << at(150, 100);
    EXPECT_LE(at(750, 200).distance({0, 255, 0}), 6) << at(750, 200);
    EXPECT_LE(at(600, 200).distance({255, 255, 0}), 6) << at(600, 200);  // on the border
    EXPECT_LE(at(1000, 500).distance({255, 255, 255}), 6) << at(1000, 500);
    // The dot of radius 40 ends at y = 540, so this point is 5 units above it.
    EXPECT_LE(at(1000, 545).distance(BACKGROUND), 6) << at(1000, 545);
    EXPECT_LE(at(250, 500).distance({255, 0, 255}), 6) << at(250, 500);
    // The segment's radius is 5, so it reaches y = 505 and this point must be clear of it.
    EXPECT_LE(at(250, 510).distance(BACKGROUND), 6) << at(250, 510);
    EXPECT_LE(at(500, 400).distance(BACKGROUND), 6) << at(500, 400);
}

TEST_F(SceneRender, LabelTextStaysInItsBoundingBox) {
    Scene* scene = sceneWithBackground();
    Label* label = Label::createWithTTF("HOWZAT 46", "fonts/Impact.ttf", 60.f);
    // With no glyphs the checks outside the box would pass on an empty screen, so the test stops
    // here if the font gave none.
    ASSERT_FALSE(label->isEmpty());
    label->setTextColor(Color4B(255, 255, 0, 255));
    label->setPosition(Vec2(568.f, 320.f));
    label->setRotation(-8.f);
    scene->addChild(label);
    Director::getInstance()->runWithScene(scene);
    stepFrames(1);

    // The box encloses the label after its rotation. It is in the space of the parent, here the
    // scene, so its coordinates can go straight to at().
    const Rect box = label->getBoundingBox();
    int yellow = 0;
    for (float y = box.getMinY() - 20.f; y < box.getMaxY() + 20.f; y += 2.f) {
        for (float x = box.getMinX() - 20.f; x < box.getMaxX() + 20.f; x += 2.f) {
            const Rgb seen = at(x, y);
            // The box is widened by 2 units so that smoothed glyph edges on its border do not
            // count as stray text. Inside it a point that is not yellow is no failure, since there
            // is background between the letters.
            const bool inBox = x > box.getMinX() - 2.f && x < box.getMaxX() + 2.f &&
                               y > box.getMinY() - 2.f && y < box.getMaxY() + 2.f;
            if (!inBox) {
                EXPECT_LE(seen.distance(BACKGROUND), 6) << "outside the box at " << x << "," << y;
            } else if (seen.distance({255, 255, 0}) < 40) {
                ++yellow;
            }
        }
    }
    EXPECT_GT(yellow, 100);  // the glyphs are there, in the text colour
}

TEST_F(SceneRender, CrossFadeBlendsTheTwoScenesByProgress) {
    Scene* first = Scene::create();
    first->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    Director::getInstance()->runWithScene(first);
    stepFrames(1);
    EXPECT_LE(at(568, 320).distance({255, 0, 0}), 3);

    Scene* second = Scene::create();
    second->addChild(LayerColor::create(Color4B(0, 255, 0, 255)));
    Director::getInstance()->replaceScene(TransitionCrossFade::create(0.5f, second));
    stepFrames(1);
    // Let the transition run to about its middle, then to past its end.
    stepFrames(14);
    // 1 + 14 frames have run since the replacement, about half of the 0.5 s fade.
    const Rgb middle = at(568, 320);
    // The two scenes' weights add up to one, so red and green share 255 whatever the exact
    // progress: at 40% that is 153 + 102. The limits of 60 below accept a progress from about 24%
    // to 76%, so the test does not hang on an exact frame.
    EXPECT_NEAR(middle.r + middle.g, 255, 6) << middle;
    EXPECT_GT(middle.r, 60) << middle;
    EXPECT_GT(middle.g, 60) << middle;
    stepFrames(30);
    EXPECT_LE(at(568, 320).distance({0, 255, 0}), 3) << at(568, 320);
}

TEST_F(SceneRender, ConsecutiveSpritesOfOneAtlasTextureDrawInOneCall) {
    // A bare scene, because the blue layer of sceneWithBackground() would add a draw to the counts
    // below.
    Scene* scene = Scene::create();
    Texture2D* atlas = halfGreyTexture();
    for (int i = 0; i < 40; ++i) {
        // Even and odd sprites show different halves of the atlas, so the single call has to come
        // from the shared texture and not from equal texture rectangles.
        Sprite* sprite =
            Sprite::createWithTexture(atlas, Rect(static_cast<float>(i % 2) * 32.f, 0.f, 32.f, 32.f));
        sprite->setPosition(Vec2(20.f + 25.f * static_cast<float>(i), 300.f));
        scene->addChild(sprite);
    }
    Director::getInstance()->runWithScene(scene);
    stepFrames(1);
    EXPECT_EQ(renderer_.lastDrawCalls(), 1);

    // A colour layer between them splits the run in three.
    scene->addChild(LayerColor::create(Color4B(0, 0, 0, 100), 100.f, 100.f), 0);
    // Same texture as the forty sprites, but z-order 1 puts it after the layer, which stands at 0
    // behind them in the order of adding. The draws are the run, the layer and this sprite.
    Sprite* after = Sprite::createWithTexture(atlas);
    scene->addChild(after, 1);
    stepFrames(1);
    EXPECT_EQ(renderer_.lastDrawCalls(), 3);
}

// A size x size picture of one colour, fully opaque.
Texture2D* plainTexture(int size, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> pixels(static_cast<size_t>(size * size) * 4, 255);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
    }
    return Texture2D::createWithPixels(std::move(pixels), size, size);
}

TEST_F(SceneRender, ASpriteUnderAnOpaquePanelIsNotDrawnButOneUnderATranslucentOrPartCoverIs) {
    struct Case {
        const char* what;
        Vec2 panelAt;
        uint8_t panelOpacity;
        // How many draws the renderer is expected to leave out because something opaque covers
        // them.
        int hidden;
        Rgb seen;  // inside the red sprite, left of its middle
    };
    // The red sprite spans x 504 to 632 and the 200-unit green panel 468 to 668 when centred with
    // it. Moved to 668 the panel begins at x = 568, so the red left half stays in view and the
    // sprite must be drawn.
    const Case cases[] = {
        {"covered", Vec2(568, 320), 255, 1, {0, 255, 0}},
        {"under a translucent panel", Vec2(568, 320), 128, 0, {127, 128, 0}},
        {"partly covered", Vec2(668, 320), 255, 0, {255, 0, 0}},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty director. The view and the renderer stay installed, so
        // the next stepFrames() can draw.
        Director::getInstance()->reset();
        Scene* scene = sceneWithBackground();
        Sprite* below = Sprite::createWithTexture(plainTexture(16, 255, 0, 0));
        below->setScale(8.f);  // 128 x 128 around the centre
        below->setPosition(Vec2(568, 320));
        scene->addChild(below);
        Sprite* panel = Sprite::createWithTexture(plainTexture(200, 0, 255, 0));
        panel->setPosition(c.panelAt);
        panel->setOpacity(c.panelOpacity);
        scene->addChild(panel);
        Director::getInstance()->runWithScene(scene);
        stepFrames(1);
        // Background, red sprite and panel: a hidden draw is still counted as recorded, so this
        // stays 3 in the covered case too.
        EXPECT_EQ(renderer_.lastRecordedDraws(), 3) << c.what;
        EXPECT_EQ(renderer_.lastHiddenDraws(), c.hidden) << c.what;
        EXPECT_LE(at(540, 320).distance(c.seen), 3) << c.what << " " << at(540, 320);
    }
}

TEST_F(SceneRender, ALargeOpaquePictureCoversWhatIsBeneathButOneTranslucentTexelStillShowsIt) {
    // Large opaque pictures are drawn without blending; a hole anywhere in what they sample keeps it on.
    struct Case {
        const char* what;
        bool hole;
        Rgb seen;  // at the centre of the texel that may be a hole
    };
    const Case cases[] = {{"opaque", false, {255, 0, 0}}, {"with a hole", true, BACKGROUND}};
    constexpr int SIZE = 32, SCALE = 8, HOLE_X = 20, HOLE_Y = 10;
    for (const Case& c : cases) {
        Director::getInstance()->reset();
        Scene* scene = sceneWithBackground();
        std::vector<uint8_t> pixels(SIZE * SIZE * 4, 0);
        for (size_t i = 0; i < pixels.size(); i += 4) pixels[i] = pixels[i + 3] = 255;
        // Clears the alpha of one texel: (10 * 32 + 20) * 4 + 3 = byte 1363. Scaled by 8 it
        // becomes a hole of 8 x 8 units.
        if (c.hole) pixels[(HOLE_Y * SIZE + HOLE_X) * 4 + 3] = 0;
        Sprite* sprite =
            Sprite::createWithTexture(Texture2D::createWithPixels(std::move(pixels), SIZE, SIZE));
        sprite->setScale(float(SCALE));  // 256 x 256 around the centre
        sprite->setPosition(Vec2(568, 320));
        scene->addChild(sprite);
        Director::getInstance()->runWithScene(scene);
        stepFrames(1);
        // Rows of the picture run top down; the screen's y runs up.
        const int x = 568 - SIZE * SCALE / 2 + HOLE_X * SCALE + SCALE / 2;
        // The centre of the texel on screen: x = 568 - 128 + 160 + 4 = 604 and y = 320 + 128 - 80
        // - 4 = 364.
        const int y = 320 + SIZE * SCALE / 2 - HOLE_Y * SCALE - SCALE / 2;
        // Filtering mixes in a little of the texels beside it: the hole is mostly what lies beneath.
        EXPECT_LE(at(x, y).distance(c.seen), 64) << c.what << " " << at(x, y);
        // Three texels to the right, out of reach of the filtering around the hole, the picture
        // must be plain red in both cases.
        EXPECT_LE(at(x + 3 * SCALE, y).distance({255, 0, 0}), 3) << c.what;
    }
}

TEST_F(SceneRender, ChangedPicturesAreUploadedAgainAndFreedOnesLeaveTheRenderer) {
    Scene* scene = sceneWithBackground();
    std::vector<uint8_t> red(16 * 16 * 4, 255);
    for (size_t i = 0; i < red.size(); i += 4) red[i + 1] = red[i + 2] = 0;
    Texture2D* texture = Texture2D::createWithPixels(red, 16, 16);
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setScale(10.f);
    sprite->setPosition(Vec2(568.f, 320.f));
    scene->addChild(sprite);
    Director::getInstance()->runWithScene(scene);
    stepFrames(1);
    EXPECT_LE(at(568, 320).distance({255, 0, 0}), 3);
    // Taken after the first drawn frame and used as a baseline, so the later checks do not depend
    // on how many other textures the renderer holds.
    const size_t uploaded = renderer_.uploadedTextures();

    std::vector<uint8_t> green(16 * 16 * 4, 255);
    for (size_t i = 0; i < green.size(); i += 4) green[i] = green[i + 2] = 0;
    ASSERT_TRUE(texture->updatePixels(green, 16, 16));
    stepFrames(1);
    EXPECT_LE(at(568, 320).distance({0, 255, 0}), 3);
    EXPECT_EQ(renderer_.uploadedTextures(), uploaded);  // the same GL texture, new pixels

    // The scene's hold on the sprite, and through it on the texture, ends here; neither pointer
    // may be used afterwards.
    sprite->removeFromParent();
    stepFrames(2);
    EXPECT_EQ(renderer_.uploadedTextures(), uploaded - 1);
    EXPECT_LE(at(568, 320).distance(BACKGROUND), 3);
}

TEST_F(SceneRender, TheDesignAreaIsStretchedOverAWindowOfAnyShape) {
    // The scales differ, 800 / 1136 = 0.70 across and 300 / 640 = 0.47 up, so a picture that kept
    // its proportions would fail the probes below.
    view_->setFrameSize(800.f, 300.f);  // wider and flatter than the design
    int width = 0, height = 0;
    view_->getWindow()->drawableSize(width, height);
    ASSERT_EQ(width, 800);
    ASSERT_EQ(height, 300);
    Scene* scene = sceneWithBackground();
    LayerColor* quarter = LayerColor::create(Color4B(255, 255, 0, 255), 568.f, 320.f);  // bottom left quarter
    scene->addChild(quarter);
    Director::getInstance()->runWithScene(scene);
    stepFrames(1);
    ASSERT_EQ(width_, 800);
    // In window pixels (rows top down): the quarter covers x < 400 and the lower 150 rows.
    auto pixel = [&](int x, int y) {
        // The row length is written as 800, which is why width_ is asserted first.
        const uint8_t* p = &pixels_[(static_cast<size_t>(y) * 800 + x) * 4];
        return Rgb{p[0], p[1], p[2]};
    };
    // The quarter's inner corner is at pixel (400, 150). The probes stand 5 pixels from its edges:
    // two inside it, at that corner and at the window's bottom left, then one to the right and one
    // above.
    EXPECT_LE(pixel(395, 155).distance({255, 255, 0}), 3);
    EXPECT_LE(pixel(5, 295).distance({255, 255, 0}), 3);
    EXPECT_LE(pixel(405, 155).distance(BACKGROUND), 3);
    EXPECT_LE(pixel(395, 145).distance(BACKGROUND), 3);
}

TEST_F(SceneRender, AnEndedViewDrawsNoMoreButKeepsGlForTheRendererToFreeItsTextures) {
    Scene* scene = sceneWithBackground();
    scene->addChild(Sprite::createWithTexture(halfGreyTexture()));
    Director::getInstance()->runWithScene(scene);
    stepFrames(1);
    // Something must have been uploaded, or the count of 0 at the end would prove nothing.
    ASSERT_GT(renderer_.uploadedTextures(), 0u);
    view_->end();
    EXPECT_FALSE(view_->isOpenGLReady());
    view_->swapBuffers();  // nothing to show any more
    // The scene's textures and the renderer go after the end, as a runner shuts down.
    Director::getInstance()->reset();
    // Resetting the director dropped the scene and with it the sprite's texture. Freeing the GL
    // copy needs the context, so the ended view must still hold it.
    EXPECT_EQ(renderer_.uploadedTextures(), 0u);
    // TearDown() calls release() again, so it has to accept a renderer that is already released.
    renderer_.release();
}

}  // namespace
}  // namespace engine
