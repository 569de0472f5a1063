// The GL drawing layer on a real offscreen context: clips through the stencil, batching, cross-fade
// blending and picture orientation, read back from the frame.

#include "gles/gl_canvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "sdl/sdl_window.h"

namespace engine {
namespace {

// Draws simple shapes through a GlCanvas on a hidden offscreen window and checks the colours that
// come back. One window serves the whole suite, while each test has its own canvas, whose first
// frame SetUp() begins on a blue background. Tests draw with fill() or drawQuad(); the first at()
// ends the frame and keeps its pixels, so drawing must come before the first colour check. A test
// that reads a second frame has to begin it itself and empty pixels_ first.
constexpr float W = 1136.f;
constexpr float H = 640.f;

struct Rgb {
    int r, g, b;
};

class GlCanvasTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // SDL reads the variable when its video starts, so it must be set before the window is
        // created. The last argument replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SdlWindowConfig config;
        config.hidden = true;
        config.vsync = false;
        // The suite owns the window through a plain pointer from here on, and TearDownTestSuite()
        // deletes it. If creation fails the pointer stays null, which SetUp() reports in each
        // test.
        window_ = SdlWindow::create(config).release();
    }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }

    void SetUp() override {
        ASSERT_NE(window_, nullptr) << "no offscreen GL window";
        ASSERT_TRUE(canvas_.init(window_->gl(), window_->stencilBits()));
        int width = 0, height = 0;
        window_->drawableSize(width, height);
        canvas_.beginFrame(width, height, W, H, 0.f, 0.f, 1.f);  // blue background
    }

    void fill(float x0, float y0, float x1, float y1, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255,
              GLuint texture = 0) {
        // The bottom edge gets v = 0, the reverse of the quad in the picture test at the end. That
        // makes no difference to the plain colours and one-pixel textures drawn through here.
        const GlVertex quad[4] = {{x0, y0, 0, 0, r, g, b, a},
                                  {x1, y0, 1, 0, r, g, b, a},
                                  {x1, y1, 1, 1, r, g, b, a},
                                  {x0, y1, 0, 1, r, g, b, a}};
        canvas_.drawQuad(texture, quad);
    }
    void fillScreen(uint8_t r, uint8_t g, uint8_t b) { fill(0, 0, W, H, r, g, b); }

    // The colour at a point in design units (origin bottom left), after finishing the frame.
    Rgb at(float x, float y) {
        // The frame is read once, and later calls look in the same copy. Anything drawn after the
        // first call goes unseen until pixels_ is cleared.
        if (pixels_.empty()) {
            canvas_.endFrame();
            pixels_ = canvas_.readPixels(width_, height_);
        }
        const int px = static_cast<int>(x / W * static_cast<float>(width_));
        // The rows read back run from the top, so y is flipped: with 640 rows, y = 290 is row 640
        // - 1 - 290 = 349. Nothing is clamped, so x must stay below W and y below H; y = H would
        // give row -1.
        const int row = height_ - 1 - static_cast<int>(y / H * static_cast<float>(height_));
        const uint8_t* p = &pixels_[(static_cast<size_t>(row) * static_cast<size_t>(width_) + px) * 4];
        return {p[0], p[1], p[2]};
    }

    static SdlWindow* window_;
    GlCanvas canvas_;
    std::vector<uint8_t> pixels_;
    int width_ = 0, height_ = 0;
};

SdlWindow* GlCanvasTest::window_ = nullptr;

// The bounds leave room for rounding, yet an even mix of the fill and the background passes
// neither this check nor isBackground().
bool isGreen(Rgb c) {
    return c.r < 10 && c.g > 245 && c.b < 10;
}
bool isBackground(Rgb c) {
    return c.r < 10 && c.g < 10 && c.b > 245;
}

