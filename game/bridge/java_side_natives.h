#pragma once
// The natives of com/zelvorant/utils/DesktopNative that the library exports for the app's Java side:
// typed store access (each setter answers 0 when the value is kept in the store's file, 1 when it is
// kept for this run only, 2 when it failed and nothing is stored), the data directory,
// work for the main thread and the on-screen message. All of them may be called from any thread.

#include <jni.h>

extern "C" {
JNIEXPORT jint JNICALL Java_com_zelvorant_utils_DesktopNative_getInt(JNIEnv* env, jclass cls, jstring key);
JNIEXPORT jint JNICALL Java_com_zelvorant_utils_DesktopNative_setInt(JNIEnv* env, jclass cls, jstring key,
                                                                     jint value);
JNIEXPORT jboolean JNICALL Java_com_zelvorant_utils_DesktopNative_getBool(JNIEnv* env, jclass cls,
                                                                          jstring key);
JNIEXPORT jint JNICALL Java_com_zelvorant_utils_DesktopNative_setBool(JNIEnv* env, jclass cls, jstring key,
                                                                      jboolean value);
JNIEXPORT jstring JNICALL Java_com_zelvorant_utils_DesktopNative_getString(JNIEnv* env, jclass cls,
                                                                           jstring key);
JNIEXPORT jint JNICALL Java_com_zelvorant_utils_DesktopNative_setString(JNIEnv* env, jclass cls, jstring key,
                                                                        jstring value);
JNIEXPORT jstring JNICALL Java_com_zelvorant_utils_DesktopNative_dataDir(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_com_zelvorant_utils_DesktopNative_runOnMainThread(JNIEnv* env, jclass cls,
                                                                              jobject task);
JNIEXPORT void JNICALL Java_com_zelvorant_utils_DesktopNative_showMessage(JNIEnv* env, jclass cls,
                                                                          jstring text);
}

// Binds every native above to `desktopNativeClass` with RegisterNatives, for a program that embeds the
// JVM over the static archives (the JVM finds them itself in the library it loaded). False (exception
// cleared) on failure.
bool registerJavaSideNatives(JNIEnv* env, jclass desktopNativeClass);
