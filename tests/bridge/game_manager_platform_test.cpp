// GameManager's calls into the Java side, against the recording doubles in the embedded JVM.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/store.h"
#include "game_harness.h"
#include "state/game_manager.h"
#include "test_jvm.h"

namespace {

// Written with slashes, the form in which the recorded calls hold their class path.
constexpr const char* NU = "com/zelvorant/utils/NativeUtils";
constexpr const char* UA = "com/zelvorant/utils/UtilActivity";

// Runs a real GameManager against a JVM whose Java classes record each call instead of acting on
// it. A test calls a wrapper and then reads TestJvm::calls(), so the record has to be emptied
// before the step being measured.
class GameManagerPlatformTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(TestJvm::start());
        GameHarness::Options options;
        options.headlessPlatform = false;  // the game manager alone, with no scene
        game_ = std::make_unique<GameHarness>(options);
        ASSERT_TRUE(game_->ready());
        engine::FileUtils::getInstance().setResourceRoot(CRICKET_RESOURCE_ROOT);
        gm_ = GameManager::GetGM();
        // Comes last so that calls made while the game was being set up do not count in the test.
        TestJvm::reset();
    }
    void TearDown() override {
        // An exception left pending by a wrapper would make the next JNI calls invalid, so each
        // test ends by checking that the wrappers cleared theirs.
        EXPECT_FALSE(TestJvm::exceptionPending());
        gm_ = nullptr;
        game_.reset();
    }

    // The methods that reached Java since the last reset, as "Class.method".
    static std::vector<std::string> methodsCalled() {
        std::vector<std::string> out;
        for (const auto& c : TestJvm::calls()) {
            // Keeps what follows the last slash: "com/zelvorant/utils/NativeUtils" becomes
            // "NativeUtils". Without a slash, rfind gives npos, npos + 1 wraps to 0 and the whole
            // name is kept.
            out.push_back(c.classPath.substr(c.classPath.rfind('/') + 1) + "." + c.method);
        }
        return out;
    }

    std::unique_ptr<GameHarness> game_;
    GameManager* gm_ = nullptr;
};

TEST_F(GameManagerPlatformTest, TheFirstAdOfARunIsSwallowedOnlyWithTheSettingOn) {
    struct Case {
        bool settingOn;
        std::vector<std::string> adsAfterTwoRequests;
    };
    // Two requests are made per case: with the setting on the first is swallowed and one call is
    // left, with it off both go through.
    const std::vector<Case> cases = {
        {true, {"NativeUtils.showFullScreenAd"}},
        {false, {"NativeUtils.showFullScreenAd", "NativeUtils.showFullScreenAd"}},
    };
    for (const Case& c : cases) {
        gm_->setGameDataBOOL("isAdsFirstTimeOff", c.settingOn);
        gm_->loadGameData();  // what every start of the app does
        TestJvm::reset();
        gm_->_showFullScreenAd(1);
        gm_->_showFullScreenAd(0);
        EXPECT_EQ(methodsCalled(), c.adsAfterTwoRequests) << "setting " << c.settingOn;
        const auto calls = TestJvm::calls();
        ASSERT_FALSE(calls.empty());
        // The requests differ in type, 1 and then 0, so the argument tells which of them got
        // through: the last recorded call has to be the second.
        EXPECT_EQ(calls.back().args, std::vector<std::string>{"0"}) << "the second request's type";
        EXPECT_EQ(gm_->getGameDataBOOL("myAdsFirstTimeOff"), c.settingOn);
    }
    // A new start re-arms the skip.
    gm_->setGameDataBOOL("isAdsFirstTimeOff", true);
    // Loading the data again is enough to arm the skip: the next request reaches Java in no form,
    // although an ad was already shown earlier in this test.
    gm_->loadGameData();
    TestJvm::reset();
    gm_->_showFullScreenAd(1);
    EXPECT_TRUE(TestJvm::calls().empty());
}

