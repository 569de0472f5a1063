/*
 * Assembles the sprites, labels and actions that overlay panels are made of, and tells whether a
 * node is in the scene that counts as current. The builders keep no state: each call makes new
 * objects, and a pressed look is either loaded from a file of its own or asked of GameManager.
 * Callers still have to place what the builders return and add it to a parent.
 */
#include "overlays/overlay_ui.h"

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/transition.h"
#include "state/game_manager.h"

namespace overlay_ui {

engine::MenuItemSprite* frameButton(const char* frame, Pressed pressed,
                                    const engine::MenuCallback& callback) {
    GameManager* gm = GameManager::GetGM();
    engine::Sprite* pressedLook =
        pressed == Pressed::LARGE ? gm->GetPressedSpriteFrame(frame) : gm->GetPressedSpriteFrameSmall(frame);
    return engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName(frame), pressedLook,
                                          callback);
}

engine::MenuItemSprite* fileButton(const char* file, const char* pressedFile,
                                   const engine::MenuCallback& callback) {
    // Null is tested before the first character is read, so null and "" both lead to the generated
    // look.
    engine::Sprite* pressedLook = (pressedFile && *pressedFile)
                                      ? engine::Sprite::create(pressedFile)
                                      : GameManager::GetGM()->GetPressedSprite(file);
    return engine::MenuItemSprite::create(engine::Sprite::create(file), pressedLook, callback);
}

engine::Label* text(const std::string& value, float size, bool slanted) {
    auto* label = engine::Label::createWithTTF(value, FONT_BOLD, size);
    label->setColor(engine::Color3B(0, 0, 0));
    if (slanted) {
        label->setRotation(-10.0f);
        label->setSkewX(5.0f);
        label->setSkewY(0.0f);
    }
    return label;
}

std::string percent(int value) {
    return std::to_string(value) + "%";
}

void slideIn(engine::Node* node, engine::Vec2 from, engine::Vec2 to) {
    // The move is given only its target, so the start has to be set before the action runs.
    node->setPosition(from);
    node->runAction(engine::EaseBounceInOut::create(engine::MoveTo::create(0.1f, to)));
}

bool isInActiveScene(const engine::Node* node) {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    // While a transition runs, the director's running scene is the transition itself. Without this
    // step no node of the incoming scene would match; nodes of the outgoing one give false.
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(running))
        running = transition->getInScene();
    return node && running && node->getScene() == running;
}

}  // namespace overlay_ui
