#pragma once
// Sound: one background-music channel and any number of short effects, behind a small backend
// interface (SDL_mixer on the desktop, a recording backend headless and in tests). Main thread only.

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

// What actually makes sound. The facade resolves file names first, so a backend gets both the name
// the game asked for and the full path of an existing file. Ids of effects are the backend's.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    // Starts the music track at path, replacing any track, looping when asked.
    virtual void playMusic(const std::string& name, const std::string& path, bool loop) = 0;
    // Stops the music; releaseData also frees the loaded track.
    virtual void stopMusic(bool releaseData) = 0;
    // Pauses / resumes the music where it is; no-ops without a track.
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // True while a track plays (not paused, stopped or ended).
    virtual bool isMusicPlaying() const = 0;

    // Plays an effect; pitch 1 is unchanged, pan -1 (left) .. 1 (right), gain 0..1. Returns a non-zero
    // id, or 0 when it could not play.
    virtual unsigned playEffect(const std::string& name, const std::string& path, bool loop, float pitch,
                                float pan, float gain) = 0;
    // Stops one effect by id (no-op for an unknown id).
    virtual void stopEffect(unsigned id) = 0;
    // Pause, resume or stop every effect.
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
};

// One call the recording backend received.
struct AudioCall {
    enum class Kind {
        PLAY_MUSIC,
        STOP_MUSIC,
        PAUSE_MUSIC,
        RESUME_MUSIC,
        PLAY_EFFECT,
        STOP_EFFECT,
        PAUSE_ALL_EFFECTS,
        RESUME_ALL_EFFECTS,
        STOP_ALL_EFFECTS
    };
    Kind kind = Kind::PLAY_MUSIC;
    std::string file;  // the name the game asked for (play calls only)
    std::string path;  // the resolved full path (play calls only)
    bool loop = false;
    float pitch = 1.0f, pan = 0.0f, gain = 1.0f;
    unsigned id = 0;           // effect id returned or stopped
    bool releaseData = false;  // STOP_MUSIC only
};

// The state of the music channel as the recording backend tracks it.
enum class MusicState { STOPPED, PLAYING, PAUSED };

// Records every call and tracks music and effect state; plays nothing. The default backend.
class RecordingAudioBackend : public AudioBackend {
  public:
    void playMusic(const std::string& name, const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return musicState_ == MusicState::PLAYING; }
    unsigned playEffect(const std::string& name, const std::string& path, bool loop, float pitch, float pan,
                        float gain) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;

    // Every call so far, in order.
    const std::vector<AudioCall>& calls() const { return calls_; }
    // Number of calls of kind.
    std::size_t count(AudioCall::Kind kind) const;
    // The names of the effects played so far, in order.
    std::vector<std::string> effectFiles() const;
    // Forgets the calls (the music and effect state stay).
    void clearCalls() { calls_.clear(); }

    // Music channel: state, and the name and loop flag of the last track started ("" when none).
    MusicState musicState() const { return musicState_; }
    const std::string& musicFile() const { return musicFile_; }
    bool musicLoops() const { return musicLoop_; }
    // True between pauseAllEffects and resumeAllEffects.
    bool effectsPaused() const { return effectsPaused_; }
    // Ids of looping effects not yet stopped.
    const std::set<unsigned>& loopingEffects() const { return loopingEffects_; }

  private:
    std::vector<AudioCall> calls_;
    MusicState musicState_ = MusicState::STOPPED;
    std::string musicFile_;
    bool musicLoop_ = false;
    bool effectsPaused_ = false;
    unsigned nextId_ = 1;
    std::set<unsigned> loopingEffects_;
};

// The game's audio player. File names are resolved through FileUtils; a missing file logs one line
// (once per name) and plays nothing.
class AudioEngine {
  public:
    // The process-wide player; starts with a RecordingAudioBackend.
    static AudioEngine& getInstance();

    // Replaces the backend (the old one is stopped and freed); null puts a recording backend back.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    // The backend in use (owned by the engine).
    AudioBackend& getBackend() { return *backend_; }
    // The backend as a recording backend, or nullptr when another kind is in use.
    RecordingAudioBackend* getRecordingBackend();

    // Plays file on the music channel (replacing any track), looping when asked.
    void playBackgroundMusic(const std::string& file, bool loop = false);
    // Stops the music; releaseData also frees the track.
    void stopBackgroundMusic(bool releaseData = false);
    // Pauses / resumes the music.
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // True while music plays (not paused or stopped).
    bool isBackgroundMusicPlaying() const;

    // Plays file as an effect; returns its id, 0 when nothing plays (missing file).
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    // Stops one effect.
    void stopEffect(unsigned id);
    // Pause, resume or stop every effect.
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();

  private:
    AudioEngine();
    std::string resolve(const std::string& file);

    std::unique_ptr<AudioBackend> backend_;
    std::set<std::string> reportedMissing_;
};

}  // namespace engine
