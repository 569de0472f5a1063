/*
 * Sets up and takes down the process-wide state a game test runs in. The constructor first wipes
 * the singletons, then brings up platform, folder, store, random seed and clock, and the
 * destructor wipes them again around the platform's end. Since that state is shared, a second
 * harness alive at the same time would overwrite the first one's.
 */
#include "game_harness.h"

#include <system_error>

#include "engine/clock.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/random.h"
#include "engine/store.h"
#include "headless/headless_platform.h"
#include "state/game_manager.h"

GameHarness::GameHarness() : GameHarness(Options()) {}

GameHarness::GameHarness(const Options& options) {
    // Whatever ran before in this process: the test starts from a fresh process's state.
    resetSingletons();
    if (options.headlessPlatform) {
        engine::HeadlessPlatform::Options platformOptions;
        platformOptions.resourceRoot = CRICKET_RESOURCE_ROOT;
        platformOptions.render = options.render;
        platform_ = std::make_unique<engine::HeadlessPlatform>(platformOptions);
    }
    // Stopping here leaves storeInFile_ false, so ready() reports the failed setup.
    if (dir_.path().empty()) return;
    engine::FileUtils::getInstance().setWritablePath(dir_.path().string());
    openStore();
    engine::random().seed(options.seed);
    // Tests for presence, not value, so an offset of 0 (UTC) is applied too.
    if (options.timeZoneOffset) engine::clock().setTimeZoneOffset(*options.timeZoneOffset);
    if (options.heldTime) engine::clock().setFixedTime(*options.heldTime);
}

GameHarness::~GameHarness() {
    // The scenes leave with the director's reset, before the platform that runs them.
    engine::Director::getInstance()->reset();
    GameManager::resetForTesting();
    platform_.reset();
    // Closes the store while its folder still exists: dir_ is destroyed only after this body.
    resetSingletons();
}

bool GameHarness::ready() const {
    return !dir_.path().empty() && storeInFile_;
}

engine::HeadlessPlatform& GameHarness::platform() {
    return *platform_;
}

std::string GameHarness::storePath() const {
    return dir_.file("store.sqlite3");
}

void GameHarness::openStore() {
    storeInFile_ = engine::KeyValueStore::getInstance().open(storePath());
}

void GameHarness::clearStore() {
    engine::KeyValueStore::getInstance().close();
    std::error_code ignored;
    // SQLite's write-ahead log lives beside the database, so all three names go. A file that isn't
    // there is no error.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(storePath() + suffix, ignored);
    openStore();
}

void GameHarness::resetSingletons() {
    engine::Director::getInstance()->reset();
    GameManager::resetForTesting();
    engine::KeyValueStore::getInstance().close();
    engine::FileUtils::getInstance().setWritablePath("");
    engine::random().useSystemSource();
    engine::clock().useWallClock();
    engine::clock().setTimeZoneOffset(std::nullopt);
}
