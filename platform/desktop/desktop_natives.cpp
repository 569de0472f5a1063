// The launcher's natives of com/zelvorant/utils/DesktopNative: the window the desktop Java side's view
// runs in and the way to end the game (desktop_run_game.cpp). The Java side's store and service
// natives live in the game library (bridge/java_side_natives.cpp).

#include "desktop/desktop_natives.h"

#include <iterator>

#include "engine/jni_service.h"

using engine::JniService;

bool registerDesktopNatives(JNIEnv* env, jclass desktopNativeClass) {
    if (env == nullptr || desktopNativeClass == nullptr) {
        return false;
    }
    auto method = [](const char* name, const char* signature, void* function) {
        return JNINativeMethod{const_cast<char*>(name), const_cast<char*>(signature), function};
    };
    const JNINativeMethod methods[] = {
        method("endGame", "()V", reinterpret_cast<void*>(&Java_com_zelvorant_utils_DesktopNative_endGame)),
        method("runGame", "([Ljava/lang/String;Lcom/zelvorant/utils/DesktopView;)I",
               reinterpret_cast<void*>(&Java_com_zelvorant_utils_DesktopNative_runGame)),
    };
    if (env->RegisterNatives(desktopNativeClass, methods, static_cast<jint>(std::size(methods))) != JNI_OK) {
        JniService::clearException(env, "registering the DesktopNative services");
        return false;
    }
    return true;
}
