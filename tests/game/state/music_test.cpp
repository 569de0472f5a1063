// Sound under the one switch, and the menus' music sequences as actions of the calling layer, on the
// recording audio backend.

#include <gtest/gtest.h>

#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/transition.h"
#include "state_fixture.h"

namespace {

// musicStarts compares these names as whole strings, so they must equal what the manager passes to
// the audio backend.
constexpr const char* INTRO = "ZODerozev_Loop_Intro.ogg";
constexpr const char* MAIN = "ZODerozev_Loop_Main.ogg";

using Kind = engine::AudioCall::Kind;

// Puts a layer on a running scene, because the music sequences are actions of that layer: they
// advance only when a test steps the platform's frames.
class MusicTest : public StateFixture {
  protected:
    void SetUp() override {
        StateFixture::SetUp();
        gm_ = freshGameManager();
        auto* scene = engine::Scene::create();
        layer_ = engine::Layer::create();
        scene->addChild(layer_);
        engine::Director::getInstance()->runWithScene(scene);
        // Drops whatever was recorded during set-up, so the counts in a test cover its own calls
        // only.
        audio().clearCalls();
    }

    // How many times file was started on the music channel, and with which loop flag the last time.
    int musicStarts(const std::string& file, bool* loop = nullptr) {
        int starts = 0;
        for (const auto& call : audio().calls()) {
            if (call.kind == Kind::PLAY_MUSIC && call.file == file) {
                ++starts;
                // Overwritten at each match, so the last start wins; with no match the caller's
                // value stays as it was.
                if (loop) *loop = call.loop;
            }
        }
        return starts;
    }

    GameManager* gm_ = nullptr;
    engine::Layer* layer_ = nullptr;
};

TEST_F(MusicTest, TheMenuSequencePlaysTheIntroThenLoopsTheMainTheme) {
    gm_->PlayMusicSeq(layer_, 1);
    platform().stepFrame();
    // Starts as the opposite of what is expected, so the check also proves that it was written.
    bool loop = true;
    EXPECT_EQ(musicStarts(INTRO, &loop), 1);
    EXPECT_FALSE(loop);
    EXPECT_EQ(audio().musicFile(), INTRO);

    // The two steps bracket the change of track: still the intro after 7.3 s, the theme by 7.6 s.
    platform().stepSeconds(7.3);
    EXPECT_EQ(musicStarts(MAIN), 0);
    platform().stepSeconds(0.3);
    EXPECT_EQ(musicStarts(MAIN, &loop), 1);
    EXPECT_TRUE(loop);
    EXPECT_EQ(audio().musicState(), engine::MusicState::PLAYING);
    EXPECT_EQ(audio().musicFile(), MAIN);
    // Starting the theme stopped the intro first.
    const auto& calls = audio().calls();
    // Needed before the index below: size() is unsigned, so with fewer than two calls the
    // subtraction would wrap round.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2].kind, Kind::STOP_MUSIC);
}

TEST_F(MusicTest, AnyOtherKindStartsTheMainThemeAtOnce) {
    gm_->PlayMusicSeq(layer_, 2);
    platform().stepFrame();
    EXPECT_EQ(musicStarts(MAIN), 1);
    EXPECT_EQ(musicStarts(INTRO), 0);
}

TEST_F(MusicTest, WithSoundOffNothingPlaysEvenAfterTheIntroTime) {
    gm_->musicOn = false;
    gm_->PlayMusicSeq(layer_, 1);
    gm_->playSoundEffect("click.mp3");
    gm_->playMusic("ingame_music.mp3", true);
    // Nine seconds runs past the 7.6 s mark, so a theme start left in the sequence would have
    // shown.
    platform().stepSeconds(9);
    EXPECT_EQ(audio().count(Kind::PLAY_MUSIC), 0u);
    EXPECT_EQ(audio().count(Kind::PLAY_EFFECT), 0u);
}

TEST_F(MusicTest, SwitchingSoundOffAndOnRestartsTheIntro) {
    gm_->PlayMusicSeq(layer_, 1);
    platform().stepSeconds(3);
    // What the settings overlay does: off stops the music; on stops the layer's actions and restarts.
    gm_->musicOn = false;
    gm_->stopMusic();
    platform().stepSeconds(1);
    gm_->musicOn = true;
    // stopMusic leaves the first sequence on the layer. Without this line its theme would start
    // about 7.5 s after the first start, cutting into the new intro.
    layer_->stopAllActions();
    gm_->PlayMusicSeq(layer_, 1);
    platform().stepFrame();
    EXPECT_EQ(musicStarts(INTRO), 2);

    platform().stepSeconds(4);  // 8 s after the first start: the old sequence would have moved on
    EXPECT_EQ(musicStarts(MAIN), 0);
    // 4 + 3.6 = 7.6 s after the restart, just past the change of track.
    platform().stepSeconds(3.6);
    EXPECT_EQ(musicStarts(MAIN), 1);
}

TEST_F(MusicTest, LeavingTheLayerBeforeTheIntroEndsNeverStartsTheMainTheme) {
    gm_->PlayMusicSeq(layer_, 1);
    platform().stepSeconds(2);
    // The old layer goes with its scene when the 0.5 s fade ends, about 2.5 s in, and its pending
    // theme start goes with it.
    engine::Director::getInstance()->replaceScene(
        engine::TransitionCrossFade::create(0.5f, engine::Scene::create()));
    platform().stepSeconds(10);
    EXPECT_EQ(musicStarts(INTRO), 1);
    EXPECT_EQ(musicStarts(MAIN), 0);
}

TEST_F(MusicTest, EffectsPlayOnceAtNeutralPitchPanAndGain) {
    gm_->playSoundEffect("click.mp3");
    // An ASSERT, because back() on an empty list is undefined.
    ASSERT_EQ(audio().count(Kind::PLAY_EFFECT), 1u);
    const auto& call = audio().calls().back();
    EXPECT_EQ(call.file, "click.mp3");
    EXPECT_FALSE(call.loop);
    EXPECT_FLOAT_EQ(call.pitch, 1.0f);
    EXPECT_FLOAT_EQ(call.pan, 0.0f);
    EXPECT_FLOAT_EQ(call.gain, 1.0f);
}

TEST_F(MusicTest, PlayingMusicReplacesTheTrackAndStopMusicSilencesIt) {
    gm_->playMusic("ingame_music.mp3", true);
    EXPECT_EQ(audio().count(Kind::STOP_MUSIC), 0u);  // nothing was playing
    gm_->playMusic(INTRO, false);
    EXPECT_EQ(audio().count(Kind::STOP_MUSIC), 1u);
    EXPECT_EQ(audio().musicFile(), INTRO);
    gm_->stopMusic();
    EXPECT_EQ(audio().musicState(), engine::MusicState::STOPPED);
}

}  // namespace
