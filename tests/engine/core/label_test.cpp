// TrueType labels: sizes from the real font metrics, wrapping in a box, and a missing font.
#include "engine/label.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/texture.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

// Copies a real font into the test's resource folder under the name the tests ask for, so labels
// load it through the usual resource lookup.
class LabelTest : public enginetest::EngineTest {
  protected:
    void SetUp() override {
        // Has to come first, because it creates the resource folder that the font is copied into.
        EngineTest::SetUp();
        // A skip in SetUp also keeps the test body from running, so a machine without the font
        // reports a skip and not a failure.
        if (!std::filesystem::exists(enginetest::systemFontPath())) GTEST_SKIP() << "no system font";
        std::filesystem::create_directories(resourceDir() / "fonts");
        std::filesystem::copy_file(enginetest::systemFontPath(), resourceDir() / "fonts" / "cricketbold.ttf");
    }
};

TEST_F(LabelTest, SizeComesFromTheFontAndGrowsWithTheText) {
    Label* shortText = Label::createWithTTF("RUNS", "fonts/cricketbold.ttf", 30);
    Label* longText = Label::createWithTTF("RUNS RUNS RUNS", "fonts/cricketbold.ttf", 30);
    Label* bigText = Label::createWithTTF("RUNS", "fonts/cricketbold.ttf", 60);
    ASSERT_FALSE(shortText->isEmpty());
    const Size s = shortText->getContentSize();
    EXPECT_GT(s.width, 30.f);
    EXPECT_GT(s.height, 25.f);
    EXPECT_LT(s.height, 50.f);
    // Three words and two spaces must be wider than three single words.
    EXPECT_GT(longText->getContentSize().width, 3.f * s.width);
    // Doubling the font size should about double the width; anything from 1.85 to 2.15 times
    // passes.
    EXPECT_NEAR(bigText->getContentSize().width, 2.f * s.width, 0.15f * s.width);
    // Changing the text lays it out again.
    shortText->setString("RUNS RUNS RUNS");
    EXPECT_EQ(shortText->getContentSize(), longText->getContentSize());
    EXPECT_EQ(shortText->getString(), "RUNS RUNS RUNS");
}

TEST_F(LabelTest, TextWrapsInsideABoxWidth) {
    const std::string text = "HIT 3 CONSECUTIVE FOURS IN ONE INNINGS";
    Label* one = Label::createWithTTF(text, "fonts/cricketbold.ttf", 24);
    Label* boxed =
        Label::createWithTTF(text, "fonts/cricketbold.ttf", 24, Size(200.f, 0.f), TextHAlignment::CENTER);
    EXPECT_EQ(one->getLineCount(), 1);
    EXPECT_GE(boxed->getLineCount(), 3);
    // The label keeps the full box width even where its lines are shorter. The box height of 0
    // leaves the height to follow the lines.
    EXPECT_EQ(boxed->getContentSize().width, 200.f);
    // Each wrapped line adds the height of a single-line label, so three lines come to three times
    // that height, within one unit.
    EXPECT_NEAR(boxed->getContentSize().height, boxed->getLineCount() * one->getContentSize().height, 1.f);
    Label* fixedBox = Label::createWithTTF(text, "fonts/cricketbold.ttf", 24, Size(300.f, 400.f));
    // With both sides given, the text no longer affects the size.
    EXPECT_EQ(fixedBox->getContentSize(), Size(300.f, 400.f));
    Label* lines = Label::createWithTTF("A\nB\nC", "fonts/cricketbold.ttf", 24);
    EXPECT_EQ(lines->getLineCount(), 3);
}

TEST_F(LabelTest, ALabelDrawsOneTintedQuad) {
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    Label* label = Label::createWithTTF("6", "fonts/cricketbold.ttf", 40);
    label->setTextColor(Color4B(255, 199, 50, 200));
    scene->addChild(label);
    platform().stepFrame();
    ASSERT_EQ(platform().getRenderer().getQuads().size(), 1u);
    EXPECT_EQ(platform().getRenderer().getQuads()[0].color, Color4B(255, 199, 50, 200));
    // A new text refills the same texture with the new picture.
    const Texture2D* texture = platform().getRenderer().getQuads()[0].texture;
    const int narrowWidth = texture->getPixelsWide();
    // The texture pointer stays the same after a new text, so the version is what tells that its
    // content has changed.
    const uint32_t version = texture->getVersion();
    label->setString("64");
    platform().stepFrame();
    ASSERT_EQ(platform().getRenderer().getQuads().size(), 1u);
    EXPECT_EQ(platform().getRenderer().getQuads()[0].texture, texture);
    EXPECT_GT(texture->getPixelsWide(), narrowWidth);
    EXPECT_GT(texture->getVersion(), version);
    // Drawn headless, where nothing reads pixels, the text is measured but never rasterised; asked for,
    // its pixels are the font's rendering of the text.
    EXPECT_FALSE(texture->isDecoded());
    TextRequest request;
    request.text = "64";
    // The loader is given a full path here, while labels take a name relative to the resource
    // folder.
    request.fontPath = (resourceDir() / "fonts" / "cricketbold.ttf").string();
    request.fontSize = 40;
    RenderedText rendered;
    std::string error;
    ASSERT_TRUE(FontLoader::get()->renderText(request, rendered, error)) << error;
    // Asking for the pixels is what rasterises the text, so the decoded flag is false before this
    // line and true after it.
    EXPECT_EQ(texture->getPixels(), rendered.image.rgba);
    EXPECT_TRUE(texture->isDecoded());
}

TEST_F(LabelTest, MissingFontGivesAnEmptyLabelAndOneLogLine) {
    // Must exist before the label is created, or the log line would be missed.
    LogCapture capture;
    Label* label = Label::createWithTTF("text", "fonts/Missing.ttf", 20);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isEmpty());
    EXPECT_EQ(label->getContentSize(), Size::ZERO);
    EXPECT_EQ(capture.count("fonts/Missing.ttf"), 1u);
    label->setString("other");  // still safe
    EXPECT_EQ(label->getString(), "other");
}

}  // namespace
