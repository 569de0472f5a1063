// Sprites from picture files, sub-rectangles and atlas frames; missing pictures give empty sprites.
#include "engine/sprite.h"

#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/sprite_frame_cache.h"
#include "engine/texture_cache.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

// Sprites are built from generated pictures and atlas files, and the tests check their size, their
// texture and the quad they draw. Atlas tests write a property list next to a picture, load it
// into the shared frame cache and then create sprites by frame name. A frame that is malformed or
// lies outside its picture must be refused with a log line while the good frames of the same file
// still load. Log captures are opened before the step that may complain, since the tests count
// those lines. Drawing tests put one sprite into the scene and read back the single quad of the
// next frame.
class SpriteTest : public enginetest::SceneTest {
  protected:
    // Steps one frame and returns the quad it drew, so the sprite must already be in the scene and
    // be the one thing drawn. The reference leads into the renderer's list and should be read
    // before another frame is stepped.
    const HeadlessRenderer::Quad& onlyQuad() {
        platform().stepFrame();
        const auto& quads = platform().getRenderer().getQuads();
        EXPECT_EQ(quads.size(), 1u);
        return quads.front();
    }
};

// Writes the same four frames for format 2 or 3, which differ in their key names. "outside.png"
// starts at 60 and is 30 wide, so it would reach 90 in a 64-pixel texture. The others fit and
// cover a plain, a trimmed and a rotated frame.
std::string atlasPlist(int format, const std::string& texture) {
    const bool modern = format == 3;
    auto frame = [&](const char* name, const char* rect, const char* offset, bool rotated,
                     const char* source) {
        return std::string("<key>") + name + "</key><dict>" + "<key>" + (modern ? "textureRect" : "frame") +
               "</key><string>" + rect + "</string>" + "<key>" + (modern ? "spriteOffset" : "offset") +
               "</key><string>" + offset + "</string>" + "<key>" + (modern ? "textureRotated" : "rotated") +
               "</key>" + (rotated ? "<true/>" : "<false/>") + "<key>" +
               (modern ? "spriteSourceSize" : "sourceSize") + "</key><string>" + source + "</string></dict>";
    };
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
           "version=\"1.0\"><dict><key>frames</key><dict>" +
           frame("bat.png", "{{0,0},{30,20}}", "{0,0}", false, "{30,20}") +
           frame("trimmed.png", "{{30,0},{10,10}}", "{2,-1}", false, "{20,16}") +
           frame("turned.png", "{{0,20},{24,12}}", "{0,0}", true, "{24,12}") +
           frame("outside.png", "{{60,60},{30,30}}", "{0,0}", false, "{30,30}") +
           "</dict><key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) +
           "</integer><key>textureFileName</key><string>" + texture + "</string></dict></dict></plist>\n";
}

TEST_F(SpriteTest, PictureFileGivesItsPixelSizeAndPixels) {
    addPicture("ball.png", 19, 19, 0x11223344u);
    Sprite* ball = Sprite::create("ball.png");
    ASSERT_FALSE(ball->isEmpty());
    EXPECT_EQ(ball->getContentSize(), Size(19.f, 19.f));
    ASSERT_NE(ball->getTexture(), nullptr);
    EXPECT_EQ(ball->getTexture()->getPixelsWide(), 19);
    const auto& px = ball->getTexture()->getPixels();
    ASSERT_EQ(px.size(), 19u * 19u * 4u);
    // The colour 0x11223344 is stored from its high byte down, so red is 0x11 at index 0 and alpha
    // is 0x44 at index 3.
    EXPECT_EQ(px[0], 0x11);
    EXPECT_EQ(px[3], 0x44);
    // Loaded once: a second sprite shares the texture.
    EXPECT_EQ(Sprite::create("ball.png")->getTexture(), ball->getTexture());
}

