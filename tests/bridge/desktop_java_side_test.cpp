// The desktop Java side itself (build/lib/cricket-java.jar), loaded into the test JVM in a class
// loader of its own and wired to the real store and notification centre.

#include <gtest/gtest.h>
#include <jni.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bridge/java_side_natives.h"
#include "bridge/native_callbacks.h"
#include "desktop/desktop_natives.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/jni_service.h"
#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "engine/notification_center.h"
#include "engine/store.h"
#include "engine/toast.h"
#include "game_harness.h"
#include "store_faults.h"
#include "test_jvm.h"

namespace {

namespace fs = std::filesystem;
using engine::JniService;

// What the process writes to its standard output while it lives (the Java side logs there).
class StdoutCapture {
  public:
    StdoutCapture() {
        // Flushed first so that text already waiting in the C buffer goes to the real output and
        // not into the capture.
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        file_ = std::tmpfile();
        // The descriptor is redirected rather than the C stream, because Java's System.out writes
        // to descriptor 1 without passing through stdio. If no temporary file could be made,
        // nothing is redirected and finish() returns an empty text.
        if (file_ != nullptr) dup2(fileno(file_), STDOUT_FILENO);
    }
    ~StdoutCapture() { finish(); }
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // Restores the standard output and returns what was written to it.
    std::string finish() {
        // A null file_ marks a capture that has ended, so a second call, such as the destructor's
        // after an explicit finish(), only hands back the text already read.
        if (file_ == nullptr) return text_;
        // This flush has to come before the descriptor is restored, or the text still buffered
        // would go to the real output and be missing from the result.
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
        // The redirected descriptor shares its position with the file, which stands at the end
        // after the writes; without the rewind the loop would read nothing.
        std::rewind(file_);
        for (int c; (c = std::fgetc(file_)) != EOF;) text_ += static_cast<char>(c);
        std::fclose(file_);
        file_ = nullptr;
        return text_;
    }

