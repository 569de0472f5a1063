// Every call into the Java side, made against the recording doubles in a real embedded JVM.

#include <gtest/gtest.h>
#include <jni.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bridge/java_bridge_calls.h"
#include "bridge/native_utils.h"
#include "bridge/platform_calls.h"
#include "engine/jni_service.h"
#include "engine/log.h"
#include "test_jvm.h"

namespace {

// Class paths are in the slash form JNI uses for class lookups. They double as the expected text:
// describe() puts the recorded path into the string that is compared, so a dotted name would never
// match.
constexpr const char* NU = "com/zelvorant/utils/NativeUtils";
constexpr const char* UA = "com/zelvorant/utils/UtilActivity";
constexpr const char* PROBE = "com/zelvorant/utils/SignatureProbe";

// One call and the single record it must leave in Java. The call returns nothing, so a wrong
// return value goes unnoticed here; ResultsComeBackFromJava covers results. The name only labels
// failures.
struct CallCase {
    const char* name;
    std::function<void()> call;
    RecordedJavaCall expected;
};

// Flattens a recorded call to one line, so that one string comparison covers class, method,
// signature and arguments, and a mismatch prints both sides in full. For example,
// submitScore("CgkI_best", 70000) gives
// com/zelvorant/utils/NativeUtils.submitScore(Ljava/lang/String;J)V(CgkI_best, 70000).
std::string describe(const RecordedJavaCall& c) {
    std::string s = c.classPath + "." + c.method + c.signature + "(";
    for (size_t i = 0; i < c.args.size(); ++i) {
        // The separator goes before every argument except the first, so three arguments read "a,
        // b, c" and a call without arguments ends in "()".
        s += (i ? ", " : "") + c.args[i];
    }
    return s + ")";
}

class JavaCallsTest : public ::testing::Test {
  protected:
    // Runs before each test, so start() also has to return true when the VM is already up from an
    // earlier test in the same process. A failed ASSERT here makes gtest skip the test body, which
    // would otherwise call into a VM that is not there.
    void SetUp() override {
        ASSERT_TRUE(TestJvm::start());
        TestJvm::reset();
    }
    // A Java exception left pending makes most further JNI calls on the thread illegal, so each
    // test must end with none, whatever it called.
    void TearDown() override { EXPECT_FALSE(TestJvm::exceptionPending()); }

