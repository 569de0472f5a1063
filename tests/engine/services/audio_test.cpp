/*
 * Drives the shared AudioEngine against a backend that writes down each call instead of making
 * sound, then compares the recorded calls and states with what was asked for. File names resolve
 * through FileUtils to a temporary folder, and a name that does not resolve stops before the
 * backend. The engine and FileUtils both live for the whole process, so the fixture installs its
 * own folder and recorder before each test and puts the old paths back afterwards. A second,
 * hand-written backend shows what a replacement receives, and what it is told when it is replaced
 * in turn.
 */
#include "engine/audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "temp_dir.h"

using engine::AudioCall;
using engine::AudioEngine;
using engine::MusicState;
using Kind = AudioCall::Kind;

namespace {

// A resource folder with a few sound files and a fresh recording backend for each test.
class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name :
             {"click.mp3", "ingame_music.mp3", "ZODerozev_Loop_Intro.ogg", "ztc_sfx_stumps.ogg"}) {
            // The content is not real audio: the files only have to exist for their names to
            // resolve.
            root_.write(std::string("iphonehd/") + name, "sound");
        }
        // The old settings are read before they are overwritten below; swapping the order would
        // make TearDown restore the temporary folder.
        oldRoot_ = files().getResourceRoot();
        oldPaths_ = files().getSearchPaths();
        files().setResourceRoot(root_.path().string());
        files().setSearchPaths({"iphonehd"});
        // A new recorder starts with an empty call list, which lets the tests index calls from 0.
        audio().setBackend(std::make_unique<engine::RecordingAudioBackend>());
    }
    void TearDown() override {
        // Null does not leave the engine without a backend: it installs a fresh recorder, so
        // nothing recorded here reaches the next test.
        audio().setBackend(nullptr);
        files().setResourceRoot(oldRoot_);
        files().setSearchPaths(oldPaths_);
    }
    static AudioEngine& audio() { return AudioEngine::getInstance(); }
    static engine::FileUtils& files() { return engine::FileUtils::getInstance(); }
    // Valid only while the recorder is installed: getRecordingBackend returns null under another
    // backend, and this would dereference it.
    static engine::RecordingAudioBackend& recorded() { return *audio().getRecordingBackend(); }

    TempDir root_;
    std::string oldRoot_;
    std::vector<std::string> oldPaths_;
};

// Counts calls, to show that a backend set by the desktop build receives the resolved paths.
class CountingBackend : public engine::AudioBackend {
  public:
    // Keeps a reference, so the caller's list must outlive the backend. That also lets a test read
    // what was written after the engine has dropped the backend.
    explicit CountingBackend(std::vector<std::string>& paths) : paths_(paths) {}
    void playMusic(const std::string&, const std::string& path, bool) override { paths_.push_back(path); }
    // The stop calls leave markers in the same list as the paths, so their order can be checked.
    void stopMusic(bool) override { paths_.push_back("stop"); }
    void pauseMusic() override {}
    void resumeMusic() override {}
    bool isMusicPlaying() const override { return false; }
    unsigned playEffect(const std::string&, const std::string& path, bool, float, float, float) override {
        paths_.push_back(path);
        // A fixed, recognisable id, to show that the engine hands the backend's own id to the
        // caller.
        return 77;
    }
    void stopEffect(unsigned) override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void stopAllEffects() override { paths_.push_back("stop effects"); }

  private:
    std::vector<std::string>& paths_;
};

}  // namespace

