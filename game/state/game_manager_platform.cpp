// The player's short on-screen messages. Until the Java side is connected they go to the log.

#include "engine/log.h"
#include "state/game_manager.h"

void GameManager::_showCustomAlert(const char* text) { engine::log("alert", "%s", text ? text : ""); }
