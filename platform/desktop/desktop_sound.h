#pragma once
// The desktop Java side's sound player (com/zelvorant/utils/DesktopSound) hands every call of the
// game's sound back to the launcher's sound device (SDL_mixer), so a desktop run inside the JVM plays
// its sound the phone's way: the library's JavaAudioBackend, EngineHost's sound methods, the player,
// the device. The natives live in the launcher and are bound with RegisterNatives. Main thread only.

#include <jni.h>

namespace engine {
class AudioBackend;
}

// The device the player's calls reach; nullptr (before the device closes, or none) makes each call
// play nothing: music never plays and effects get the id 0.
void setDesktopSoundDevice(engine::AudioBackend* device);

// Binds the player's natives to `desktopSoundClass`. False (exception cleared) on failure.
bool registerDesktopSoundNatives(JNIEnv* env, jclass desktopSoundClass);
