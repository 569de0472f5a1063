// What the page's tests read of the running game, as the tour reads it: the scene, the match's popup,
// the purse and the innings, and where a button showing a picture is on screen. Exported to the page's
// script; main thread. The answers are JSON texts the caller must not free (valid until the next call).

#include <emscripten/emscripten.h>

#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/json_line.h"
#include "engine/menu_item.h"
#include "engine/node_query.h"
#include "engine/scene.h"
#include "frontend/challeng_menu.h"
#include "frontend/main_cric_menu.h"
#include "match/game_layer.h"
#include "state/game_manager.h"
#include "web/web_runner.h"

namespace {

using engine::runningLayer;

std::string gAnswer;

}  // namespace

extern "C" {

// {"scene": "menu"|"ladder"|"match"|"none", "frames": N, "frameMs": the game's milliseconds per
// animation frame, "coins": C, "energy": E, and in a match
// "popup": P (POPUP_SCREEN_IDS), "levelInfo": whether the tap-to-continue board shows, "balls",
// "runs", "wickets"}.
EMSCRIPTEN_KEEPALIVE const char* cricket_web_state() {
    nlohmann::ordered_json state;
    engine::WebRunner* runner = engine::WebRunner::active();
    if (runner == nullptr) {
        // Not started (the player's data is still loading) or ended: nothing of the game may be made
        // from here, its store and resources are not in place.
        gAnswer = R"({"scene": "none", "frames": 0})";
        return gAnswer.c_str();
    }
    GameLayer* match = runningLayer<GameLayer>();
    state["scene"] = match                            ? "match"
                     : runningLayer<challengMenu>()   ? "ladder"
                     : runningLayer<Main_Cric_Menu>() ? "menu"
                                                      : "none";
    state["frames"] = engine::Director::getInstance()->getTotalFrames();
    if (engine::WebRunner* runner = engine::WebRunner::active())
        state["frameMs"] = runner->frameMilliseconds();
    GameManager* gm = GameManager::GetGM();
    state["coins"] = gm->getCurrency();
    state["energy"] = gm->getEnergy();
    if (match) {
        state["popup"] = static_cast<int>(match->currentPopup);
        state["levelInfo"] = match->stageLayer != nullptr &&
                             match->stageLayer->getChildByTag(GameLayer::TAP_TO_CONTINUE_TAG) != nullptr;
        state["balls"] = match->innings.ballsFaced;
        state["runs"] = match->innings.runs;
        state["wickets"] = match->innings.wickets;
    }
    gAnswer = state.dump();
    return gAnswer.c_str();
}

// The top-most enabled button on screen that shows `picture`: {"x": X, "y": Y} in design units
// (origin bottom left), or null.
EMSCRIPTEN_KEEPALIVE const char* cricket_web_button(const char* picture) {
    gAnswer = "null";
    if (engine::WebRunner::active() == nullptr) return gAnswer.c_str();
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || !picture || engine::Director::getInstance()->isInTransition()) return gAnswer.c_str();
    const std::vector<engine::MenuItemSprite*> found = engine::buttonsShowing(scene, picture);
    if (found.empty()) return gAnswer.c_str();
    engine::MenuItemSprite* item = found.back();
    const engine::Vec2 p = item->getParent()->convertToWorldSpace(item->getPosition());
    gAnswer = nlohmann::ordered_json{{"x", p.x}, {"y", p.y}}.dump();
    return gAnswer.c_str();
}

}  // extern "C"
