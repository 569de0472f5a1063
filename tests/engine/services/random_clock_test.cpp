/*
 * Checks a random number source and a clock, both of which can be pinned so that a run can be
 * repeated. The random tests seed, draw, then seed again and compare, because seeding restarts the
 * sequence and the order of those calls decides what is drawn. The system source cannot be
 * predicted, so it is judged by how much its values vary. The clock tests switch between a fixed
 * time and the wall clock, and compare calendar fields with known instants and with localtime_r.
 */
#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <set>
#include <vector>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/random.h"

using engine::RandomSource;

namespace {

// Takes the next n values in order and leaves the source n steps further on, so a caller that
// wants the same values again must seed again first.
std::vector<uint32_t> draw(RandomSource& source, int n) {
    std::vector<uint32_t> values;
    for (int i = 0; i < n; ++i) values.push_back(source.nextUInt32());
    return values;
}

}  // namespace

TEST(RandomSource, SeededSequencesRepeatAndDiffer) {
    RandomSource source;
    EXPECT_FALSE(source.isSeeded());
    source.seed(42);
    EXPECT_TRUE(source.isSeeded());
    auto first = draw(source, 200);
    source.seed(42);
    EXPECT_EQ(draw(source, 200), first);
    source.seed(43);
    EXPECT_NE(draw(source, 200), first);

    // Two separate sources with the same seed agree too (the bot and a replay).
    RandomSource other;
    other.seed(42);
    EXPECT_EQ(draw(other, 200), first);
    // A few repeats among 200 values would pass; a generator stuck in a short cycle would fall far
    // below 190 distinct ones.
    EXPECT_GT(std::set<uint32_t>(first.begin(), first.end()).size(), 190u);
}

TEST(RandomSource, SeededGeneratorIsTheStandardMersenneTwister) {
    // The C++ standard fixes the 10000th output of a default-seeded mt19937_64, so replays agree
    // across compilers; the source hands out its upper 32 bits.
    RandomSource source;
    // 5489 is the seed a default-constructed mt19937_64 uses, so passing it explicitly gives the
    // sequence the standard describes.
    source.seed(5489u);
    uint32_t value = 0;
    for (int i = 0; i < 10000; ++i) value = source.nextUInt32();
    EXPECT_EQ(value, static_cast<uint32_t>(9981545732273789042ull >> 32));
}

TEST(RandomSource, NextIntIsAPlainModuloInRange) {
    RandomSource source;
    for (int n : {1, 2, 3, 7, 8, 100, INT_MAX}) {
        SCOPED_TRACE(n);
        source.seed(7);
        auto raw = draw(source, 300);
        // Seeding again rewinds to the first raw value. nextInt has to consume exactly one raw
        // value per call, or the two sequences drift apart and the comparison below fails.
        source.seed(7);
        for (uint32_t r : raw) {
            int v = source.nextInt(n);
            // The remainder is taken on unsigned values. With n = INT_MAX a raw 4294967295 gives
            // 1, while the same bits read as a signed int would be -1 and leave the range.
            ASSERT_EQ(v, static_cast<int>(r % static_cast<uint32_t>(n)));
            ASSERT_GE(v, 0);
            ASSERT_LT(v, n);
        }
    }
}

TEST(RandomSource, NonPositiveRangeGivesZeroWithALogLine) {
    RandomSource source;
    engine::LogCapture capture;
    // Zero has to be caught before the modulo, since a remainder by zero is undefined in C++.
    EXPECT_EQ(source.nextInt(0), 0);
    EXPECT_EQ(source.nextInt(-5), 0);
    EXPECT_EQ(capture.count("[random]"), 2u);
}