    // Runs each case alone and checks the one call that reached Java.
    static void expectEachLeavesExactly(const std::vector<CallCase>& cases) {
        for (const auto& c : cases) {
            // Clearing the record for each case makes calls[0] below belong to this case. Without
            // it the count would grow with every case and the size check would fail from the
            // second one on.
            TestJvm::reset();
            c.call();
            const auto calls = TestJvm::calls();
            // The fatal check guards calls[0] against an empty list. It also leaves the helper, so
            // cases after a wrong count do not run, whereas a wrong text below is reported and the
            // loop goes on.
            ASSERT_EQ(calls.size(), 1u) << c.name;
            EXPECT_EQ(describe(calls[0]), describe(c.expected)) << c.name;
            EXPECT_FALSE(TestJvm::exceptionPending()) << c.name;
        }
    }
};

// The calls the game makes, with what must reach Java.
std::vector<CallCase> gameCalls() {
    // The C++ name and the Java name are not always the same: signIn must reach
    // gameServicesSignIn. Arguments are recorded as text, so the 64-bit value -7 is expected as
    // "-7". The desktop jar check reuses this list, so a case added here also demands the method
    // there and raises the entry count expected in that test.
    return {
        {"isSignedIn", [] { NativeUtils::isSignedIn(); }, {NU, "isSignedIn", "()Z", {}}},
        {"signIn", [] { NativeUtils::signIn(); }, {NU, "gameServicesSignIn", "()V", {}}},
        {"submitScore",
         [] { NativeUtils::submitScore("CgkI_best", 70000); },
         {NU, "submitScore", "(Ljava/lang/String;J)V", {"CgkI_best", "70000"}}},
        {"unlockAchievement",
         [] { NativeUtils::unlockAchievement("ach_first"); },
         {NU, "unlockAchievement", "(Ljava/lang/String;)V", {"ach_first"}}},
        {"incrementAchievement",
         [] { NativeUtils::incrementAchievement("ach_runs", 3); },
         {NU, "incrementAchievement", "(Ljava/lang/String;I)V", {"ach_runs", "3"}}},
        {"showAchievements", [] { NativeUtils::showAchievements(); }, {NU, "showAchievements", "()V", {}}},
        {"showLeaderboard",
         [] { NativeUtils::showLeaderboard("CgkI_best"); },
         {NU, "showLeaderboard", "(Ljava/lang/String;)V", {"CgkI_best"}}},
        {"LogFlurryEvent",
         [] { NativeUtils::LogFlurryEvent("MAIN MENU"); },
         {NU, "LogFlurryEvent", "(Ljava/lang/String;)V", {"MAIN MENU"}}},
        {"LogFlurryEventParam",
         [] { NativeUtils::LogFlurryEventParam("SHOTS", "Played_loft_Count", -7); },
         {NU,
          "LogFlurryEventParam",
          "(Ljava/lang/String;Ljava/lang/String;J)V",
          {"SHOTS", "Played_loft_Count", "-7"}}},
        {"LogFlurryEventParamString",
         [] { NativeUtils::LogFlurryEventParamString("POWERUP_PAUSE", "Powerup_purchased", "all_sixes"); },
         {NU,
          "LogFlurryEventParamString",
          "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
          {"POWERUP_PAUSE", "Powerup_purchased", "all_sixes"}}},
        {"showFullScreenAd", [] { showFullScreenAd(1); }, {NU, "showFullScreenAd", "(I)V", {"1"}}},
        {"playVideo", [] { playVideo("nothing"); }, {NU, "playVideo", "(Ljava/lang/String;)V", {"nothing"}}},
        {"isVideoAvailable", [] { isVideoAvailable(); }, {NU, "isVideoAvailable", "()Z", {}}},
        {"inAppPayment", [] { inAppPayment(2); }, {NU, "inAppPayment", "(I)V", {"2"}}},
        {"showMyCustomDialogue",
         [] { showMyCustomDialogue("500 Coins added"); },
         {NU, "showMyCustomDialogue", "(Ljava/lang/String;)V", {"500 Coins added"}}},
        {"openMyUrl",
         [] { openMyUrl("https://store.example/store/apps/details?id=com.tolmek.skyherorun"); },
         {NU,
          "openMyUrl",
          "(Ljava/lang/String;)V",
          {"https://store.example/store/apps/details?id=com.tolmek.skyherorun"}}},
        {"appInstalledOrNot",
         [] { appInstalledOrNot("com.tolmek.tilepuzzle"); },
         {NU, "appInstalledOrNot", "(Ljava/lang/String;)Z", {"com.tolmek.tilepuzzle"}}},
        {"showBee7GameWallImpression",
         [] { showBee7GameWallImpression(); },
         {UA, "showBee7GameWallImpression", "()V", {}}},
        {"closeBee7Wall", [] { closeBee7Wall(); }, {UA, "closeBee7Wall", "()V", {}}},
    };
}

// The functions exported for the Java side that the game itself does not call.
std::vector<CallCase> uncalledCalls() {
    // Several names differ on the Java side: IsAndBlurrSupported reaches IsBlurrSupported, and
    // showBrachShare reaches shareBranchLink of UtilActivity, while shareBranchLink itself goes to
    // NativeUtils. getLocalizedString sends a byte array instead of a string, recorded in hex: "h"
    // is 68 and the two-byte UTF-8 letter after it c3a9, with no terminating zero. showShare
    // passes its own name as the text argument.
    return {
        {"exitGame", [] { exitGame(); }, {NU, "exitGame", "()V", {}}},
        {"getDeviceID", [] { getDeviceID(); }, {NU, "getDeviceID", "()Ljava/lang/String;", {}}},
        {"getLocalizedString",
         [] { getLocalizedString("h\xc3\xa9"); },
         {NU, "getLocalizedString", "([B)Ljava/lang/String;", {"bytes:68c3a9"}}},
        {"IsAndBlurrSupported", [] { IsAndBlurrSupported(); }, {NU, "IsBlurrSupported", "()I", {}}},
        {"getCurrentVersionCode", [] { getCurrentVersionCode(); }, {NU, "getCurrentVersionCode", "()I", {}}},
        {"setEnergyFullNotification",
         [] { setEnergyFullNotification(); },
         {NU, "setEnergyFullNotification", "()V", {}}},
        {"isAnyIncentAppAvailable",
         [] { isAnyIncentAppAvailable(); },
         {NU, "isAnyIncentAppAvailable", "()Z", {}}},
        {"installIncentApp",
         [] { installIncentApp("com.example.app"); },
         {NU, "installIncentApp", "(Ljava/lang/String;)V", {"com.example.app"}}},
        {"OpenApp",
         [] { OpenApp("com.example.app"); },
         {NU, "OpenApp", "(Ljava/lang/String;)V", {"com.example.app"}}},
        {"shareBranchLink", [] { shareBranchLink(); }, {NU, "shareBranchLink", "()V", {}}},
        {"showBrachShare", [] { showBrachShare(); }, {UA, "shareBranchLink", "()V", {}}},
        {"closeBee7OnBackButton", [] { closeBee7OnBackButton(); }, {UA, "closeBee7OnBackButton", "()V", {}}},
        {"signOut", [] { NativeUtils::signOut(); }, {NU, "gameServicesSignOut", "()V", {}}},
        {"showLeaderboards", [] { NativeUtils::showLeaderboards(); }, {NU, "showLeaderboards", "()V", {}}},
        {"hideAd", [] { NativeUtils::hideAd(); }, {NU, "hideAd", "()V", {}}},
        {"showAd", [] { NativeUtils::showAd(); }, {NU, "showAd", "()V", {}}},
        {"GetNextAchievementNumber",
         [] { NativeUtils::GetNextAchievementNumber(); },
         {NU, "GetNextAchievementNumber", "()I", {}}},
        {"showShare",
         [] { NativeUtils::showShare(70000); },
         {NU, "showShare", "(Ljava/lang/String;J)V", {"showShare", "70000"}}},
    };
}

// No results are set beforehand, so this covers the outgoing half of the bridge: which method is
// entered, under which signature and with which values.
TEST_F(JavaCallsTest, EveryGameCallLeavesWithItsClassMethodSignatureAndArguments) {
    expectEachLeavesExactly(gameCalls());
}

TEST_F(JavaCallsTest, EveryExportedButUncalledFunctionLeavesWithItsSignature) {
    expectEachLeavesExactly(uncalledCalls());
}

// The other tests run against recording doubles, which would keep passing if the desktop jar
// lacked a method. Here the same expectations are looked up in the jar itself, so the two Java
// sides cannot drift apart in name, signature or kind of method.
TEST_F(JavaCallsTest, TheDesktopJavaSideHasEveryMethodCalledAndEveryCallback) {
    std::vector<std::string> entries;
    // The braces form an initializer list that holds both vectors until the loop ends, so the
    // references taken inside stay valid.
    for (const auto& list : {gameCalls(), uncalledCalls()}) {
        for (const auto& c : list) {
            // An entry has four parts split by bars, such as
            // com/zelvorant/utils/NativeUtils|hideAd|()V|static. The calls are made on a class
            // without an object, hence static.
            entries.push_back(c.expected.classPath + "|" + c.expected.method + "|" + c.expected.signature +
                              "|static");
        }
    }
    // These go the other way, from Java into the library, so the jar must declare them as native.
    // All nine take no arguments and return nothing.
    for (const char* callback :
         {"onVideoPlayed", "notifyOnEnergyUpdate", "onResultInAppRefillEnergy", "notifySignedIn",
          "onUpdateMyCricCoins", "notifyOnIncentAppInstall", "notifyOnPNChallenge",
          "onUpdateMyCurrencyDisplay", "notifyOnAdmCompleted"}) {
        entries.push_back(std::string(NU) + "|" + callback + "|()V|native");
    }
    // The one callback with an argument, a boolean, so it cannot share the signature used in the
    // loop.
    entries.push_back(std::string(NU) + "|onBee7OffersAvailable|(Z)V|native");
    // 19 game calls, 18 uncalled ones, 9 callbacks without arguments and 1 with a boolean make 47.
    // The fixed number catches a case dropped from a list, which would otherwise just shrink the
    // check; adding a case means raising it.
    ASSERT_EQ(entries.size(), 47u);
    // Comparing with an empty list instead of testing for emptiness makes a failure print the
    // entries that are missing.
    EXPECT_EQ(TestJvm::missingInJar(CRICKET_JAVA_JAR, entries), std::vector<std::string>{});
}

TEST_F(JavaCallsTest, EveryGenericCallPassesItsValuesUnderItsSignature) {
    using J = JavaBridgeCalls;
    // The C++ type of each argument picks the overload and with it the Java signature: 70000L goes
    // out as J, -42 and 9u as I, 2.5f as F and true as Z. Changing a literal's suffix therefore
    // tests another overload. A null text must arrive as an empty string. The smallest value is
    // written as a subtraction because 2147483648 does not fit a 32-bit long.
    expectEachLeavesExactly({
        {"()V", [] { J::jniCommonVoidCall("none", PROBE); }, {PROBE, "none", "()V", {}}},
        {"(S)V",
         [] { J::jniCommonVoidCall("text", PROBE, "abc"); },
         {PROBE, "text", "(Ljava/lang/String;)V", {"abc"}}},
        {"(S)V null",
         [] { J::jniCommonVoidCall("text", PROBE, static_cast<const char*>(nullptr)); },
         {PROBE, "text", "(Ljava/lang/String;)V", {""}}},
        {"(SZ)V",
         [] { J::jniCommonVoidCall("textFlag", PROBE, "f", true); },
         {PROBE, "textFlag", "(Ljava/lang/String;Z)V", {"f", "true"}}},
        // The largest and smallest 32-bit values go out sign-extended to 64 bits.
        {"(SJ)V max",
         [] { J::jniCommonVoidCall("textLong", PROBE, "l", 2147483647L); },
         {PROBE, "textLong", "(Ljava/lang/String;J)V", {"l", "2147483647"}}},
        {"(SJ)V min",
         [] { J::jniCommonVoidCall("textLong", PROBE, "l", -2147483647L - 1); },
         {PROBE, "textLong", "(Ljava/lang/String;J)V", {"l", "-2147483648"}}},
        {"(SI)V",
         [] { J::jniCommonVoidCall("textInt", PROBE, "i", -42); },
         {PROBE, "textInt", "(Ljava/lang/String;I)V", {"i", "-42"}}},
        {"(SSS)V",
         [] { J::jniCommonVoidCall("threeTexts", PROBE, "a", "b", "c"); },
         {PROBE, "threeTexts", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", {"a", "b", "c"}}},
        {"(SSJ)V",
         [] { J::jniCommonVoidCall("twoTextsLong", PROBE, "a", "b", 70000L); },
         {PROBE, "twoTextsLong", "(Ljava/lang/String;Ljava/lang/String;J)V", {"a", "b", "70000"}}},
        // An unsigned value above the int range arrives as the int with the same bits.
        {"(I)V",
         [] { J::jniCommonVoidCall("number", PROBE, 4294967295u); },
         {PROBE, "number", "(I)V", {"-1"}}},
        {"(F)V", [] { J::jniCommonVoidCall("real", PROBE, 2.5f); }, {PROBE, "real", "(F)V", {"2.5"}}},
        {"()I", [] { J::jniCommonIntCall("intNone", PROBE); }, {PROBE, "intNone", "()I", {}}},
        {"(S)I",
         [] { J::jniCommonIntCall("intText", PROBE, "t"); },
         {PROBE, "intText", "(Ljava/lang/String;)I", {"t"}}},
        {"(SZ)I",
         [] { J::jniCommonIntCall("intTextFlag", PROBE, "t", false); },
         {PROBE, "intTextFlag", "(Ljava/lang/String;Z)I", {"t", "false"}}},
        {"()Z", [] { J::jniCommonBoolCall("boolNone", PROBE); }, {PROBE, "boolNone", "()Z", {}}},
        {"(I)Z", [] { J::jniCommonBoolCall("boolNumber", PROBE, 9u); }, {PROBE, "boolNumber", "(I)Z", {"9"}}},
        {"()F", [] { J::jniCommonFloatCall("floatNone", PROBE); }, {PROBE, "floatNone", "()F", {}}},
    });
}

TEST_F(JavaCallsTest, TextsKeepEveryCharacterOnTheWayOutAndBack) {
    // Beyond ASCII, outside the basic plane (modified UTF-8 differs there) and invalid bytes.
    const std::string text = "Hey!! \xc3\xbc \xe2\x9c\x93 \xf0\x9f\x8f\x8f";
    // The last character, U+1F3CF, takes four bytes in standard UTF-8 but six, as a surrogate
    // pair, in the modified UTF-8 that JNI's NewStringUTF expects. The bytes therefore cannot be
    // handed to that function as they are and still come out the same.
    showMyCustomDialogue(text.c_str());
    showMyCustomDialogue("bad \xff byte");
    auto calls = TestJvm::calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args.at(0), text);
    // The byte ff never occurs in UTF-8. It becomes U+FFFD, three bytes long, and the text on both
    // sides of it survives instead of being cut off.
    EXPECT_EQ(calls[1].args.at(0), "bad \xef\xbf\xbd byte");

    // The way back is a separate conversion, from a Java string to UTF-8, so the same text is sent
    // through it as a result.
    TestJvm::setResult("getDeviceID", text.c_str());
    EXPECT_EQ(getDeviceID(), text);
}

TEST_F(JavaCallsTest, MalformedUtf8BecomesReplacementCharactersByteByByte) {
    const std::string R = "\xef\xbf\xbd";  // U+FFFD
    // Each byte that belongs to no valid sequence gives its own replacement character, and
    // decoding resumes at the very next byte. In the last case e2 is replaced because "(" cannot
    // continue it, "(" is kept, and the lone a0 is replaced. Decoders that replace a whole broken
    // sequence at once would give one character instead of two for the first case.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"end \xe2\x9c", "end " + R + R},     // cut short at the end
        {"\xc0\xaf/", R + R + "/"},           // overlong '/'
        {"\xed\xa0\x80!", R + R + R + "!"},   // a UTF-16 surrogate written as UTF-8
        {"\xf4\x90\x80\x80", R + R + R + R},  // beyond U+10FFFF
        {"\x80lead", R + "lead"},             // a continuation byte first
        {"\xe2(\xa0", R + "(" + R},           // a sequence broken by ASCII
    };
    for (const auto& [in, out] : cases) {
        TestJvm::reset();
        showMyCustomDialogue(in.c_str());
        const auto calls = TestJvm::calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].args.at(0), out) << in;
    }
}

