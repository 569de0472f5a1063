#pragma once
// The view the game draws into: window size, design resolution and the mapping between them.

#include <string>

#include "engine/ref.h"
#include "engine/types.h"

namespace engine {

// Bits of the drawing surface asked for at start-up.
struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
};

// How the design area maps onto the window. Only exact fit is supported: the design area is stretched in
// width and height independently to cover the window.
enum class ResolutionPolicy { EXACT_FIT };

// The base view has no window (headless); the SDL backend subclasses it. Window points are pixels with the
// origin at the top left; design points have the origin at the bottom left.
class GLView : public Ref {
  public:
    // A windowless view with a frame of 1136 x 640 pixels.
    static GLView* create(const std::string& viewName);
    static GLView* createWithFrameSize(const std::string& viewName, const Size& frameSize);

    // The attributes used for the next surface (the application sets them in initGLContextAttrs).
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    // Window size in pixels.
    virtual void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return frameSize_; }
    // The design size and policy; visible size becomes the design size.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // The part of the design area on screen (all of it under exact fit).
    Size getVisibleSize() const { return designSize_; }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    // Window pixels per design unit.
    float getScaleX() const;
    float getScaleY() const;
    // A window point (pixels, origin top left) in design units (origin bottom left).
    Vec2 convertWindowToDesign(const Vec2& windowPoint) const;
    // A design point in window pixels.
    Vec2 convertDesignToWindow(const Vec2& designPoint) const;
    const std::string& getViewName() const { return viewName_; }

    // True when a drawing surface exists (false for the windowless view).
    virtual bool isOpenGLReady() { return false; }
    // Shows the frame just drawn (nothing without a window).
    virtual void swapBuffers() {}
    // Closes the window (nothing without one).
    virtual void end() {}

  protected:
    GLView() = default;
    std::string viewName_;
    Size frameSize_{1136.f, 640.f};
    Size designSize_{1136.f, 640.f};
    ResolutionPolicy policy_ = ResolutionPolicy::EXACT_FIT;
};

}  // namespace engine
