/*
 * Plays music and effects as numbered voices kept by a JavaScript object on the page; the C++
 * methods pass ids and settings across to it. Voice 0 is the music and other ids are effects, so
 * both share the same play, stop, pause and resume code. Starting a voice waits for its decoded
 * buffer, then checks that it was not stopped or paused meanwhile. The page object must be opened
 * before any other call, which the factory sees to.
 */
#include "web/web_audio_backend.h"

#include <emscripten/emscripten.h>

#include "engine/log.h"

namespace engine {
namespace {

// clang-format off
// The page's sound: Module.cricketAudio, made on first use. A voice is one track or effect; pausing
// one stops its source and keeps how far it got, resuming starts a new source from there.
EM_JS(int, web_audio_open, (), {
    if (Module["cricketAudio"]) return 1;
    const Context = globalThis.AudioContext || globalThis.webkitAudioContext;
    if (!Context) return 0;
    const ctx = new Context();
    const a = {ctx: ctx, buffers: new Map(), voices: new Map()};
    const unlock = () => { if (ctx.state !== "running") ctx.resume().catch(() => {}); };
    for (const type of ["pointerdown", "keydown", "touchstart"]) {
        // Capturing lets the listener run even where a page handler stops the event on its way
        // down to its target. The listeners stay, so a context suspended later wakes at the next
        // input.
        globalThis.addEventListener(type, unlock, {capture: true});
    }
    a.buffer = (path) => {
        let decoded = a.buffers.get(path);
        if (!decoded) {
            const bytes = FS.readFile(path);
            // Decoding detaches the buffer it is given, so it gets a copy cut to exactly this
            // file's bytes.
            decoded = ctx.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength));
            decoded.catch((e) => console.warn("[audio] cannot decode " + path + ": " + e));
            // The promise is cached, not the finished sound, so two plays in quick succession
            // share one decode. A failed decode stays cached too and later plays of that path end
            // at once.
            a.buffers.set(path, decoded);
        }
        return decoded;
    };
    a.start = (v) => {
        a.buffer(v.path).then((buffer) => {
            if (v.stopped || v.paused || v.source) return;
            const source = ctx.createBufferSource();
            source.buffer = buffer;
            source.loop = v.loop;
            source.playbackRate.value = v.rate;
            const gain = ctx.createGain();
            gain.gain.value = v.gain;
            source.connect(gain);
            if (ctx.createStereoPanner) {
                const pan = ctx.createStereoPanner();
                pan.pan.value = v.pan;
                gain.connect(pan);
                pan.connect(ctx.destination);
            } else {
                // Without a stereo panner the pan value is dropped and the sound still plays.
                gain.connect(ctx.destination);
            }
            source.onended = () => {
                if (v.source !== source) return;
                v.source = null;
                if (!v.paused) { v.stopped = true; a.voices.delete(v.id); }
            };
            const at = v.loop ? v.offset % buffer.duration : Math.min(v.offset, buffer.duration);
            v.startedAt = ctx.currentTime;
            source.start(0, at);
            v.source = source;
        }, () => { v.stopped = true; a.voices.delete(v.id); });
    };
    a.halt = (v) => {
        if (!v.source) return;
        v.offset += (ctx.currentTime - v.startedAt) * v.rate;
        const source = v.source;
        v.source = null;
        try { source.stop(); } catch (e) {}
    };
    a.play = (id, path, loop, rate, pan, gain) => {
        a.stop(id);
        const v = {id: id, path: path, loop: loop, rate: rate, pan: pan, gain: gain, offset: 0, startedAt: 0,
                   source: null, paused: false, stopped: false};
        a.voices.set(id, v);
        try { a.start(v); } catch (e) { console.warn("[audio] cannot play " + path + ": " + e); a.voices.delete(id); }
    };
    a.stop = (id) => {
        const v = a.voices.get(id);
        if (!v) return;
        v.stopped = true;
        a.halt(v);
        a.voices.delete(id);
    };
    a.pause = (id) => { const v = a.voices.get(id); if (v && !v.paused) { v.paused = true; a.halt(v); } };
    a.resume = (id) => { const v = a.voices.get(id); if (v && v.paused) { v.paused = false; a.start(v); } };
    a.effects = () => [...a.voices.keys()].filter((id) => id !== 0);
    Module["cricketAudio"] = a;
    return 1;
});

