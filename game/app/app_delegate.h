#pragma once
// The application object the engine drives: launch settings, the first scene, background and
// foreground. One instance per process; it holds no state of its own.

#include "engine/application.h"

class AppDelegate : public engine::Application {
  public:
    AppDelegate() = default;
    ~AppDelegate() override = default;

    // Asks for RGBA 8888, depth 24 and stencil 8.
    void initGLContextAttrs() override;
    // 1136 x 640 exact fit, content scale 1, the single search path "iphonehd", 60 frames a second, and
    // the main menu as the first scene. Returns true.
    bool applicationDidFinishLaunching() override;
    // Stops the frame loop, pauses music and effects, pauses the engine.
    void applicationDidEnterBackground() override;
    // Restarts the frame loop, resumes the sound unless the offer wall is on screen, resumes the engine
    // and posts "onEnterForeGround".
    void applicationWillEnterForeground() override;
};
