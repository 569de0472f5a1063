/*
 * Forwards each call of the audio engine to a static Java method over JNI. Calls without a path
 * and without a result go through callVoid, those with a path through callWithPath, and
 * isMusicPlaying does the same steps by hand for its boolean. Each looks the method up anew, calls
 * it, clears a Java exception and then releases the lookup, so no Java state is kept between
 * calls. When a lookup or call fails, the game gets silence, false or 0 rather than an error.
 */
#include "host/java_audio_backend.h"

#include <jni.h>

#include "engine/jni_service.h"

namespace engine {

namespace {

// Calls a static void method; a missing method or a Java exception is the lookup's to log.
template <typename... Args>
void callVoid(const char* method, const char* signature, Args... args) {
    JniMethodInfo info;
    // A failed lookup returns before release(), which is called for successful lookups alone.
    if (!JniService::getStaticMethodInfo(info, JavaAudioBackend::JAVA_CLASS, method, signature)) return;
    info.env->CallStaticVoidMethod(info.classID, info.methodID, args...);
    JniService::clearException(info.env, method);
    info.release();
}

// Calls a method that takes one path and more arguments; the Java string is made and freed here.
template <typename Result, typename Call, typename... Args>
Result callWithPath(const char* method, const char* signature, const std::string& path, Result neutral,
                    Call call, Args... args) {
    JniMethodInfo info;
    if (!JniService::getStaticMethodInfo(info, JavaAudioBackend::JAVA_CLASS, method, signature))
        return neutral;
    jstring javaPath = JniService::newString(info.env, path.c_str());
    Result result = call(info, javaPath, args...);
    // A thrown exception leaves the call's return value meaningless, so neutral replaces it. The
    // exception has to be cleared before further JNI work, since few JNI functions may be called
    // while one is pending.
    if (JniService::clearException(info.env, method)) result = neutral;
    // Local references otherwise last until the thread returns to Java, and a loop that plays many
    // sounds would pile them up.
    if (javaPath != nullptr) info.env->DeleteLocalRef(javaPath);
    info.release();
    return result;
}

}  // namespace

bool JavaAudioBackend::isAvailable() {
    if (JniService::getJavaVM() == nullptr) return false;
    JNIEnv* env = JniService::getEnv();
    if (env == nullptr) return false;
    // A Java side without the engine's class plays through the engine's own backend: no line for that.
    jclass host = env->FindClass(JAVA_CLASS);
    // FindClass leaves a Java exception pending when the class is missing; it would upset the next
    // JNI call if it stayed.
    if (host == nullptr) {
        env->ExceptionClear();
        return false;
    }
    env->DeleteLocalRef(host);
    JniMethodInfo info;
    // Finding playMusic is enough to answer true. Should another method be absent, its own call
    // does nothing or gives its neutral value.
    if (!JniService::getStaticMethodInfo(info, JAVA_CLASS, "playMusic", "(Ljava/lang/String;Z)V"))
        return false;
    info.release();
    return true;
}

void JavaAudioBackend::playMusic(const std::string&, const std::string& path, bool loop) {
    // The call needs some Result type to pass back, so the void method uses an int 0 that is
    // thrown away.
    callWithPath<int>(
        "playMusic", "(Ljava/lang/String;Z)V", path, 0,
        [](JniMethodInfo& info, jstring javaPath, jboolean looping) {
            info.env->CallStaticVoidMethod(info.classID, info.methodID, javaPath, looping);
            return 0;
        },
        jboolean(loop ? JNI_TRUE : JNI_FALSE));
}

void JavaAudioBackend::stopMusic(bool releaseData) {
    callVoid("stopMusic", "(Z)V", jboolean(releaseData ? JNI_TRUE : JNI_FALSE));
}

void JavaAudioBackend::pauseMusic() {
    callVoid("pauseMusic", "()V");
}

void JavaAudioBackend::resumeMusic() {
    callVoid("resumeMusic", "()V");
}

bool JavaAudioBackend::isMusicPlaying() const {
    JniMethodInfo info;
    if (!JniService::getStaticMethodInfo(info, JAVA_CLASS, "isMusicPlaying", "()Z")) return false;
    bool playing = info.env->CallStaticBooleanMethod(info.classID, info.methodID) == JNI_TRUE;
    if (JniService::clearException(info.env, "isMusicPlaying")) playing = false;
    info.release();
    return playing;
}

unsigned JavaAudioBackend::playEffect(const std::string&, const std::string& path, bool loop, float pitch,
                                      float pan, float gain) {
    const jint id = callWithPath<jint>(
        "playEffect", "(Ljava/lang/String;ZFFF)I", path, 0,
        [](JniMethodInfo& info, jstring javaPath, jboolean looping, jfloat p, jfloat n, jfloat g) {
            return info.env->CallStaticIntMethod(info.classID, info.methodID, javaPath, looping, p, n, g);
        },
        jboolean(loop ? JNI_TRUE : JNI_FALSE), jfloat(pitch), jfloat(pan), jfloat(gain));
    // Java ids of 0 or below all become 0, so a returned -1 can't turn into a huge unsigned id.
    return id > 0 ? unsigned(id) : 0u;
}

void JavaAudioBackend::stopEffect(unsigned id) {
    callVoid("stopEffect", "(I)V", jint(id));
}

void JavaAudioBackend::pauseAllEffects() {
    callVoid("pauseAllEffects", "()V");
}

void JavaAudioBackend::resumeAllEffects() {
    callVoid("resumeAllEffects", "()V");
}

void JavaAudioBackend::stopAllEffects() {
    callVoid("stopAllEffects", "()V");
}

}  // namespace engine
