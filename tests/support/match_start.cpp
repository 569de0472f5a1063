/*
 * Gets a match scene running and steps it through its opening screens, with the caller's stepFrame
 * advancing the frames.
 */
#include "match_start.h"

#include "engine/director.h"
#include "engine/scene.h"
#include "match/game_layer.h"

namespace {

// Longer than the slowest way through the first screens (the level information's slide-in and out).
constexpr int INNINGS_START_FRAMES = 900;

}  // namespace

GameLayer* runMatchScene(const std::function<void()>& stepFrame) {
    engine::Scene* scene = GameLayer::scene();
    engine::Director* director = engine::Director::getInstance();
    // With no scene running there is none to leave, so that path steps no frame.
    if (director->getRunningScene()) {
        director->replaceScene(scene);
        stepFrame();
    } else {
        director->runWithScene(scene);
    }
    GameLayer* layer = nullptr;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* candidate = dynamic_cast<GameLayer*>(child)) layer = candidate;
    }
    return layer;
}

void passInningsStart(GameLayer* layer, const std::function<void()>& stepFrame) {
    // An innings already under way steps nothing. Running out of frames returns silently, so a
    // caller that needs the innings started must check preInningsPhase.
    for (int frame = 0; frame < INNINGS_START_FRAMES && layer->preInningsPhase; ++frame) {
        if (layer->powerUpsScreenOpen) {
            layer->playClicked(nullptr);
        } else if (layer->preInningsStep == 2) {
            layer->removeLevelInfo();
        }
        stepFrame();
    }
}
