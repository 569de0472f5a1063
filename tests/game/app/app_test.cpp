// The application shell on the headless platform: launch settings, the first scene, scene switching,
// background and foreground, and the placeholder menus' ways in and out.

#include <gtest/gtest.h>

#include <array>

#include "../state/state_fixture.h"
#include "app/app_delegate.h"
#include "engine/gl_view.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/notification_center.h"
#include "engine/scene.h"
#include "engine/sprite_frame_cache.h"
#include "engine/transition.h"
#include "frontend/challeng_menu.h"
#include "frontend/main_cric_menu.h"

namespace {

// The first child of the running scene of type T (the scene's layer), or null.
template <typename T>
T* runningLayer() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<T*>(child)) return layer;
    }
    return nullptr;
}

// Where a menu item sits on screen.
engine::Vec2 screenPointOf(engine::Node* item) {
    return item->getParent()->convertToWorldSpace(item->getPosition());
}

class AppTest : public StateFixture {
  protected:
    void SetUp() override {
        StateFixture::SetUp();
        // The real GameManager, as the game makes it on its first use.
        GameManager::resetForTesting([] { return new RecordingGameManager(); });
        LogCapture log(true);  // information lines too: the scene it made
        ASSERT_TRUE(platform().launch(app_));
        launchLog_ = log.lines();
        platform().stepFrame();
    }

    AppDelegate app_;
    std::vector<std::string> launchLog_;
};

TEST_F(AppTest, LaunchSetsTheDesignSpaceAndRunsTheMainMenu) {
    auto* director = engine::Director::getInstance();
    engine::GLView* view = director->getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(1136, 640));
    EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::EXACT_FIT);
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 1.0f);
    EXPECT_EQ(engine::FileUtils::getInstance().getSearchPaths(), std::vector<std::string>{"iphonehd"});
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_FALSE(director->isDisplayStats());
    // The engine's own defaults would hide a missing request: start from nothing.
    engine::GLContextAttrs none;
    none.redBits = none.greenBits = none.blueBits = none.alphaBits = none.depthBits = none.stencilBits = 0;
    engine::GLView::setGLContextAttrs(none);
    app_.initGLContextAttrs();
    const engine::GLContextAttrs attrs = engine::GLView::getGLContextAttrs();
    EXPECT_EQ((std::array{attrs.redBits, attrs.greenBits, attrs.blueBits, attrs.alphaBits}),
              (std::array{8, 8, 8, 8}));
    EXPECT_EQ(attrs.depthBits, 24);
    EXPECT_EQ(attrs.stencilBits, 8);

    ASSERT_NE(runningLayer<Main_Cric_Menu>(), nullptr);
    EXPECT_FALSE(director->isInTransition());
    EXPECT_EQ(std::count(launchLog_.begin(), launchLog_.end(), "[app] scene created main menu........"), 1);
    // The menu made the first GameManager, which took the sizes and sheets before the scene showed.
    EXPECT_EQ(GameManager::GetGM()->visibleSize, engine::Size(1136, 640));
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance()->hasSpriteFrame("freeplay.png"));
}

TEST_F(AppTest, StatesWithoutASceneKeepTheRunningOne) {
    GameManager* gm = GameManager::GetGM();
    engine::Scene* menuScene = engine::Director::getInstance()->getRunningScene();
    for (int state : {1, 4, 6, -1}) {
        gm->switchState(static_cast<STATE_IDS>(state));
        EXPECT_EQ(gm->currentState, state);
        platform().stepSeconds(0.6);
        EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), menuScene) << state;
        EXPECT_FALSE(engine::Director::getInstance()->isInTransition()) << state;
    }
}

