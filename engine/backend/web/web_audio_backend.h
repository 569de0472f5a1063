#pragma once
// Sound in the browser through Web Audio: the files (ogg, mp3, wav) are read from the packed game data
// and decoded by the browser, one music track and any number of effects, each with its own pause and
// resume. The browser lets sound start only after the player's first touch or key; until then the
// track waits and plays from there. Main thread only.

#include <memory>
#include <string>

#include "engine/audio.h"

namespace engine {

class WebAudioBackend : public AudioBackend {
  public:
    // Null (one log line) when the page has no Web Audio, so the caller keeps the recording backend.
    static std::unique_ptr<WebAudioBackend> create();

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

  private:
    WebAudioBackend() = default;

    // The game's view of the track: what it asked for, not what the browser has decoded yet.
    bool musicPlaying_ = false;
    unsigned nextId_ = 1;
};

}  // namespace engine
