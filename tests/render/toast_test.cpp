// Short messages over the game: about two seconds each, one after another, drawn as a dark panel with
// white text near the bottom of the screen, over whatever the scene shows.

#include "host/toast.h"

#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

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

TEST(ToastPlacement, ThePanelKeepsOffWhatThePlayerCanPress) {
    const Size screen(1136.f, 640.f);
    const Size panel(400.f, 58.f);
    const float x = (screen.width - panel.width) / 2;
    struct Case {
        const char* name;
        std::vector<Rect> keepClear;
        float y;  // where the panel's bottom edge goes
    };
    const std::vector<Case> cases = {
        {"nothing to keep clear: near the bottom", {}, 70.f},
        {"buttons beside the panel's column do not move it",
         {Rect(0, 60, 150, 100), Rect(990, 0, 146, 640)},
         70.f},
        {"a button over the usual place, room below it: just below", {Rect(450, 110, 230, 90)}, 42.f},
        {"a row along the bottom, a staircase of boards above it: the top edge",
         {Rect(395, 35, 105, 145), Rect(515, 45, 105, 145), Rect(497, 208, 143, 160),
          Rect(668, 240, 143, 160)},
         574.f},
        {"the bottom taken, a button at the top: a gap below that, not the room in the middle",
         {Rect(300, 0, 536, 200), Rect(0, 280, 500, 90), Rect(500, 560, 100, 80)},
         492.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect placed = ToastOverlay::placePanel(screen, panel, c.keepClear);
        EXPECT_FLOAT_EQ(placed.getMinX(), x);
        EXPECT_FLOAT_EQ(placed.getMinY(), c.y);
        EXPECT_EQ(placed.size, panel);
        for (const Rect& control : c.keepClear) EXPECT_FALSE(placed.intersectsRect(control));
    }
    // Nowhere clean: the height covering least, on screen.
    const std::vector<Rect> everywhere = {Rect(0, 0, 1136, 300), Rect(0, 330, 1136, 310)};
    const Rect placed = ToastOverlay::placePanel(screen, panel, everywhere);
    EXPECT_GE(placed.getMinY(), 0.f);
    EXPECT_LE(placed.getMaxY(), screen.height);
    EXPECT_TRUE(placed.getMinY() > 250.f && placed.getMaxY() < 380.f) << placed.getMinY();
}

using ToastRender = RenderFixture;

TEST_F(ToastRender, AMessageMovesOnlyWhenAButtonComesUnderIt) {
    Toast& toast = Toast::getInstance();
    toast.clear();
    std::vector<Rect> buttons;
    setToastKeepClear([&buttons] { return buttons; });
    ToastOverlay overlay(Size(1136.f, 640.f));
    toast.show("Coins added");
    ASSERT_NE(overlay.update(), nullptr);
    const Rect usual = overlay.panelRect();
    EXPECT_FLOAT_EQ(usual.getMinY(), 70.f);

    // A popup's buttons slide in over it: it moves off them and stays there after they go.
    buttons = {Rect(300, 20, 536, 200)};
    overlay.update();
    const Rect moved = overlay.panelRect();
    EXPECT_FALSE(moved.intersectsRect(buttons[0]));
    buttons.clear();
    overlay.update();
    EXPECT_EQ(overlay.panelRect(), moved);
    // The next message starts from the usual place.
    toast.clear();
    toast.show("Energy full");
    overlay.update();
    EXPECT_FLOAT_EQ(overlay.panelRect().getMinY(), 70.f);
    setToastKeepClear({});
    toast.clear();
}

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