TEST_F(SpriteTest, MissingPictureGivesAnEmptySpriteAndOneLogLine) {
    LogCapture capture;
    Sprite* missing = Sprite::create("no_such_picture.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->isEmpty());
    EXPECT_EQ(missing->getContentSize(), Size::ZERO);
    EXPECT_EQ(capture.count("no_such_picture.png"), 1u);
    // An empty sprite can be in the scene like any other, but it must add no quad.
    scene->addChild(missing);
    platform().stepFrame();
    EXPECT_TRUE(platform().getRenderer().getQuads().empty());
}

TEST_F(SpriteTest, SubRectangleOfAPictureMapsToItsTextureCoordinates) {
    addPicture("numbers.png", 200, 30);
    // Digit 3 of a ten-cell strip.
    Sprite* digit = Sprite::create("numbers.png", Rect(60.f, 0.f, 20.f, 30.f));
    EXPECT_EQ(digit->getContentSize(), Size(20.f, 30.f));
    digit->setPosition(100.f, 100.f);
    scene->addChild(digit);
    const auto& quad = onlyQuad();
    // The sprite is placed by its centre: 100 - 10 and 100 - 15 give corner 0 at the bottom left,
    // 100 + 10 and 100 + 15 give corner 2 at the top right.
    EXPECT_TRUE(quad.corners[0].position.fuzzyEquals(Vec2(90.f, 85.f), 1e-4f));
    EXPECT_TRUE(quad.corners[2].position.fuzzyEquals(Vec2(110.f, 115.f), 1e-4f));
    // The cell spans x = 60 to 80 of 200, which is 0.3 to 0.4. Texture v runs downwards from the
    // picture's top, so the bottom corner has v = 1 and the top corner v = 0.
    EXPECT_TRUE(quad.corners[0].texCoord.fuzzyEquals(Vec2(0.3f, 1.f), 1e-5f));
    EXPECT_TRUE(quad.corners[2].texCoord.fuzzyEquals(Vec2(0.4f, 0.f), 1e-5f));
}

TEST_F(SpriteTest, AtlasFramesOfFormatsTwoAndThree) {
    addPicture("sheet.png", 64, 64);
    for (int format : {2, 3}) {
        // Both rounds use the same frame names, so frames left from format 2 could hide a failure
        // to read format 3.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        addFile("sheet.plist", atlasPlist(format, "sheet.png"));
        LogCapture capture;
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist", "sheet.png");
        EXPECT_EQ(capture.count("outside.png"), 1u) << "a frame outside the texture is refused";
        EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameCount(), 3u) << "format " << format;

        Sprite* bat = Sprite::createWithSpriteFrameName("bat.png");
        EXPECT_EQ(bat->getContentSize(), Size(30.f, 20.f));
        Sprite* trimmed = Sprite::createWithSpriteFrameName("trimmed.png");
        EXPECT_EQ(trimmed->getContentSize(), Size(20.f, 16.f));  // the untrimmed size
        Sprite* turned = Sprite::createWithSpriteFrameName("turned.png");
        EXPECT_TRUE(turned->getSpriteFrame()->isRotated());
        // The size is that of the upright picture, 24 x 12, although a rotated frame takes up 12 x
        // 24 in the texture.
        EXPECT_EQ(turned->getContentSize(), Size(24.f, 12.f));
    }
}

TEST_F(SpriteTest, AtlasFramesOfFormatZeroWithANegativeSizeAreRefused) {
    addPicture("plain.png", 64, 64);
    // Format 0 keeps x, y, width and height as separate integers instead of one rectangle string.
    auto frame = [](const char* name, int x, int w) {
        return std::string("<key>") + name + "</key><dict><key>x</key><integer>" + std::to_string(x) +
               "</integer><key>y</key><integer>0</integer><key>width</key><integer>" + std::to_string(w) +
               "</integer><key>height</key><integer>10</integer></dict>";
    };
    addFile("plain.plist",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            "<key>frames</key><dict>" +
                frame("stump.png", 0, 12) + frame("backwards.png", 40, -20) +
                "</dict><key>metadata</key><dict><key>format</key><integer>0</integer>"
                "</dict></dict></plist>\n");
    LogCapture capture;
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("plain.plist", "plain.png");
    // Its right edge is 40 - 20 = 20, inside the 64-pixel texture, so a check of the edges alone
    // would let the frame through. The negative width itself has to be refused.
    EXPECT_EQ(capture.count("backwards.png"), 1u);
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameCount(), 1u);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("stump.png")->getContentSize(), Size(12.f, 10.f));
}

// Numbers in an atlas are plain decimals: NaN, infinities, hexadecimal and stray text refuse the frame.
TEST_F(SpriteTest, AtlasFramesWithNumbersThatAreNotFiniteDecimalsAreRefused) {
    addPicture("odd.png", 64, 64);
    auto frame = [](const std::string& name, const std::string& rect, const std::string& offset) {
        return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
               "</string><key>offset</key><string>" + offset +
               "</string><key>rotated</key><false/><key>sourceSize</key><string>{8,8}</string></dict>";
    };
    // Common number parsers accept "nan", "inf" and hexadecimal, so these texts must be turned
    // away on purpose. 1e99 is a plain decimal but exceeds the range of a float, and "8px" has
    // text left over after a valid number.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"{{0,0},{nan,8}}", "{0,0}"},  {"{{0,0},{8,-nan}}", "{0,0}"}, {"{{0,0},{inf,8}}", "{0,0}"},
        {"{{0x10,0},{8,8}}", "{0,0}"}, {"{{0,0},{8,8}}", "{1e99,0}"}, {"{{0,0},{8,8}}", "{0x1p3,0}"},
        {"{{0,0},{8,8px}}", "{0,0}"},  {"{{0,0},{8,8}}", "{+inf,0}"},
    };
    // The counterpart to the bad list: a leading space, a plus sign, a negative fraction and an
    // exponent are all accepted, so the check must not be too strict either.
    std::string frames = frame("good.png", "{{0,0},{ 8, +8}}", "{-1.5,2e0}");
    for (size_t i = 0; i < bad.size(); ++i)
        frames += frame("bad" + std::to_string(i) + ".png", bad[i].first, bad[i].second);
    addFile(
        "odd.plist",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>" +
            frames +
            "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>\n");
    LogCapture capture;
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("odd.plist", "odd.png");
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameCount(), 1u);
    // Frame names carry the index into the list, so a failure points to its entry. Expecting one
    // line per name shows that no bad frame was dropped silently.
    for (size_t i = 0; i < bad.size(); ++i)
        EXPECT_EQ(capture.count("bad" + std::to_string(i) + ".png is malformed"), 1u)
            << bad[i].first << bad[i].second;
    EXPECT_EQ(Sprite::createWithSpriteFrameName("good.png")->getContentSize(), Size(8.f, 8.f));
}

