/*
 * Starts a Java VM inside this process and hands the command line to UtilActivity.launch; the Java
 * side reaches the window and the game through the natives bound here. The VM library is loaded at
 * run time from the Java home that was found, so the program also starts on a machine without
 * Java. A failed step before the launch falls back to runWithoutJava, which runs the same game
 * through DirectEntryPoints. Once launch has returned, only NOT_LOADED leads to that fallback.
 */
#include "desktop/java_launcher.h"

#include <dlfcn.h>
#include <jni.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "bridge/java_classes.h"
#include "desktop/desktop_game.h"
#include "desktop/desktop_natives.h"
#include "desktop/desktop_sound.h"
#include "engine/jni_service.h"
#include "engine/log.h"
#include "host/host_entry_points.h"

namespace {

namespace fs = std::filesystem;
using CreateJavaVM = jint (*)(JavaVM**, void**, void*);

constexpr const char* JAR_NAME = "cricket-java.jar";
// The engine's Java class (EngineHost), which the Java side's sound player implements a part of.
constexpr const char* ENGINE_JAR_NAME = "cricket-engine.jar";
constexpr const char* LIBRARY_NAME = "libcricket.so";
constexpr const char* DESKTOP_NATIVE_CLASS = "com/zelvorant/utils/DesktopNative";
constexpr const char* DESKTOP_SOUND_CLASS = "com/zelvorant/utils/DesktopSound";
// UtilActivity.NOT_LOADED: the Java side could not load this library, so the game has not run.
constexpr int NOT_LOADED = -1;

// Tries the layout of newer JDKs first, then that of a Java 8 JDK on amd64. Empty when neither
// file exists.
std::string jvmLibraryOf(const std::string& javaHome) {
    for (const char* relative : {"lib/server/libjvm.so", "jre/lib/amd64/server/libjvm.so"}) {
        std::error_code ignored;
        const fs::path candidate = fs::path(javaHome) / relative;
        if (fs::is_regular_file(candidate, ignored)) {
            return candidate.string();
        }
    }
    return {};
}

// Runs the game without the Java side; `why` is the one line that says so.
int runWithoutJava(const LaunchOptions& options, const std::string& why) {
    engine::log("bridge",
                "no usable Java VM (%s): the game runs without its Java side, every Java call takes its "
                "neutral result",
                why.c_str());
    // Lives on this stack frame, which is long enough because runDesktopGame returns only when the
    // game has ended.
    engine::DirectEntryPoints host;
    return runDesktopGame(options, host);
}

}  // namespace

// JAVA_HOME counts only if a VM library lies under it; otherwise the first javac on PATH that
// resolves decides. A home found through PATH is not checked for the library here, so run looks
// for it again.
std::string JavaLauncher::findJavaHome() {
    if (const char* home = std::getenv("JAVA_HOME");
        home != nullptr && *home != '\0' && !jvmLibraryOf(home).empty()) {
        return home;
    }
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    size_t start = 0;
    // For "/a:/b" (5 characters) start goes 0, 3, 6: the last entry has no colon after it, so
    // start is set past the end to stop the loop.
    while (start <= dirs.size()) {
        const size_t end = dirs.find(':', start);
        const std::string dir =
            dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? dirs.size() + 1 : end + 1;
        // An empty entry would turn into "/javac" in the root folder.
        if (dir.empty()) {
            continue;
        }
        const std::string javac = dir + "/javac";
        if (access(javac.c_str(), X_OK) != 0) {
            continue;
        }
        std::error_code error;
        // The javac on PATH is often a symbolic link, so it is resolved first: /usr/bin/javac
        // leading to /opt/jdk/bin/javac gives /opt/jdk after two parent steps.
        const fs::path real = fs::canonical(javac, error);
        if (!error) {
            return real.parent_path().parent_path().string();
        }
    }
    return {};
}

// Returns the real folder of the loaded game library, or empty when the loader does not know it.
// Both jars and the window module are looked for there.
std::string JavaLauncher::libraryDir() {
    // The program links the game library, so it is loaded already: ask the loader where from.
    void* handle = dlopen(LIBRARY_NAME, RTLD_LAZY | RTLD_NOLOAD);
    // RTLD_NOLOAD never loads the library: the handle is null unless it is already in the process.
    if (handle == nullptr) {
        return {};
    }
    link_map* map = nullptr;
    const bool found = dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr;
    // Copied before dlclose, since the link map and its name belong to the loader. The dlclose
    // only gives back the reference that dlopen added.
    std::string path = found ? map->l_name : "";
    dlclose(handle);
    if (path.empty()) {
        return {};
    }
    std::error_code error;
    const fs::path real = fs::canonical(path, error);
    return error ? std::string() : real.parent_path().string();
}

