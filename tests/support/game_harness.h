#pragma once
// The one headless game every game test builds on. It makes, in this order: a fresh data folder, the
// headless platform over the generated game data, the store in that folder, a seeded random source and,
// when asked, a held clock in a known time zone. When it goes, it puts every process-wide singleton of
// the engine and the game back as a fresh process has it, so no test sees what another left behind.
// A fixture makes one in SetUp (asserting ready()) and drops it in TearDown; one at a time.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "temp_dir.h"

namespace engine {
class HeadlessPlatform;
}  // namespace engine

class GameHarness {
  public:
    struct Options {
        uint64_t seed = 7;                    // the game's random source
        std::optional<std::time_t> heldTime;  // the clock held at this time of day; none: the wall clock
        std::optional<long> timeZoneOffset;   // local time's offset from UTC (s); none: the machine's zone
        // False for a test that installs its own view and renderer (the GL render tests, the desktop
        // runner): no headless platform is made.
        bool headlessPlatform = true;
        bool render = false;  // the headless platform draws every frame through its recording renderer
    };

    GameHarness();
    explicit GameHarness(const Options& options);
    // Takes the game down: resetSingletons(), the platform gone in between, the data folder removed.
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // Whether the data folder exists and the store keeps its changes in a file in it.
    bool ready() const;
    // The headless platform; only with Options::headlessPlatform.
    engine::HeadlessPlatform& platform();
    // The data folder (the engine's writable path) and the store file in it.
    const std::filesystem::path& dataDir() const { return dir_.path(); }
    std::string storePath() const;
    // Opens the store in the data folder (again, after a test closed it).
    void openStore();
    // Deletes every stored value and opens an empty store (a fresh install).
    void clearStore();

    // Every singleton back to a fresh process's state: the director (scenes, timers, actions,
    // listeners, queued input and posted work, picture caches), the game manager (and any factory a
    // test gave it), the store closed, no writable path, the system's random source, the wall clock in
    // the machine's zone. The scenes go first, while the game manager they use still exists.
    static void resetSingletons();

  private:
    TempDir dir_;
    std::unique_ptr<engine::HeadlessPlatform> platform_;
    bool storeInFile_ = false;
};
