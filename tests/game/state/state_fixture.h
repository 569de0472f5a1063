#pragma once
// A fresh engine (headless platform, real generated data), a store of its own in a temporary folder,
// a fixed clock in a known time zone and a GameManager that records the messages it shows.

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
        char pattern[] = "/tmp/cricket-state-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        engine::HeadlessPlatform::Options options;
        options.resourceRoot = CRICKET_RESOURCE_ROOT;
        platform_ = std::make_unique<engine::HeadlessPlatform>(options);
        engine::FileUtils::getInstance().setWritablePath(dir_);
        openStore();
        setTimeZoneOffset(0);
        setNow(localSeconds(2026, 6, 15, 12, 0));
        RecordingGameManager::shown().clear();
    }

    void TearDown() override {
        GameManager::resetForTesting();
        platform_.reset();
        engine::KeyValueStore::getInstance().close();
        engine::FileUtils::getInstance().setWritablePath("");
        engine::clock().useWallClock();
        engine::clock().setTimeZoneOffset(std::nullopt);
        engine::random().useSystemSource();
        std::filesystem::remove_all(dir_);
    }

    // A new GameManager over the current store, as after a restart of the app.
    GameManager* freshGameManager() {
        GameManager::resetForTesting([] { return new RecordingGameManager(); });
        return GameManager::GetGM();
    }

    std::vector<std::string>& alerts() { return RecordingGameManager::shown(); }

    std::string storePath() const { return dir_ + "/store.sqlite3"; }
    void openStore() { engine::KeyValueStore::getInstance().open(storePath()); }
    // Deletes every stored value (a fresh install).
    void clearStore() {
        engine::KeyValueStore::getInstance().close();
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(storePath() + suffix);
        openStore();
    }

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

    engine::HeadlessPlatform& platform() { return *platform_; }
    engine::RecordingAudioBackend& audio() {
        return *engine::AudioEngine::getInstance().getRecordingBackend();
    }

  private:
    std::string dir_;
    long zoneOffset_ = 0;
    std::unique_ptr<engine::HeadlessPlatform> platform_;
};
