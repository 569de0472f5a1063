/*
 * Couples a GLView to the SDL window it owns. Sizes flow from the window to the view: a requested
 * size goes to SDL first, then the size the window really has is read back.
 */
#include "sdl_gl_view.h"

namespace engine {

SdlGLView* SdlGLView::create(const SdlWindowConfig& config) {
    std::unique_ptr<SdlWindow> window = SdlWindow::create(config);
    if (window == nullptr) return nullptr;
    auto* view = new SdlGLView();
    view->viewName_ = config.title;
    view->window_ = std::move(window);
    // Needs window_ already set, or the view would keep its old frame size.
    view->windowResized();
    view->autorelease();
    return view;
}

void SdlGLView::swapBuffers() {
    if (isOpenGLReady()) window_->swap();
}

void SdlGLView::end() {
    if (!isOpenGLReady()) return;
    SDL_HideWindow(window_->handle());
    ended_ = true;
}

void SdlGLView::setFrameSize(float width, float height) {
    if (window_ != nullptr && width >= 1.f && height >= 1.f) {
        SDL_SetWindowSize(window_->handle(), static_cast<int>(width), static_cast<int>(height));
    }
    windowResized();
}

void SdlGLView::windowResized() {
    if (window_ == nullptr) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(window_->handle(), &width, &height);
    // The base class is named on purpose: the override would resize the window and call back here
    // without end.
    if (width > 0 && height > 0) GLView::setFrameSize(static_cast<float>(width), static_cast<float>(height));
}

}  // namespace engine
