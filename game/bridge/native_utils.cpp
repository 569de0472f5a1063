/*
 * Turns plain C++ calls into calls on the Java class named by NATIVE_UTILS_CLASS. Each method
 * makes one JavaBridgeCalls call, picking the helper by result type (void, bool or int) and naming
 * the Java method as a string. No signature is written out, so the C++ argument types must fit
 * what the Java method takes. Nothing is stored here between calls.
 */
#include "bridge/native_utils.h"

#include "bridge/java_bridge_calls.h"
#include "bridge/java_classes.h"

bool NativeUtils::isSignedIn() {
    return JavaBridgeCalls::jniCommonBoolCall("isSignedIn", NATIVE_UTILS_CLASS);
}

void NativeUtils::signIn() {
    // The Java name differs from the C++ one, here and in signOut, so renaming one side does not
    // carry over to the other.
    JavaBridgeCalls::jniCommonVoidCall("gameServicesSignIn", NATIVE_UTILS_CLASS);
}

void NativeUtils::signOut() {
    JavaBridgeCalls::jniCommonVoidCall("gameServicesSignOut", NATIVE_UTILS_CLASS);
}

void NativeUtils::submitScore(const char* leaderboardId, long score) {
    // long is 32 bits wide on 32-bit Android, so a score there tops out at 2147483647 before it
    // reaches Java's 64-bit long.
    JavaBridgeCalls::jniCommonVoidCall("submitScore", NATIVE_UTILS_CLASS, leaderboardId, score);
}

void NativeUtils::unlockAchievement(const char* achievementId) {
    JavaBridgeCalls::jniCommonVoidCall("unlockAchievement", NATIVE_UTILS_CLASS, achievementId);
}

void NativeUtils::incrementAchievement(const char* achievementId, int steps) {
    JavaBridgeCalls::jniCommonVoidCall("incrementAchievement", NATIVE_UTILS_CLASS, achievementId, steps);
}

void NativeUtils::showAchievements() {
    JavaBridgeCalls::jniCommonVoidCall("showAchievements", NATIVE_UTILS_CLASS);
}

void NativeUtils::showLeaderboard(const char* leaderboardId) {
    JavaBridgeCalls::jniCommonVoidCall("showLeaderboard", NATIVE_UTILS_CLASS, leaderboardId);
}

void NativeUtils::showLeaderboards() {
    JavaBridgeCalls::jniCommonVoidCall("showLeaderboards", NATIVE_UTILS_CLASS);
}

void NativeUtils::hideAd() {
    JavaBridgeCalls::jniCommonVoidCall("hideAd", NATIVE_UTILS_CLASS);
}

void NativeUtils::showAd() {
    JavaBridgeCalls::jniCommonVoidCall("showAd", NATIVE_UTILS_CLASS);
}

int NativeUtils::GetNextAchievementNumber() {
    return JavaBridgeCalls::jniCommonIntCall("GetNextAchievementNumber", NATIVE_UTILS_CLASS);
}

void NativeUtils::showShare(long score) {
    // The literal "showShare" is a real argument that fills the Java method's String parameter;
    // without it the call would no longer match (String, long).
    JavaBridgeCalls::jniCommonVoidCall("showShare", NATIVE_UTILS_CLASS, "showShare", score);
}

void NativeUtils::LogFlurryEvent(const char* event) {
    JavaBridgeCalls::jniCommonVoidCall("LogFlurryEvent", NATIVE_UTILS_CLASS, event);
}

void NativeUtils::LogFlurryEventParam(const char* event, const char* key, long value) {
    JavaBridgeCalls::jniCommonVoidCall("LogFlurryEventParam", NATIVE_UTILS_CLASS, event, key, value);
}

void NativeUtils::LogFlurryEventParamString(const char* event, const char* key, const char* value) {
    JavaBridgeCalls::jniCommonVoidCall("LogFlurryEventParamString", NATIVE_UTILS_CLASS, event, key, value);
}
