#pragma once
// The natives of com/zelvorant/utils/DesktopNative, the desktop Java side's way into the game: typed
// store access, the data directory, work for the main thread and the on-screen message. All of them
// may be called from any thread. The launcher's frame loop (runGame, endGame) lives beside them. They
// live in the desktop program, not in the game library, so the launcher binds them to the class with
// RegisterNatives before the Java side runs.

#include <jni.h>

extern "C" {
JNIEXPORT jint JNICALL Java_com_zelvorant_utils_DesktopNative_getInt(JNIEnv* env, jclass cls, jstring key);
// The setters answer 0 (kept), 1 (kept for this run only) or 2 (failed, nothing stored).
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
// Ends the game after the current frame (asks the director on the main thread).
JNIEXPORT void JNICALL Java_com_zelvorant_utils_DesktopNative_endGame(JNIEnv* env, jclass cls);
// Runs the game with the launcher's arguments inside the VM; the exit code (desktop_run_game.cpp).
JNIEXPORT jint JNICALL Java_com_zelvorant_utils_DesktopNative_runGame(JNIEnv* env, jclass cls,
                                                                      jobjectArray args);
}

// Binds every native above to `desktopNativeClass` with RegisterNatives, for a program that embeds the
// JVM. False (exception cleared) on failure.
bool registerDesktopNatives(JNIEnv* env, jclass desktopNativeClass);
