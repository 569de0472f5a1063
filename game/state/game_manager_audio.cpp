// Sound: the music channel, effects, and the menus' two-part music sequence.

#include <vector>

#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/node.h"
#include "state/game_manager.h"

namespace {

// Starts music and effects only while musicOn is set and keeps one track at a time on the music
// channel. The switch is read when a sound is due, so the timed steps built by getSeq() obey a
// change made while they wait. Clearing musicOn does not end a track already playing; that takes
// stopMusic().
constexpr const char* MUSIC_INTRO = "ZODerozev_Loop_Intro.ogg";
constexpr const char* MUSIC_MAIN = "ZODerozev_Loop_Main.ogg";
// The main theme follows after this delay, not at the end of the intro file, so an intro of
// another length needs this value changed with it.
constexpr float INTRO_SECONDS = 7.5f;
constexpr int SEQ_INTRO_THEN_MAIN = 1;

}  // namespace

void GameManager::playMusic(const char* file, bool loop) {
    if (!musicOn) return;
    auto& audio = engine::AudioEngine::getInstance();
    if (audio.isBackgroundMusicPlaying()) stopMusic();
    audio.playBackgroundMusic(file, loop);
}

void GameManager::stopMusic() {
    engine::AudioEngine::getInstance().stopBackgroundMusic(false);
}

void GameManager::playSoundEffect(const char* file) {
    if (!musicOn) return;
    engine::AudioEngine::getInstance().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

void GameManager::playMusicIntro() {
    playMusic(MUSIC_INTRO, false);
}

void GameManager::playMusicMainRepeate() {
    playMusic(MUSIC_MAIN, true);
}

engine::FiniteTimeAction* GameManager::getSeq(int kind) {
    // The steps call back into the singleton, which outlives every layer that runs them.
    if (kind == SEQ_INTRO_THEN_MAIN) {
        return engine::Sequence::create(engine::CallFunc::create([this] { playMusicIntro(); }),
                                        engine::DelayTime::create(INTRO_SECONDS),
                                        engine::CallFunc::create([this] { playMusicMainRepeate(); }));
    }
    return engine::Sequence::create(
        std::vector<engine::FiniteTimeAction*>{engine::CallFunc::create([this] { playMusicMainRepeate(); })});
}

void GameManager::PlayMusicSeq(engine::Node* layer, int kind) {
    if (!layer) return;
    // Each call adds a new sequence and leaves earlier ones on the layer alone.
    layer->runAction(getSeq(kind));
}