  private:
    int saved_ = -1;
    std::FILE* file_ = nullptr;
    std::string text_;
};

JNIEnv* env() {
    return JniService::getEnv();
}

// A class of the real Java side; the natives are bound on first use.
jclass realClass(const char* name) {
    // Asks the static IsolatedJar.classFrom in the test JVM for the class, giving it the jar's
    // path and the dotted class name. The caller gets a local reference that it should delete, or
    // null when the lookup threw.
    JNIEnv* e = env();
    jclass isolated = e->FindClass("com/zelvorant/utils/IsolatedJar");
    jmethodID classFrom = e->GetStaticMethodID(isolated, "classFrom",
                                               "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/Class;");
    jstring jar = JniService::newString(e, CRICKET_JAVA_JAR);
    jstring className = JniService::newString(e, name);
    auto cls = static_cast<jclass>(e->CallStaticObjectMethod(isolated, classFrom, jar, className));
    if (e->ExceptionCheck()) {
        // ExceptionDescribe prints the exception and also clears it, so the JNI calls that follow
        // are allowed again.
        e->ExceptionDescribe();
        cls = nullptr;
    }
    e->DeleteLocalRef(jar);
    e->DeleteLocalRef(className);
    e->DeleteLocalRef(isolated);
    return cls;
}

bool bindNativesOnce() {
    // The static initialiser runs once per process and its result is kept, failure included: if a
    // class is missing or a registration fails, the later registrations are skipped and each later
    // SetUp fails on the same false.
    static const bool bound = [] {
        jclass desktopNative = realClass("com.zelvorant.utils.DesktopNative");
        jclass nativeUtils = realClass("com.zelvorant.utils.NativeUtils");
        return desktopNative && nativeUtils && registerDesktopNatives(env(), desktopNative) &&
               registerJavaSideNatives(env(), desktopNative) &&
               registerNativeUtilsCallbacks(env(), nativeUtils);
    }();
    return bound;
}

// Calls a static method of the real Java side with ready jvalues; false when it threw.
bool callReal(const char* className, const char* method, const char* signature,
              std::vector<jvalue> args = {}) {
    JNIEnv* e = env();
    jclass cls = realClass(className);
    if (cls == nullptr) {
        return false;
    }
    jmethodID id = e->GetStaticMethodID(cls, method, signature);
    if (id == nullptr) {
        // A failed lookup leaves a NoSuchMethodError pending; describing it clears it, so the next
        // JNI call starts without one.
        e->ExceptionDescribe();
        e->DeleteLocalRef(cls);
        return false;
    }
    const char* result = std::strrchr(signature, ')') + 1;
    if (*result == 'Z') {
        e->CallStaticBooleanMethodA(cls, id, args.data());
    } else if (*result == 'I') {
        e->CallStaticIntMethodA(cls, id, args.data());
    } else {
        e->CallStaticVoidMethodA(cls, id, args.data());
    }
    const bool threw = e->ExceptionCheck();
    if (threw) {
        e->ExceptionDescribe();
    }
    e->DeleteLocalRef(cls);
    return !threw;
}

// A jvalue is a union without a tag, so the helper has to match the letter in the signature:
// intArg for I, longArg for J and textArg for a String. A mismatch is not noticed by the compiler.
jvalue intArg(int v) {
    jvalue j{};
    j.i = v;
    return j;
}

// A Java string argument; local references are left to the JVM's frame of the test thread.
jvalue textArg(const char* text) {
    jvalue j{};
    j.l = JniService::newString(env(), text);
    return j;
}

jvalue longArg(long v) {
    jvalue j{};
    j.j = v;
    return j;
}

// Dotted names, as realClass passes them to classFrom; inside the method signatures classes are
// written with slashes.
constexpr const char* NU = "com.zelvorant.utils.NativeUtils";
constexpr const char* UA = "com.zelvorant.utils.UtilActivity";

// Gives each test a new GameHarness and the test thread as the engine's main thread. The Java side
// reports through notifications: observe() records them, drainUntilSeen() runs the queued work
// that delivers them, and the tests then compare the records with the store and with the files in
// the data directory.
class DesktopJavaSideTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The order matters: binding the natives needs a running JVM. A failed ASSERT here keeps
        // the test body from running, though TearDown still does.
        ASSERT_TRUE(TestJvm::start());
        ASSERT_TRUE(bindNativesOnce());
        GameHarness::Options options;
        options.headlessPlatform = false;  // the Java side and the store alone
        game_ = std::make_unique<GameHarness>(options);
        ASSERT_TRUE(game_->ready());
        dir_ = game_->dataDir().string();
        engine::MainThreadQueue::getInstance().setMainThread();
        // Work queued by an earlier test would otherwise run in this one's first drain and could
        // be counted as its own.
        engine::MainThreadQueue::getInstance().clear();
    }
    void TearDown() override {
        // The observers capture this fixture, so they have to go before it is destroyed; a later
        // post would otherwise write into freed vectors.
        engine::NotificationCenter::getInstance().removeAllObservers(this);
        engine::MainThreadQueue::getInstance().clear();
        game_.reset();
    }

    static engine::KeyValueStore& store() { return engine::KeyValueStore::getInstance(); }

    // The ASSERT leaves only this helper: a failed start is reported, but the calling test carries
    // on to its next line.
    void startJavaSide() { ASSERT_TRUE(callReal(UA, "onStart", "()V")); }

    // Counts posts of `name`, noting the coins in the store at each.
    void observe(const char* name) {
        // The coins are read inside the callback, at the moment of the post, which is what lets a
        // test tell whether they were credited before the report or after it. Registering under
        // this fixture's address lets TearDown remove all its observers in one call.
        engine::NotificationCenter::getInstance().addObserver(
            this,
            [this, n = std::string(name)](void* object) {
                seen_.push_back(n);
                texts_.push_back(engine::NotificationCenter::stringFrom(object));
                coinsSeen_.push_back(store().getIntegerForKey("CurrentCurrencyAmountV19"));
                threads_.push_back(std::this_thread::get_id());
            },
            name);
    }

    // Runs main-thread frames' worth of queued work until `count` notifications were seen (or 6 s).
    void drainUntilSeen(size_t count) {
        // Reaching the deadline is not reported here, so callers check seen_ themselves. One drain
        // may run several queued items, so more than `count` entries can be present on return. The
        // short sleep leaves the Java side time to queue its delayed work.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(6);
        while (seen_.size() < count && std::chrono::steady_clock::now() < deadline) {
            engine::MainThreadQueue::getInstance().drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // A file that does not exist gives an empty text, so the caller's own expectations fail rather
    // than the read.
    std::string readFile(const char* name) const {
        std::ifstream in(dir_ + "/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::unique_ptr<GameHarness> game_;
    std::string dir_;
    // seen_, texts_, coinsSeen_ and threads_ grow together, one entry per post, so the same index
    // describes the same notification until a test clears some of them.
    std::vector<std::string> seen_;
    std::vector<int> coinsSeen_;
    std::vector<std::string> texts_;
    std::vector<std::thread::id> threads_;
};

TEST_F(DesktopJavaSideTest, StartWritesTheSettingsFileIntoTheStoreAndCountsSessions) {
    startJavaSide();
    const std::vector<std::pair<const char*, int>> ints = {
        {"BallsForEasyMode", 12},        {"BallsForMediumMode", 18},
        {"TimeForEasyMode", 4},          {"TimeForMediumMode", 3},
        {"TimeForHardMode", 2},          {"EnergylossperplayV19_el", 10},
        {"EnergylossperplayV19_ch", 10}, {"EnergyRefillAmountV19", 10},
        {"EnergyRefillSecondsV19", 90},  {"CoinsForFullEnergy", 200},
        {"CoinsForSaveMe", 100},         {"EnergyRefillOnVideo", 30},
        {"AdsOnRetryCounter", 2},        {"SaveMeCount", 1},
        {"cp_start_session", 2},
    };
    for (const auto& [key, value] : ints) {
        // The default of -1 is not among the expected values, so a key that was never written
        // fails here instead of passing by chance.
        EXPECT_EQ(store().getIntegerForKey(key, -1), value) << key;
    }
    const std::vector<std::pair<const char*, bool>> bools = {
        {"IncentOn", true},         {"isAdsFirstTimeOff", true},     {"isBee7SDKOn", true},
        {"isLBShowAllTime", false}, {"enableCrossPromoGames", true}, {"cp_enable_retry", true},
    };
    for (const auto& [key, value] : bools) {
        EXPECT_TRUE(store().hasKey(key)) << key;
        // The opposite value serves as the default, so a setting that is missing or unreadable
        // cannot look right.
        EXPECT_EQ(store().getBoolForKey(key, !value), value) << key;
    }

    EXPECT_EQ(store().getIntegerForKey("user_session"), 1);
    const int installed = store().getIntegerForKey("installed_day");
    EXPECT_GT(installed, 20000);  // days since 1970
    EXPECT_EQ(store().getIntegerForKey("cross_promo_day"), installed);
    EXPECT_FALSE(store().getStringForKey("installed").empty());

    // The second start runs on the same store: the session count goes from 1 to 2, while the day
    // of installation has to stay as it was.
    startJavaSide();
    EXPECT_EQ(store().getIntegerForKey("user_session"), 2);
    EXPECT_EQ(store().getIntegerForKey("installed_day"), installed);
}

TEST_F(DesktopJavaSideTest, ThePlayersSettingsFileOverridesButBadValuesAreRefused) {
    // 10 * 1024 * 1024 is 10485760 characters, the length looked for in the log at the end. The
    // text is used once as the tail of a key and once as a value.
    const std::string huge(10 * 1024 * 1024, '7');
    // The stream is a temporary destroyed at the end of this statement, so the file is flushed and
    // closed before the Java side reads it.
    std::ofstream(dir_ + "/settings.properties") << "CoinsForSaveMe=150\n"
                                                    "isLBShowAllTime=true\n"
                                                    "AdsOnRetryCounter=0\n"        // a divisor
                                                    "EnergyRefillSecondsV19=-5\n"  // a divisor
                                                    "BallsForEasyMode=-3\n"
                                                    "IncentOn=maybe\n"
                                                    "TimeForHardMode=fast\n"
                                                    "CoinsForFullEnergy=99999999999\n"
                                                    // Not settings: the player's state and others.
                                                    "Target=ps\n"
                                                    "CurrentCurrencyAmountV19=99999\n"
                                                    "points=12345\n"
                                                    "SV_BASE_URL=http://elsewhere.invalid/\n"
                                                    "CoinsForSaveMe"
                                                 << huge << "=1\n"
                                                 << "EnergyRefillOnVideo=" << huge << "\n";
    // A balance of 40 makes an override visible: the file asks for 99999, and 40 must still be
    // there afterwards.
    store().setIntegerForKey("CurrentCurrencyAmountV19", 40);
    StdoutCapture output;
    startJavaSide();
    // The capture ends before the first expectation, so that gtest's failure messages reach the
    // real output and not the log under test.
    const std::string log = output.finish();
    EXPECT_EQ(store().getIntegerForKey("CoinsForSaveMe"), 150);
    EXPECT_TRUE(store().getBoolForKey("isLBShowAllTime"));
    // Refused: the built-in values stand.
    EXPECT_EQ(store().getIntegerForKey("AdsOnRetryCounter"), 2);
    EXPECT_EQ(store().getIntegerForKey("EnergyRefillSecondsV19"), 90);
    EXPECT_EQ(store().getIntegerForKey("BallsForEasyMode"), 12);
    EXPECT_TRUE(store().getBoolForKey("IncentOn"));
    EXPECT_EQ(store().getIntegerForKey("TimeForHardMode"), 2);
    EXPECT_EQ(store().getIntegerForKey("CoinsForFullEnergy"), 200);
    EXPECT_EQ(store().getIntegerForKey("EnergyRefillOnVideo"), 30);
    // Keys that are not settings never reach the store, and say so by name.
    EXPECT_FALSE(store().hasKey("Target"));
    EXPECT_EQ(store().getIntegerForKey("CurrentCurrencyAmountV19"), 40);
    EXPECT_FALSE(store().hasKey("points"));
    EXPECT_FALSE(store().hasKey("SV_BASE_URL"));
    for (const char* key : {"Target", "CurrentCurrencyAmountV19", "points", "SV_BASE_URL"}) {
        EXPECT_NE(log.find(std::string("setting ") + key + "="), std::string::npos) << key << "\n" << log;
    }
    EXPECT_NE(log.find("not a setting"), std::string::npos) << log;
    EXPECT_NE(log.find("longer than 4096 characters"), std::string::npos) << log;
    // The 10 MB key and value are cut short in the log.
    std::istringstream lines(log);
    // The limit applies to each captured line, whatever wrote it, so one message repeating the
    // whole key or value would fail it.
    for (std::string line; std::getline(lines, line);) EXPECT_LT(line.size(), 400u) << line.substr(0, 400);
    EXPECT_NE(log.find("(10485760 characters)"), std::string::npos);
}

TEST_F(DesktopJavaSideTest, APurchaseCreditsItsPackBeforeItReportsOnTheMainThread) {
    startJavaSide();
    observe("onResultInAppRefillEnergy");
    struct Case {
        int pack;
        int before;
        int after;
    };
    // Each row is pack, balance before and balance after: pack 0 adds 5000, pack 1 adds 12000 and
    // pack 2 adds 25000. In the last row INT_MAX - 10 + 25000 would overflow an int, so the
    // balance has to stop at INT_MAX.
    const std::vector<Case> cases = {
        {0, 100, 5100}, {1, 0, 12000}, {2, 7, 25007}, {2, INT_MAX - 10, INT_MAX} /* saturates */};
    for (const Case& c : cases) {
        // Cleared for each case because drainUntilSeen counts from the start of seen_; an old
        // entry would end the wait at once.
        seen_.clear();
        coinsSeen_.clear();
        store().setIntegerForKey("CurrentCurrencyAmountV19", c.before);
        ASSERT_TRUE(callReal(NU, "inAppPayment", "(I)V", {intArg(c.pack)}));
        drainUntilSeen(1);
        ASSERT_EQ(seen_.size(), 1u) << "pack " << c.pack;
        EXPECT_EQ(coinsSeen_[0], c.after) << "pack " << c.pack;
        // threads_ is not cleared between the cases, so the newest entry is the one that belongs
        // to this purchase.
        EXPECT_EQ(threads_.back(), std::this_thread::get_id());
    }
    // Packs that do not exist are refused: only the good purchase after them reports.
    seen_.clear();
    coinsSeen_.clear();
    store().setIntegerForKey("CurrentCurrencyAmountV19", 100);
    // A refused pack is no Java exception, so callReal still returns true for 3 and -1.
    ASSERT_TRUE(callReal(NU, "inAppPayment", "(I)V", {intArg(3)}));
    ASSERT_TRUE(callReal(NU, "inAppPayment", "(I)V", {intArg(-1)}));
    ASSERT_TRUE(callReal(NU, "inAppPayment", "(I)V", {intArg(0)}));
    drainUntilSeen(1);
    // One more drain picks up a further report that may have been queued behind the first.
    engine::MainThreadQueue::getInstance().drain();
    // The single entry shows that only one purchase reported, and 100 + 5000 = 5100 that the
    // refused packs had added no coins by then.
    EXPECT_EQ(coinsSeen_, std::vector<int>{5100});
}

TEST_F(DesktopJavaSideTest, AnalyticsAppendOneLinePerEventInTheDataDirectory) {
    startJavaSide();
    ASSERT_TRUE(callReal(NU, "LogFlurryEvent", "(Ljava/lang/String;)V", {textArg("MAIN MENU")}));
    ASSERT_TRUE(callReal(NU, "LogFlurryEventParam", "(Ljava/lang/String;Ljava/lang/String;J)V",
                         {textArg("SHOTS"), textArg("Played_loft_Count"), longArg(70000)}));
    // The value holds a real line break and a real tab. Both would break a format of one line per
    // event with tabs between the fields, so the file must show them as a backslash followed by n
    // or t.
    ASSERT_TRUE(
        callReal(NU, "LogFlurryEventParamString", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                 {textArg("Cross_Promotion"), textArg("cp_game_name"), textArg("two\nlines\tand tab")}));
    const std::string log = readFile("analytics.log");
    std::vector<std::string> lines;
    std::stringstream in(log);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    // ASSERT rather than EXPECT, because the lines are indexed below; an unescaped line break
    // would give four.
    ASSERT_EQ(lines.size(), 3u) << log;
    EXPECT_NE(lines[0].find("\tMAIN MENU"), std::string::npos);
    EXPECT_NE(lines[1].find("\tSHOTS\tPlayed_loft_Count=70000"), std::string::npos);
    EXPECT_NE(lines[2].find("\tCross_Promotion\tcp_game_name=two\\nlines\\tand tab"), std::string::npos);
}

TEST_F(DesktopJavaSideTest, LocalGameServicesKeepTheBestScoreAndTheAchievements) {
    startJavaSide();
    ASSERT_TRUE(callReal(NU, "submitScore", "(Ljava/lang/String;J)V", {textArg("best"), longArg(70000)}));
    // The lower score comes second on purpose: 300 must not replace 70000.
    ASSERT_TRUE(callReal(NU, "submitScore", "(Ljava/lang/String;J)V", {textArg("best"), longArg(300)}));
    ASSERT_TRUE(callReal(NU, "unlockAchievement", "(Ljava/lang/String;)V", {textArg("The_Investor")}));
    ASSERT_TRUE(callReal(NU, "incrementAchievement", "(Ljava/lang/String;I)V", {textArg("runs"), intArg(3)}));
    ASSERT_TRUE(callReal(NU, "incrementAchievement", "(Ljava/lang/String;I)V", {textArg("runs"), intArg(4)}));
    const std::string file = readFile("game_services.properties");
    EXPECT_NE(file.find("leaderboard.best=70000"), std::string::npos) << file;
    EXPECT_NE(file.find("achievement.The_Investor=unlocked"), std::string::npos) << file;
    // Steps add up across calls, 3 + 4 = 7, rather than the last call winning.
    EXPECT_NE(file.find("steps.runs=7"), std::string::npos) << file;
}

TEST_F(DesktopJavaSideTest, AdVideoSignInAndOfferWallReportLaterOnTheMainThread) {
    startJavaSide();  // with "isBee7SDKOn", offers become available a moment later
    for (const char* name : {"onVideoPlayed", "notifySignedIn", "onCoinsUpdatedByBee7",
                             "notifyOnAdmCompleted", "isBee7OffersAvailable"}) {
        observe(name);
    }
    store().setIntegerForKey("CurrentCurrencyAmountV19", 10);
    ASSERT_TRUE(callReal(NU, "playVideo", "(Ljava/lang/String;)V", {textArg("nothing")}));
    ASSERT_TRUE(callReal(NU, "gameServicesSignIn", "()V"));
    ASSERT_TRUE(callReal(NU, "showFullScreenAd", "(I)V", {intArg(1)}));
    ASSERT_TRUE(callReal(UA, "showBee7GameWallImpression", "()V"));
    // The flag is set during the call itself, whereas the wall's payment comes later through a
    // notification.
    EXPECT_TRUE(store().getBoolForKey("isBee7WallVisible"));
    // This drain follows the calls immediately, so a report queued directly by one of them would
    // show up here and fail the next check.
    engine::MainThreadQueue::getInstance().drain();
    EXPECT_TRUE(seen_.empty()) << "nothing reports at once";

    // Five names are observed and each is expected once: the four requests above and the offers
    // announced after the start.
    drainUntilSeen(5);
    ASSERT_EQ(seen_.size(), 5u);
    for (const auto& thread : threads_) {
        EXPECT_EQ(thread, std::this_thread::get_id());
    }
    for (size_t i = 0; i < seen_.size(); ++i) {
        // Only the offers notification carries a text, "true"; the other four arrive with an empty
        // one.
        EXPECT_EQ(texts_[i], seen_[i] == "isBee7OffersAvailable" ? "true" : "") << seen_[i];
    }
    EXPECT_EQ(std::count(seen_.begin(), seen_.end(), "onCoinsUpdatedByBee7"), 1);
    EXPECT_FALSE(store().getBoolForKey("isBee7WallVisible"));
    // The balance goes from 10 to 60, so the finished wall paid 50 coins, and the check before it
    // shows that the wall is no longer marked as visible.
    EXPECT_EQ(store().getIntegerForKey("CurrentCurrencyAmountV19"), 60);
    EXPECT_NE(readFile("game_services.properties").find("signedIn=true"), std::string::npos);
}

TEST_F(DesktopJavaSideTest, AnOfferWallClosedEarlyPaysNothing) {
    startJavaSide();
    observe("onCoinsUpdatedByBee7");
    observe("onVideoPlayed");
    store().setIntegerForKey("CurrentCurrencyAmountV19", 10);
    ASSERT_TRUE(callReal(UA, "showBee7GameWallImpression", "()V"));
    // Closed right after opening, before the delayed payment is due; the flag has to drop during
    // this call, with no drain in between.
    ASSERT_TRUE(callReal(UA, "closeBee7Wall", "()V"));
    EXPECT_FALSE(store().getBoolForKey("isBee7WallVisible"));
    // A video started after the wall would have paid marks the moment to check.
    ASSERT_TRUE(callReal(NU, "playVideo", "(Ljava/lang/String;)V", {textArg("nothing")}));
    drainUntilSeen(1);
    // Catches a payment queued just behind the video's report, which the wait above might have
    // left in the queue.
    engine::MainThreadQueue::getInstance().drain();
    EXPECT_EQ(seen_, std::vector<std::string>{"onVideoPlayed"});
    EXPECT_EQ(store().getIntegerForKey("CurrentCurrencyAmountV19"), 10);
}

// Keeps what the Java side asked to show, as a backend's display would.
class RecordingToastDisplay : public engine::ToastDisplay {
  public:
    explicit RecordingToastDisplay(std::vector<std::string>& shown) : shown_(shown) {}
    void show(const std::string& text) override { shown_.push_back(text); }

  private:
    // A reference, so the test's vector has to outlive the installed display; the tests install
    // nullptr before their vector goes out of scope.
    std::vector<std::string>& shown_;
};

TEST_F(DesktopJavaSideTest, ShortMessagesGoToTheInstalledDisplayAndAreLoggedWithoutOne) {
    startJavaSide();
    std::vector<std::string> shown;
    engine::ToastDisplay::install(std::make_unique<RecordingToastDisplay>(shown));
    ASSERT_TRUE(callReal(NU, "showFullScreenAd", "(I)V", {intArg(1)}));
    // Checked without draining the queue: the message reaches the display during the call.
    EXPECT_EQ(shown, std::vector<std::string>{"Advertisement"});

    engine::ToastDisplay::install(nullptr);
    engine::LogCapture log(true);
    ASSERT_TRUE(callReal(NU, "showFullScreenAd", "(I)V", {intArg(1)}));
    // Still the one message from before: with no display installed the second one goes to the log
    // alone.
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(log.contains("[toast] Advertisement"));
}

TEST_F(DesktopJavaSideTest, TheTrophyTheLeaderboardAndSignInAnswerWithWhatIsKeptLocally) {
    startJavaSide();
    std::vector<std::string> shown;
    engine::ToastDisplay::install(std::make_unique<RecordingToastDisplay>(shown));
    ASSERT_TRUE(callReal(NU, "submitScore", "(Ljava/lang/String;J)V", {textArg("best"), longArg(6216)}));
    ASSERT_TRUE(callReal(NU, "unlockAchievement", "(Ljava/lang/String;)V", {textArg("The_Investor")}));
    ASSERT_TRUE(callReal(NU, "showAchievements", "()V"));
    ASSERT_TRUE(callReal(NU, "showLeaderboard", "(Ljava/lang/String;)V", {textArg("best")}));
    // No score was ever submitted to "other", so it answers with 0 and not with the 6216 kept for
    // "best".
    ASSERT_TRUE(callReal(NU, "showLeaderboard", "(Ljava/lang/String;)V", {textArg("other")}));
    EXPECT_EQ(shown,
              (std::vector<std::string>{"Achievements unlocked: 1", "Best score: 6216", "Best score: 0"}));
    observe("notifySignedIn");
    ASSERT_TRUE(callReal(NU, "gameServicesSignIn", "()V"));
    // Signing in finishes later, so the test waits for its notification before looking for the
    // message.
    drainUntilSeen(1);
    // The three answers checked above plus the one for signing in.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown.back(), "Signed in to the local game services");
    engine::ToastDisplay::install(nullptr);
}

TEST_F(DesktopJavaSideTest, ExitGameEndsTheGameAfterTheFrame) {
    auto* director = engine::Director::getInstance();
    // The director is shared by the whole process, so a request left by earlier code is cleared
    // first, and this test's own is cleared at the end to keep it from later tests.
    director->reset();
    ASSERT_FALSE(director->isEndRequested());
    ASSERT_TRUE(callReal(NU, "exitGame", "()V"));
    EXPECT_TRUE(director->isEndRequested());
    director->reset();
}

// A full disk: the purchase is not credited, not reported as done, and the player is told. A store
// held for this run only credits it and says so.
TEST_F(DesktopJavaSideTest, APurchaseTheStoreCannotKeepIsNeitherCreditedNorReported) {
    startJavaSide();
    observe("onResultInAppRefillEnergy");
    store_faults::install();
    store().close();  // reopened on the fault layer
    // The balance is written before the writes start to fail, so there is a known 100 to compare
    // with.
    store().setIntegerForKey("CurrentCurrencyAmountV19", 100);
    std::vector<std::string> shown;
    engine::ToastDisplay::install(std::make_unique<RecordingToastDisplay>(shown));
    StdoutCapture output;
    store_faults::failWritesFrom(1);
    ASSERT_TRUE(callReal(NU, "inAppPayment", "(I)V", {intArg(0)}));
    // The expected outcome is that nothing is reported, so there is no notification to wait for.
    // The loop drains for a fixed 1.5 seconds to give a wrong report time to arrive.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < deadline) {
        engine::MainThreadQueue::getInstance().drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    store_faults::failWrite(0);
    const std::string log = output.finish();
    EXPECT_TRUE(seen_.empty());
    EXPECT_EQ(store().getIntegerForKey("CurrentCurrencyAmountV19"), 100);
    EXPECT_NE(log.find("purchase of pack 0 failed: 5000 coins could not be stored, nothing was charged"),
              std::string::npos)
        << log;
    // The first message appears when the purchase starts and the second when storing the coins
    // fails, so both are expected, in this order.
    EXPECT_EQ(shown, (std::vector<std::string>{"Buying 5000 coins...",
                                               "The purchase could not be completed: nothing was charged"}));
    engine::ToastDisplay::install(nullptr);
    EXPECT_EQ(log.find("coins credited"), std::string::npos) << log;

    store().open(":memory:");
    store().setIntegerForKey("CurrentCurrencyAmountV19", 100);
    StdoutCapture memory;
    ASSERT_TRUE(callReal(NU, "inAppPayment", "(I)V", {intArg(0)}));
    // seen_ is still empty after the failed purchase, so this waits for the report of the second
    // one.
    drainUntilSeen(1);
    const std::string thisRun = memory.finish();
    // One entry of 100 + 5000 = 5100 shows that the purchase was credited before it reported,
    // although the store keeps it for this run only.
    ASSERT_EQ(coinsSeen_, std::vector<int>{5100});
    EXPECT_NE(thisRun.find("5000 coins credited for this run only"), std::string::npos) << thisRun;
}

// A settings file that breaks off half-way (a malformed escape) is used whole or not at all.
TEST_F(DesktopJavaSideTest, ASettingsFileWithAMalformedEscapeIsNotHalfApplied) {
    // G is not a hexadecimal digit, so java.util.Properties rejects the escape with an exception.
    // The valid lines before and after it show whether anything was applied: 20 for
    // BallsForEasyMode would mean that the part read before the break was used.
    std::ofstream(dir_ + "/settings.properties") << "BallsForEasyMode=20\n"
                                                    "TimeForEasyMode=\\u12G4\n"
                                                    "CoinsForSaveMe=150\n";
    StdoutCapture output;
    startJavaSide();
    const std::string log = output.finish();
    // All three keys keep their built-in values, including the one on the valid line ahead of the
    // malformed escape.
    EXPECT_EQ(store().getIntegerForKey("BallsForEasyMode"), 12);
    EXPECT_EQ(store().getIntegerForKey("TimeForEasyMode"), 4);
    EXPECT_EQ(store().getIntegerForKey("CoinsForSaveMe"), 100);
    EXPECT_NE(log.find("none of its values are used"), std::string::npos) << log;
}

}  // namespace
