// Short messages over the game: about two seconds each, one after another, drawn as a dark panel with
// white text near the bottom of the screen, over whatever the scene shows.

#include "host/toast.h"

#include <cstdlib>
#include <limits>
#include <string>

#include "decoding/png_writer.h"
#include "engine/layer_color.h"
#include "engine/log.h"
#include "host/toast_overlay.h"
#include "render_fixture.h"

namespace engine {
namespace {

constexpr double FRAME = 1.0 / 60.0;

TEST(Toast, MessagesFollowEachOtherForAboutTwoSecondsAndAFloodIsCut) {
    Toast& toast = Toast::getInstance();
    toast.clear();
    ToastDisplay::install(createToastQueueDisplay());
    LogCapture log;
    showToast("Not enough coins");
    showToast("Energy full");
    showToast("");  // nothing to show
    EXPECT_EQ(toast.currentText(), "Not enough coins");
    EXPECT_EQ(toast.waiting(), 1u);
    EXPECT_FLOAT_EQ(toast.currentOpacity(), 0.f);  // fades in from nothing
    for (int i = 0; i < 30; ++i) toast.step(FRAME);
    EXPECT_FLOAT_EQ(toast.currentOpacity(), 1.f);
    for (int i = 0; i < 89; ++i) toast.step(FRAME);
    EXPECT_EQ(toast.currentText(), "Not enough coins");
    EXPECT_LT(toast.currentOpacity(), 0.2f);  // fading out at the end of its two seconds
    toast.step(FRAME);
    EXPECT_EQ(toast.currentText(), "Energy full");
    for (int i = 0; i < 120; ++i) toast.step(FRAME);
    EXPECT_EQ(toast.currentText(), "");
    EXPECT_TRUE(log.contains("[toast] Not enough coins"));

    // Bad frame times change nothing; a flood keeps only the first few.
    showToast("one");
    toast.step(-1.0);
    toast.step(std::numeric_limits<double>::quiet_NaN());
    EXPECT_FLOAT_EQ(toast.currentOpacity(), 0.f);
    for (int i = 0; i < 20; ++i) showToast("again " + std::to_string(i));
    EXPECT_EQ(toast.waiting(), Toast::MAX_WAITING);
    EXPECT_GE(log.count("dropped"), 1u);
    toast.clear();
}

using ToastRender = RenderFixture;

TEST_F(ToastRender, PanelAndTextAppearOverTheSceneAndGoAway) {
    Toast& toast = Toast::getInstance();
    toast.clear();
    ToastDisplay::install(createToastQueueDisplay());
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    Director::getInstance()->runWithScene(scene);
    ToastOverlay overlay(Size(1136.f, 640.f));
    showToast("Coins added");
    // As the desktop loop does: the overlay follows the toast, drawn over each frame.
    auto frame = [&] {
        renderer_.setOverlay(overlay.update());
        stepFrames(1);
        renderer_.setOverlay(nullptr);
        toast.step(FRAME);
    };
    for (int i = 0; i < 60; ++i) frame();
    ASSERT_EQ(overlay.text(), "Coins added");
    if (const char* folder = std::getenv("CRICKET_RENDER_DUMP")) {
        writePng(std::string(folder) + "/toast.png", pixels_, width_, height_);
    }

    // Along the panel's middle row: dark panel and white glyphs, nothing of the blue scene.
    int dark = 0, white = 0;
    for (float x = 480.f; x < 656.f; x += 2.f) {
        const Rgb seen = at(x, 100.f);
        if (seen.distance({25, 25, 65}) < 12) ++dark;  // the panel's 85% dark grey over the blue
        if (seen.r > 200 && seen.g > 200 && seen.b > 200) ++white;
        EXPECT_GT(seen.distance({0, 0, 255}), 100) << "the scene shows through at " << x;
    }
    EXPECT_GT(dark, 5);
    EXPECT_GT(white, 5);
    EXPECT_LE(at(568.f, 400.f).distance({0, 0, 255}), 3);  // the rest of the screen is the scene

    for (int i = 0; i < 70; ++i) frame();
    EXPECT_EQ(overlay.text(), "");
    EXPECT_LE(at(568.f, 100.f).distance({0, 0, 255}), 3);
}

}  // namespace
}  // namespace engine