TEST_F(AudioTest, MusicChannelPlaysPausesResumesAndStops) {
    ASSERT_NE(audio().getRecordingBackend(), nullptr);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());

    audio().playBackgroundMusic("ZODerozev_Loop_Intro.ogg");
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(recorded().musicFile(), "ZODerozev_Loop_Intro.ogg");
    EXPECT_FALSE(recorded().musicLoops());

    audio().playBackgroundMusic("ingame_music.mp3", true);  // replaces the intro
    EXPECT_EQ(recorded().musicFile(), "ingame_music.mp3");
    EXPECT_TRUE(recorded().musicLoops());

    audio().pauseBackgroundMusic();
    EXPECT_EQ(recorded().musicState(), MusicState::PAUSED);
    // Paused music counts as not playing, though it can still be resumed.
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    EXPECT_EQ(recorded().musicState(), MusicState::PLAYING);

    audio().stopBackgroundMusic();
    EXPECT_EQ(recorded().musicState(), MusicState::STOPPED);
    audio().resumeBackgroundMusic();  // nothing to resume after a stop
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());

    const auto& calls = recorded().calls();
    // Two plays, pause, resume, stop and resume make six. Replacing the intro adds no stop, and
    // asking whether music plays is not recorded. The last resume still reaches the recorder,
    // which ignores it because the music is stopped.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].kind, Kind::PLAY_MUSIC);
    EXPECT_EQ(calls[0].path, root_.file("iphonehd/ZODerozev_Loop_Intro.ogg"));
    EXPECT_EQ(calls[1].kind, Kind::PLAY_MUSIC);
    EXPECT_TRUE(calls[1].loop);
    EXPECT_EQ(calls[2].kind, Kind::PAUSE_MUSIC);
    EXPECT_EQ(calls[3].kind, Kind::RESUME_MUSIC);
    EXPECT_EQ(calls[4].kind, Kind::STOP_MUSIC);
    // Stopping without an argument asks to keep the loaded data.
    EXPECT_FALSE(calls[4].releaseData);
    EXPECT_EQ(calls[5].kind, Kind::RESUME_MUSIC);
}

TEST_F(AudioTest, EffectsAreRecordedWithTheirParametersAndPauseTogether) {
    unsigned click = audio().playEffect("click.mp3");
    unsigned stumps = audio().playEffect("ztc_sfx_stumps.ogg", true, 1.5f, -0.5f, 0.25f);
    // Id 0 means that nothing was played, so a real effect must never get it.
    EXPECT_NE(click, 0u);
    EXPECT_NE(stumps, 0u);
    EXPECT_NE(click, stumps);
    EXPECT_EQ(recorded().effectFiles(), (std::vector<std::string>{"click.mp3", "ztc_sfx_stumps.ogg"}));

    // Both records are read before the next audio call, which may grow the list and move its
    // entries.
    const AudioCall& plain = recorded().calls()[0];
    EXPECT_FALSE(plain.loop);
    EXPECT_EQ(plain.pitch, 1.0f);
    EXPECT_EQ(plain.pan, 0.0f);
    EXPECT_EQ(plain.gain, 1.0f);
    const AudioCall& shaped = recorded().calls()[1];
    EXPECT_TRUE(shaped.loop);
    EXPECT_EQ(shaped.pitch, 1.5f);
    EXPECT_EQ(shaped.pan, -0.5f);
    EXPECT_EQ(shaped.gain, 0.25f);
    // The one-shot click is absent: only an effect started with loop set stays in this set until
    // it is stopped.
    EXPECT_EQ(recorded().loopingEffects(), std::set<unsigned>{stumps});

    // Going to the background and back: the shell pauses music and effects, then resumes both.
    audio().playBackgroundMusic("ingame_music.mp3", true);
    audio().pauseBackgroundMusic();
    audio().pauseAllEffects();
    EXPECT_TRUE(recorded().effectsPaused());
    EXPECT_EQ(recorded().musicState(), MusicState::PAUSED);
    audio().resumeBackgroundMusic();
    audio().resumeAllEffects();
    EXPECT_FALSE(recorded().effectsPaused());
    EXPECT_EQ(recorded().musicState(), MusicState::PLAYING);

    audio().stopEffect(stumps);
    EXPECT_TRUE(recorded().loopingEffects().empty());
    audio().stopAllEffects();
    // Pausing, resuming and stopping all effects each reach the backend as one call, however many
    // effects were started.
    EXPECT_EQ(recorded().count(Kind::PAUSE_ALL_EFFECTS), 1u);
    EXPECT_EQ(recorded().count(Kind::RESUME_ALL_EFFECTS), 1u);
    EXPECT_EQ(recorded().count(Kind::STOP_ALL_EFFECTS), 1u);
}

