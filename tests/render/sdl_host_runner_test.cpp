// The desktop window driving the library's host end to end on an offscreen window: mouse clicks reach
// the game as touches in design units, the back key, going to the background and back, frame limits in
// the window and headless, and the screenshot of the real game's main menu. Each case runs an
// application of its own through the host's entry points.

#include "sdl/sdl_host_runner.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "decoding/png_jpeg_image_loader.h"
#include "desktop/desktop_game.h"
#include "desktop/launch_options.h"
#include "engine/application.h"
#include "engine/director.h"
#include "engine/event.h"
#include "engine/event_dispatcher.h"
#include "engine/event_listener.h"
#include "engine/file_utils.h"
#include "engine/gl_view.h"
#include "engine/layer_color.h"
#include "engine/menu_item.h"
#include "engine/scene.h"
#include "engine/store.h"
#include "host/engine_host.h"
#include "host/host_entry_points.h"
#include "match/game_layer.h"
#include "state/game_manager.h"

namespace engine {
namespace {

// What the game saw, kept by the test: the host frees the application when the game ends.
struct Seen {
    std::vector<Vec2> began, ended;
    std::vector<EventKeyboard::KeyCode> released;
    int backgrounds = 0, foregrounds = 0;
};

// Records what the game would see as listeners of its scene; goes to the background the way the game
// does (frame loop off).
class RecordingApp : public Application {
  public:
    explicit RecordingApp(Seen& seen) : seen_(seen) {}

    bool applicationDidFinishLaunching() override {
        Director* director = Director::getInstance();
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(0, 128, 0, 255)));
        auto* touches = EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](Touch* touch, Event*) {
            seen_.began.push_back(touch->getLocation());
            return true;
        };
        touches->onTouchEnded = [this](Touch* touch, Event*) { seen_.ended.push_back(touch->getLocation()); };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, scene);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [this](EventKeyboard::KeyCode key, Event*) { seen_.released.push_back(key); };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {
        ++seen_.backgrounds;
        Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        ++seen_.foregrounds;
        Director::getInstance()->startAnimation();
    }

  private:
    Seen& seen_;
};

void push(SDL_Event event) {
    SDL_PushEvent(&event);
}

SDL_Event mouse(Uint32 type, float windowX, float windowY) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = static_cast<Sint32>(windowX);
    event.button.y = static_cast<Sint32>(windowY);
    return event;
}

SDL_Event keyUp(SDL_Keycode code) {
    SDL_Event event{};
    event.type = SDL_KEYUP;
    event.key.keysym.sym = code;
    return event;
}

SDL_Event window(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

class SdlHostRunnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        char pattern[] = "/tmp/cricket-runner-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        host_.setFolders(CRICKET_RESOURCE_ROOT, dir_);
    }
    void TearDown() override {
        EngineHost::getInstance().prepareLaunchForTesting(nullptr);
        std::filesystem::remove_all(dir_);
    }

    // The next run launches a recording application; what it sees lives as long as the test.
    Seen& recordingApp() {
        seen_.push_back(std::make_unique<Seen>());
        EngineHost::getInstance().prepareLaunchForTesting(std::make_unique<RecordingApp>(*seen_.back()));
        host_.setFolders(CRICKET_RESOURCE_ROOT, dir_);
        return *seen_.back();
    }

    static uint64_t frames() { return EngineHost::getInstance().frames(); }

    DirectEntryPoints host_;
    std::string dir_;
    std::vector<std::unique_ptr<Seen>> seen_;
};

SdlHostRunner::Options scripted() {
    SdlHostRunner::Options options;
    options.hiddenWindow = true;
    options.audio = false;
    options.realTime = false;
    return options;
}

