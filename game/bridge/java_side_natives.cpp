// The natives of com/zelvorant/utils/DesktopNative that serve the app's Java side, exported by the library
// a phone loads: the store (the keys the Java side writes: settings, coins from purchases, sign-in,
// energy), the data directory, work for the main thread and the on-screen message.

#include "bridge/java_side_natives.h"

#include <iterator>
#include <string>

#include "engine/file_utils.h"
#include "engine/jni_service.h"
#include "engine/main_thread_queue.h"
#include "engine/store.h"
#include "engine/toast.h"

using engine::JniService;

namespace {

// Copies the key into a std::string, so the store never handles a Java reference.
std::string keyOf(JNIEnv* env, jstring key) {
    return JniService::toString(env, key);
}

// The write's result as DesktopNative's constants: 0 kept, 1 kept for this run only, 2 failed.
jint writeResult(engine::StoreWrite write) {
    switch (write) {
        case engine::StoreWrite::KEPT:
            return 0;
        case engine::StoreWrite::KEPT_FOR_THIS_RUN:
            return 1;
        // Any status other than the two above is reported as failed, so a new StoreWrite value
        // would reach Java as 2 until it gets its own case.
        default:
            return 2;
    }
}

// Runs a Java Runnable held by a global reference, then lets go of it.
void runJavaTask(jobject task) {
    // A JNIEnv belongs to one thread, so the task asks for the env of the thread it runs on
    // instead of using the one from the call that queued it.
    JNIEnv* env = JniService::getEnv();
    if (env == nullptr) {
        return;
    }
    // run is looked up on the interface, so it works for whatever class the task has. Runnable is
    // a core Java class, which FindClass can find even on a thread with no Java code beneath it.
    jclass runnable = env->FindClass("java/lang/Runnable");
    // GetMethodID must not be given a null class, so a failed lookup leaves run null and the call
    // is skipped.
    jmethodID run = runnable ? env->GetMethodID(runnable, "run", "()V") : nullptr;
    if (run != nullptr) {
        env->CallVoidMethod(task, run);
    }
    // Covers both a failed lookup and an exception thrown by run(). Left pending, it would upset
    // the next JNI calls made on this thread.
    JniService::clearException(env, "Java main-thread task");
    // Deleted by hand because no return to Java is sure to follow soon on this thread, and local
    // references would pile up with each task.
    if (runnable != nullptr) {
        env->DeleteLocalRef(runnable);
    }
    // Ends the ownership taken in runOnMainThread. The reference is dead afterwards, so a queued
    // task may be run only once.
    env->DeleteGlobalRef(task);
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_com_zelvorant_utils_DesktopNative_getInt(JNIEnv* env, jclass, jstring key) {
    // No fallback is passed, so the store decides what a missing key gives.
    return engine::KeyValueStore::getInstance().getIntegerForKey(keyOf(env, key));
}

JNIEXPORT jint JNICALL Java_com_zelvorant_utils_DesktopNative_setInt(JNIEnv* env, jclass, jstring key,
                                                                     jint value) {
    return writeResult(engine::KeyValueStore::getInstance().setIntegerForKey(keyOf(env, key), value));
}

JNIEXPORT jboolean JNICALL Java_com_zelvorant_utils_DesktopNative_getBool(JNIEnv* env, jclass, jstring key) {
    return engine::KeyValueStore::getInstance().getBoolForKey(keyOf(env, key)) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jint JNICALL Java_com_zelvorant_utils_DesktopNative_setBool(JNIEnv* env, jclass, jstring key,
                                                                      jboolean value) {
    // The Java caller gets the outcome of the write as 0, 1 or 2, not the flag it stored.
    return writeResult(
        engine::KeyValueStore::getInstance().setBoolForKey(keyOf(env, key), value == JNI_TRUE));
}

JNIEXPORT jstring JNICALL Java_com_zelvorant_utils_DesktopNative_getString(JNIEnv* env, jclass, jstring key) {
    // The temporary string lives until the end of this statement, so the pointer from c_str()
    // stays valid while the Java string is made.
    return JniService::newString(
        env, engine::KeyValueStore::getInstance().getStringForKey(keyOf(env, key)).c_str());
}

JNIEXPORT jint JNICALL Java_com_zelvorant_utils_DesktopNative_setString(JNIEnv* env, jclass, jstring key,
                                                                        jstring value) {
    return writeResult(engine::KeyValueStore::getInstance().setStringForKey(
        keyOf(env, key), JniService::toString(env, value)));
}

JNIEXPORT jstring JNICALL Java_com_zelvorant_utils_DesktopNative_dataDir(JNIEnv* env, jclass) {
    return JniService::newString(env, engine::FileUtils::getInstance().getWritablePath().c_str());
}

JNIEXPORT void JNICALL Java_com_zelvorant_utils_DesktopNative_runOnMainThread(JNIEnv* env, jclass,
                                                                              jobject task) {
    if (task == nullptr) {
        return;
    }
    // The task parameter is a local reference, valid only on this thread and until this native
    // returns. The global one keeps the Runnable alive and can be used on the main thread.
    jobject held = env->NewGlobalRef(task);
    // Without a global reference the task is dropped. The exception is cleared and the method
    // returns void, so the Java caller does not hear of it.
    if (held == nullptr) {
        JniService::clearException(env, "runOnMainThread");
        return;
    }
    // The closure carries only the raw reference and does not free it itself; runJavaTask does
    // that after the run.
    engine::MainThreadQueue::getInstance().runOnMainThread([held] { runJavaTask(held); });
}

// The text is converted on the calling thread, where the jstring is valid, before the engine
// receives it.
JNIEXPORT void JNICALL Java_com_zelvorant_utils_DesktopNative_showMessage(JNIEnv* env, jclass, jstring text) {
    // Thread-safe: the window backend queues it and draws it over the running scene.
    engine::showToast(JniService::toString(env, text));
}

}  // extern "C"

bool registerJavaSideNatives(JNIEnv* env, jclass desktopNativeClass) {
    if (env == nullptr || desktopNativeClass == nullptr) {
        return false;
    }
    // Some jni.h versions declare these fields as char* and others as const char*; the casts suit
    // both.
    auto method = [](const char* name, const char* signature, void* function) {
        return JNINativeMethod{const_cast<char*>(name), const_cast<char*>(signature), function};
    };
    // Each entry must match the Java declaration, leaving out the env and class parameters: setInt
    // takes a String and an int and returns an int, hence (Ljava/lang/String;I)I. The cast to
    // void* hides the real function type, so a mismatch is not seen at compile time.
    const JNINativeMethod methods[] = {
        method("getInt", "(Ljava/lang/String;)I",
               reinterpret_cast<void*>(&Java_com_zelvorant_utils_DesktopNative_getInt)),
        method("setInt", "(Ljava/lang/String;I)I",
               reinterpret_cast<void*>(&Java_com_zelvorant_utils_DesktopNative_setInt)),
        method("getBool", "(Ljava/lang/String;)Z",
               reinterpret_cast<void*>(&Java_com_zelvorant_utils_DesktopNative_getBool)),
        method("setBool", "(Ljava/lang/String;Z)I",
               reinterpret_cast<void*>(&Java_com_zelvorant_utils_DesktopNative_setBool)),
        method("getString", "(Ljava/lang/String;)Ljava/lang/String;",
               reinterpret_cast<void*>(&Java_com_zelvorant_utils_DesktopNative_getString)),
        method("setString", "(Ljava/lang/String;Ljava/lang/String;)I",
               reinterpret_cast<void*>(&Java_com_zelvorant_utils_DesktopNative_setString)),
        method("dataDir", "()Ljava/lang/String;",
               reinterpret_cast<void*>(&Java_com_zelvorant_utils_DesktopNative_dataDir)),
        method("runOnMainThread", "(Ljava/lang/Runnable;)V",
               reinterpret_cast<void*>(&Java_com_zelvorant_utils_DesktopNative_runOnMainThread)),
        method("showMessage", "(Ljava/lang/String;)V",
               reinterpret_cast<void*>(&Java_com_zelvorant_utils_DesktopNative_showMessage)),
    };
    // The count comes from the array, so an added entry is registered without further change. A
    // name or signature that the class does not declare as native makes the call fail with a
    // pending exception.
    if (env->RegisterNatives(desktopNativeClass, methods, static_cast<jint>(std::size(methods))) != JNI_OK) {
        JniService::clearException(env, "registering the Java side's natives");
        return false;
    }
    return true;
}
