#pragma once
// The Java side's callbacks: static native methods of com/zelvorant/utils/NativeUtils, exported under
// the JNI naming rule. Each posts one notification; called off the main thread the post goes through
// the main-thread queue, so observers always run on the main thread (in the next frame).

#include <jni.h>

extern "C" {
JNIEXPORT void JNICALL Java_com_zelvorant_utils_NativeUtils_onVideoPlayed(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_com_zelvorant_utils_NativeUtils_notifyOnEnergyUpdate(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_com_zelvorant_utils_NativeUtils_onResultInAppRefillEnergy(JNIEnv* env,
                                                                                      jclass cls);
JNIEXPORT void JNICALL Java_com_zelvorant_utils_NativeUtils_notifySignedIn(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_com_zelvorant_utils_NativeUtils_onUpdateMyCricCoins(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_com_zelvorant_utils_NativeUtils_onBee7OffersAvailable(JNIEnv* env, jclass cls,
                                                                                  jboolean available);
JNIEXPORT void JNICALL Java_com_zelvorant_utils_NativeUtils_notifyOnIncentAppInstall(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_com_zelvorant_utils_NativeUtils_notifyOnPNChallenge(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_com_zelvorant_utils_NativeUtils_onUpdateMyCurrencyDisplay(JNIEnv* env,
                                                                                      jclass cls);
JNIEXPORT void JNICALL Java_com_zelvorant_utils_NativeUtils_notifyOnAdmCompleted(JNIEnv* env, jclass cls);
}

// Binds the ten callbacks to `nativeUtilsClass` with RegisterNatives, for a VM that did not load the
// library with System.loadLibrary (a program that embeds the JVM). False (exception cleared) on failure.
bool registerNativeUtilsCallbacks(JNIEnv* env, jclass nativeUtilsClass);
