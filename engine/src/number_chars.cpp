#include "engine/number_chars.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace engine::number_chars {
namespace {

// A decimal candidate: `digits` (no leading zero, no trailing zero) times 10^(exponent - digits + 1),
// so the first digit sits at 10^exponent.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

template <typename T>
T readBack(const std::string& text) {
    if constexpr (std::is_same_v<T, float>) {
        return std::strtof(text.c_str(), nullptr);
    } else {
        return std::strtod(text.c_str(), nullptr);
    }
}

std::string scientificText(const Decimal& d) {
    std::string out(1, d.digits[0]);
    if (d.digits.size() > 1) out += "." + d.digits.substr(1);
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    return out + exponent;
}

void trimTrailingZeros(Decimal& d) {
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
}

// `d` moved by one unit in its last digit (up or down); false when that changes its length.
bool neighbour(Decimal d, bool up, Decimal& out) {
    std::string& s = d.digits;
    if (up) {
        int i = static_cast<int>(s.size()) - 1;
        while (i >= 0 && s[i] == '9') s[i--] = '0';
        if (i < 0) {
            s.insert(s.begin(), '1');
            s.pop_back();
            ++d.exponent;
        } else {
            ++s[i];
        }
    } else {
        int i = static_cast<int>(s.size()) - 1;
        while (i >= 0 && s[i] == '0') s[i--] = '9';
        if (i < 0) return false;
        --s[i];
        if (s[0] == '0') return false;  // one digit fewer: the shorter lengths were tried already
    }
    trimTrailingZeros(d);
    out = d;
    return true;
}

// The digits of |value| correctly rounded to `precision` significant digits.
Decimal rounded(double magnitude, int precision) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, magnitude);
    Decimal d;
    const char* p = buffer;
    for (; *p != 'e'; ++p) {
        if (*p != '.') d.digits += *p;
    }
    d.exponent = std::atoi(p + 1);
    trimTrailingZeros(d);
    return d;
}

template <typename T>
std::to_chars_result shortest(char* first, char* last, T value) {
    std::string text;
    if (std::signbit(value)) text = "-";
    const T magnitude = std::fabs(value);
    if (std::isnan(value)) {
        text += "nan";
    } else if (std::isinf(value)) {
        text += "inf";
    } else if (magnitude == 0) {
        text += "0";
    } else {
        // The fewest digits that read back to the same value; of those, the closest to it. The closest
        // at a length can miss where the gap to the next value below is half the gap above (at a power
        // of two), while its neighbour on the other side reads back.
        Decimal best;
        for (int precision = 1; precision <= std::numeric_limits<T>::max_digits10; ++precision) {
            const Decimal nearest = rounded(magnitude, precision);
            if (readBack<T>(scientificText(nearest)) == magnitude) {
                best = nearest;
                break;
            }
            Decimal other;
            if ((neighbour(nearest, true, other) && readBack<T>(scientificText(other)) == magnitude) ||
                (neighbour(nearest, false, other) && readBack<T>(scientificText(other)) == magnitude)) {
                best = other;
                break;
            }
        }
        const int digits = static_cast<int>(best.digits.size());
        const std::string scientific = scientificText(best);
        std::string fixed;
        if (best.exponent < 0) {
            fixed = "0." + std::string(static_cast<size_t>(-best.exponent - 1), '0') + best.digits;
        } else if (best.exponent + 1 >= digits) {
            // A whole number: as many characters whatever the digits, so the exact ones (no difference
            // to the value at all).
            char buffer[400];
            std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(magnitude));
            fixed = buffer;
        } else {
            fixed = best.digits.substr(0, static_cast<size_t>(best.exponent + 1)) + "." +
                    best.digits.substr(static_cast<size_t>(best.exponent + 1));
        }
        text += fixed.size() <= scientific.size() ? fixed : scientific;
    }
    if (static_cast<size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool startsWithIgnoringCase(const char* p, const char* last, const char* word) {
    for (; *word != '\0'; ++p, ++word) {
        if (p == last || (*p | 0x20) != *word) return false;
    }
    return true;
}

template <typename T>
std::from_chars_result parse(const char* first, const char* last, T& value, std::chars_format format) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    // inf, infinity and nan (with an optional "(chars)"), in any case.
    if (startsWithIgnoringCase(p, last, "inf")) {
        const char* end = startsWithIgnoringCase(p, last, "infinity") ? p + 8 : p + 3;
        value = (*first == '-') ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
        return {end, std::errc()};
    }
    if (startsWithIgnoringCase(p, last, "nan")) {
        const char* end = p + 3;
        if (end != last && *end == '(') {
            const char* q = end + 1;
            while (q != last && (isDigit(*q) || std::isalpha(static_cast<unsigned char>(*q)) || *q == '_'))
                ++q;
            if (q != last && *q == ')') end = q + 1;
        }
        value = (*first == '-') ? -std::numeric_limits<T>::quiet_NaN() : std::numeric_limits<T>::quiet_NaN();
        return {end, std::errc()};
    }
    const bool fixedAllowed = (format & std::chars_format::fixed) == std::chars_format::fixed;
    const bool exponentAllowed = (format & std::chars_format::scientific) == std::chars_format::scientific;
    bool anyDigit = false;
    bool nonZero = false;
    for (; p != last && isDigit(*p); ++p) anyDigit = true, nonZero = nonZero || *p != '0';
    if (p != last && *p == '.') {
        ++p;
        for (; p != last && isDigit(*p); ++p) anyDigit = true, nonZero = nonZero || *p != '0';
    }
    if (!anyDigit) return {first, std::errc::invalid_argument};
    bool hasExponent = false;
    if (exponentAllowed && p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        if (q != last && isDigit(*q)) {
            while (q != last && isDigit(*q)) ++q;
            p = q;
            hasExponent = true;
        }
    }
    if (!hasExponent && !fixedAllowed) return {first, std::errc::invalid_argument};
    const std::string text(first, p);
    const T parsed = readBack<T>(text);
    if (std::isinf(parsed) || (parsed == 0 && nonZero)) return {p, std::errc::result_out_of_range};
    value = parsed;
    return {p, std::errc()};
}

}  // namespace

std::to_chars_result toChars(char* first, char* last, float value) {
    return shortest(first, last, value);
}

std::to_chars_result toChars(char* first, char* last, double value) {
    return shortest(first, last, value);
}

std::from_chars_result fromChars(const char* first, const char* last, float& value,
                                 std::chars_format format) {
    return parse(first, last, value, format);
}

std::from_chars_result fromChars(const char* first, const char* last, double& value,
                                 std::chars_format format) {
    return parse(first, last, value, format);
}

}  // namespace engine::number_chars
