/*
 * Sets up the engine at launch and carries the game through background and foreground. Launch runs
 * in a fixed order: the view, then resolution and search path, then the scene makers and toast
 * hook, and only then the main menu, which is built and run last so that everything it may rely on
 * is in place. The two background handlers mirror each other: what one stops or pauses, the other
 * restarts.
 */
#include "app/app_delegate.h"

#include <algorithm>

#include "app/scene_makers.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/gl_view.h"
#include "engine/log.h"
#include "engine/notification_center.h"
#include "engine/scene.h"
#include "engine/store.h"
#include "frontend/main_cric_menu.h"
#include "overlays/toast_clearance.h"

namespace {

constexpr float DESIGN_WIDTH = 1136.0f;
constexpr float DESIGN_HEIGHT = 640.0f;
// The one resource set, made for the design size itself.
constexpr float RESOURCE_WIDTH = 1136.0f;
constexpr float RESOURCE_HEIGHT = 640.0f;
constexpr const char* RESOURCE_DIRECTORY = "iphonehd";
constexpr double FRAME_INTERVAL = 1.0 / 60.0;

}  // namespace

void AppDelegate::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    engine::GLView::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    auto* director = engine::Director::getInstance();
    engine::GLView* view = director->getOpenGLView();
    // A view the director already holds is kept; one is created only when there is none.
    if (!view) {
        view = engine::GLView::create("My Game");
        director->setOpenGLView(view);
    }
    view->setDesignResolutionSize(DESIGN_WIDTH, DESIGN_HEIGHT, engine::ResolutionPolicy::EXACT_FIT);
    // Both ratios are 1 now, so the scale is 1. With art of 2272 x 1280 it would be min(1280 /
    // 640, 2272 / 1136) = 2, and with uneven ratios the smaller one wins.
    director->setContentScaleFactor(std::min(RESOURCE_HEIGHT / DESIGN_HEIGHT, RESOURCE_WIDTH / DESIGN_WIDTH));
    engine::FileUtils::getInstance().setSearchPaths({RESOURCE_DIRECTORY});
    director->setDisplayStats(false);
    director->setAnimationInterval(FRAME_INTERVAL);

    registerSceneMakers();
    ToastClearance::install();
    // The first scene is built directly, not through GameManager, so the registration above serves
    // later switches.
    engine::Scene* scene = Main_Cric_Menu::scene();
    engine::logInfo("app", "scene created main menu........");
    director->runWithScene(scene);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    auto* director = engine::Director::getInstance();
    director->stopAnimation();
    engine::AudioEngine::getInstance().pauseBackgroundMusic();
    engine::AudioEngine::getInstance().pauseAllEffects();
    director->pause();
}

void AppDelegate::applicationWillEnterForeground() {
    auto* director = engine::Director::getInstance();
    director->startAnimation();
    // While the offer wall is on screen the game stays silent.
    if (!engine::KeyValueStore::getInstance().getBoolForKey("isBee7WallVisible", false)) {
        // A store without the key also gets here, because the fallback passed is false.
        engine::AudioEngine::getInstance().resumeBackgroundMusic();
        engine::AudioEngine::getInstance().resumeAllEffects();
    }
    director->resume();
    // Posted last, so observers run after the director has been resumed.
    engine::NotificationCenter::getInstance().postNotification("onEnterForeGround");
}
