// Scene changes: every switch builds a new scene through the maker registered for its state and
// cross-fades to it.

#include <map>
#include <utility>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/transition.h"
#include "state/game_manager.h"

namespace {

constexpr float CROSS_FADE_SECONDS = 0.5f;

// Process-wide, so the makers outlive a GameManager that tests free and re-create.
std::map<int, GameManager::SceneMaker>& sceneMakers() {
    static std::map<int, GameManager::SceneMaker> makers;
    return makers;
}

const char* stateName(STATE_IDS state) {
    switch (state) {
        case STATE_MAIN_MENU:
            return "main menu";
        case STATE_GAME_ENDLESS:
            return "free play";
        case STATE_GAME_CHALLENGE:
            return "challenge match";
        case STATE_CHALLENGE_MENU:
            return "challenge ladder";
    }
    return "unnamed state";
}

}  // namespace

void GameManager::registerSceneMaker(STATE_IDS state, SceneMaker maker) {
    if (maker) {
        sceneMakers()[state] = std::move(maker);
    } else {
        sceneMakers().erase(state);
    }
}

void GameManager::switchState(STATE_IDS state) {
    currentState = state;
    const auto maker = sceneMakers().find(state);
    if (maker == sceneMakers().end()) return;  // no scene for this state: the running one stays
    engine::Scene* scene = maker->second();
    if (!scene) return;
    // The launch's own line for the first menu has this form: "scene created main menu........".
    engine::logInfo("app", "scene created %s........", stateName(state));
    engine::Director::getInstance()->replaceScene(
        engine::TransitionCrossFade::create(CROSS_FADE_SECONDS, scene));
}