// inverted[i] belongs to clips[i], so both need the same length. A clip is a list of polygons,
// each a list of points. "inside" means where the fill must show, which for an inverted clip is
// outside its polygons.
struct ClipCase {
    std::string name;
    std::vector<std::vector<std::vector<Vec2>>> clips;  // nested clips, outermost first
    std::vector<bool> inverted;
    std::vector<std::pair<float, float>> inside;
    std::vector<std::pair<float, float>> outside;
};

TEST_F(GlCanvasTest, ClipsKeepDrawingInsideTheirPolygons) {
    const std::vector<std::vector<Vec2>> square = {{{100, 100}, {300, 100}, {300, 300}, {100, 300}}};
    const std::vector<ClipCase> cases = {
        {"triangle",
         {{{{500, 100}, {700, 100}, {600, 300}}}},
         {false},
         {{600, 150}, {520, 105}},
         {{520, 280}, {710, 150}}},
        // An L shape starting at a corner from which a plain fan would cover the notch.
        {"concave",
         {{{{1000, 150}, {850, 150}, {850, 300}, {800, 300}, {800, 100}, {1000, 100}}}},
         {false},
         {{900, 120}, {820, 280}},
         {{900, 200}, {900, 250}, {990, 290}}},
        {"overlapping polygons make a union",
         {{{{100, 100}, {300, 100}, {300, 300}, {100, 300}},
           {{200, 200}, {400, 200}, {400, 400}, {200, 400}}}},
         {false},
         {{150, 150}, {250, 250}, {350, 350}},
         {{350, 150}, {150, 350}}},
        {"nested clips intersect",
         {square, {{{200, 0}, {600, 0}, {600, 600}, {200, 600}}}},
         {false, false},
         {{250, 250}},
         {{150, 150}, {400, 250}}},
        {"inverted keeps the outside", {square}, {true}, {{50, 50}, {400, 400}}, {{200, 200}}},
        {"inverted inside a clip",
         {{{{0, 0}, {600, 0}, {600, 600}, {0, 600}}}, square},
         {false, true},
         {{50, 50}, {500, 500}},
         {{200, 200}, {700, 300}}},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, at() would go on answering from the previous case's frame.
        pixels_.clear();
        int width = 0, height = 0;
        window_->drawableSize(width, height);
        canvas_.beginFrame(width, height, W, H, 0.f, 0.f, 1.f);
        // The fill is green over the whole screen, so only the clips can leave blue. In "nested
        // clips intersect", (150, 150) lies in the first square but not in the second clip, and
        // must stay blue.
        for (size_t i = 0; i < c.clips.size(); ++i) canvas_.pushClip(c.clips[i], c.inverted[i]);
        fillScreen(0, 255, 0);
        for (size_t i = 0; i < c.clips.size(); ++i) canvas_.popClip();
        EXPECT_EQ(canvas_.clipDepth(), 0u);
        for (auto [x, y] : c.inside) EXPECT_TRUE(isGreen(at(x, y))) << "inside at " << x << "," << y;
        for (auto [x, y] : c.outside) EXPECT_TRUE(isBackground(at(x, y))) << "outside at " << x << "," << y;
    }
}

TEST_F(GlCanvasTest, AClosedClipLeavesNoTraceInTheStencil) {
    canvas_.pushClip({{{100, 100}, {300, 100}, {300, 300}, {100, 300}}}, false);
    canvas_.pushClip({{{150, 150}, {250, 150}, {250, 250}}}, true);
    canvas_.popClip();
    canvas_.popClip();
    // The fill comes after both pops, so a stencil value left by either clip would mask part of
    // it. The points lie within the square, just outside it and far away.
    fillScreen(0, 255, 0);
    EXPECT_TRUE(isGreen(at(200, 200)));
    EXPECT_TRUE(isGreen(at(50, 50)));
    EXPECT_TRUE(isGreen(at(1000, 600)));
}