// A voice already using this id is stopped first, which is how new music replaces the old track.
EM_JS(void, web_audio_play, (unsigned id, const char* path, int loop, float rate, float pan, float gain), {
    Module["cricketAudio"].play(id, UTF8ToString(path), loop !== 0, rate, pan, gain);
});
// The voice is marked stopped before it is dropped, so a decode still under way starts nothing
// when it finishes.
EM_JS(void, web_audio_stop, (unsigned id), { Module["cricketAudio"].stop(id); });
// Pausing adds the elapsed time multiplied by the rate to the voice's offset: 2 seconds at rate
// 1.5 move it on by 3.
EM_JS(void, web_audio_pause, (unsigned id), { Module["cricketAudio"].pause(id); });
// A looping voice wraps its offset, so 23 seconds into a 10 second track resumes at 3; others are
// capped at the sound's length.
EM_JS(void, web_audio_resume, (unsigned id), { Module["cricketAudio"].resume(id); });
// The ids are copied into an array first, so stopping voices can delete them from the map during
// the loop.
EM_JS(void, web_audio_effects, (int what), {
    const a = Module["cricketAudio"];
    for (const id of a.effects()) {
        if (what === 0) a.pause(id); else if (what === 1) a.resume(id); else a.stop(id);
    }
});
// clang-format on

constexpr unsigned MUSIC = 0;
// These must match the numbers tested in web_audio_effects, where anything but 0 and 1 stops the
// effects.
constexpr int PAUSE_EFFECTS = 0, RESUME_EFFECTS = 1, STOP_EFFECTS = 2;

}  // namespace

std::unique_ptr<WebAudioBackend> WebAudioBackend::create() {
    if (!web_audio_open()) {
        log("audio", "the browser has no Web Audio: no sound");
        return nullptr;
    }
    return std::unique_ptr<WebAudioBackend>(new WebAudioBackend());
}

void WebAudioBackend::playMusic(const std::string& name, const std::string& path, bool loop) {
    web_audio_play(MUSIC, path.c_str(), loop ? 1 : 0, 1.0f, 0.0f, 1.0f);
    musicPlaying_ = true;
}

// The decoded sound stays in the page's cache whatever releaseData says, so playing the track
// again needs no new decode.
void WebAudioBackend::stopMusic(bool releaseData) {
    web_audio_stop(MUSIC);
    musicPlaying_ = false;
}

void WebAudioBackend::pauseMusic() {
    web_audio_pause(MUSIC);
    musicPlaying_ = false;
}

void WebAudioBackend::resumeMusic() {
    web_audio_resume(MUSIC);
    musicPlaying_ = true;
}

bool WebAudioBackend::isMusicPlaying() const {
    return musicPlaying_;
}

// Pitch becomes the playback rate, so it changes speed along with tone; 0 or less falls back to 1.
// The id is returned before decoding is done, and also when the sound cannot be played.
unsigned WebAudioBackend::playEffect(const std::string& name, const std::string& path, bool loop, float pitch,
                                     float pan, float gain) {
    const unsigned id = nextId_++;
    // When the counter wraps to 0 it moves on to 1, since 0 belongs to the music.
    if (nextId_ == MUSIC) ++nextId_;
    web_audio_play(id, path.c_str(), loop ? 1 : 0, pitch > 0.0f ? pitch : 1.0f, pan, gain);
    return id;
}

// Id 0 is ignored, so an effect call cannot stop the music.
void WebAudioBackend::stopEffect(unsigned id) {
    if (id != MUSIC) web_audio_stop(id);
}

// Pausing is a state of the existing voices, so an effect started afterwards plays normally.
void WebAudioBackend::pauseAllEffects() {
    web_audio_effects(PAUSE_EFFECTS);
}

void WebAudioBackend::resumeAllEffects() {
    web_audio_effects(RESUME_EFFECTS);
}

void WebAudioBackend::stopAllEffects() {
    web_audio_effects(STOP_EFFECTS);
}

}  // namespace engine
