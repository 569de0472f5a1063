// The shared drawing and text helpers on the real generated "numbers.png" and sprite sheets.

#include <gtest/gtest.h>

#include <cmath>

#include "state_fixture.h"

namespace {

// Checks the game manager's drawing and text helpers: digit sprites cut from a strip of ten cells,
// rescaled pressed pictures, integer text and bounded random numbers. SetUp makes a fresh manager,
// an empty parent node and the strip's texture, whose cell width is the unit for the expected
// positions. The digit tests draw into the parent and find the sprites again by tag, counting up
// from the units digit.
class DrawingTest : public StateFixture {
  protected:
    void SetUp() override {
        StateFixture::SetUp();
        gm_ = freshGameManager();
        parent_ = engine::Node::create();
        // Paired with the release in TearDown, so the node lives for the whole test although it is
        // nobody's child.
        parent_->retain();
        strip_ = engine::TextureCache::getInstance()->addImage("numbers.png");
        ASSERT_NE(strip_, nullptr) << "the generated digit strip is missing";
        cellWidth_ = static_cast<float>(strip_->getPixelsWide()) / 10.0f;
    }
    void TearDown() override {
        // GoogleTest runs TearDown even after a failed assertion in SetUp; the parent is created
        // before the strip is checked, so it can be released in that case too.
        parent_->release();
        StateFixture::TearDown();
    }

    GameManager* gm_ = nullptr;
    engine::Node* parent_ = nullptr;
    engine::Texture2D* strip_ = nullptr;
    float cellWidth_ = 0;
};

TEST_F(DrawingTest, DigitsAreCentredOnTheTruncatedPointWithOneTagEach) {
    struct Case {
        int value;
        float x, y;
        std::vector<int> digits;     // units first
        std::vector<float> offsets;  // in cell widths from the truncated x, units first
        float drawnX, drawnY;
    };
    // Digit i of n sits (n - 1) / 2 - i cells from the middle: 345 gives 1, 0, -1. At most four
    // digits are drawn, so 12345 loses its leading 1, and a negative value shows a single 0.
    // Truncation goes towards zero, so -3.7 becomes -3 and not -4.
    const Case cases[] = {
        {0, 100, 50, {0}, {0}, 100, 50},
        {7, 12.9f, 40.7f, {7}, {0}, 12, 40},
        {10, 200, 60, {0, 1}, {0.5f, -0.5f}, 200, 60},
        {345, -3.7f, 8.2f, {5, 4, 3}, {1, 0, -1}, -3, 8},
        {9876, 300, 300, {6, 7, 8, 9}, {1.5f, 0.5f, -0.5f, -1.5f}, 300, 300},
        {12345, 300, 300, {5, 4, 3, 2}, {1.5f, 0.5f, -0.5f, -1.5f}, 300, 300},
        {-8, 10, 10, {0}, {0}, 10, 10},
    };
    for (const Case& c : cases) {
        // The cases share the tags from 2400 up, so digits left from the previous case would be
        // counted and found again.
        parent_->removeAllChildren();
        gm_->drawBigNumbersAt(parent_, engine::Vec2(c.x, c.y), c.value, 2400, 2, 1.0f);
        ASSERT_EQ(parent_->getChildren().size(), c.digits.size()) << c.value;
        for (size_t i = 0; i < c.digits.size(); ++i) {
            auto* digit = dynamic_cast<engine::Sprite*>(parent_->getChildByTag(2400 + static_cast<int>(i)));
            ASSERT_NE(digit, nullptr) << c.value << " digit " << i;
            EXPECT_FLOAT_EQ(digit->getPositionX(), c.drawnX + c.offsets[i] * cellWidth_)
                << c.value << " " << i;
            EXPECT_FLOAT_EQ(digit->getPositionY(), c.drawnY) << c.value << " " << i;
            EXPECT_FLOAT_EQ(digit->getAnchorPoint().x, 0.5f);
            EXPECT_FLOAT_EQ(digit->getAnchorPoint().y, 0.5f);
            EXPECT_EQ(digit->getLocalZOrder(), 2);
            const engine::Rect cell = digit->getTextureRect();
            // The left edge of the cell tells which digit is shown: a 7 starts seven cells into
            // the strip.
            EXPECT_FLOAT_EQ(cell.origin.x, c.digits[i] * cellWidth_) << c.value << " " << i;
            EXPECT_FLOAT_EQ(cell.size.width, cellWidth_);
            EXPECT_FLOAT_EQ(cell.size.height, static_cast<float>(strip_->getPixelsHigh()));
        }
        EXPECT_EQ(parent_->getChildByTag(2400 + static_cast<int>(c.digits.size())), nullptr) << c.value;
    }
}

TEST_F(DrawingTest, ScaleDoesNotChangeTheSpacing) {
    // The tags count from the units, so in a four-digit number 2430 is the 4 and 2433 the 1.
    gm_->drawBigNumbersAt(parent_, engine::Vec2(500, 100), 1234, 2430, 2, 0.8f);
    auto* thousands = parent_->getChildByTag(2433);
    auto* units = parent_->getChildByTag(2430);
    ASSERT_TRUE(thousands && units);
    EXPECT_FLOAT_EQ(units->getPositionX() - thousands->getPositionX(), 3 * cellWidth_);
    EXPECT_FLOAT_EQ(units->getScale(), 0.8f);
    // The four digits span 4 cells between their outer edges although each is only 0.8 cells wide.
    const float span = units->getBoundingBox().getMaxX() - thousands->getBoundingBox().getMinX();
    // The outer centres are 3 cells apart and half a scaled cell, 0.4, sticks out on either side:
    // 3.8 cells in all.
    EXPECT_NEAR(span, 3 * cellWidth_ + 0.8f * cellWidth_, 1e-3f);
    EXPECT_NEAR(units->getBoundingBox().size.width, 0.8f * cellWidth_, 1e-3f);
}

TEST_F(DrawingTest, PressedLooksAreThePictureRescaled) {
    struct Case {
        engine::Sprite* sprite;
        float scale;
    };
    const Case cases[] = {
        {gm_->GetPressedSprite("bg.png"), 1.05f},
        {gm_->GetPressedSpriteFrame("freeplay.png"), 1.05f},
        {gm_->GetPressedSpriteFrameSmall("settings.png"), 0.9f},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.sprite, nullptr);
        EXPECT_FLOAT_EQ(c.sprite->getScale(), c.scale);
        EXPECT_GT(c.sprite->getContentSize().width, 0) << "picture missing from the generated data";
    }
}