TEST_F(AudioTest, MissingFilesPlayNothingAndAreLoggedOnce) {
    // Must be in place before the first missing file, whose message is then suppressed on later
    // tries.
    engine::LogCapture capture;
    audio().playBackgroundMusic("ingame_music.mp3", true);
    EXPECT_EQ(audio().playEffect("no_such_sound.ogg"), 0u);
    EXPECT_EQ(audio().playEffect("no_such_sound.ogg"), 0u);
    audio().playBackgroundMusic("no_such_music.ogg", true);

    // Two failed plays of the same name leave one message; the missing music gets one of its own.
    EXPECT_EQ(capture.count("[audio] sound file not found: no_such_sound.ogg"), 1u);
    EXPECT_EQ(capture.count("no_such_music.ogg"), 1u);
    // Only the first call reached the backend. The missing names were dropped earlier, which is
    // why the current track was not interrupted.
    EXPECT_EQ(recorded().calls().size(), 1u);
    EXPECT_EQ(recorded().musicFile(), "ingame_music.mp3");  // the track playing is left alone
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
}

TEST_F(AudioTest, OutOfRangeEffectParametersAreMadeSafe) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Pitch falls back to 1 when it is zero, negative or not a number, and is capped at 8. Pan is
    // limited to -1 to 1 and gain to 0 to 1; for both, not a number becomes 0. The second row thus
    // turns -2, 3, 2 into 1, 1, 1.
    const struct {
        float pitch, pan, gain;
        float safePitch, safePan, safeGain;
    } cases[] = {
        {0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f},
        {-2.0f, 3.0f, 2.0f, 1.0f, 1.0f, 1.0f},
        {100.0f, -3.0f, -1.0f, 8.0f, -1.0f, 0.0f},
        {nan, nan, nan, 1.0f, 0.0f, 0.0f},
    };
    engine::LogCapture capture;
    for (const auto& c : cases) {
        audio().playEffect("click.mp3", false, c.pitch, c.pan, c.gain);
        // The effect is played despite its bad values, so its record is the last one.
        const AudioCall& call = recorded().calls().back();
        EXPECT_EQ(call.pitch, c.safePitch);
        EXPECT_EQ(call.pan, c.safePan);
        EXPECT_EQ(call.gain, c.safeGain);
    }
    // One message for each call, even when all three values were corrected: four cases, four
    // messages.
    EXPECT_EQ(capture.count("[audio]"), std::size(cases));
}

TEST_F(AudioTest, AnotherBackendReceivesResolvedPathsAndTheOldOneIsStopped) {
    audio().playBackgroundMusic("ingame_music.mp3", true);
    std::vector<std::string> paths;
    // The engine owns this object, so the pointer is used only before setBackend replaces it.
    auto* old = audio().getRecordingBackend();
    EXPECT_EQ(old->musicState(), MusicState::PLAYING);

    audio().setBackend(std::make_unique<CountingBackend>(paths));
    EXPECT_EQ(audio().getRecordingBackend(), nullptr);
    EXPECT_EQ(audio().playEffect("click.mp3"), 77u);
    audio().playBackgroundMusic("ingame_music.mp3");
    // Just the two calls made after the swap: music that was playing on the old backend is not
    // started again on the new one.
    EXPECT_EQ(paths, (std::vector<std::string>{root_.file("iphonehd/click.mp3"),
                                               root_.file("iphonehd/ingame_music.mp3")}));

    audio().setBackend(nullptr);  // back to recording; the counting backend is stopped first
    // Effects are stopped first and music last, hence the two final entries in this order.
    EXPECT_EQ(paths.back(), "stop");
    EXPECT_EQ(paths[paths.size() - 2], "stop effects");
    ASSERT_NE(audio().getRecordingBackend(), nullptr);
    // This is a new recorder, not the earlier one, whose list would still hold the first music
    // call.
    EXPECT_TRUE(recorded().calls().empty());
}
