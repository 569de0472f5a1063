#pragma once
// The browser's stand-in for the Java VM: a JavaVM and JNIEnv that hold just what the engine's JNI
// service and the game's bridge use (class and static method lookups, static calls, strings, byte
// arrays, exceptions), and that route every static call to the page's JavaScript Java side
// (Module.javaSide: has(classPath, method, signature), call(classPath, method, signature, args)).
// So the game calls the Java side in the browser through the same JNI path as on a phone. Main
// thread only (the browser build has one).

#include <jni.h>

namespace engine {

class WebJavaVm {
  public:
    // Makes the stand-in the process's Java VM (JniService::setJavaVM). A method the JavaScript side
    // does not have fails its lookup, so the call takes its neutral result; a JavaScript exception
    // becomes a pending Java exception, which the caller clears.
    static void install();

    // The environment a JavaScript caller hands to an exported native callback.
    static JNIEnv* env();
};

}  // namespace engine
