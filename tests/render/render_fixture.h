#pragma once
// A hidden offscreen window with the GL renderer installed in the director: tests build scenes, step
// frames and read back what was drawn, in design units (origin bottom left).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "decoding/decoders.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/font_loader.h"
#include "engine/image_loader.h"
#include "engine/ref.h"
#include "engine/scene.h"
#include "gles/gl_renderer.h"
#include "sdl/sdl_gl_view.h"

namespace engine {

struct Rgb {
    int r = 0, g = 0, b = 0;
    int distance(const Rgb& o) const { return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b); }
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

class RenderFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        installDecoders();
        FileUtils::getInstance().setResourceRoot(CRICKET_RESOURCE_ROOT);
        FileUtils::getInstance().setSearchPaths({"iphonehd"});
        SdlWindowConfig config;
        config.hidden = true;
        config.vsync = false;
        view_.reset(SdlGLView::create(config));
        ASSERT_TRUE(view_) << "no offscreen GL window";
        ASSERT_TRUE(renderer_.init(view_->getWindow()->gl(), view_->getWindow()->stencilBits()));
        Director* director = Director::getInstance();
        director->reset();
        director->setOpenGLView(view_.get());
        director->setRenderer(&renderer_);
    }

    void TearDown() override {
        Director* director = Director::getInstance();
        director->reset();
        director->setRenderer(nullptr);
        renderer_.release();
        director->setOpenGLView(nullptr);
        view_.reset();
    }

    // Steps frames, draws the last one and keeps its pixels.
    void stepFrames(int frames) {
        int width = 0, height = 0;
        view_->getWindow()->drawableSize(width, height);
        renderer_.setDrawableSize(width, height);
        for (int i = 0; i < frames; ++i) {
            renderer_.setDrawing(i == frames - 1);
            Director::getInstance()->stepFrame();
        }
        renderer_.setDrawing(true);
        pixels_ = renderer_.readPixels(width_, height_);
    }

    // The colour of the last frame at a design point.
    Rgb at(float x, float y) const { return at(pixels_, x, y); }

    // The colour at a design point of a frame read earlier (same size as the last one).
    Rgb at(const std::vector<uint8_t>& pixels, float x, float y) const {
        const Size design = Director::getInstance()->getWinSize();
        int px = static_cast<int>(x / design.width * static_cast<float>(width_));
        int py = height_ - 1 - static_cast<int>(y / design.height * static_cast<float>(height_));
        if (px < 0 || py < 0 || px >= width_ || py >= height_ || pixels.empty()) return {-1, -1, -1};
        const uint8_t* p = &pixels[(static_cast<size_t>(py) * static_cast<size_t>(width_) + px) * 4];
        return {p[0], p[1], p[2]};
    }

    RefPtr<SdlGLView> view_;
    GlRenderer renderer_;
    std::vector<uint8_t> pixels_;
    int width_ = 0, height_ = 0;
};

}  // namespace engine
