#pragma once
// The desktop window with its OpenGL context: an OpenGL ES 2.0 context where the driver offers one,
// else a desktop GL 2.1 context used through the same ES 2.0 subset.

#include <SDL.h>

#include <memory>
#include <string>

#include "gles/gl_api.h"

namespace engine {

// What to ask of the window and its GL surface. Bit depths per channel, sizes in screen pixels.
struct SdlWindowConfig {
    std::string title = "Cricket";
    int width = 1136;
    int height = 640;
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
    bool resizable = true;
    bool hidden = false;  // tests and screenshots need no visible window
    bool vsync = true;
};

class SdlWindow {
  public:
    // Initialises SDL video, opens the window and makes its context current; null (and one log
    // line) when no window or no usable context can be had.
    static std::unique_ptr<SdlWindow> create(const SdlWindowConfig& config);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // The GL entry points of this window's context.
    GlApi& gl() { return gl_; }

    // The size of the drawable in pixels (what the viewport must cover).
    void drawableSize(int& width, int& height) const;

    // The stencil bits the context really has (0 means clipping cannot work).
    int stencilBits() const { return stencilBits_; }

    // Shows the finished frame.
    void swap();

    // The SDL window, for event routing by window id.
    SDL_Window* handle() const { return window_; }

  private:
    SdlWindow() = default;

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GlApi gl_;
    int stencilBits_ = 0;
};

}  // namespace engine