// Returns the process exit code, either from the Java launch or from the game run without Java.
int JavaLauncher::run(const LaunchOptions& options, const std::vector<std::string>& args) {
    const std::string javaHome = findJavaHome();
    if (javaHome.empty()) {
        return runWithoutJava(options, "no JAVA_HOME and no javac on PATH");
    }
    const std::string jvmLibrary = jvmLibraryOf(javaHome);
    if (jvmLibrary.empty()) {
        return runWithoutJava(options, "no libjvm.so under " + javaHome);
    }
    const std::string libDir = libraryDir();
    const std::string jar = libDir + "/" + JAR_NAME;
    const std::string engineJar = libDir + "/" + ENGINE_JAR_NAME;
    std::error_code ignored;
    for (const std::string& needed : {jar, engineJar}) {
        // With an empty libDir the paths would point into the root folder, such as
        // "/cricket-java.jar", so that case counts as missing too.
        if (libDir.empty() || !fs::is_regular_file(needed, ignored)) {
            return runWithoutJava(options, "the Java side " + needed + " is missing");
        }
    }
    // RTLD_GLOBAL lets libraries loaded later resolve symbols against the VM library. The handle
    // is not closed, so the VM's code stays mapped.
    void* jvmHandle = dlopen(jvmLibrary.c_str(), RTLD_NOW | RTLD_GLOBAL);
    auto create = jvmHandle ? reinterpret_cast<CreateJavaVM>(dlsym(jvmHandle, "JNI_CreateJavaVM")) : nullptr;
    if (create == nullptr) {
        // Read before any other loader call, because dlerror reports only the latest failure. It
        // may return null, hence the "?".
        const char* error = dlerror();
        return runWithoutJava(options,
                              std::string("cannot load ") + jvmLibrary + ": " + (error ? error : "?"));
    }

    // The VM options point into these two strings, so both must stay alive and unchanged until the
    // VM is created.
    std::string classPath = "-Djava.class.path=" + jar + ":" + engineJar;
    std::string libraryPath = "-Djava.library.path=" + libDir;
    std::vector<JavaVMOption> vmOptions = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>(libraryPath.c_str()), nullptr},
        // The game, not the VM, decides what Ctrl+C and termination signals do.
        {const_cast<char*>("-Xrs"), nullptr},
    };
    // The Java side's information lines follow the game's log.
    if (engine::isLogVerbose()) vmOptions.push_back({const_cast<char*>("-Dcricket.verbose=true"), nullptr});
    JavaVMInitArgs vmArgs{};
    vmArgs.version = JNI_VERSION_1_8;
    vmArgs.nOptions = static_cast<jint>(vmOptions.size());
    vmArgs.options = vmOptions.data();
    // An option the VM does not know makes its creation fail, and the game then runs without Java.
    vmArgs.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (create(&vm, reinterpret_cast<void**>(&env), &vmArgs) != JNI_OK || env == nullptr) {
        return runWithoutJava(options, "JNI_CreateJavaVM failed");
    }
    engine::logInfo("bridge", "Java VM started from %s", javaHome.c_str());

    // The desktop natives live in this program, not in the library the Java side loads: bind them first.
    jclass desktopNative = env->FindClass(DESKTOP_NATIVE_CLASS);
    bool bound = desktopNative != nullptr && registerDesktopNatives(env, desktopNative);
    if (desktopNative != nullptr) {
        env->DeleteLocalRef(desktopNative);
    }
    // Skipped when the first binding failed, because FindClass must not be called while a Java
    // exception is pending.
    jclass desktopSound = bound ? env->FindClass(DESKTOP_SOUND_CLASS) : nullptr;
    bound = desktopSound != nullptr && registerDesktopSoundNatives(env, desktopSound);
    if (desktopSound != nullptr) {
        env->DeleteLocalRef(desktopSound);
    }
    if (!bound) {
        // A failed FindClass leaves its exception pending; it is cleared before the VM is shut
        // down.
        engine::JniService::clearException(env, "binding DesktopNative");
        vm->DestroyJavaVM();
        return runWithoutJava(options, "the desktop natives cannot be bound to " + jar);
    }

    jclass activity = env->FindClass(UTIL_ACTIVITY_CLASS);
    jmethodID launch =
        activity ? env->GetStaticMethodID(activity, "launch", "([Ljava/lang/String;)I") : nullptr;
    jclass stringClass = env->FindClass("java/lang/String");
    if (launch == nullptr || stringClass == nullptr) {
        engine::JniService::clearException(env, "finding UtilActivity.launch");
        vm->DestroyJavaVM();
        return runWithoutJava(options, "UtilActivity.launch is missing from " + jar);
    }
    jobjectArray javaArgs = env->NewObjectArray(static_cast<jsize>(args.size()), stringClass, nullptr);
    for (size_t i = 0; javaArgs != nullptr && i < args.size(); ++i) {
        // Each string's local reference is dropped once the array holds it, so a long command line
        // does not pile up references.
        jstring arg = engine::JniService::newString(env, args[i].c_str());
        env->SetObjectArrayElement(javaArgs, static_cast<jsize>(i), arg);
        env->DeleteLocalRef(arg);
    }
    // Blocks for as long as the Java side's launch runs.
    int code = env->CallStaticIntMethod(activity, launch, javaArgs);
    // After an exception the returned number means nothing. Using 1 keeps it from being taken for
    // NOT_LOADED, which would start the game a second time.
    if (engine::JniService::clearException(env, "UtilActivity.launch")) {
        code = 1;
    }
    env->DeleteLocalRef(javaArgs);
    env->DeleteLocalRef(stringClass);
    env->DeleteLocalRef(activity);
    // Nothing may call into Java once the VM is gone.
    engine::JniService::setJavaVM(nullptr);
    // Waits until no other non-daemon Java thread is left before it shuts the VM down.
    vm->DestroyJavaVM();
    // The VM is already gone here, so the fallback run starts without one. Other codes go to the
    // caller unchanged.
    if (code == NOT_LOADED) {
        return runWithoutJava(options, "the Java side could not load the game library");
    }
    return code;
}