TEST_F(JavaCallsTest, ResultsComeBackFromJava) {
    // Results are given as text whatever the Java return type, and are keyed by the method name
    // alone, without class or signature. The values differ from false, zero and empty, so a bridge
    // that fell back to its neutral result could not pass.
    TestJvm::setResult("isSignedIn", "true");
    TestJvm::setResult("isVideoAvailable", "true");
    TestJvm::setResult("appInstalledOrNot", "true");
    TestJvm::setResult("isAnyIncentAppAvailable", "true");
    TestJvm::setResult("GetNextAchievementNumber", "7");
    // The key is the Java name, not IsAndBlurrSupported, the C++ function that reads it below.
    TestJvm::setResult("IsBlurrSupported", "-3");
    TestJvm::setResult("getCurrentVersionCode", "19");
    TestJvm::setResult("getLocalizedString", "Bonjour");
    TestJvm::setResult("intText", "123456789");
    TestJvm::setResult("boolNumber", "true");
    TestJvm::setResult("floatNone", "-0.75");
    EXPECT_TRUE(NativeUtils::isSignedIn());
    EXPECT_TRUE(isVideoAvailable());
    EXPECT_TRUE(appInstalledOrNot("com.tolmek.tilepuzzle"));
    EXPECT_TRUE(isAnyIncentAppAvailable());
    EXPECT_EQ(NativeUtils::GetNextAchievementNumber(), 7);
    EXPECT_EQ(IsAndBlurrSupported(), -3);
    EXPECT_EQ(getCurrentVersionCode(), 19);
    EXPECT_EQ(getLocalizedString("Hello"), "Bonjour");
    EXPECT_EQ(JavaBridgeCalls::jniCommonIntCall("intText", PROBE, "x"), 123456789);
    EXPECT_TRUE(JavaBridgeCalls::jniCommonBoolCall("boolNumber", PROBE, 1u));
    // -0.75 is exact in binary, so no rounding happens on the way from text through Java to C++.
    EXPECT_FLOAT_EQ(JavaBridgeCalls::jniCommonFloatCall("floatNone", PROBE), -0.75f);
}

