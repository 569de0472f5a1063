/*
 * Lets the Java side's sound player drive one AudioBackend. Each native fetches the device through
 * deviceForCall, turns its JNI arguments into C++ values and forwards the call, or does nothing
 * when no device is set. The device is a file-level pointer that setDesktopSoundDevice replaces,
 * so the natives hold no sound state of their own. The natives have internal linkage, so the VM
 * cannot find them by symbol name: registerDesktopSoundNatives must succeed before Java calls one.
 */
#include "desktop/desktop_sound.h"

#include <iterator>
#include <string>

#include "engine/audio.h"
#include "engine/jni_service.h"
#include "engine/log.h"

using engine::JniService;

namespace {

// Borrowed, not owned: nothing here deletes it, so it must be reset before the backend is
// destroyed. It has no lock.
engine::AudioBackend* device = nullptr;
// Not reset when the device changes, so a later device is not announced again.
bool announced = false;

// The device for one call; the first call that reaches one says so in the information log.
engine::AudioBackend* deviceForCall() {
    // Calls made without a device leave the flag false, so the line still appears once a device is
    // set.
    if (device != nullptr && !announced) {
        announced = true;
        engine::logInfo("audio", "sound plays through the Java side's player");
    }
    return device;
}

void playMusic(JNIEnv* env, jclass, jstring path, jboolean loop) {
    if (engine::AudioBackend* d = deviceForCall()) {
        const std::string file = JniService::toString(env, path);
        // Java hands over a single path, which fills both of the backend's string parameters.
        d->playMusic(file, file, loop == JNI_TRUE);
    }
}

void stopMusic(JNIEnv*, jclass, jboolean releaseData) {
    if (engine::AudioBackend* d = deviceForCall()) d->stopMusic(releaseData == JNI_TRUE);
}

void pauseMusic(JNIEnv*, jclass) {
    if (engine::AudioBackend* d = deviceForCall()) d->pauseMusic();
}

void resumeMusic(JNIEnv*, jclass) {
    if (engine::AudioBackend* d = deviceForCall()) d->resumeMusic();
}

jboolean isMusicPlaying(JNIEnv*, jclass) {
    engine::AudioBackend* d = deviceForCall();
    return d != nullptr && d->isMusicPlaying() ? JNI_TRUE : JNI_FALSE;
}

jint playEffect(JNIEnv* env, jclass, jstring path, jboolean loop, jfloat pitch, jfloat pan, jfloat gain) {
    engine::AudioBackend* d = deviceForCall();
    if (d == nullptr) return 0;
    const std::string file = JniService::toString(env, path);
    return static_cast<jint>(d->playEffect(file, file, loop == JNI_TRUE, pitch, pan, gain));
}

void stopEffect(JNIEnv*, jclass, jint id) {
    // Id 0 is what playEffect returns without a device. A negative id must not reach the cast
    // either: -1 would become 4294967295.
    if (engine::AudioBackend* d = deviceForCall(); d != nullptr && id > 0) d->stopEffect(unsigned(id));
}

void pauseAllEffects(JNIEnv*, jclass) {
    if (engine::AudioBackend* d = deviceForCall()) d->pauseAllEffects();
}

void resumeAllEffects(JNIEnv*, jclass) {
    if (engine::AudioBackend* d = deviceForCall()) d->resumeAllEffects();
}

void stopAllEffects(JNIEnv*, jclass) {
    if (engine::AudioBackend* d = deviceForCall()) d->stopAllEffects();
}

}  // namespace

void setDesktopSoundDevice(engine::AudioBackend* soundDevice) {
    device = soundDevice;
}

bool registerDesktopSoundNatives(JNIEnv* env, jclass desktopSoundClass) {
    if (env == nullptr || desktopSoundClass == nullptr) return false;
    // JNINativeMethod declares its strings as plain char*, hence the const_casts.
    auto method = [](const char* name, const char* signature, void* function) {
        return JNINativeMethod{const_cast<char*>(name), const_cast<char*>(signature), function};
    };
    const JNINativeMethod methods[] = {
        method("devicePlayMusic", "(Ljava/lang/String;Z)V", reinterpret_cast<void*>(&playMusic)),
        method("deviceStopMusic", "(Z)V", reinterpret_cast<void*>(&stopMusic)),
        method("devicePauseMusic", "()V", reinterpret_cast<void*>(&pauseMusic)),
        method("deviceResumeMusic", "()V", reinterpret_cast<void*>(&resumeMusic)),
        method("deviceIsMusicPlaying", "()Z", reinterpret_cast<void*>(&isMusicPlaying)),
        method("devicePlayEffect", "(Ljava/lang/String;ZFFF)I", reinterpret_cast<void*>(&playEffect)),
        method("deviceStopEffect", "(I)V", reinterpret_cast<void*>(&stopEffect)),
        method("devicePauseAllEffects", "()V", reinterpret_cast<void*>(&pauseAllEffects)),
        method("deviceResumeAllEffects", "()V", reinterpret_cast<void*>(&resumeAllEffects)),
        method("deviceStopAllEffects", "()V", reinterpret_cast<void*>(&stopAllEffects)),
    };
    if (env->RegisterNatives(desktopSoundClass, methods, static_cast<jint>(std::size(methods))) != JNI_OK) {
        JniService::clearException(env, "registering the DesktopSound natives");
        return false;
    }
    return true;
}
