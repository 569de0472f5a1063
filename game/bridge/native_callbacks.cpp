/*
 * Turns calls from Java into notifications inside the game. The exported functions make no JNI
 * calls of their own: they queue a task on the main-thread queue, and that task posts to the
 * NotificationCenter. Nothing is reported back to Java, and the notification name is the only link
 * to the observers, so a changed text here must change there too. A new callback needs its export,
 * its declaration in the header and an entry in the registration table.
 */
#include "bridge/native_callbacks.h"

#include <iterator>
#include <string>

#include "engine/jni_service.h"
#include "engine/main_thread_queue.h"
#include "engine/notification_center.h"

namespace {

// Queues a post that carries no data. The name is copied into the closure, so the caller's text
// need not outlive this call even when the task runs in a later frame.
void postOnMainThread(const char* name) {
    engine::MainThreadQueue::getInstance().runOnMainThread([notification = std::string(name)] {
        engine::NotificationCenter::getInstance().postNotification(notification);
    });
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_zelvorant_utils_NativeUtils_onVideoPlayed(JNIEnv*, jclass) {
    postOnMainThread("onVideoPlayed");
}

JNIEXPORT void JNICALL Java_com_zelvorant_utils_NativeUtils_notifyOnEnergyUpdate(JNIEnv*, jclass) {
    postOnMainThread("notifyOnEnergyUpdate");
}

JNIEXPORT void JNICALL Java_com_zelvorant_utils_NativeUtils_onResultInAppRefillEnergy(JNIEnv*, jclass) {
    postOnMainThread("onResultInAppRefillEnergy");
}

JNIEXPORT void JNICALL Java_com_zelvorant_utils_NativeUtils_notifySignedIn(JNIEnv*, jclass) {
    postOnMainThread("notifySignedIn");
}

// The Java name and the notification differ: observers must listen for onCoinsUpdatedByBee7, not
// onUpdateMyCricCoins.
JNIEXPORT void JNICALL Java_com_zelvorant_utils_NativeUtils_onUpdateMyCricCoins(JNIEnv*, jclass) {
    postOnMainThread("onCoinsUpdatedByBee7");
}

// The one callback with a value, so it queues its own task instead of using postOnMainThread. The
// flag travels as the text "true" or "false", which observers have to read as text.
JNIEXPORT void JNICALL Java_com_zelvorant_utils_NativeUtils_onBee7OffersAvailable(JNIEnv*, jclass,
                                                                                  jboolean available) {
    // The text object lives in the task, so it outlives the post whichever thread runs it.
    engine::MainThreadQueue::getInstance().runOnMainThread(
        [text = std::string(available ? "true" : "false")] {
            // This name also differs from the Java method's, onBee7OffersAvailable.
            engine::NotificationCenter::getInstance().postNotification("isBee7OffersAvailable", text);
        });
}

JNIEXPORT void JNICALL Java_com_zelvorant_utils_NativeUtils_notifyOnIncentAppInstall(JNIEnv*, jclass) {
    postOnMainThread("notifyOnIncentAppInstall");
}

JNIEXPORT void JNICALL Java_com_zelvorant_utils_NativeUtils_notifyOnPNChallenge(JNIEnv*, jclass) {
    postOnMainThread("notifyOnPNChallenge");
}

JNIEXPORT void JNICALL Java_com_zelvorant_utils_NativeUtils_onUpdateMyCurrencyDisplay(JNIEnv*, jclass) {
    postOnMainThread("onUpdateMyCurrencyDisplay");
}

JNIEXPORT void JNICALL Java_com_zelvorant_utils_NativeUtils_notifyOnAdmCompleted(JNIEnv*, jclass) {
    postOnMainThread("notifyOnAdmCompleted");
}

}  // extern "C"

bool registerNativeUtilsCallbacks(JNIEnv* env, jclass nativeUtilsClass) {
    // RegisterNatives needs a real env and class, so a null for either is answered with false
    // before any JNI call.
    if (env == nullptr || nativeUtilsClass == nullptr) {
        return false;
    }
    // The names here are those of the Java methods, not of the notifications they post. The
    // signatures are ()V except for onBee7OffersAvailable, whose boolean makes it (Z)V. Since the
    // function pointers are cast to void*, an entry paired with the wrong function would still
    // compile.
    const JNINativeMethod methods[] = {
        {const_cast<char*>("onVideoPlayed"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&Java_com_zelvorant_utils_NativeUtils_onVideoPlayed)},
        {const_cast<char*>("notifyOnEnergyUpdate"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&Java_com_zelvorant_utils_NativeUtils_notifyOnEnergyUpdate)},
        {const_cast<char*>("onResultInAppRefillEnergy"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&Java_com_zelvorant_utils_NativeUtils_onResultInAppRefillEnergy)},
        {const_cast<char*>("notifySignedIn"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&Java_com_zelvorant_utils_NativeUtils_notifySignedIn)},
        {const_cast<char*>("onUpdateMyCricCoins"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&Java_com_zelvorant_utils_NativeUtils_onUpdateMyCricCoins)},
        {const_cast<char*>("onBee7OffersAvailable"), const_cast<char*>("(Z)V"),
         reinterpret_cast<void*>(&Java_com_zelvorant_utils_NativeUtils_onBee7OffersAvailable)},
        {const_cast<char*>("notifyOnIncentAppInstall"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&Java_com_zelvorant_utils_NativeUtils_notifyOnIncentAppInstall)},
        {const_cast<char*>("notifyOnPNChallenge"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&Java_com_zelvorant_utils_NativeUtils_notifyOnPNChallenge)},
        {const_cast<char*>("onUpdateMyCurrencyDisplay"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&Java_com_zelvorant_utils_NativeUtils_onUpdateMyCurrencyDisplay)},
        {const_cast<char*>("notifyOnAdmCompleted"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&Java_com_zelvorant_utils_NativeUtils_notifyOnAdmCompleted)},
    };
    // Fails when the class has no native method of a listed name and signature. The exception is
    // cleared, so the caller can go on using env and has only the false result to act on.
    if (env->RegisterNatives(nativeUtilsClass, methods, static_cast<jint>(std::size(methods))) != JNI_OK) {
        engine::JniService::clearException(env, "registering the NativeUtils callbacks");
        return false;
    }
    return true;
}
