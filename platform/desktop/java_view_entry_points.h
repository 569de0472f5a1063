#pragma once
// The host's entry points reached through the desktop Java side's view (com/zelvorant/utils/DesktopView):
// each call is a call of the view's method of that name, which calls EngineHost's native, so the
// desktop window drives the game the way a phone's Java side does. Main thread only (the JVM's thread
// that runs the game).

#include <jni.h>

#include <string>

#include "host/host_entry_points.h"

class JavaViewEntryPoints final : public engine::HostEntryPoints {
  public:
    // Binds the methods of `view` (a DesktopView); check isBound() before use.
    JavaViewEntryPoints(JNIEnv* env, jobject view);
    ~JavaViewEntryPoints() override;
    JavaViewEntryPoints(const JavaViewEntryPoints&) = delete;
    JavaViewEntryPoints& operator=(const JavaViewEntryPoints&) = delete;

    // False (one log line) when the view lacks a method.
    bool isBound() const { return bound_; }

    void setFolders(const std::string& resourceRoot, const std::string& dataDir) override;
    void setRandomSeed(uint64_t seed) override;
    void setRealTime(bool realTime) override;
    engine::GLContextAttrs contextAttributes() override;
    bool surfaceCreated(bool drawing) override;
    void surfaceChanged(int width, int height) override;
    void surfaceDestroyed() override;
    bool drawFrame() override;
    void touches(engine::EngineHost::TouchPhase phase, const int* ids, const float* xs, const float* ys,
                 int count) override;
    void keyDown(int keyCode) override;
    void keyUp(int keyCode) override;
    void pause() override;
    void resume() override;
    void end() override;

  private:
    // A call that threw is logged and cleared; its result is the neutral one.
    bool threw(const char* method);

    JNIEnv* env_;
    jobject view_ = nullptr;  // global reference
    bool bound_ = false;
    jmethodID setFolders_ = nullptr;
    jmethodID setRandomSeed_ = nullptr;
    jmethodID setRealTime_ = nullptr;
    jmethodID contextAttributes_ = nullptr;
    jmethodID surfaceCreated_ = nullptr;
    jmethodID surfaceChanged_ = nullptr;
    jmethodID surfaceDestroyed_ = nullptr;
    jmethodID drawFrame_ = nullptr;
    jmethodID touches_ = nullptr;
    jmethodID keyDown_ = nullptr;
    jmethodID keyUp_ = nullptr;
    jmethodID pause_ = nullptr;
    jmethodID resume_ = nullptr;
    jmethodID end_ = nullptr;
};
