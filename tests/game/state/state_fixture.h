#pragma once
// The test harness's headless game (real generated data, a store of its own in a temporary folder) with
// the clock held at noon of 15 June 2026 in UTC, and a GameManager that records the messages it shows.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "engine/store.h"
#include "engine/texture.h"
#include "engine/texture_cache.h"
#include "game_harness.h"
#include "headless/headless_platform.h"
#include "state/game_manager.h"

using engine::LogCapture;

// Records every on-screen message instead of showing it.
class RecordingGameManager : public GameManager {
  public:
    static std::vector<std::string>& shown() {
        static std::vector<std::string> messages;
        return messages;
    }
    void _showCustomAlert(const char* text) override { shown().push_back(text); }
};

class StateFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        GameHarness::Options options;
        options.render = true;
        options.timeZoneOffset = 0;
        options.heldTime = static_cast<std::time_t>(localSeconds(2026, 6, 15, 12, 0));
        game_ = std::make_unique<GameHarness>(options);
        ASSERT_TRUE(game_->ready());
        RecordingGameManager::shown().clear();
    }

    void TearDown() override { game_.reset(); }

    // A new GameManager over the current store, as after a restart of the app.
    GameManager* freshGameManager() {
        GameManager::resetForTesting([] { return new RecordingGameManager(); });
        return GameManager::GetGM();
    }

    std::vector<std::string>& alerts() { return RecordingGameManager::shown(); }

    std::string storePath() const { return game_->storePath(); }
    void openStore() { game_->openStore(); }
    // Deletes every stored value (a fresh install).
    void clearStore() { game_->clearStore(); }

    void setNow(int64_t seconds) { engine::clock().setFixedTime(static_cast<std::time_t>(seconds)); }
    void setTimeZoneOffset(long seconds) {
        zoneOffset_ = seconds;
        engine::clock().setTimeZoneOffset(seconds);
    }
    // Seconds since 1970 of a local calendar time in the fixture's time zone.
    int64_t localSeconds(int year, int month, int day, int hour, int minute) const {
        std::tm tm{};
        tm.tm_year = year - 1900;
        tm.tm_mon = month - 1;
        tm.tm_mday = day;
        tm.tm_hour = hour;
        tm.tm_min = minute;
        return static_cast<int64_t>(timegm(&tm)) - zoneOffset_;
    }

    engine::HeadlessPlatform& platform() { return game_->platform(); }
    engine::RecordingAudioBackend& audio() {
        return *engine::AudioEngine::getInstance().getRecordingBackend();
    }

  private:
    long zoneOffset_ = 0;
    std::unique_ptr<GameHarness> game_;
};