TEST_F(GameManagerPlatformTest, EachWrapperMakesItsOneJavaCall) {
    struct Case {
        const char* name;
        std::function<void(GameManager*)> call;
        // Class, method, JNI signature and arguments. The arguments are recorded as text, so the
        // number 70000 is expected as "70000".
        RecordedJavaCall expected;
    };
    const std::vector<Case> cases = {
        {"_showCustomAlert",
         [](GameManager* gm) { gm->_showCustomAlert("Hey! You have an extra chance!"); },
         {NU, "showMyCustomDialogue", "(Ljava/lang/String;)V", {"Hey! You have an extra chance!"}}},
        {"_playVideo",
         [](GameManager* gm) { gm->_playVideo("nothing"); },
         {NU, "playVideo", "(Ljava/lang/String;)V", {"nothing"}}},
        {"_isVideoAvailable",
         [](GameManager* gm) { gm->_isVideoAvailable(); },
         {NU, "isVideoAvailable", "()Z", {}}},
        {"_inAppPayment", [](GameManager* gm) { gm->_inAppPayment(1); }, {NU, "inAppPayment", "(I)V", {"1"}}},
        {"_openMyUrl",
         [](GameManager* gm) { gm->_openMyUrl("https://example.org/x"); },
         {NU, "openMyUrl", "(Ljava/lang/String;)V", {"https://example.org/x"}}},
        {"_appInstalledOrNot",
         [](GameManager* gm) { gm->_appInstalledOrNot("com.tolmek.skyherorun"); },
         {NU, "appInstalledOrNot", "(Ljava/lang/String;)Z", {"com.tolmek.skyherorun"}}},
        {"_showBee7GameWallImpression",
         [](GameManager* gm) { gm->_showBee7GameWallImpression(); },
         {UA, "showBee7GameWallImpression", "()V", {}}},
        {"_closeBee7Wall", [](GameManager* gm) { gm->_closeBee7Wall(); }, {UA, "closeBee7Wall", "()V", {}}},
        {"flurryLogEvent",
         [](GameManager* gm) { gm->flurryLogEvent("MAIN MENU"); },
         {NU, "LogFlurryEvent", "(Ljava/lang/String;)V", {"MAIN MENU"}}},
        {"flurryLogEventParam",
         [](GameManager* gm) { gm->flurryLogEventParam("Endless", "Best_Score_Achieved", 70000); },
         {NU,
          "LogFlurryEventParam",
          "(Ljava/lang/String;Ljava/lang/String;J)V",
          {"Endless", "Best_Score_Achieved", "70000"}}},
        {"flurryLogEventParamString",
         [](GameManager* gm) {
             gm->flurryLogEventParamString("CHALLENGE SELECTION", "Challenge_Name_Button", "Play");
         },
         {NU,
          "LogFlurryEventParamString",
          "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
          {"CHALLENGE SELECTION", "Challenge_Name_Button", "Play"}}},
    };
    for (const Case& c : cases) {
        // Reset for each wrapper, so that the count below covers this call alone.
        TestJvm::reset();
        c.call(gm_);
        const auto calls = TestJvm::calls();
        // ASSERT, because calls[0] is read next; a wrapper making no call or two ends the test
        // here, with its name in the message.
        ASSERT_EQ(calls.size(), 1u) << c.name;
        EXPECT_EQ(calls[0].classPath, c.expected.classPath) << c.name;
        EXPECT_EQ(calls[0].method, c.expected.method) << c.name;
        EXPECT_EQ(calls[0].signature, c.expected.signature) << c.name;
        EXPECT_EQ(calls[0].args, c.expected.args) << c.name;
    }
}

TEST_F(GameManagerPlatformTest, ResultsAndTheirNeutralValuesReachTheScenes) {
    // Results are given as text; "true" becomes the boolean that the Java method returns.
    TestJvm::setResult("isVideoAvailable", "true");
    TestJvm::setResult("appInstalledOrNot", "true");
    EXPECT_TRUE(gm_->_isVideoAvailable());
    EXPECT_TRUE(gm_->_appInstalledOrNot("com.tolmek.tilepuzzle"));
    // A method that throws counts as no video and not installed.
    TestJvm::throwFrom("isVideoAvailable");
    TestJvm::throwFrom("appInstalledOrNot");
    EXPECT_FALSE(gm_->_isVideoAvailable());
    EXPECT_FALSE(gm_->_appInstalledOrNot("com.tolmek.tilepuzzle"));
}

