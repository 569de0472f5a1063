// Scene changes: every switch builds a new scene and cross-fades to it.

#include "engine/director.h"
#include "engine/transition.h"
#include "frontend/challeng_menu.h"
#include "frontend/main_cric_menu.h"
#include "match/game_layer.h"
#include "state/game_manager.h"

namespace {

constexpr float CROSS_FADE_SECONDS = 0.5f;

}  // namespace

void GameManager::switchState(STATE_IDS state) {
    currentState = state;
    engine::Scene* scene = nullptr;
    switch (state) {
        case STATE_MAIN_MENU:
            scene = Main_Cric_Menu::scene();
            break;
        case STATE_GAME_ENDLESS:
        case STATE_GAME_CHALLENGE:
            scene = GameLayer::scene();
            break;
        case STATE_CHALLENGE_MENU:
            scene = challengMenu::scene();
            break;
        default:
            return;  // no scene for this state: the running one stays
    }
    if (!scene) return;
    engine::Director::getInstance()->replaceScene(
        engine::TransitionCrossFade::create(CROSS_FADE_SECONDS, scene));
}
