/*
 * Keeps the window's frame size and the design size, and converts points between them. Window y
 * grows downward and design y upward, so both conversions flip y. Both setters refuse sides that
 * are not positive, which keeps the scales finite and non-zero.
 */
#include "engine/gl_view.h"

#include "engine/log.h"

namespace engine {

namespace {
// Shared by all views and kept apart from them, so it can be set before one exists.
GLContextAttrs contextAttrs;
}

GLView* GLView::create(const std::string& viewName) {
    return createWithFrameSize(viewName, Size(1136.f, 640.f));
}

GLView* GLView::createWithFrameSize(const std::string& viewName, const Size& frameSize) {
    auto* view = new GLView();
    view->viewName_ = viewName;
    view->setFrameSize(frameSize.width, frameSize.height);
    view->autorelease();
    return view;
}

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) {
    contextAttrs = attrs;
}

GLContextAttrs GLView::getGLContextAttrs() {
    return contextAttrs;
}

void GLView::setFrameSize(float width, float height) {
    // A zero side would make every window-to-design conversion divide by zero.
    if (!(width > 0.f) || !(height > 0.f)) {
        log("engine", "frame size %.0f x %.0f refused; kept %.0f x %.0f", double(width), double(height),
            double(frameSize_.width), double(frameSize_.height));
        return;
    }
    frameSize_ = Size(width, height);
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(width > 0.f) || !(height > 0.f)) {
        log("engine", "design resolution %.0f x %.0f refused; kept %.0f x %.0f", double(width),
            double(height), double(designSize_.width), double(designSize_.height));
        return;
    }
    designSize_ = Size(width, height);
    // The policy is just stored; the scales below treat each axis on its own.
    policy_ = policy;
}

float GLView::getScaleX() const {
    return frameSize_.width / designSize_.width;
}

float GLView::getScaleY() const {
    return frameSize_.height / designSize_.height;
}

Vec2 GLView::convertWindowToDesign(const Vec2& windowPoint) const {
    // With a 1136 x 640 frame and a 568 x 320 design both scales are 2, so window (100, 40)
    // becomes design (50, 300).
    return Vec2(windowPoint.x / getScaleX(), designSize_.height - windowPoint.y / getScaleY());
}

Vec2 GLView::convertDesignToWindow(const Vec2& designPoint) const {
    return Vec2(designPoint.x * getScaleX(), (designSize_.height - designPoint.y) * getScaleY());
}

}  // namespace engine
