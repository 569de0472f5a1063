#pragma once
// Sound through the app's Java side, as a phone's engine plays it: every call of the audio engine
// becomes a call of a static method of com/zelvorant/engine/EngineHost (on the calling thread, the
// game's main thread). Paths are full paths of the sound files.

#include <string>

#include "engine/audio.h"

namespace engine {

class JavaAudioBackend : public AudioBackend {
  public:
    // The Java class whose static methods play: playMusic(String, boolean), stopMusic(boolean),
    // pauseMusic(), resumeMusic(), isMusicPlaying() -> boolean, playEffect(String, boolean, float,
    // float, float) -> int, stopEffect(int), pauseAllEffects(), resumeAllEffects(), stopAllEffects().
    static constexpr const char* JAVA_CLASS = "com/zelvorant/engine/EngineHost";

    // True when the Java side has the methods (a VM is there and the class has playMusic).
    static bool isAvailable();

    void playMusic(const std::string& name, const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    unsigned playEffect(const std::string& name, const std::string& path, bool loop, float pitch, float pan,
                        float gain) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
};

}  // namespace engine