TEST_F(SdlHostRunnerTest, ClicksKeysAndTheBackgroundReachTheGame) {
    Seen& app = recordingApp();
    uint64_t framesWhenHidden = 0;
    uint64_t framesWhenRestored = 0;
    int turnsInBackground = 0;
    SdlHostRunner::Options options = scripted();
    options.maxFrames = 40;
    // Called at each loop turn, before its events and its frame: the script of what the player does.
    options.stopRequested = [&] {
        const uint64_t frame = frames();
        if (frame == 2 && app.began.empty()) {
            // A window of half the size: design units stay those of the 1136 x 640 screen.
            SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 568, 320);
            push(window(SDL_WINDOWEVENT_SIZE_CHANGED));
            push(mouse(SDL_MOUSEBUTTONDOWN, 142.f, 80.f));  // a quarter in from the top left
            push(mouse(SDL_MOUSEBUTTONUP, 426.f, 300.f));
            push(keyUp(SDLK_ESCAPE));
            push(keyUp(SDLK_BACKSPACE));
        }
        if (frame == 10 && app.backgrounds == 0) push(window(SDL_WINDOWEVENT_MINIMIZED));
        if (app.backgrounds == 1 && app.foregrounds == 0) {
            if (++turnsInBackground == 1) framesWhenHidden = frame;
            if (turnsInBackground == 3) {
                framesWhenRestored = frame;
                push(window(SDL_WINDOWEVENT_RESTORED));
            }
        }
        return false;
    };
    EXPECT_EQ(SdlHostRunner(host_, options).run(), 0);

    ASSERT_EQ(app.began.size(), 1u);
    EXPECT_NEAR(app.began[0].x, 284.f, 1.f);
    EXPECT_NEAR(app.began[0].y, 480.f, 1.f);
    ASSERT_EQ(app.ended.size(), 1u);
    EXPECT_NEAR(app.ended[0].x, 852.f, 1.f);
    EXPECT_NEAR(app.ended[0].y, 40.f, 1.f);
    const std::vector<EventKeyboard::KeyCode> backTwice = {EventKeyboard::KeyCode::KEY_BACK,
                                                           EventKeyboard::KeyCode::KEY_BACK};
    EXPECT_EQ(app.released, backTwice);

    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, 1);
    EXPECT_EQ(turnsInBackground, 3);
    EXPECT_GE(framesWhenHidden, 10u);
    EXPECT_EQ(framesWhenRestored, framesWhenHidden);  // no frame ran while in the background
    EXPECT_TRUE(EngineHost::getInstance().isEnded());
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 0u);  // the director is reset at the end
}

// A frame limit of 0 launches and stops, in the window as headless; the game may end first.
TEST_F(SdlHostRunnerTest, FrameLimitsAndTheEndOfTheGame) {
    struct Case {
        const char* name;
        bool headless;
        std::optional<uint64_t> maxFrames;
        uint64_t endAtFrame;  // the game calls end() at this frame (0: never)
        uint64_t framesRun;
    };
    const std::vector<Case> cases = {
        {"limit", false, 12, 0, 12},
        {"launch only", false, 0, 0, 0},
        {"the game ends first", false, 50, 7, 7},
        {"headless limit", true, 12, 0, 12},
        {"headless launch only", true, 0, 0, 0},
        {"headless, the game ends first", true, std::nullopt, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seen& app = recordingApp();
        SdlHostRunner::Options options = scripted();
        options.headless = c.headless;
        options.maxFrames = c.maxFrames;
        options.stopRequested = [&] {
            if (c.endAtFrame != 0 && frames() == c.endAtFrame) Director::getInstance()->end();
            return false;
        };
        EXPECT_EQ(SdlHostRunner(host_, options).run(), 0);
        EXPECT_TRUE(EngineHost::getInstance().isLaunched());
        EXPECT_EQ(frames(), c.framesRun);
        EXPECT_EQ(app.backgrounds, 0);
    }
}

// A replay's run: the window's own input and minimising never reach the game, and every frame steps.
TEST_F(SdlHostRunnerTest, WithoutPlayerInputTheWindowsEventsOnlyCloseOrResizeIt) {
    Seen& app = recordingApp();
    SdlHostRunner::Options options = scripted();
    options.playerInput = false;
    options.maxFrames = 20;
    options.stopRequested = [&] {
        if (frames() == 3) {
            push(mouse(SDL_MOUSEBUTTONDOWN, 100.f, 100.f));
            push(mouse(SDL_MOUSEBUTTONUP, 100.f, 100.f));
            push(keyUp(SDLK_ESCAPE));
            push(window(SDL_WINDOWEVENT_MINIMIZED));
        }
        return false;
    };
    EXPECT_EQ(SdlHostRunner(host_, options).run(), 0);
    EXPECT_EQ(frames(), 20u);
    EXPECT_TRUE(app.began.empty());
    EXPECT_TRUE(app.released.empty());
    EXPECT_EQ(app.backgrounds, 0);

    Seen& closed = recordingApp();
    options.stopRequested = [&] {
        if (frames() == 4) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            push(quit);
        }
        return false;
    };
    EXPECT_EQ(SdlHostRunner(host_, options).run(), 0);
    // Pushed after frame 4 (the hook runs after the turn's events), the close is read before frame 6.
    EXPECT_EQ(frames(), 5u) << "closing the window ends the run";
    EXPECT_TRUE(closed.began.empty());
}

GameLayer* runningMatch() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (scene == nullptr) return nullptr;
    for (Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<GameLayer*>(child)) return layer;
    }
    return nullptr;
}