TEST_F(DrawingTest, IntegersPrintAsAStreamWritesThem) {
    EXPECT_EQ(gm_->intToString(-5), "-5");
    EXPECT_EQ(gm_->intToString(0), "0");
    EXPECT_EQ(gm_->intToString(120), "120");
    EXPECT_EQ(gm_->intToString(1000000), "1000000");
}

TEST_F(DrawingTest, RandomNumbersStayBelowTheBoundAndRepeatWithASeed) {
    engine::random().seed(1234);
    std::vector<int> first;
    for (int i = 0; i < 200; ++i) {
        const int value = gm_->getNewRandomNumber(8);
        EXPECT_GE(value, 0);
        EXPECT_LT(value, 8);
        first.push_back(value);
    }
    // The range checks alone would pass for a generator stuck on one number; 200 draws must show
    // at least five of the eight values.
    EXPECT_GT(std::set<int>(first.begin(), first.end()).size(), 4u);
    // The same seed must replay the same numbers, so the helper has to draw from the engine's
    // shared generator and from nothing else that varies.
    engine::random().seed(1234);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(gm_->getNewRandomNumber(8), first[i]);
    EXPECT_EQ(gm_->getNewRandomNumber(1), 0);
}

TEST_F(DrawingTest, ANonPositiveRandomBoundLogsAndGivesZero) {
    for (int bound : {0, -3}) {
        // A new capture for each bound, so that the single expected line is counted from zero.
        LogCapture log;
        EXPECT_EQ(gm_->getNewRandomNumber(bound), 0);
        EXPECT_EQ(log.lines().size(), 1u) << bound;
    }
}

}  // namespace