TEST_F(SpriteTest, TrimmedAndRotatedFramesDrawInPlace) {
    addPicture("sheet.png", 64, 64);
    addFile("sheet.plist", atlasPlist(2, "sheet.png"));
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");  // texture from the metadata
    Sprite* trimmed = Sprite::createWithSpriteFrameName("trimmed.png");
    // With the anchor at zero and no position set, the corners are measured from the sprite's own
    // bottom left.
    trimmed->setAnchorPoint(Vec2::ZERO);
    scene->addChild(trimmed);
    {
        // Centred in the 20 x 16 box, moved by the offset (2, -1): x from 5 + 2, y from 3 - 1.
        const auto& quad = onlyQuad();
        EXPECT_TRUE(quad.corners[0].position.fuzzyEquals(Vec2(7.f, 2.f), 1e-4f));
        EXPECT_TRUE(quad.corners[2].position.fuzzyEquals(Vec2(17.f, 12.f), 1e-4f));
    }
    // Without this the next frame would draw two quads, and onlyQuad() expects one.
    trimmed->removeFromParent();
    Sprite* turned = Sprite::createWithSpriteFrameName("turned.png");
    turned->setAnchorPoint(Vec2::ZERO);
    scene->addChild(turned);
    const auto& quad = onlyQuad();
    // Stored a quarter turn clockwise in the 12 x 24 area at (0, 20): the picture's bottom-left corner is
    // the area's top-left, its top-right corner the area's bottom-right.
    EXPECT_TRUE(quad.corners[0].texCoord.fuzzyEquals(Vec2(0.f, 20.f / 64.f), 1e-5f));
    // The stored area is 12 wide and 24 high from y = 20, so its far corner is 12/64 and (20 +
    // 24)/64 = 44/64.
    EXPECT_TRUE(quad.corners[2].texCoord.fuzzyEquals(Vec2(12.f / 64.f, 44.f / 64.f), 1e-5f));
    // The drawn quad is the upright 24 x 12: the rotation is undone through the texture
    // coordinates, not by turning the sprite.
    EXPECT_TRUE(quad.corners[2].position.fuzzyEquals(Vec2(24.f, 12.f), 1e-4f));
}

TEST_F(SpriteTest, MissingFrameOrAtlasLogsAndGivesEmptySprites) {
    LogCapture capture;
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("absent.plist", "absent.png");
    EXPECT_EQ(capture.count("absent.plist"), 1u);
    // The text breaks off inside the list, so the file exists but cannot be parsed, unlike the
    // absent one above.
    addFile("broken.plist", "<plist><dict><key>frames</key>");
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("broken.plist", "absent.png");
    EXPECT_EQ(capture.count("broken.plist"), 1u);
    Sprite* sprite = Sprite::createWithSpriteFrameName("ghost.png");
    EXPECT_TRUE(sprite->isEmpty());
    EXPECT_EQ(capture.count("ghost.png"), 1u);
    sprite->setSpriteFrame("ghost.png");
    EXPECT_EQ(capture.count("ghost.png"), 1u);  // once per name
    // A sprite that shows something keeps it when asked for a missing frame.
    Sprite* shown = Sprite::createWithTexture(makeTexture(6, 4));
    // The fallback depends on what the sprite already shows: an empty one stays empty, while this
    // one keeps its 6 x 4 texture.
    shown->setSpriteFrame("ghost.png");
    EXPECT_FALSE(shown->isEmpty());
    EXPECT_EQ(shown->getContentSize(), Size(6.f, 4.f));
}

TEST_F(SpriteTest, FlippingSwapsTextureCoordinatesNotPositions) {
    Sprite* sprite = Sprite::createWithTexture(makeTexture(10, 10));
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setFlippedX(true);
    scene->addChild(sprite);
    const auto& quad = onlyQuad();
    EXPECT_EQ(quad.corners[0].position, Vec2(0.f, 0.f));
    // Unflipped, corner 0 at the bottom left would have u = 0 and corner 1 at the bottom right u =
    // 1. The flip exchanges these and leaves v at 1, while corner 0 stays at the origin.
    EXPECT_EQ(quad.corners[0].texCoord, Vec2(1.f, 1.f));
    EXPECT_EQ(quad.corners[1].texCoord, Vec2(0.f, 1.f));
}

}  // namespace
