#pragma once
// The view of a surface someone else made (a phone's GL view, the desktop window): its frame is the
// surface's size in pixels, which are also the touch positions' units; showing a frame is the surface
// owner's job.

#include "engine/gl_view.h"

namespace engine {

class HostGLView : public GLView {
  public:
    // An autoreleased view of a 1136 x 640 surface that has a GL context (drawing) or not (headless).
    static HostGLView* create(bool drawing);

    bool isOpenGLReady() override { return drawing_ && !ended_; }
    // The surface owner swaps after the frame call returns.
    void swapBuffers() override {}
    void end() override { ended_ = true; }
    bool isEnded() const { return ended_; }

  private:
    HostGLView() = default;

    bool drawing_ = false;
    bool ended_ = false;
};

}  // namespace engine
