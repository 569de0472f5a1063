#pragma once
// The engine's door to the Java VM: the start hook keeps the process's JavaVM, and static Java methods
// are found by class path, name and signature for any thread. Every failure is clean: nothing found,
// no Java exception left pending, one log line. The start hook JNI_OnLoad (declared by jni.h) is
// defined by the engine and keeps the VM of the Java side that loads the library.

#include <jni.h>

#include <string>

namespace engine {

// A static Java method found by JniService::getStaticMethodInfo, with the environment of the thread
// that looked it up. `classID` is a local reference: release() deletes it once the call is done.
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;

    // Deletes the local class reference (safe to call twice).
    void release();
};

class JniService {
  public:
    // Keeps the process's Java VM (the start hook does this; a program that embeds a JVM may too).
    // nullptr forgets it, after which every lookup fails.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    // The calling thread's environment. A native thread without one is attached as a daemon and
    // detached when it ends. nullptr without a VM (logged once until a VM is set) or when attaching fails.
    static JNIEnv* getEnv();

    // Finds the static method `methodName` with JNI `signature` in the class at `classPath`
    // ("com/zelvorant/utils/NativeUtils"). On failure `info` is left empty, any pending Java
    // exception is cleared and the result is false.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* classPath, const char* methodName,
                                    const char* signature);

    // Clears a pending Java exception and logs it with `context`; true when there was one.
    static bool clearException(JNIEnv* env, const char* context);

    // A new Java string holding the UTF-8 `text` (nullptr reads as ""); invalid bytes become U+FFFD.
    // A local reference the caller deletes; nullptr when the VM is out of memory.
    static jstring newString(JNIEnv* env, const char* text);

    // The UTF-8 text of a Java string; "" for null.
    static std::string toString(JNIEnv* env, jstring text);
};

}  // namespace engine
