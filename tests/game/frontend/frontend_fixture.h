#pragma once
// The front-end scenes as a player meets them: the real application launched on the headless platform
// over a fresh store, the recording Java side, and helpers to press what is on screen and to find the
// running scene's layer.

#include <string>
#include <utility>
#include <vector>

#include "../state/state_fixture.h"
#include "app/app_delegate.h"
#include "engine/director.h"
#include "engine/menu_item.h"
#include "engine/node_query.h"
#include "engine/scene.h"
#include "engine/transition.h"
#include "frontend/challeng_menu.h"
#include "test_jvm.h"

class FrontendFixture : public StateFixture {
  protected:
    void SetUp() override {
        StateFixture::SetUp();
        ASSERT_TRUE(TestJvm::start());
        TestJvm::reset();
        GameManager::resetForTesting([] { return new RecordingGameManager(); });
        // A returning player: the main menu's first-start bonus would add its coins to what a test sets.
        engine::KeyValueStore::getInstance().setBoolForKey("firsttime", true);
        ASSERT_TRUE(platform().launch(app_));
        useDesktopSettings();
        GameManager::GetGM()->musicOn = false;
        platform().stepFrame();
    }

    // The tunable settings as the desktop Java side writes them at start.
    static void useDesktopSettings() {
        GameManager* gm = GameManager::GetGM();
        gm->resetJsonForiOS();
        const std::pair<const char*, int> numbers[] = {
            {"BallsForEasyMode", 12},        {"BallsForMediumMode", 18},
            {"TimeForEasyMode", 4},          {"TimeForMediumMode", 3},
            {"TimeForHardMode", 2},          {"EnergylossperplayV19_el", 10},
            {"EnergylossperplayV19_ch", 10}, {"EnergyRefillAmountV19", 10},
            {"EnergyRefillSecondsV19", 120}, {"CoinsForFullEnergy", 200},
            {"CoinsForSaveMe", 100},         {"EnergyRefillOnVideo", 30},
            {"AdsOnRetryCounter", 2},        {"SaveMeCount", 1},
            {"cp_start_session", 2},
        };
        for (const auto& [key, value] : numbers) gm->setGameDataInt(key, value);
        const std::pair<const char*, bool> switches[] = {
            {"IncentOn", true},         {"isAdsFirstTimeOff", true},     {"isBee7SDKOn", false},
            {"isLBShowAllTime", false}, {"enableCrossPromoGames", true}, {"cp_enable_retry", true},
        };
        for (const auto& [key, value] : switches) gm->setGameDataBOOL(key, value);
    }

    void TearDown() override {
        EXPECT_FALSE(TestJvm::exceptionPending());
        StateFixture::TearDown();
    }

    // The layer of type T in the running scene (after any cross-fade has ended), or null.
    template <typename T>
    static T* running() {
        return engine::runningLayer<T>();
    }

    // Switches to `state` and lets the cross-fade end.
    void switchTo(STATE_IDS state) {
        GameManager::GetGM()->switchState(state);
        platform().stepSeconds(0.6);
    }

    // The ladder, entered through the scene switch as the menus and the match enter it.
    challengMenu* enterLadder() {
        switchTo(STATE_CHALLENGE_MENU);
        return running<challengMenu>();
    }

    // A tap on the middle of a node, wherever it is on screen.
    void press(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        platform().tap(node->getParent()->convertToWorldSpace(node->getPosition()));
    }

    void pressBack() { platform().pressKey(engine::EventKeyboard::KeyCode::KEY_BACK); }

    // The marks the three keys of challenge index i hold.
    static void storeCell(int index, const char* format, bool value) {
        char key[40];
        std::snprintf(key, sizeof key, format, index);
        GameManager::GetGM()->setGameDataBOOL(key, value);
    }
    static bool storedCell(int index, const char* format) {
        char key[40];
        std::snprintf(key, sizeof key, format, index);
        return GameManager::GetGM()->getGameDataBOOL(key);
    }
    // What the match stores when challenge `index` is won: completed, and the next one unlocked with
    // its animation pending.
    static void winChallenge(int index) {
        storeCell(index, "gamedata_dict_%d", true);
        if (!storedCell(index + 1, "gamedata_lock_%d")) {
            storeCell(index + 1, "gamedata_lock_%d", true);
            storeCell(index + 1, "gamedata_lock_anim_%d", true);
        }
    }

    // The recorded calls of one Java method.
    static std::vector<std::vector<std::string>> javaCalls(const std::string& method) {
        std::vector<std::vector<std::string>> out;
        for (const RecordedJavaCall& call : TestJvm::calls()) {
            if (call.method == method) out.push_back(call.args);
        }
        return out;
    }

    AppDelegate app_;
};