// The visible menu item named `name` below node, or null.
MenuItem* menuItemNamed(Node* node, const std::string& name) {
    if (auto* item = dynamic_cast<MenuItem*>(node);
        item != nullptr && item->isVisible() && item->getName() == name)
        return item;
    for (Node* child : node->getChildren()) {
        if (MenuItem* item = menuItemNamed(child, name)) return item;
    }
    return nullptr;
}

TEST_F(SdlHostRunnerTest, APlayerClicksFreePlayAndThenPlaysALoftedShot) {
    FileUtils::getInstance().setWritablePath(dir_);
    KeyValueStore::getInstance().open(FileUtils::getInstance().getWritablePath() + "store.sqlite3");
    // A player who has seen the in-game help.
    KeyValueStore::getInstance().setBoolForKey("tutorial", true);
    GameManager::resetForTesting();
    Director* director = Director::getInstance();
    bool clickedMenu = false, clickedShot = false, lofted = false;
    SdlHostRunner::Options options = scripted();
    options.maxFrames = 400;
    options.stopRequested = [&] {
        GLView* view = director->getOpenGLView();
        // The menu's buttons appear after 0.5 s and slide in for 1 s.
        if (!clickedMenu && director->getTotalFrames() == 120) {
            // Where the engine put the menu's button, in window pixels.
            MenuItem* item = menuItemNamed(director->getRunningScene(), "freeplay");
            if (item == nullptr) return true;
            const Size size = item->getContentSize();
            const Vec2 centre =
                view->convertDesignToWindow(item->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
            push(mouse(SDL_MOUSEBUTTONDOWN, centre.x, centre.y));
            push(mouse(SDL_MOUSEBUTTONUP, centre.x, centre.y));
            clickedMenu = true;
        }
        GameLayer* match = runningMatch();
        if (match != nullptr && match->preInningsPhase && !director->isInTransition()) {
            // Play on from the power-up board and the level information.
            if (match->powerUpsScreenOpen) {
                match->playClicked(nullptr);
            } else if (match->preInningsStep == 2) {
                match->removeLevelInfo();
            }
            return false;
        }
        if (match != nullptr && !clickedShot && !director->isInTransition()) {
            // Straight into play, then a click in the upper half of the window.
            match->countdownRunning = false;
            match->playHalted = false;
            match->currentPopup = POPUP_NONE;
            push(mouse(SDL_MOUSEBUTTONDOWN, 600.f, 100.f));
            push(mouse(SDL_MOUSEBUTTONUP, 600.f, 100.f));
            clickedShot = true;
        }
        if (match != nullptr && match->loftShotPlaying) {
            lofted = true;
            return true;
        }
        return false;
    };
    EXPECT_EQ(SdlHostRunner(host_, options).run(), 0);
    EXPECT_TRUE(clickedMenu);
    EXPECT_TRUE(clickedShot) << "the click on the menu did not lead to the match";
    EXPECT_TRUE(lofted) << "the click in the upper half played no lofted shot";
    GameManager::resetForTesting();
    KeyValueStore::getInstance().close();
    FileUtils::getInstance().setWritablePath("");
}

TEST(DesktopGame, ScreenshotOfTheMainMenuIsTheWholeScreenAtTheAskedFrame) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    char pattern[] = "/tmp/cricket-shot-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const std::string shot = dir + "/main.png";
    std::string error;
    const auto options =
        parseLaunchOptions({"--screenshot", shot, "--frames", "30", "--data-dir", dir, "--seed", "3"}, error);
    ASSERT_TRUE(options) << error;
    GameManager::resetForTesting();
    DirectEntryPoints host;
    EXPECT_EQ(runDesktopGame(*options, host), 0);
    GameManager::resetForTesting();

    Image picture;
    ASSERT_TRUE(PngJpegImageLoader().loadImage(shot, picture, error)) << error;
    EXPECT_EQ(picture.width, 1136);
    EXPECT_EQ(picture.height, 640);
    // A real picture, not a cleared screen: many colours, and opaque.
    std::vector<uint32_t> seen;
    bool opaque = true;
    for (int y = 0; y < picture.height; y += 16) {
        for (int x = 0; x < picture.width; x += 16) {
            const uint8_t* p =
                picture.rgba.data() + (std::size_t(y) * std::size_t(picture.width) + std::size_t(x)) * 4;
            opaque = opaque && p[3] == 255;
            const uint32_t colour = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
            if (std::find(seen.begin(), seen.end(), colour) == seen.end()) seen.push_back(colour);
        }
    }
    EXPECT_TRUE(opaque);
    EXPECT_GT(seen.size(), 20u);

    // A screenshot is drawn in a window, so it is refused together with --headless.
    EXPECT_FALSE(parseLaunchOptions({"--headless", "--screenshot", shot}, error));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
