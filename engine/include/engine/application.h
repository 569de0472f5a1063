#pragma once
// The game's application object: the four lifecycle calls a backend makes.

#include <memory>

#include "engine/gl_view.h"

namespace engine {

// One instance per process; constructing it makes it the instance. A backend's run() calls
// initGLContextAttrs, makes the view, calls applicationDidFinishLaunching, then drives the frames and
// reports going to the background and coming back.
class Application {
  public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The instance, or null.
    static Application* getInstance();

    // Called before the drawing surface is made; set GLView::setGLContextAttrs here. The default asks
    // for RGBA 8888, depth 24 and stencil 8.
    virtual void initGLContextAttrs();
    // The engine is ready: set up the view and run the first scene. False ends the program.
    virtual bool applicationDidFinishLaunching() = 0;
    // The app went to the background (window minimised or lost).
    virtual void applicationDidEnterBackground() = 0;
    // The app is coming back to the foreground.
    virtual void applicationWillEnterForeground() = 0;
};

// Makes the game's application object. The game defines it in the library a phone loads; the
// Java-facing host calls it once, on the first surface (the native start hook's work).
std::unique_ptr<Application> createApplication();

}  // namespace engine
