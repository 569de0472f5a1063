/*
 * Checks the library's own number conversion, toChars and fromChars, in three ways. Sampled values
 * must survive a trip to text and back with the same bits, fixed tables pin down known texts and
 * parsing rules, and where the standard library has floating-point conversions the results must
 * equal its own. The helpers turn random bits into values and values into text for these tests.
 */
#include "engine/number_chars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

template <typename T>
std::string fallbackText(T value) {
    char buffer[512];
    // The end pointer is needed to build the string, because the text has a given length and is
    // not taken to end in a zero.
    const auto result = engine::number_chars::toChars(buffer, buffer + sizeof buffer, value);
    EXPECT_EQ(result.ec, std::errc());
    return std::string(buffer, result.ptr);
}

template <typename T, typename Bits>
T fromBits(Bits bits) {
    T value;
    // Copies the bits unchanged, where a cast would convert the number. The integer type must be
    // as wide as the floating type, since the copy reads that many bytes from it.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Bit patterns spread over every exponent, whole numbers near powers of ten (where fixed and
// scientific texts are close in length) and the edges of the type.
template <typename T, typename Bits>
std::vector<T> sampleValues(int count) {
    // The fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937_64 generator(20240611);
    std::vector<T> values;
    for (int i = 0; i < count; ++i) {
        // For float the cast keeps the low 32 bits of each 64-bit draw. Infinities and NaNs are
        // dropped, so fewer than the requested number may remain.
        const T v = fromBits<T>(static_cast<Bits>(generator()));
        if (std::isfinite(v)) values.push_back(v);
    }
    for (int exponent = -45; exponent <= 40; ++exponent) {
        const T power = static_cast<T>(std::pow(10.0, exponent));
        // Below 1e30 the two nextafter calls give the neighbours on either side of the power. At
        // 1e30 the second gives the value itself, and above it both step down. Powers too large
        // for float become infinite and are filtered out.
        for (T v :
             {power, std::nextafter(power, T(0)), std::nextafter(power, T(1e30)), power * T(1.5), -power}) {
            if (std::isfinite(v)) values.push_back(v);
        }
    }
    // Negative zero is listed because its sign is easily lost, and the smallest denormal because
    // it has the fewest significant bits.
    for (T v :
         {T(0), -T(0), T(0.1), T(1) / T(3), T(100), T(16777216), T(123456790528.0),
          std::numeric_limits<T>::min(), std::numeric_limits<T>::denorm_min(), std::numeric_limits<T>::max(),
          std::numeric_limits<T>::lowest(), std::numeric_limits<T>::epsilon()}) {
        values.push_back(v);
    }
    return values;
}

// The fallback writes the shortest text that reads back to the same bits, and reads it back.
template <typename T, typename Bits>
void expectRoundTrips(int count) {
    for (const T v : sampleValues<T, Bits>(count)) {
        const std::string text = fallbackText(v);
        T back = 0;
        const auto result = engine::number_chars::fromChars(text.data(), text.data() + text.size(), back,
                                                            std::chars_format::general);
        ASSERT_EQ(result.ec, std::errc()) << text;
        // The parser must take the whole text; stopping early could still give a number that looks
        // plausible.
        ASSERT_EQ(result.ptr, text.data() + text.size()) << text;
        // Compares bits because == treats 0 and -0 as equal and would miss a lost sign.
        ASSERT_EQ(std::memcmp(&back, &v, sizeof v), 0) << text;
    }
}

}  // namespace

TEST(NumberChars, FallbackTextsReadBackToTheSameBits) {
    expectRoundTrips<float, uint32_t>(20000);
    expectRoundTrips<double, uint64_t>(20000);
}

TEST(NumberChars, FallbackWritesTheKnownShortestTexts) {
    struct Case {
        // Held as double and narrowed when the flag below is set, as the shortest text depends on
        // the type that has to be read back.
        double value;
        bool asFloat;
        const char* text;
    };
    // The shorter of the fixed and scientific forms is expected, and the fixed one on a tie: 0.001
    // and 1e-03 both take five characters. 1e-05 beats 0.00001 by five to seven, while
    // 123456790528 takes twelve against thirteen for 1.2345679e+11.
    const Case cases[] = {
        {0.1, true, "0.1"},
        {0.1, false, "0.1"},
        {100.0, false, "100"},
        {1e20, false, "1e+20"},
        {1e-5, false, "1e-05"},
        {-0.0, false, "-0"},
        {123456.0, true, "123456"},
        {1.5e-7, true, "1.5e-07"},
        {0.001, false, "0.001"},
        {16777216.0, true, "16777216"},
        {1e10, true, "1e+10"},
        // A whole number whose fixed text is the shorter one: its exact digits, not padded zeros.
        {123456790528.0, true, "123456790528"},
    };
    for (const Case& c : cases) {
        const std::string text =
            c.asFloat ? fallbackText(static_cast<float>(c.value)) : fallbackText(c.value);
        EXPECT_EQ(text, c.text) << c.value;
    }
    // 0.125 needs five characters, so two must give an error instead of a cut text.
    char tiny[2];
    EXPECT_EQ(engine::number_chars::toChars(tiny, tiny + sizeof tiny, 0.125).ec, std::errc::value_too_large);
}

