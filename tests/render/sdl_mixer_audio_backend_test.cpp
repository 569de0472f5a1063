// Real decoding and mixing through SDL_mixer on SDL's silent "dummy" device: the game's ogg and mp3
// files, music pause and resume, effects by id, files that cannot be decoded.

#include "sdl/sdl_mixer_audio_backend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/log.h"

namespace engine {
namespace {

std::string resource(const std::string& name) {
    return std::string(CRICKET_RESOURCE_ROOT) + "/iphonehd/" + name;
}

// A mono 16-bit WAV of the given length, silent.
std::string writeWav(const std::string& name, double seconds) {
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    const uint32_t rate = 22050;
    const auto samples = static_cast<uint32_t>(seconds * rate);
    const uint32_t dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (uint32_t i = 0; i < samples; ++i) u16(0);
    return path;
}

class SdlMixerAudio : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        audio_ = SdlMixerAudioBackend::create();
        ASSERT_NE(audio_, nullptr);
    }
    std::unique_ptr<SdlMixerAudioBackend> audio_;
};

TEST_F(SdlMixerAudio, MusicOfBothFileTypesPausesAndResumes) {
    for (const char* name : {"ZODerozev_Loop_Main.ogg", "ingame_music.mp3"}) {
        SCOPED_TRACE(name);
        audio_->playMusic(name, resource(name), true);
        EXPECT_TRUE(audio_->isMusicPlaying());
        audio_->pauseMusic();
        EXPECT_FALSE(audio_->isMusicPlaying());
        EXPECT_TRUE(audio_->isMusicPaused());
        audio_->resumeMusic();
        EXPECT_TRUE(audio_->isMusicPlaying());
        audio_->stopMusic(false);
        EXPECT_FALSE(audio_->isMusicPlaying());
        EXPECT_FALSE(audio_->isMusicPaused());
        audio_->resumeMusic();  // nothing to resume after a stop
        EXPECT_FALSE(audio_->isMusicPlaying());
    }
}

TEST_F(SdlMixerAudio, MusicPlaysOnceUnlessItLoops) {
    const std::string shortTrack = writeWav("cricket_short_track.wav", 0.1);
    audio_->playMusic("short", shortTrack, false);
    EXPECT_TRUE(audio_->isMusicPlaying());
    // The mixer plays in real time on its own thread; a loaded machine may run it late, so wait for the
    // 0.1 s track to end rather than for a fixed moment.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (audio_->isMusicPlaying() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_FALSE(audio_->isMusicPlaying());

    audio_->playMusic("short", shortTrack, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(audio_->isMusicPlaying());
    audio_->stopMusic(true);
    std::filesystem::remove(shortTrack);
}

TEST_F(SdlMixerAudio, EffectsHaveIdsAndFollowPauseResumeAndStop) {
    const unsigned click = audio_->playEffect("click.mp3", resource("click.mp3"), false, 1.f, 0.f, 1.f);
    const unsigned crowd =
        audio_->playEffect("ztc_sfx_crowdoh.ogg", resource("ztc_sfx_crowdoh.ogg"), true, 1.f, -0.5f, 0.8f);
    EXPECT_NE(click, 0u);
    EXPECT_NE(crowd, 0u);
    EXPECT_NE(click, crowd);
    EXPECT_TRUE(audio_->isEffectPlaying(crowd));

    audio_->pauseAllEffects();
    EXPECT_TRUE(audio_->isEffectPlaying(crowd));  // paused, not ended
    audio_->resumeAllEffects();
    audio_->stopEffect(crowd);
    EXPECT_FALSE(audio_->isEffectPlaying(crowd));
    audio_->stopEffect(crowd);  // twice, and unknown ids, are no-ops
    audio_->stopEffect(987654);

    // More effects at once than the mixer starts with channels for.
    for (int i = 0; i < 40; ++i) {
        EXPECT_NE(audio_->playEffect("crowd", resource("ztc_sfx_crowdoh.ogg"), true, 1.f, 2.f, -3.f), 0u)
            << i;
    }
    audio_->stopAllEffects();
}

TEST_F(SdlMixerAudio, AFileThatCannotBeDecodedPlaysNothingAndIsReportedOnce) {
    const std::string path = (std::filesystem::temp_directory_path() / "cricket_not_a_sound.ogg").string();
    std::ofstream(path) << "this is not an ogg file";
    LogCapture log;
    EXPECT_EQ(audio_->playEffect("broken.ogg", path, false, 1.f, 0.f, 1.f), 0u);
    EXPECT_EQ(audio_->playEffect("broken.ogg", path, false, 1.f, 0.f, 1.f), 0u);
    EXPECT_EQ(log.count("broken.ogg"), 1u);
    audio_->playMusic("broken.ogg", path, true);
    EXPECT_FALSE(audio_->isMusicPlaying());
    EXPECT_EQ(log.count("broken.ogg"), 2u);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace engine
