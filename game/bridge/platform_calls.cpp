/*
 * Forwards free functions to static methods of two Java classes, keeping no state between calls.
 * Most go through the JavaBridgeCalls helpers, which take the method name first, then the class,
 * and no signature. The three that return a string, or a bool for a string argument, use
 * bridge::callStatic instead, which takes the class first and a written-out signature that must
 * agree with the C++ types.
 */
#include "bridge/platform_calls.h"

#include <cstring>

#include "bridge/java_args.h"
#include "bridge/java_bridge_calls.h"
#include "bridge/java_classes.h"

void showFullScreenAd(int type) {
    JavaBridgeCalls::jniCommonVoidCall("showFullScreenAd", NATIVE_UTILS_CLASS,
                                       static_cast<unsigned int>(type));
}

void playVideo(const char* name) {
    JavaBridgeCalls::jniCommonVoidCall("playVideo", NATIVE_UTILS_CLASS, name);
}

bool isVideoAvailable() {
    return JavaBridgeCalls::jniCommonBoolCall("isVideoAvailable", NATIVE_UTILS_CLASS);
}

void inAppPayment(int pack) {
    JavaBridgeCalls::jniCommonVoidCall("inAppPayment", NATIVE_UTILS_CLASS, static_cast<unsigned int>(pack));
}

void showMyCustomDialogue(const char* text) {
    JavaBridgeCalls::jniCommonVoidCall("showMyCustomDialogue", NATIVE_UTILS_CLASS, text);
}

void openMyUrl(const char* url) {
    JavaBridgeCalls::jniCommonVoidCall("openMyUrl", NATIVE_UTILS_CLASS, url);
}

bool appInstalledOrNot(const char* packageId) {
    // The template argument bool has to agree with the Z that ends the signature, and packageId
    // with its one String parameter.
    return bridge::callStatic<bool>(NATIVE_UTILS_CLASS, "appInstalledOrNot", "(Ljava/lang/String;)Z",
                                    packageId);
}

void showBee7GameWallImpression() {
    JavaBridgeCalls::jniCommonVoidCall("showBee7GameWallImpression", UTIL_ACTIVITY_CLASS);
}

void closeBee7Wall() {
    JavaBridgeCalls::jniCommonVoidCall("closeBee7Wall", UTIL_ACTIVITY_CLASS);
}

void exitGame() {
    JavaBridgeCalls::jniCommonVoidCall("exitGame", NATIVE_UTILS_CLASS);
}

std::string getDeviceID() {
    return bridge::callStatic<std::string>(NATIVE_UTILS_CLASS, "getDeviceID", "()Ljava/lang/String;");
}

std::string getLocalizedString(const char* text) {
    // A null text becomes the empty string, because strlen on a null pointer is undefined.
    const char* bytes = text ? text : "";
    // The text travels as a byte array, [B in the signature, with its length counted by strlen, so
    // the closing zero byte is not part of it.
    return bridge::callStatic<std::string>(NATIVE_UTILS_CLASS, "getLocalizedString", "([B)Ljava/lang/String;",
                                           bridge::JavaBytes{bytes, std::strlen(bytes)});
}

int IsAndBlurrSupported() {
    // The Java method is spelled without the "And" of the C++ name.
    return JavaBridgeCalls::jniCommonIntCall("IsBlurrSupported", NATIVE_UTILS_CLASS);
}

int getCurrentVersionCode() {
    return JavaBridgeCalls::jniCommonIntCall("getCurrentVersionCode", NATIVE_UTILS_CLASS);
}

void setEnergyFullNotification() {
    JavaBridgeCalls::jniCommonVoidCall("setEnergyFullNotification", NATIVE_UTILS_CLASS);
}

bool isAnyIncentAppAvailable() {
    return JavaBridgeCalls::jniCommonBoolCall("isAnyIncentAppAvailable", NATIVE_UTILS_CLASS);
}

void installIncentApp(const char* packageId) {
    JavaBridgeCalls::jniCommonVoidCall("installIncentApp", NATIVE_UTILS_CLASS, packageId);
}

void OpenApp(const char* packageId) {
    JavaBridgeCalls::jniCommonVoidCall("OpenApp", NATIVE_UTILS_CLASS, packageId);
}

void shareBranchLink() {
    JavaBridgeCalls::jniCommonVoidCall("shareBranchLink", NATIVE_UTILS_CLASS);
}

void showBrachShare() {
    // Same Java method name as in shareBranchLink, but looked up on the other class.
    JavaBridgeCalls::jniCommonVoidCall("shareBranchLink", UTIL_ACTIVITY_CLASS);
}

void closeBee7OnBackButton() {
    JavaBridgeCalls::jniCommonVoidCall("closeBee7OnBackButton", UTIL_ACTIVITY_CLASS);
}
