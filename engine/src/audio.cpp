/*
 * Plays music and effects through a replaceable backend. AudioEngine turns a file name into a
 * path, drops requests for files it cannot find, brings effect parameters into range and forwards
 * the rest. The recording backend only lists the calls it gets and models the state they lead to.
 * It is also the fallback that keeps backend_ from being null, which is why the forwarding methods
 * make no check.
 */
#include "engine/audio.h"

#include <algorithm>

#include "engine/file_utils.h"
#include "engine/log.h"

namespace engine {

// --- RecordingAudioBackend -------------------------------------------------------------------

namespace {

AudioCall callOf(AudioCall::Kind kind) {
    AudioCall call;
    call.kind = kind;
    return call;
}

}  // namespace

void RecordingAudioBackend::playMusic(const std::string& name, const std::string& path, bool loop) {
    AudioCall call = callOf(AudioCall::Kind::PLAY_MUSIC);
    call.file = name;
    call.path = path;
    call.loop = loop;
    calls_.push_back(call);
    musicState_ = MusicState::PLAYING;
    musicFile_ = name;
    musicLoop_ = loop;
}

void RecordingAudioBackend::stopMusic(bool releaseData) {
    AudioCall call = callOf(AudioCall::Kind::STOP_MUSIC);
    call.releaseData = releaseData;
    calls_.push_back(call);
    // musicFile_ and musicLoop_ keep their values, so they still tell what played last.
    musicState_ = MusicState::STOPPED;
}

void RecordingAudioBackend::pauseMusic() {
    calls_.push_back(callOf(AudioCall::Kind::PAUSE_MUSIC));
    // The call is recorded in any state, but only playing music can become paused; a pause after a
    // stop leaves STOPPED.
    if (musicState_ == MusicState::PLAYING) musicState_ = MusicState::PAUSED;
}

void RecordingAudioBackend::resumeMusic() {
    calls_.push_back(callOf(AudioCall::Kind::RESUME_MUSIC));
    // Resuming stopped music does not start it again: only PAUSED goes back to PLAYING.
    if (musicState_ == MusicState::PAUSED) musicState_ = MusicState::PLAYING;
}

unsigned RecordingAudioBackend::playEffect(const std::string& name, const std::string& path, bool loop,
                                           float pitch, float pan, float gain) {
    AudioCall call = callOf(AudioCall::Kind::PLAY_EFFECT);
    call.file = name;
    call.path = path;
    call.loop = loop;
    call.pitch = pitch;
    call.pan = pan;
    call.gain = gain;
    call.id = nextId_++;
    calls_.push_back(call);
    // A one-shot effect gets an id and a record but no entry here, as nothing would report its
    // end.
    if (loop) loopingEffects_.insert(call.id);
    return call.id;
}

void RecordingAudioBackend::stopEffect(unsigned id) {
    AudioCall call = callOf(AudioCall::Kind::STOP_EFFECT);
    call.id = id;
    calls_.push_back(call);
    // Erasing an unknown id does nothing, so stopping a one-shot effect, or the same loop twice,
    // changes only the call record.
    loopingEffects_.erase(id);
}

void RecordingAudioBackend::pauseAllEffects() {
    calls_.push_back(callOf(AudioCall::Kind::PAUSE_ALL_EFFECTS));
    effectsPaused_ = true;
}

void RecordingAudioBackend::resumeAllEffects() {
    calls_.push_back(callOf(AudioCall::Kind::RESUME_ALL_EFFECTS));
    effectsPaused_ = false;
}

void RecordingAudioBackend::stopAllEffects() {
    calls_.push_back(callOf(AudioCall::Kind::STOP_ALL_EFFECTS));
    loopingEffects_.clear();
    // With no effect left to resume, the pause ends too.
    effectsPaused_ = false;
}

std::size_t RecordingAudioBackend::count(AudioCall::Kind kind) const {
    return static_cast<std::size_t>(
        std::count_if(calls_.begin(), calls_.end(), [kind](const AudioCall& c) { return c.kind == kind; }));
}

std::vector<std::string> RecordingAudioBackend::effectFiles() const {
    std::vector<std::string> files;
    for (const auto& call : calls_) {
        if (call.kind == AudioCall::Kind::PLAY_EFFECT) files.push_back(call.file);
    }
    return files;
}

// --- AudioEngine -----------------------------------------------------------------------------

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine instance;
    return instance;
}

AudioEngine::AudioEngine() : backend_(std::make_unique<RecordingAudioBackend>()) {}

// Takes ownership of the backend; null installs a new recording backend.
void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    if (backend_) {
        // The old backend is stopped first, because the assignment below destroys it.
        backend_->stopAllEffects();
        backend_->stopMusic(true);
    }
    backend_ = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
}

RecordingAudioBackend* AudioEngine::getRecordingBackend() {
    // The cast gives null when another kind of backend is installed.
    return dynamic_cast<RecordingAudioBackend*>(backend_.get());
}

std::string AudioEngine::resolve(const std::string& file) {
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    // insert reports true only the first time a name is added, so a missing file requested every
    // frame is logged once. The lookup itself still runs on each call.
    if (path.empty() && reportedMissing_.insert(file).second) {
        logLine("audio", "sound file not found: " + file);
    }
    return path;
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    std::string path = resolve(file);
    if (path.empty()) return;
    backend_->playMusic(file, path, loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    backend_->stopMusic(releaseData);
}
void AudioEngine::pauseBackgroundMusic() {
    backend_->pauseMusic();
}
void AudioEngine::resumeBackgroundMusic() {
    backend_->resumeMusic();
}
bool AudioEngine::isBackgroundMusicPlaying() const {
    return backend_->isMusicPlaying();
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    std::string path = resolve(file);
    // 0 tells the caller that no effect was started.
    if (path.empty()) return 0;
    // Backends must never see a value they cannot play; NaN fails every comparison below.
    if (!(pitch > 0.0f && pitch <= 8.0f) || !(pan >= -1.0f && pan <= 1.0f) ||
        !(gain >= 0.0f && gain <= 1.0f)) {
        log("audio", "effect %s: pitch %g, pan %g, gain %g out of range; using safe values", file.c_str(),
            static_cast<double>(pitch), static_cast<double>(pan), static_cast<double>(gain));
        // A pitch of 12 becomes 8, while 0, -2 or NaN becomes 1. A pan of -3 becomes -1, 2 becomes
        // 1 and NaN becomes 0. A gain of 1.5 becomes 1, and a negative or NaN gain becomes 0,
        // which is silence.
        pitch = (pitch > 0.0f) ? std::min(pitch, 8.0f) : 1.0f;
        pan = (pan >= -1.0f) ? std::min(pan, 1.0f) : (pan < -1.0f ? -1.0f : 0.0f);
        gain = (gain >= 0.0f) ? std::min(gain, 1.0f) : 0.0f;
    }
    return backend_->playEffect(file, path, loop, pitch, pan, gain);
}

void AudioEngine::stopEffect(unsigned id) {
    backend_->stopEffect(id);
}
void AudioEngine::pauseAllEffects() {
    backend_->pauseAllEffects();
}
void AudioEngine::resumeAllEffects() {
    backend_->resumeAllEffects();
}
void AudioEngine::stopAllEffects() {
    backend_->stopAllEffects();
}

}  // namespace engine
