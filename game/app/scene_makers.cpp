/*
 * Maps scene states to the functions that build them; both match states share GameLayer::scene, so
 * the maker alone does not tell them apart.
 */
#include "app/scene_makers.h"

#include "frontend/challeng_menu.h"
#include "frontend/main_cric_menu.h"
#include "match/game_layer.h"
#include "state/game_manager.h"

void registerSceneMakers() {
    GameManager::registerSceneMaker(STATE_MAIN_MENU, &Main_Cric_Menu::scene);
    GameManager::registerSceneMaker(STATE_GAME_ENDLESS, &GameLayer::scene);
    GameManager::registerSceneMaker(STATE_GAME_CHALLENGE, &GameLayer::scene);
    GameManager::registerSceneMaker(STATE_CHALLENGE_MENU, &challengMenu::scene);
}
