#pragma once
// The game's random numbers: the system's strong source by default, or a seeded deterministic
// generator (tests, the batting bot, replays). Thread-safe.

#include <cstdint>
#include <mutex>
#include <random>

namespace engine {

class RandomSource {
  public:
    RandomSource() = default;

    // A uniformly distributed 32-bit value.
    uint32_t nextUInt32();
    // A 32-bit value modulo n, so 0..n-1 (the game's plain modulo); n <= 0 logs and gives 0.
    int nextInt(int n);
    // A value in [0, 1).
    float nextFloat();

    // Switches to a deterministic generator (std::mt19937_64) seeded with seed: the same seed gives
    // the same sequence on every platform.
    void seed(uint64_t seed);
    // Switches back to the system's strong source.
    void useSystemSource();
    // True while a seeded generator is in use.
    bool isSeeded() const;

  private:
    uint32_t systemValueLocked();

    mutable std::mutex mutex_;
    bool seeded_ = false;
    std::mt19937_64 generator_;
    uint32_t buffer_[64] = {};
    std::size_t bufferUsed_ = 64;
};

// The process-wide random source.
RandomSource& random();

}  // namespace engine