TEST_F(GlCanvasTest, ConsecutiveQuadsOfOneTextureShareADrawCall) {
    const uint8_t pixel[4] = {255, 255, 255, 255};
    const GLuint a = canvas_.createTexture(pixel, 1, 1);
    const GLuint b = canvas_.createTexture(pixel, 1, 1);
    const GLuint solid = 0;  // plain colour: the white texture
    struct Case {
        std::string order;
        std::vector<GLuint> textures;
        int drawCalls;
    };
    // The expected count is the number of runs of one texture: "A, colour, colour, A" has three.
    // The quads never overlap, yet ABAB must still take 4, so the canvas is expected to keep the
    // order it is given.
    const std::vector<Case> cases = {
        {"AAAAAA", {a, a, a, a, a, a}, 1},
        {"AABB", {a, a, b, b}, 2},
        {"ABAB", {a, b, a, b}, 4},
        {"A, colour, colour, A", {a, solid, solid, a}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        int width = 0, height = 0;
        window_->drawableSize(width, height);
        canvas_.beginFrame(width, height, W, H);
        float x = 0;
        for (GLuint texture : c.textures) {
            fill(x, 0, x + 10, 10, 255, 255, 255, 255, texture);
            x += 12;
        }
        canvas_.endFrame();
        EXPECT_EQ(canvas_.drawCalls(), c.drawCalls);
    }
    // Shapes of several thousand vertices still draw whole when a batch must be split.
    canvas_.beginFrame(1136, 640, W, H, 0.f, 0.f, 1.f);
    // These quads have 80000 vertices, meant to be more than one batch holds. The last quad lies
    // elsewhere, so its colour shows that drawing goes on after a split.
    for (int i = 0; i < 20000; ++i) fill(0, 0, 10, 10, 0, 255, 0);
    fill(1000, 500, 1100, 600, 0, 255, 0);
    // This check also ends the frame, so it comes before the draw calls are counted.
    EXPECT_TRUE(isGreen(at(1050, 550)));
    EXPECT_GE(canvas_.drawCalls(), 2);
    canvas_.deleteTexture(a);
    canvas_.deleteTexture(b);
}

TEST_F(GlCanvasTest, OffscreenPictureBlendsOverTheScreenByItsOpacity) {
    fillScreen(200, 0, 0);
    ASSERT_TRUE(canvas_.beginOffscreen());
    fill(0, 0, W / 2, H, 0, 0, 200);  // the right half stays the target's opaque black
    canvas_.endOffscreen(0.25f);
    const Rgb left = at(100, 300);
    const Rgb right = at(1000, 300);
    // Red keeps three quarters, 200 x 0.75 = 150, and blue adds 200 x 0.25 = 50. On the right the
    // layer's black dims red to 150 as well; a see-through layer would have left it at 200.
    EXPECT_NEAR(left.r, 150, 3);
    EXPECT_NEAR(left.b, 50, 3);
    EXPECT_NEAR(right.r, 150, 3);
    EXPECT_NEAR(right.b, 0, 3);
}

TEST_F(GlCanvasTest, PicturesKeepTheirTopRowUpAndReadBackTopDown) {
    // A 1 x 2 picture: red top row, green bottom row. Texture row 0 is the picture's top.
    const uint8_t rows[8] = {255, 0, 0, 255, 0, 255, 0, 255};
    const GLuint texture = canvas_.createTexture(rows, 1, 2);
    const GlVertex quad[4] = {{100, 100, 0, 1, 255, 255, 255, 255},
                              {300, 100, 1, 1, 255, 255, 255, 255},
                              {300, 300, 1, 0, 255, 255, 255, 255},
                              {100, 300, 0, 0, 255, 255, 255, 255}};
    canvas_.drawQuad(texture, quad);
    // v is 0.05 at y = 290 and 0.95 at y = 110, well clear of the middle, where smoothing could
    // mix the two rows.
    const Rgb top = at(200, 290);
    const Rgb bottom = at(200, 110);
    EXPECT_GT(top.r, 245);
    EXPECT_LT(top.g, 10);
    EXPECT_GT(bottom.g, 245);
    EXPECT_LT(bottom.r, 10);
    canvas_.deleteTexture(texture);
}

}  // namespace
}  // namespace engine
