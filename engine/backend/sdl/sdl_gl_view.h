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

    bool isOpenGLReady() override { return window_ != nullptr && !ended_; }
    void swapBuffers() override;
    // Hides the window for good; the view stays but draws nothing more. The GL context lives on until
    // the view goes, so a renderer can still free what it made in it.
    void end() override;
    // Resizes the window (window points).
    void setFrameSize(float width, float height) override;

    // Takes the window's current size after the user resized it.
    void windowResized();
    // The window (still there, hidden, after end()).
    SdlWindow* getWindow() const { return window_.get(); }

  private:
    SdlGLView() = default;

    std::unique_ptr<SdlWindow> window_;
    bool ended_ = false;
};

}  // namespace engine
