#pragma once
// The GL view of a desktop window: its frame is the window's size in window points (what mouse events
// use), its drawing surface the window's GL context.

#include <memory>

#include "engine/gl_view.h"
#include "sdl_window.h"

namespace engine {

class SdlGLView : public GLView {
  public:
    // Opens the window with the attributes the application asked for (GLView::getGLContextAttrs);
    // null when no window or GL context can be had. The design resolution starts at 1136 x 640.
    static SdlGLView* create(const SdlWindowConfig& config);

    bool isOpenGLReady() override { return window_ != nullptr; }
    void swapBuffers() override;
    // Closes the window; the view stays but draws nothing more.
    void end() override;
    // Resizes the window (window points).
    void setFrameSize(float width, float height) override;

    // Takes the window's current size after the user resized it.
    void windowResized();
    // The window, or null after end().
    SdlWindow* getWindow() const { return window_.get(); }

  private:
    SdlGLView() = default;

    std::unique_ptr<SdlWindow> window_;
};

}  // namespace engine
