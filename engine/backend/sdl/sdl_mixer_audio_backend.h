#pragma once
// Real sound on the desktop through SDL_mixer: one music track (ogg, mp3, wav) and effects on mixer
// channels. Main thread only.

#include <SDL_mixer.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio.h"

namespace engine {

class SdlMixerAudioBackend : public AudioBackend {
  public:
    // Opens the audio device; null (one log line) when there is none, so the caller can keep the
    // recording backend. SDL_AUDIODRIVER=dummy gives a silent device on machines without sound.
    static std::unique_ptr<SdlMixerAudioBackend> create();
    ~SdlMixerAudioBackend() override;
    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

    void playMusic(const std::string& name, const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;

    // Pitch is not supported by the mixer and is ignored; pan and gain are applied per channel.
    unsigned playEffect(const std::string& name, const std::string& path, bool loop, float pitch, float pan,
                        float gain) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;

    // True while the effect with this id is sounding (not ended, stopped or replaced); paused counts.
    bool isEffectPlaying(unsigned id) const;
    // True while the music track is paused.
    bool isMusicPaused() const;

  private:
    SdlMixerAudioBackend() = default;
    Mix_Chunk* chunkFor(const std::string& path);
    int channelOf(unsigned id) const;

    Mix_Music* music_ = nullptr;
    std::string musicPath_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::vector<unsigned> channelIds_;  // the id last started on each channel
    unsigned nextId_ = 1;
};

}  // namespace engine
