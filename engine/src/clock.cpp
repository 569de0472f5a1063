/*
 * Supplies the time, either fixed at a set value or running as the system clock plus an offset,
 * and splits a time into calendar fields for the system's zone or a set offset from UTC.
 */
#include "engine/clock.h"

#include <chrono>

namespace engine {

std::time_t Clock::now() const {
    if (fixed_.load()) return static_cast<std::time_t>(fixedTime_.load());
    auto wall = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    return wall + static_cast<std::time_t>(offset_.load());
}

LocalTime Clock::localTime(std::time_t t) const {
    std::tm parts{};
    bool ok;
    if (hasZoneOffset_.load()) {
        // Shifting the time and reading it as UTC gives the local fields: with an offset of 7200,
        // t = 0 reads as 02:00 on 1 January 1970.
        std::time_t shifted = t + static_cast<std::time_t>(zoneOffset_.load());
        ok = gmtime_r(&shifted, &parts) != nullptr;
    } else {
        ok = localtime_r(&t, &parts) != nullptr;
    }
    LocalTime out;
    if (!ok) return out;
    // tm counts years from 1900 and months from 0. Weekday and yearDay stay zero-based, so Sunday
    // and 1 January are both 0.
    out.year = parts.tm_year + 1900;
    out.month = parts.tm_mon + 1;
    out.day = parts.tm_mday;
    out.hour = parts.tm_hour;
    out.minute = parts.tm_min;
    out.second = parts.tm_sec;
    out.weekday = parts.tm_wday;
    out.yearDay = parts.tm_yday;
    return out;
}

void Clock::setFixedTime(std::time_t t) {
    // The value goes before the flag, so a reader that sees the flag set also finds the new time.
    fixedTime_.store(static_cast<long long>(t));
    fixed_.store(true);
}

void Clock::advance(std::time_t seconds) {
    if (fixed_.load()) {
        fixedTime_.fetch_add(static_cast<long long>(seconds));
    } else {
        offset_.fetch_add(static_cast<long long>(seconds));
    }
}

void Clock::useWallClock() {
    fixed_.store(false);
    offset_.store(0);
}

void Clock::setTimeZoneOffset(std::optional<long> offsetSeconds) {
    zoneOffset_.store(offsetSeconds.value_or(0));
    hasZoneOffset_.store(offsetSeconds.has_value());
}

Clock& clock() {
    static Clock instance;
    return instance;
}

}  // namespace engine