TEST(NumberChars, FallbackReadsAsTheStandardGrammarSays) {
    struct Case {
        const char* text;
        std::chars_format format;
        std::errc error;
        size_t used;  // characters taken
        double value;
    };
    // Parsing stops at the first character that cannot continue the number: "2e" yields 2 and
    // leaves the e, and "0x10" yields 0 and leaves the x. The scientific format insists on an
    // exponent. A number out of range is still consumed whole, as the 5 for "1e999" shows.
    const Case cases[] = {
        {"1.5", std::chars_format::general, std::errc(), 3, 1.5},
        {"-2e3x", std::chars_format::general, std::errc(), 4, -2000.0},
        {"2e3", std::chars_format::fixed, std::errc(), 1, 2.0},
        {"2e", std::chars_format::general, std::errc(), 1, 2.0},
        {"2", std::chars_format::scientific, std::errc::invalid_argument, 0, 0.0},
        {".5", std::chars_format::general, std::errc(), 2, 0.5},
        {"5.", std::chars_format::general, std::errc(), 2, 5.0},
        {" 1", std::chars_format::general, std::errc::invalid_argument, 0, 0.0},
        {"+1", std::chars_format::general, std::errc::invalid_argument, 0, 0.0},
        {"0x10", std::chars_format::general, std::errc(), 1, 0.0},
        {".", std::chars_format::general, std::errc::invalid_argument, 0, 0.0},
        {"1e999", std::chars_format::general, std::errc::result_out_of_range, 5, 0.0},
        {"Infinity", std::chars_format::general, std::errc(), 8, std::numeric_limits<double>::infinity()},
    };
    for (const Case& c : cases) {
        double value = 0.0;
        const char* last = c.text + std::strlen(c.text);
        const auto result = engine::number_chars::fromChars(c.text, last, value, c.format);
        EXPECT_EQ(result.ec, c.error) << c.text;
        if (c.error != std::errc::invalid_argument) {
            EXPECT_EQ(result.ptr, c.text + c.used) << c.text;
        }
        // The value is compared only on success; the 0.0 in the failing rows is a filler.
        if (c.error == std::errc()) {
            EXPECT_EQ(value, c.value) << c.text;
        }
#if defined(__cpp_lib_to_chars)
        // Runs the same text through the standard parser, so the table cannot drift away from the
        // library's behaviour.
        double standard = 0.0;
        const auto expected = std::from_chars(c.text, last, standard, c.format);
        EXPECT_EQ(result.ec, expected.ec) << c.text;
        if (expected.ec != std::errc::invalid_argument) {
            EXPECT_EQ(result.ptr, expected.ptr) << c.text;
        }
#endif
    }
    // NaN differs from itself, so it cannot go through the equality check of the table. All ten
    // characters, including the part in brackets, must be taken.
    float nan = 0.0f;
    const char* text = "nan(chars)";
    const auto result = engine::number_chars::fromChars(text, text + 10, nan, std::chars_format::general);
    EXPECT_EQ(result.ptr, text + 10);
    EXPECT_TRUE(std::isnan(nan));
}

#if defined(__cpp_lib_to_chars)
// Where the standard library has them, the fallback gives exactly their texts.
TEST(NumberChars, FallbackMatchesTheStandardLibrary) {
    // Comparing the characters is stricter than the round trip, as several texts can read back to
    // the same bits.
    char buffer[512];
    for (const float v : sampleValues<float, uint32_t>(50000)) {
        const auto standard = std::to_chars(buffer, buffer + sizeof buffer, v);
        ASSERT_EQ(fallbackText(v), std::string(buffer, standard.ptr));
    }
    for (const double v : sampleValues<double, uint64_t>(50000)) {
        const auto standard = std::to_chars(buffer, buffer + sizeof buffer, v);
        ASSERT_EQ(fallbackText(v), std::string(buffer, standard.ptr));
    }
}
#endif
