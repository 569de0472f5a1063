/*
 * Reads a variant value as whichever type the caller asks for, converting where that makes sense
 * and otherwise falling back to false, zero or something empty. Text goes through parseDouble or
 * parseInteger, and numbers too large for int are clamped. The const accessors for containers and
 * strings return references to static empty objects on a type mismatch, so lookups can be chained
 * without checks. The non-const container accessors instead change the value's type.
 */
#include "engine/value.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace engine {

namespace {

// The result is a view into the caller's text, valid only as long as that text. Blank input must
// return early, since there is no last character to measure to.
std::string_view trimmed(std::string_view text) {
    const char* spaces = " \t\r\n\f\v";
    std::size_t first = text.find_first_not_of(spaces);
    if (first == std::string_view::npos) return {};
    std::size_t last = text.find_last_not_of(spaces);
    return text.substr(first, last - first + 1);
}

// Folds only the ASCII letters A to Z, so the result does not depend on the locale.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The leading number of a text, as atof would read it but without hex, inf or nan;
// "true"/"yes" read as 1 and anything unparsable as 0.
double parseDouble(std::string_view raw) {
    std::string_view text = trimmed(raw);
    if (equalsIgnoringCase(text, "true") || equalsIgnoringCase(text, "yes")) return 1.0;
    // std::from_chars accepts a leading minus but not a plus, so the plus is removed by hand.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double out = 0.0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), out, std::chars_format::general);
    // from_chars does read "inf" and "nan", and the isfinite test turns them into 0. Trailing text
    // is no error: "12px" reads as 12.
    if (result.ec != std::errc() || !std::isfinite(out)) return 0.0;
    return out;
}

// Reads whole digits directly, so large 64-bit integers keep every digit instead of passing
// through double. Digits beyond the range saturate at the limit matching their sign, and "12abc"
// reads as 12.
int64_t parseInteger(std::string_view raw) {
    std::string_view text = trimmed(raw);
    if (equalsIgnoringCase(text, "true") || equalsIgnoringCase(text, "yes")) return 1;
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    int64_t out = 0;
    auto result = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    if (result.ec == std::errc::result_out_of_range) {
        return (!digits.empty() && digits.front() == '-') ? std::numeric_limits<int64_t>::min()
                                                          : std::numeric_limits<int64_t>::max();
    }
    if (result.ec != std::errc()) return 0;
    // "3.7" or "1e3": the integer part of the number the whole text spells.
    if (result.ptr != digits.data() + digits.size() &&
        (*result.ptr == '.' || *result.ptr == 'e' || *result.ptr == 'E')) {
        // Here from_chars stopped at the dot or exponent, having read 3 from "3.7" or 1 from
        // "1e3". Reading the text again as a double gives 3 and 1000; the cast drops the fraction,
        // so "-3.7" becomes -3.
        double d = parseDouble(text);
        // Converting a double outside the int64_t range is undefined, so values are cut off at
        // 9.2e18, a little below the true limit of about 9.22e18.
        if (d >= 9.2e18) return std::numeric_limits<int64_t>::max();
        if (d <= -9.2e18) return std::numeric_limits<int64_t>::min();
        return static_cast<int64_t>(d);
    }
    return out;
}

int clampToInt(int64_t v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

int clampToInt(double v) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// Writes the shortest text that reads back as the same double: 0.1 gives "0.1" and 2.0 gives "2",
// so the text alone does not show that the value was a float. Such text is at most 24 characters,
// well within the buffer.
std::string formatDouble(double v) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

const ValueVector& emptyVector() {
    static const ValueVector EMPTY;
    return EMPTY;
}

const ValueMap& emptyMap() {
    static const ValueMap EMPTY;
    return EMPTY;
}

}  // namespace

bool Value::asBool() const {
    switch (getType()) {
        case Type::BOOLEAN:
            return std::get<bool>(data_);
        case Type::INTEGER:
            return std::get<int64_t>(data_) != 0;
        case Type::FLOAT:
            return std::get<double>(data_) != 0.0 && !std::isnan(std::get<double>(data_));
        case Type::STRING:
            // Text is true only if it reads as a non-zero number or is "true" or "yes" in either
            // case; "false", "0.0" and "abc" all give false.
            return parseDouble(std::get<std::string>(data_)) != 0.0;
        default:
            return false;
    }
}

int Value::asInt() const {
    switch (getType()) {
        case Type::BOOLEAN:
            return std::get<bool>(data_) ? 1 : 0;
        case Type::INTEGER:
            return clampToInt(std::get<int64_t>(data_));
        case Type::FLOAT:
            return clampToInt(std::get<double>(data_));
        case Type::STRING:
            // Two limits apply: parseInteger saturates at 64 bits, then clampToInt at int, so
            // "3000000000" gives 2147483647.
            return clampToInt(parseInteger(std::get<std::string>(data_)));
        default:
            return 0;
    }
}

double Value::asDouble() const {
    switch (getType()) {
        case Type::BOOLEAN:
            return std::get<bool>(data_) ? 1.0 : 0.0;
        case Type::INTEGER:
            // Integers beyond 2^53 may be rounded, since a double has only 53 bits of precision.
            return static_cast<double>(std::get<int64_t>(data_));
        case Type::FLOAT:
            return std::get<double>(data_);
        case Type::STRING:
            return parseDouble(std::get<std::string>(data_));
        default:
            return 0.0;
    }
}

std::string Value::asString() const {
    switch (getType()) {
        case Type::BOOLEAN:
            return std::get<bool>(data_) ? "true" : "false";
        case Type::INTEGER:
            return std::to_string(std::get<int64_t>(data_));
        case Type::FLOAT:
            return formatDouble(std::get<double>(data_));
        case Type::STRING:
            return std::get<std::string>(data_);
        default:
            return std::string();
    }
}

// On a mismatch the reference points to one shared empty vector that lives as long as the program,
// so returning it by reference is valid.
const ValueVector& Value::asValueVector() const {
    if (const auto* v = std::get_if<ValueVector>(&data_)) return *v;
    return emptyVector();
}

const ValueMap& Value::asValueMap() const {
    if (const auto* m = std::get_if<ValueMap>(&data_)) return *m;
    return emptyMap();
}

// Calling this on anything but a vector discards the old content: a value holding text becomes an
// empty vector. Overload choice follows constness, so a read through a non-const Value lands here
// too; use a const reference just to look.
ValueVector& Value::asValueVector() {
    if (!std::holds_alternative<ValueVector>(data_)) data_ = ValueVector();
    return std::get<ValueVector>(data_);
}

// Replaces any other type with an empty map, just as the vector form does.
ValueMap& Value::asValueMap() {
    if (!std::holds_alternative<ValueMap>(data_)) data_ = ValueMap();
    return std::get<ValueMap>(data_);
}

const std::string& Value::stringRef() const {
    static const std::string EMPTY;
    const auto* text = std::get_if<std::string>(&data_);
    return text ? *text : EMPTY;
}

// A missing key and a value that is not a map both give the same shared null value, so v["a"]["b"]
// works even when "a" is absent. Nothing is inserted.
const Value& Value::operator[](std::string_view key) const {
    static const Value NULL_VALUE;
    if (const auto* m = std::get_if<ValueMap>(&data_)) {
        auto it = m->find(key);
        if (it != m->end()) return it->second;
    }
    return NULL_VALUE;
}

}  // namespace engine