TEST_F(JavaCallsTest, AMissingMethodOrClassGivesTheNeutralResultAndCallsNothing) {
    using J = JavaBridgeCalls;
    // Results that would not be neutral if anything were called.
    TestJvm::setResult("isVideoAvailable", "true");
    // This is what the intNone call on the unknown class below would return if it reached the
    // double after all.
    TestJvm::setResult("intNone", "5");
    engine::LogCapture log;
    // Unknown names, unknown classes, and a known name under another signature.
    J::jniCommonVoidCall("noSuchMethod", NU);
    // Together with the call above, the literals go through the nine argument shapes of
    // jniCommonVoidCall, since a lookup failure must be handled in each overload: true selects Z,
    // 1L selects J, 1 and 1u select I, and 1.0f selects F.
    J::jniCommonVoidCall("noSuchMethod", NU, "t");
    J::jniCommonVoidCall("noSuchMethod", NU, "t", true);
    J::jniCommonVoidCall("noSuchMethod", NU, "t", 1L);
    J::jniCommonVoidCall("noSuchMethod", NU, "t", 1);
    J::jniCommonVoidCall("noSuchMethod", NU, "a", "b", "c");
    J::jniCommonVoidCall("noSuchMethod", NU, "a", "b", 1L);
    J::jniCommonVoidCall("noSuchMethod", NU, 1u);
    J::jniCommonVoidCall("noSuchMethod", NU, 1.0f);
    // Here the class lookup fails, an earlier step than the method lookup, and "none" does exist
    // on another class.
    J::jniCommonVoidCall("none", "com/zelvorant/utils/NoSuchClass");
    J::jniCommonVoidCall("playVideo", NU);  // exists only as (Ljava/lang/String;)V
    EXPECT_EQ(J::jniCommonIntCall("noSuchMethod", NU), 0);
    EXPECT_EQ(J::jniCommonIntCall("noSuchMethod", NU, "t"), 0);
    EXPECT_EQ(J::jniCommonIntCall("noSuchMethod", NU, "t", true), 0);
    EXPECT_EQ(J::jniCommonIntCall("isVideoAvailable", NU), 0);  // exists only as ()Z
    EXPECT_EQ(J::jniCommonIntCall("intNone", "com/zelvorant/utils/NoSuchClass"), 0);
    EXPECT_FALSE(J::jniCommonBoolCall("noSuchMethod", NU));
    EXPECT_FALSE(J::jniCommonBoolCall("noSuchMethod", NU, 1u));
    EXPECT_EQ(J::jniCommonFloatCall("noSuchMethod", NU), 0.0f);
    EXPECT_FALSE(J::jniCommonBoolCall("isVideoAvailable", "com/zelvorant/utils/NoSuchClass"));

    EXPECT_TRUE(TestJvm::calls().empty());
    // JNI reports a failed lookup by raising NoClassDefFoundError or NoSuchMethodError as well as
    // returning null. The bridge has to clear it, or the next JNI call on this thread would run
    // with an exception pending.
    EXPECT_FALSE(TestJvm::exceptionPending());
    EXPECT_TRUE(log.contains("noSuchMethod"));
    // The lookups failed cleanly: the next real call goes through.
    EXPECT_TRUE(isVideoAvailable());
}

