/*
 * Makes the autoreleased view; a caller that keeps it must retain it.
 */
#include "host/host_gl_view.h"

namespace engine {

HostGLView* HostGLView::create(bool drawing) {
    auto* view = new HostGLView();
    view->viewName_ = "Cricket";
    view->drawing_ = drawing;
    view->autorelease();
    return view;
}

}  // namespace engine
