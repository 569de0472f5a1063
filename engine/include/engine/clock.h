#pragma once
// The time of day for game logic (energy refills, new days): the wall clock by default, or a fixed
// time that tests set and advance. Thread-safe.

#include <atomic>
#include <ctime>
#include <optional>

namespace engine {

// A broken-down calendar time.
struct LocalTime {
    int year = 1970;  // e.g. 2026
    int month = 1;    // 1..12
    int day = 1;      // 1..31
    int hour = 0;     // 0..23
    int minute = 0;   // 0..59
    int second = 0;   // 0..60
    int weekday = 4;  // 0 = Sunday .. 6
    int yearDay = 0;  // 0..365, days since 1 January
};

class Clock {
  public:
    Clock() = default;

    // Seconds since 1970 (UTC): the wall clock plus any advance, or the fixed time.
    std::time_t now() const;
    // t as a local calendar time: the process's time zone, or UTC plus the offset set below.
    LocalTime localTime(std::time_t t) const;
    // localTime(now()).
    LocalTime localNow() const { return localTime(now()); }

    // Freezes the clock at t (seconds since 1970).
    void setFixedTime(std::time_t t);
    // Moves the clock on by seconds (negative moves it back), fixed or not.
    void advance(std::time_t seconds);
    // Back to the real wall clock, with no advance.
    void useWallClock();
    // True while the time is fixed.
    bool isFixed() const { return fixed_.load(); }

    // Makes localTime use UTC plus offsetSeconds (tests), or the process's zone with nullopt.
    void setTimeZoneOffset(std::optional<long> offsetSeconds);

  private:
    std::atomic<bool> fixed_{false};
    std::atomic<long long> fixedTime_{0};
    std::atomic<long long> offset_{0};
    std::atomic<bool> hasZoneOffset_{false};
    std::atomic<long> zoneOffset_{0};
};

// The process-wide clock.
Clock& clock();

}  // namespace engine