TEST_F(GameManagerPlatformTest, TheNumberAndTextAnalyticsWrappersWriteTheirDebugLine) {
    engine::LogCapture log(true);  // the debug line is information, shown with --verbose
    gm_->flurryLogEvent("SETTINGS");
    // The plain event writes no such line, so the counts that follow belong to the other two
    // wrappers.
    EXPECT_EQ(log.count("called"), 0u);
    gm_->flurryLogEventParam("SETTINGS", "Help_Accessed", 1);
    EXPECT_EQ(log.count("flurryLogEventParam called"), 1u);
    gm_->flurryLogEventParamString("POWERUP_PAUSE", "Powerup_purchased", "easy_balls");
    EXPECT_EQ(log.count("flurryLogEventParamString called"), 1u);
    // The debug lines come in addition to the Java calls: all three events were still sent.
    EXPECT_EQ(TestJvm::calls().size(), 3u);
}

TEST_F(GameManagerPlatformTest, AnAchievementIsUnlockedOncePerRunAndCountedOnesEveryTime) {
    // Flattens each call to its method and arguments, separated by spaces, so that a whole
    // sequence can be compared in order.
    auto describeCalls = [] {
        std::vector<std::string> out;
        for (const auto& c : TestJvm::calls()) {
            std::string line = c.method;
            for (const auto& arg : c.args) line += " " + arg;
            out.push_back(line);
        }
        return out;
    };
    // One unlock makes two calls, first the analytics event with the achievement's name and then
    // the unlock with its identifier. The second request adds nothing.
    const std::vector<std::string> investorOnce = {
        "LogFlurryEventParam Achievement The_Investor 1",
        "unlockAchievement CgkIb8LmQz2REAIQCw",
    };
    gm_->unlockAchievementOnce(ACH_THE_INVESTOR);
    gm_->unlockAchievementOnce(ACH_THE_INVESTOR);
    EXPECT_EQ(describeCalls(), investorOnce);
    // The unlock also sets the achievement's flag, held at index 9 for this one.
    EXPECT_TRUE(gm_->GetAchiementStatus(9));

    // After a restart of the app the same unlock is sent again.
    GameManager::resetForTesting();
    // The pointer has to be fetched again after the reset, since the old one belongs to the
    // previous manager.
    gm_ = GameManager::GetGM();
    TestJvm::reset();
    gm_->unlockAchievementOnce(ACH_THE_INVESTOR);
    EXPECT_EQ(describeCalls(), investorOnce);

    // Counted achievements have no flag: every positive increment is reported and sent (zero or fewer
    // steps send nothing); they cannot be unlocked.
    TestJvm::reset();
    // Of the four increments only 37 and 12 pass, giving two lines each. The analytics value is 1
    // whatever the number of steps; the steps themselves go only to incrementAchievement.
    gm_->incrementAchievement(ACH_ONE_ZERO_ZERO_ZERO, 0);
    gm_->incrementAchievement(ACH_ONE_ZERO_ZERO_ZERO, -5);
    gm_->incrementAchievement(ACH_ONE_ZERO_ZERO_ZERO, 37);
    gm_->incrementAchievement(ACH_ONE_ZERO_ZERO_ZERO, 12);
    // This one is a counted achievement, so the attempt to unlock it must add no fifth line below.
    gm_->unlockAchievementOnce(ACH_THE_CHALLENGER);
    EXPECT_EQ(describeCalls(), (std::vector<std::string>{
                                   "LogFlurryEventParam Achievement One_Zero_Zero_Zero 1",
                                   "incrementAchievement CgkIb8LmQz2REAIQBw 37",
                                   "LogFlurryEventParam Achievement One_Zero_Zero_Zero 1",
                                   "incrementAchievement CgkIb8LmQz2REAIQBw 12",
                               }));
}

}  // namespace
