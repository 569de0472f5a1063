#pragma once
// The launcher's natives of com/zelvorant/utils/DesktopNative: the window that runs the Java side's view
// (runGame) and the game's end (endGame). They live in the desktop program, not in the game library, so the
// launcher binds them to the class with RegisterNatives before the Java side runs; the class's store and
// service natives are the library's (bridge/java_side_natives.h).

#include <jni.h>

extern "C" {
// Ends the game after the current frame (asks the director on the main thread).
JNIEXPORT void JNICALL Java_com_zelvorant_utils_DesktopNative_endGame(JNIEnv* env, jclass cls);
// Opens the window (or, headless, no surface) for the view, a DesktopView, and runs the game through it
// with the launcher's arguments until the game ends; the exit code (desktop_run_game.cpp).
JNIEXPORT jint JNICALL Java_com_zelvorant_utils_DesktopNative_runGame(JNIEnv* env, jclass cls,
                                                                      jobjectArray args, jobject view);
}

// Binds the two natives above to `desktopNativeClass` with RegisterNatives. False (exception cleared) on
// failure.
bool registerDesktopNatives(JNIEnv* env, jclass desktopNativeClass);