TEST_F(JavaCallsTest, AThrowingMethodGivesTheNeutralResultAndLeavesNoExceptionPending) {
    struct ThrowCase {
        const char* method;
        const char* result;
        std::function<bool()> neutral;  // calls once, true when the result is neutral
    };
    // Each result set here is one the check would reject, so a neutral value has to come from the
    // handling of the exception and not from the double. submitScore returns nothing, so its
    // function just reports true and the checks in the loop do the work.
    const std::vector<ThrowCase> cases = {
        {"isVideoAvailable", "true", [] { return !isVideoAvailable(); }},
        {"appInstalledOrNot", "true", [] { return !appInstalledOrNot("com.tolmek.skyherorun"); }},
        {"GetNextAchievementNumber", "9", [] { return NativeUtils::GetNextAchievementNumber() == 0; }},
        {"getDeviceID", "id-1", [] { return getDeviceID().empty(); }},
        {"floatNone", "1.5", [] { return JavaBridgeCalls::jniCommonFloatCall("floatNone", PROBE) == 0.0f; }},
        {"submitScore", "",
         [] {
             NativeUtils::submitScore("lb", 70000);
             return true;
         }},
    };
    for (const auto& c : cases) {
        TestJvm::reset();
        TestJvm::setResult(c.method, c.result);
        // Arming the throw has to follow reset(), which starts the case afresh.
        TestJvm::throwFrom(c.method);
        // A new capture for each case, so the message looked for below cannot come from an earlier
        // one.
        engine::LogCapture log;
        EXPECT_TRUE(c.neutral()) << c.method;
        EXPECT_FALSE(TestJvm::exceptionPending()) << c.method;
        // The double records the call before it throws. A count of 0 would mean the neutral result
        // came from a failed lookup, and 2 that the bridge had tried again.
        EXPECT_EQ(TestJvm::calls().size(), 1u) << c.method << " was entered once";
        // This text comes from the exception the double throws, so the bridge must log what was
        // thrown and not merely clear it.
        EXPECT_TRUE(log.contains("thrown by the test double")) << c.method;
    }
    // A later call of another method is unaffected.
    TestJvm::reset();
    TestJvm::setResult("isVideoAvailable", "true");
    EXPECT_TRUE(isVideoAvailable());
}

