/*
 * Plays one music track and many overlapping effects through SDL_mixer. Loaded music is kept for
 * its path and effects are cached by path until the backend goes. Each started effect gets an id,
 * stored in channelIds_ at the index of its mixer channel; stopping or asking about an effect
 * searches that table, so it must stay as long as the mixer's channel list.
 */
#include "sdl_mixer_audio_backend.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/log.h"

namespace engine {

namespace {
// Playing more effects at once doubles the channels from 16 to 32 to 64; beyond that a new effect
// is refused.
constexpr int FIRST_CHANNELS = 16;
constexpr int MAX_CHANNELS = 64;

// std::clamp lets NaN through, and converting NaN to an integer is undefined, so such values are
// replaced first.
float finiteOr(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

// Standard error goes to /dev/null while it lives: the sound libraries under SDL (ALSA, PulseAudio)
// print their own lines there when there is no sound card, and our one log line says it better.
// A verbose log keeps them for whoever is chasing a sound problem.
class QuietStderr {
  public:
    QuietStderr() {
        if (engine::isLogVerbose()) return;
        // Flushed before each switch, so buffered text goes to the target that was in force when
        // it was written.
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Redirects only when the old descriptor was saved, since the destructor could not restore
        // it otherwise.
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    // A copy would restore and close the same descriptor a second time.
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

// Opens the audio subsystem and the mixer's device; what went wrong in `error` otherwise.
bool openAudio(std::string& error) {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio: ") + SDL_GetError();
        return false;
    }
    const int wanted = MIX_INIT_OGG | MIX_INIT_MP3;
    // A missing decoder only fills in the error: opening goes on, and the caller logs the text
    // even though the result is true.
    if ((Mix_Init(wanted) & wanted) != wanted)
        error = std::string("ogg or mp3 decoding missing: ") + Mix_GetError();
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = std::string("no audio device: ") + Mix_GetError() + "; the game plays without sound";
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}
}  // namespace

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::create() {
    std::string error;
    const bool opened = openAudio(error);
    if (!error.empty()) engine::logLine("audio", error);
    if (!opened) return nullptr;
    std::unique_ptr<SdlMixerAudioBackend> self(new SdlMixerAudioBackend());
    // Sized by what the mixer really allocated; 0 marks a channel that has had no effect yet.
    self->channelIds_.assign(static_cast<size_t>(Mix_AllocateChannels(FIRST_CHANNELS)), 0);
    return self;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    // Playback stops before the data it reads is freed, and the data goes before the mixer closes.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_ != nullptr) Mix_FreeMusic(music_);
    for (auto& entry : chunks_) Mix_FreeChunk(entry.second);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerAudioBackend::playMusic(const std::string& name, const std::string& path, bool loop) {
    Mix_HaltMusic();
    // The same path again restarts the loaded track. After a failed load musicPath_ is empty and
    // music_ null, so the next call tries the file again.
    if (music_ == nullptr || musicPath_ != path) {
        if (music_ != nullptr) Mix_FreeMusic(music_);
        music_ = Mix_LoadMUS(path.c_str());
        musicPath_ = music_ != nullptr ? path : std::string();
        if (music_ == nullptr) {
            engine::log("audio", "cannot load music %s: %s", name.c_str(), Mix_GetError());
            return;
        }
    }
    // Music counts plays, where Mix_PlayChannel counts repeats: once is 1 here but 0 for an
    // effect.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0)
        engine::log("audio", "cannot play %s: %s", name.c_str(), Mix_GetError());
}

void SdlMixerAudioBackend::stopMusic(bool releaseData) {
    Mix_HaltMusic();
    if (releaseData && music_ != nullptr) {
        Mix_FreeMusic(music_);
        music_ = nullptr;
        musicPath_.clear();
    }
}

void SdlMixerAudioBackend::pauseMusic() {
    if (Mix_PlayingMusic() != 0) Mix_PauseMusic();
}

void SdlMixerAudioBackend::resumeMusic() {
    if (Mix_PausedMusic() != 0) Mix_ResumeMusic();
}

bool SdlMixerAudioBackend::isMusicPlaying() const {
    // The mixer still reports paused music as playing, so both questions are needed.
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

bool SdlMixerAudioBackend::isMusicPaused() const {
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() != 0;
}

Mix_Chunk* SdlMixerAudioBackend::chunkFor(const std::string& path) {
    auto found = chunks_.find(path);
    if (found != chunks_.end()) return found->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    // A file that cannot be decoded is remembered as such, so it is reported once.
    chunks_.emplace(path, chunk);
    return chunk;
}

unsigned SdlMixerAudioBackend::playEffect(const std::string& name, const std::string& path, bool loop,
                                          float pitch, float pan, float gain) {
    // Asked before chunkFor, which stores the path even when loading fails; afterwards a first
    // failure would look like a known one.
    const bool known = chunks_.count(path) != 0;
    Mix_Chunk* chunk = chunkFor(path);
    if (chunk == nullptr) {
        if (!known) engine::log("audio", "cannot load effect %s: %s", name.c_str(), Mix_GetError());
        return 0;
    }
    // Channel -1 takes the first free one, and the call fails when all are busy.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 && static_cast<int>(channelIds_.size()) < MAX_CHANNELS) {
        const int more = std::min(MAX_CHANNELS, static_cast<int>(channelIds_.size()) * 2);
        channelIds_.resize(static_cast<size_t>(Mix_AllocateChannels(more)), 0);
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0 || channel >= static_cast<int>(channelIds_.size())) return 0;
    pan = std::clamp(finiteOr(pan, 0.f), -1.f, 1.f);
    gain = std::clamp(finiteOr(gain, 1.f), 0.f, 1.f);
    // Panning only lowers the far side: pan 0.5 gives left 127 and right 255, pan 0 leaves both at
    // 255.
    const auto left = static_cast<Uint8>(255.f * (pan > 0.f ? 1.f - pan : 1.f));
    const auto right = static_cast<Uint8>(255.f * (pan < 0.f ? 1.f + pan : 1.f));
    Mix_SetPanning(channel, left, right);
    // A channel keeps its volume from the effect before, so it is set for each new one.
    Mix_Volume(channel, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
    const unsigned id = nextId_++;
    // After wrapping round, the counter skips 0, which callers get when nothing was played.
    if (nextId_ == 0) nextId_ = 1;
    channelIds_[static_cast<size_t>(channel)] = id;
    return id;
}

int SdlMixerAudioBackend::channelOf(unsigned id) const {
    if (id == 0) return -1;
    for (size_t channel = 0; channel < channelIds_.size(); ++channel) {
        // Ids stay in the table after an effect ends, hence the playing check. A reused channel
        // has a newer id, so an old id cannot stop the wrong sound.
        if (channelIds_[channel] == id && Mix_Playing(static_cast<int>(channel)) != 0)
            return static_cast<int>(channel);
    }
    return -1;
}

void SdlMixerAudioBackend::stopEffect(unsigned id) {
    const int channel = channelOf(id);
    if (channel >= 0) Mix_HaltChannel(channel);
}

bool SdlMixerAudioBackend::isEffectPlaying(unsigned id) const {
    return channelOf(id) >= 0;
}

void SdlMixerAudioBackend::pauseAllEffects() {
    // Paused channels still count as playing, so isEffectPlaying stays true for them.
    Mix_Pause(-1);
}

void SdlMixerAudioBackend::resumeAllEffects() {
    Mix_Resume(-1);
}

void SdlMixerAudioBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
}

}  // namespace engine
