#pragma once
// std::to_chars and std::from_chars for every number type the engine and the game write and read.
// Standard libraries without the floating-point overloads (libc++ 13, the browser build's) get a
// fallback that gives the same text and the same values: the shortest text that reads back to the
// same number, fixed or scientific by whichever is shorter. Integers always go to the standard ones.

#include <charconv>
#include <system_error>
#include <type_traits>

namespace engine {

namespace number_chars {
// The fallback, used where the standard floating-point overloads are missing (and by its tests
// everywhere). Same contracts as std::to_chars(first, last, value) and std::from_chars.
std::to_chars_result toChars(char* first, char* last, float value);
std::to_chars_result toChars(char* first, char* last, double value);
std::from_chars_result fromChars(const char* first, const char* last, float& value, std::chars_format format);
std::from_chars_result fromChars(const char* first, const char* last, double& value,
                                 std::chars_format format);
}  // namespace number_chars

// The shortest text of `value` (std::to_chars without a format or precision); errc::value_too_large
// when it does not fit in [first, last).
template <typename T>
std::to_chars_result toChars(char* first, char* last, T value) {
#if defined(__cpp_lib_to_chars)
    return std::to_chars(first, last, value);
#else
    if constexpr (std::is_floating_point_v<T>) {
        return number_chars::toChars(first, last, value);
    } else {
        return std::to_chars(first, last, value);
    }
#endif
}

// Reads a number from the start of [first, last) as std::from_chars does (no leading space or plus
// sign); `format` applies to floating-point types only.
template <typename T>
std::from_chars_result fromChars(const char* first, const char* last, T& value,
                                 std::chars_format format = std::chars_format::general) {
    if constexpr (std::is_floating_point_v<T>) {
#if defined(__cpp_lib_to_chars)
        return std::from_chars(first, last, value, format);
#else
        return number_chars::fromChars(first, last, value, format);
#endif
    } else {
        return std::from_chars(first, last, value);
    }
}

}  // namespace engine
