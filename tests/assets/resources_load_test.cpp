// The generated game data read through the engine and the shape cache the game uses: every atlas gives
// its frames, every picture file and font loads, and the batsman's pictures share the bat's anchor.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/label.h"
#include "engine/plist.h"
#include "engine/sprite.h"
#include "engine/sprite_frame_cache.h"
#include "game_harness.h"
#include "physics/gb2_shape_cache.h"

namespace {

namespace fs = std::filesystem;

// Base names, to which the atlas test adds ".plist" and ".png". An atlas missing from this list is
// not checked there.
const char* const SHEETS[] = {"ss",
                              "ss2",
                              "ss7",
                              "ss4_2",
                              "ss4",
                              "ss6",
                              "BigHead_bigheadDrive",
                              "normalheadDrive",
                              "normalheadLoft",
                              "normalheadStance",
                              "ss1",
                              "ss3"};

fs::path resourceDir() {
    return fs::path(CRICKET_RESOURCE_ROOT) / "iphonehd";
}

// Gives each test a ready game and an empty frame cache, so the frames a test finds are ones
// loaded after that point.
class GeneratedResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Skips rather than fails without the data. The test body does not run, but TearDown still
        // does, with game_ null.
        if (!fs::exists(resourceDir() / "ss.plist")) GTEST_SKIP() << "no game data in " << resourceDir();
        game_ = std::make_unique<GameHarness>();
        ASSERT_TRUE(game_->ready());
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    }
    void TearDown() override {
        // The cache is emptied while the game still exists, and only if SetUp got as far as making
        // one.
        if (game_) engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        game_.reset();
    }

    std::unique_ptr<GameHarness> game_;
};

TEST_F(GeneratedResourcesTest, EveryAtlasGivesEachOfItsFramesAtItsListedSize) {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : SHEETS) {
        const std::string list = std::string(sheet) + ".plist";
        // The list is also read directly, so the expected names and sizes come from the plist and
        // not from the cache under test.
        const engine::PlistResult plist = engine::readPlistFile(list);
        ASSERT_TRUE(plist.ok()) << list << ": " << plist.error;
        cache->addSpriteFramesWithFile(list, std::string(sheet) + ".png");
        const engine::ValueMap& frames = plist.root["frames"].asValueMap();
        // An empty list would let the loop below pass without checking a frame.
        ASSERT_FALSE(frames.empty()) << list;
        for (const auto& [name, frame] : frames) {
            ASSERT_TRUE(cache->hasSpriteFrame(name)) << name << " of " << list;
            engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name);
            const engine::Size size = sprite->getContentSize();
            const std::string expected = frame["sourceSize"].asString();
            // Compared as text in the plist's own form: a sprite 120 wide and 80 high gives
            // "{120,80}", with no spaces and any fraction cut off.
            EXPECT_EQ(expected,
                      "{" + std::to_string(int(size.width)) + "," + std::to_string(int(size.height)) + "}")
                << name << " of " << list;
        }
    }
    // The delivery rows are calibrated for a ball 19 px wide.
    EXPECT_FLOAT_EQ(engine::Sprite::createWithSpriteFrameName("ball_white.png")->getContentSize().width,
                    19.0f);
}

TEST_F(GeneratedResourcesTest, EveryPictureFileLoads) {
    int pictures = 0;
    for (const auto& entry : fs::recursive_directory_iterator(resourceDir())) {
        const std::string ext = entry.path().extension().string();
        // The match is case-sensitive, so a file ending in ".PNG" would be passed over.
        if (ext != ".png" && ext != ".jpg") continue;
        // The engine is given the path below the resource folder with forward slashes:
        // iphonehd/sub/a.png becomes sub/a.png.
        const std::string name = fs::relative(entry.path(), resourceDir()).generic_string();
        engine::Sprite* sprite = engine::Sprite::create(name);
        EXPECT_FALSE(sprite->isEmpty()) << name;
        EXPECT_GT(sprite->getContentSize().width, 0.0f) << name;
        ++pictures;
    }
    // Guards against a nearly empty folder, where the loop would pass having loaded almost
    // nothing.
    EXPECT_GT(pictures, 100);
}

TEST_F(GeneratedResourcesTest, BothFontsSetText) {
    for (const char* font : {"fonts/cricketbold.ttf", "fonts/Impact.ttf"}) {
        engine::Label* label = engine::Label::createWithTTF("Beat your score 120", font, 34);
        // Stops the test here on null, since the next lines use the label.
        ASSERT_NE(label, nullptr) << font;
        // A loose bound that shows glyphs were laid out, not exact metrics: 100 px over the text's
        // 19 characters is little more than 5 px each.
        EXPECT_GT(label->getContentSize().width, 100.0f) << font;
        EXPECT_GT(label->getContentSize().height, 20.0f) << font;
    }
}

TEST_F(GeneratedResourcesTest, BatsmanPicturesShareTheSizeThatTheBatAnchorAssumes) {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    // SetUp emptied the cache, so the sheets holding the pictures named below have to be loaded
    // first.
    for (const char* sheet :
         {"normalheadStance", "normalheadDrive", "normalheadLoft", "BigHead_bigheadDrive"}) {
        cache->addSpriteFramesWithFile(std::string(sheet) + ".plist", std::string(sheet) + ".png");
    }
    gbox2d::GB2ShapeCache shapes;
    ASSERT_TRUE(shapes.addShapesWithFile("stance1_2.plist"));
    // The anchor is a fraction of the picture's size, so it becomes a pixel position only when
    // multiplied by width or height.
    const b2Vec2 anchor = shapes.anchorPointForShape("stance_1");
    const engine::Size stance =
        engine::Sprite::createWithSpriteFrameName("normal_stance_1.png")->getContentSize();
    // The anchor falls on whole pixels of the picture: the bat polygons are measured from it.
    EXPECT_NEAR(anchor.x * stance.width, std::round(anchor.x * stance.width), 0.01);
    // With a height of 200, an anchor of 0.25 falls on pixel 50 and passes; 0.2525 gives 50.5,
    // half a pixel from a whole one, and fails.
    EXPECT_NEAR(anchor.y * stance.height, std::round(anchor.y * stance.height), 0.01);
    // Collects 5 + 20 + 21 + 1 = 47 pictures, numbered from 1 within each series.
    std::vector<std::string> names;
    for (int i = 1; i <= 5; ++i) names.push_back("big_stance_" + std::to_string(i) + ".png");
    for (int i = 1; i <= 20; ++i) names.push_back("normal_drive_" + std::to_string(i) + ".png");
    for (int i = 1; i <= 21; ++i) names.push_back("big_loft_" + std::to_string(i) + ".png");
    names.push_back("normal_before_action_2.png");
    for (const std::string& name : names) {
        const engine::Size size = engine::Sprite::createWithSpriteFrameName(name)->getContentSize();
        // One fraction marks the same pixel only in pictures of equal size: an anchor of 0.5 is
        // pixel 100 at width 200 but 102 at width 204, which would shift the bat against the
        // batsman.
        EXPECT_EQ(size.width, stance.width) << name;
        EXPECT_EQ(size.height, stance.height) << name;
    }
}

}  // namespace