TEST_F(AppTest, EverySwitchBuildsANewSceneWithAHalfSecondCrossFade) {
    GameManager* gm = GameManager::GetGM();
    Main_Cric_Menu* firstMenu = runningLayer<Main_Cric_Menu>();
    gm->switchState(STATE_MAIN_MENU);
    platform().stepFrame();
    auto* fade =
        dynamic_cast<engine::TransitionCrossFade*>(engine::Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    platform().stepSeconds(0.55);
    Main_Cric_Menu* secondMenu = runningLayer<Main_Cric_Menu>();
    ASSERT_NE(secondMenu, nullptr);
    EXPECT_NE(secondMenu, firstMenu);
    EXPECT_EQ(gm->currentState, STATE_MAIN_MENU);

    // Loading the ladder brings energy up to date: 250 s at 10 per 120 s are two refills.
    gm->setGameDataInt("EnergyRefillSecondsV19", 120);
    gm->setGameDataInt("EnergyRefillAmountV19", 10);
    gm->setGameDataInt("GDS_TR_LIVES2V19", 50);
    gm->setGameDataString("GDS_START_NEW_TIMERV19", std::to_string(engine::clock().now() - 250));
    gm->switchState(STATE_CHALLENGE_MENU);
    platform().stepSeconds(0.6);
    challengMenu* ladder = runningLayer<challengMenu>();
    ASSERT_NE(ladder, nullptr);
    EXPECT_EQ(gm->currentState, STATE_CHALLENGE_MENU);
    EXPECT_EQ(gm->getEnergy(), 70);

    // While the offer wall is on screen the back key only closes it (here: no Java side, no call).
    gm->setGameDataBOOL("isBee7WallVisible", true);
    platform().pressKey(engine::EventKeyboard::KeyCode::KEY_BACK);
    platform().stepSeconds(0.6);
    EXPECT_EQ(runningLayer<challengMenu>(), ladder);
    gm->setGameDataBOOL("isBee7WallVisible", false);

    // The ladder's back button leads home.
    auto* back = ladder->getBackGroup()->getChildren().front();
    platform().tap(screenPointOf(back));
    platform().stepSeconds(0.6);
    EXPECT_NE(runningLayer<Main_Cric_Menu>(), nullptr);
    EXPECT_EQ(gm->currentState, STATE_MAIN_MENU);
}

TEST_F(AppTest, BackgroundStopsEverythingAndForegroundRespectsTheOfferWall) {
    GameManager* gm = GameManager::GetGM();
    int foregroundPosts = 0;
    engine::NotificationCenter::getInstance().addObserver(
        this, [&](void*) { ++foregroundPosts; }, "onEnterForeGround");
    gm->playMusic("ingame_music.mp3", true);
    ASSERT_EQ(audio().musicState(), engine::MusicState::PLAYING);

    platform().enterBackground();
    auto* director = engine::Director::getInstance();
    EXPECT_FALSE(director->isAnimating());
    EXPECT_TRUE(director->isPaused());
    EXPECT_EQ(audio().musicState(), engine::MusicState::PAUSED);
    EXPECT_TRUE(audio().effectsPaused());

    // Back while the offer wall is on screen: the engine runs again, the sound stays paused.
    gm->setGameDataBOOL("isBee7WallVisible", true);
    platform().enterForeground();
    EXPECT_TRUE(director->isAnimating());
    EXPECT_FALSE(director->isPaused());
    EXPECT_EQ(audio().musicState(), engine::MusicState::PAUSED);
    EXPECT_TRUE(audio().effectsPaused());
    EXPECT_EQ(foregroundPosts, 1);

    // A second round trip once the wall has closed resumes the sound.
    platform().enterBackground();
    gm->setGameDataBOOL("isBee7WallVisible", false);
    platform().enterForeground();
    EXPECT_EQ(audio().musicState(), engine::MusicState::PLAYING);
    EXPECT_FALSE(audio().effectsPaused());
    EXPECT_EQ(foregroundPosts, 2);
    engine::NotificationCenter::getInstance().removeAllObservers(this);
}

TEST_F(AppTest, FreePlayStartsAnInningsOnlyWithEnergyForIt) {
    GameManager* gm = GameManager::GetGM();
    gm->setGameDataInt("EnergylossperplayV19_el", 30);
    gm->setGameDataInt("EnergyRefillSecondsV19", 120);
    Main_Cric_Menu* menu = runningLayer<Main_Cric_Menu>();
    ASSERT_NE(menu, nullptr);
    // The buttons appear after 0.5 s and slide in for 1 s.
    platform().stepSeconds(1.6);
    engine::Node* freePlay = menu->getButton("freeplay");
    ASSERT_NE(freePlay, nullptr);

    // Too little energy: the energy overlay opens, the menu stays and nothing is charged.
    gm->setGameDataInt("GDS_TR_LIVES2V19", 29);
    platform().tap(screenPointOf(freePlay));
    platform().stepSeconds(0.6);
    EXPECT_TRUE(menu->getEnergyOverlay().isOpen());
    EXPECT_EQ(runningLayer<Main_Cric_Menu>(), menu);
    EXPECT_EQ(gm->getEnergy(), 29);
    EXPECT_NE(gm->gameMode, MODE_ENDLESS);
    menu->resumeGame(nullptr);

    // Exactly the cost: the innings starts in free play.
    gm->setGameDataInt("GDS_TR_LIVES2V19", 30);
    audio().clearCalls();
    platform().tap(screenPointOf(freePlay));
    platform().stepFrame();
    EXPECT_EQ(gm->gameMode, MODE_ENDLESS);
    EXPECT_EQ(gm->getEnergy(), 0);
    EXPECT_FALSE(menu->getButtonGroup()->isEnabled());
    EXPECT_EQ(audio().effectFiles(), std::vector<std::string>{"click.mp3"});
    platform().stepSeconds(0.6);
    EXPECT_EQ(runningLayer<Main_Cric_Menu>(), nullptr);
}

TEST_F(AppTest, LeavingTheMenuForTheMatchBeforeTheIntroEndsNeverStartsTheMainTheme) {
    GameManager* gm = GameManager::GetGM();
    gm->setGameDataInt("EnergylossperplayV19_el", 10);
    platform().stepSeconds(2);
    ASSERT_TRUE(gm->tryStartInnings(MODE_ENDLESS));
    gm->switchState(STATE_GAME_ENDLESS);
    platform().stepSeconds(10);
    int mainStarts = 0;
    for (const auto& call : audio().calls()) {
        if (call.kind == engine::AudioCall::Kind::PLAY_MUSIC && call.file == "ZODerozev_Loop_Main.ogg")
            ++mainStarts;
    }
    EXPECT_EQ(mainStarts, 0);
    EXPECT_EQ(runningLayer<Main_Cric_Menu>(), nullptr);
}

}  // namespace