TEST(RandomSource, FloatsStayInTheUnitIntervalAndSystemSourceVaries) {
    RandomSource source;
    source.seed(1);
    // The two start at the opposite ends of the interval, so the first draw already replaces both.
    float lowest = 1.0f, highest = 0.0f;
    for (int i = 0; i < 5000; ++i) {
        float f = source.nextFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        lowest = std::min(lowest, f);
        highest = std::max(highest, f);
    }
    EXPECT_LT(lowest, 0.01f);
    EXPECT_GT(highest, 0.99f);

    source.useSystemSource();
    EXPECT_FALSE(source.isSeeded());
    auto a = draw(source, 300);  // crosses the refill of the internal buffer
    auto b = draw(source, 300);
    EXPECT_NE(a, b);
    EXPECT_GT(std::set<uint32_t>(a.begin(), a.end()).size(), 290u);
    // The global accessor is one shared source.
    EXPECT_EQ(&engine::random(), &engine::random());
}

TEST(Clock, FixedTimeAdvancesAndWallClockReturns) {
    engine::Clock clock;
    clock.setFixedTime(1766484000);
    EXPECT_TRUE(clock.isFixed());
    EXPECT_EQ(clock.now(), 1766484000);
    clock.advance(120);
    EXPECT_EQ(clock.now(), 1766484120);
    clock.advance(-20);
    EXPECT_EQ(clock.now(), 1766484100);

    clock.useWallClock();
    EXPECT_FALSE(clock.isFixed());
    std::time_t wall = std::time(nullptr);
    // The two readings of the wall clock happen at slightly different moments, so a few seconds of
    // difference are allowed.
    EXPECT_LE(std::llabs(static_cast<long long>(clock.now() - wall)), 5);
    clock.advance(86400);  // a day later, still running with the wall clock
    EXPECT_LE(std::llabs(static_cast<long long>(clock.now() - wall - 86400)), 5);
    // Going back to the wall clock also drops the day added by advance.
    clock.useWallClock();
    EXPECT_LE(std::llabs(static_cast<long long>(clock.now() - wall)), 5);
}

TEST(Clock, LocalTimeBreaksDownDatesIncludingDayAndYearBoundaries) {
    engine::Clock clock;
    clock.setTimeZoneOffset(0);
    struct Case {
        std::time_t t;
        long zone;
        engine::LocalTime expected;
    };
    // Months count from 1, weekdays from 0 for Sunday, and days of the year from 0. For example,
    // 1798020000 is 10:00 on 23 December in UTC; 14 hours of offset bring it to exactly midnight
    // on the 24th, so day, weekday and day of the year must all move on by one. 29 February 2024
    // is day 31 + 28 = 59.
    const Case cases[] = {
        {0, 0, {1970, 1, 1, 0, 0, 0, 4, 0}},
        {1798020000, 0, {2026, 12, 23, 10, 0, 0, 3, 356}},
        {1798020000, 3600 * 14, {2026, 12, 24, 0, 0, 0, 4, 357}},
        {1798761599, 0, {2026, 12, 31, 23, 59, 59, 4, 364}},
        {1798761600, 0, {2027, 1, 1, 0, 0, 0, 5, 0}},
        {1798761600, -3600, {2026, 12, 31, 23, 0, 0, 4, 364}},
        {1709164800, 0, {2024, 2, 29, 0, 0, 0, 4, 59}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        clock.setTimeZoneOffset(c.zone);
        engine::LocalTime got = clock.localTime(c.t);
        EXPECT_EQ(got.year, c.expected.year);
        EXPECT_EQ(got.month, c.expected.month);
        EXPECT_EQ(got.day, c.expected.day);
        EXPECT_EQ(got.hour, c.expected.hour);
        EXPECT_EQ(got.minute, c.expected.minute);
        EXPECT_EQ(got.second, c.expected.second);
        EXPECT_EQ(got.weekday, c.expected.weekday);
        EXPECT_EQ(got.yearDay, c.expected.yearDay);
    }

    // Without an offset the process's own zone is used, as localtime_r gives it.
    clock.setTimeZoneOffset(std::nullopt);
    std::tm reference{};
    std::time_t t = 1766484000;
    localtime_r(&t, &reference);
    EXPECT_EQ(clock.localTime(t).hour, reference.tm_hour);
    EXPECT_EQ(clock.localTime(t).day, reference.tm_mday);
    // localNow has to agree with localTime applied to now(), which the fixed time makes
    // predictable.
    clock.setFixedTime(t);
    EXPECT_EQ(clock.localNow().day, reference.tm_mday);
}
