// The singleton's creation and start-up.

#include "state/game_manager.h"

#include "engine/director.h"
#include "engine/sprite_frame_cache.h"

// Builds the one instance on the first GetGM() call and hands the same pointer to later callers.
// The constructor only fills the catalogue; loading stored values and sprite sheets waits for
// init(), which runs once the pointer is published. Nothing here locks, so calls belong on one
// thread.
GameManager* GameManager::_sharedContext = nullptr;

namespace {

// A function-local static is built on first use, so the factory is ready however early GetGM() is
// called.
std::function<GameManager*()>& testFactory() {
    static std::function<GameManager*()> factory;
    return factory;
}

}  // namespace

GameManager::GameManager() {
    fillCatalogue();
}

GameManager* GameManager::GetGM() {
    if (_sharedContext) return _sharedContext;
    GameManager* manager = testFactory() ? testFactory()() : new GameManager();
    // Published before init() so that everything init() calls sees this same instance.
    _sharedContext = manager;
    manager->init();
    return manager;
}

void GameManager::resetForTesting(std::function<GameManager*()> factory) {
    delete _sharedContext;
    _sharedContext = nullptr;
    testFactory() = std::move(factory);
}

bool GameManager::init() {
    loadGameData();
    musicOn = getGameDataBOOL("bSoundOn", true);
    bigHeadOn = getGameDataBOOL("bHeadOn", true);
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    achievementStatus.fill(false);
    auto* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("ss.plist", "ss.png");
    frames->addSpriteFramesWithFile("ss2.plist", "ss2.png");
    frames->addSpriteFramesWithFile("ss7.plist", "ss7.png");
    return true;
}