TEST_F(JavaCallsTest, WithoutAJavaVmEveryCallIsNeutralAndSaysSoOnce) {
    // Kept so that the VM can be put back; the fixture relies on it after this test as well.
    JavaVM* vm = engine::JniService::getJavaVM();
    engine::JniService::setJavaVM(nullptr);
    engine::LogCapture log;
    // Results are held in locals and checked after the VM is restored, so nothing can leave the
    // test while the VM is unset.
    const bool video = isVideoAvailable();
    const bool installed = appInstalledOrNot("com.tolmek.tilepuzzle");
    const std::string id = getDeviceID();
    const int version = getCurrentVersionCode();
    NativeUtils::submitScore("lb", 70000);
    engine::JniService::setJavaVM(vm);

    EXPECT_FALSE(video);
    EXPECT_FALSE(installed);
    EXPECT_EQ(id, "");
    EXPECT_EQ(version, 0);
    // Five calls were made without a VM, yet the message may appear once only, so that a game
    // running without Java does not fill its log.
    EXPECT_EQ(log.count("no Java VM"), 1u);
    EXPECT_TRUE(TestJvm::calls().empty());
}

TEST_F(JavaCallsTest, ANativeThreadIsAttachedForItsCallsAndLetGoWhenItEnds) {
    TestJvm::setResult("isVideoAvailable", "true");
    // A baseline rather than an assumed zero, because other Java threads may already bear this
    // name.
    const int before = TestJvm::javaThreadsNamed("native");
    // The second round needs a fresh attachment: a JNIEnv is valid only on its own thread, so one
    // kept from the first worker would be of no use to the second.
    for (int round = 0; round < 2; ++round) {
        bool result = false;
        int whileRunning = 0;
        std::thread worker([&] {
            result = isVideoAvailable();
            NativeUtils::submitScore("lb", 70000);
            // Counted on the worker after both calls. One more than before shows that the thread
            // stays attached between calls and was attached once, not once per call.
            whileRunning = TestJvm::javaThreadsNamed("native");
        });
        // Joining makes the worker's writes to result and whileRunning visible here, and keeps the
        // calls of the two rounds in order.
        worker.join();
        EXPECT_TRUE(result) << "round " << round;
        EXPECT_EQ(whileRunning, before + 1) << "round " << round;
        // Checked straight after the join, so the detaching has to be complete before the thread
        // is gone; a thread left attached would still be counted.
        EXPECT_EQ(TestJvm::javaThreadsNamed("native"), before) << "detached when it ended, round " << round;
    }
    const auto calls = TestJvm::calls();
    // Two rounds of two calls each. The fatal check guards the index below, where calls[3] is
    // submitScore from the second round.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[3].args, (std::vector<std::string>{"lb", "70000"}));
}

}  // namespace
