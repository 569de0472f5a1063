// The desktop window the Java side opens for its view (DesktopNative.runGame): the window is the view's
// surface and event source and calls the view, which drives the game through EngineHost's natives; and
// the Java side's way to end the game (DesktopNative.endGame).

#include <jni.h>

#include <string>
#include <vector>

#include "bridge/java_args.h"
#include "bridge/java_classes.h"
#include "desktop/desktop_game.h"
#include "desktop/desktop_natives.h"
#include "desktop/java_view_entry_points.h"
#include "desktop/launch_options.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/jni_service.h"
#include "engine/log.h"
#include "engine/main_thread_queue.h"

using engine::JniService;

extern "C" {

JNIEXPORT void JNICALL Java_com_zelvorant_utils_DesktopNative_endGame(JNIEnv*, jclass) {
    engine::MainThreadQueue::getInstance().runOnMainThread([] { engine::Director::getInstance()->end(); });
}

JNIEXPORT jint JNICALL Java_com_zelvorant_utils_DesktopNative_runGame(JNIEnv* env, jclass, jobjectArray args,
                                                                      jobject view) {
    std::vector<std::string> arguments;
    const jsize count = args ? env->GetArrayLength(args) : 0;
    for (jsize i = 0; i < count; ++i) {
        auto arg = static_cast<jstring>(env->GetObjectArrayElement(args, i));
        arguments.push_back(JniService::toString(env, arg));
        if (arg != nullptr) {
            env->DeleteLocalRef(arg);
        }
    }
    std::string error;
    const auto options = parseLaunchOptions(arguments, error);
    if (!options) {
        engine::log("bridge", "bad launch options: %s", error.c_str());
        return 2;
    }
    // As an activity's start does on a phone, the Java side writes its configuration into the store
    // before the first frame: the store opens, once, in the data directory the game is about to use.
    engine::setLogVerbose(options->verbose);
    engine::MainThreadQueue::getInstance().setMainThread();
    openPlayerStore(*options);
    JavaViewEntryPoints host(env, view);
    if (!host.isBound()) return 1;
    engine::logInfo("bridge", "the game runs inside the Java VM; the Java side starts");
    bridge::callStatic<void>(UTIL_ACTIVITY_CLASS, "onStart", "()V");
    return runDesktopGame(*options, host);
}

}  // extern "C"
