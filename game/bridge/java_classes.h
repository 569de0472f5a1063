#pragma once
// The two Java classes the game calls, as JNI class paths.

constexpr const char* NATIVE_UTILS_CLASS = "com/zelvorant/utils/NativeUtils";
constexpr const char* UTIL_ACTIVITY_CLASS = "com/zelvorant/utils/UtilActivity";
