#include "frontend/challeng_menu.h"

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/event_listener.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/sprite_frame_cache.h"
#include "state/game_manager.h"

namespace {

constexpr int LADDER_MUSIC_SEQUENCE = 2;
constexpr int BACK_GROUP_DEPTH = 10;

}  // namespace

engine::Scene* challengMenu::scene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

challengMenu* challengMenu::create() {
    auto* menu = new challengMenu();
    if (!menu->init()) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool challengMenu::init() {
    if (!engine::Layer::init()) return false;
    GameManager* gm = GameManager::GetGM();
    gm->PlayMusicSeq(this, LADDER_MUSIC_SEQUENCE);
    // Energy is brought up to date whenever the ladder loads, as the main menu does.
    gm->checkMyDateTime();

    // The ladder's own atlas may not be there yet: a text button keeps the way back usable.
    engine::Node* normal = nullptr;
    engine::Node* pressed = nullptr;
    if (engine::SpriteFrameCache::getInstance()->hasSpriteFrame("back.png")) {
        normal = engine::Sprite::createWithSpriteFrameName("back.png");
        pressed = gm->GetPressedSpriteFrame("back.png");
    } else {
        normal = engine::Label::createWithTTF("BACK", "fonts/cricketbold.ttf", 40);
        pressed = engine::Label::createWithTTF("BACK", "fonts/cricketbold.ttf", 40);
        pressed->setScale(1.05f);
    }
    auto* back =
        engine::MenuItemSprite::create(normal, pressed, [this](engine::Ref* sender) { backClicked(sender); });
    const engine::Size size = back->getContentSize();
    back->setPosition(engine::Vec2(size.width / 2 + 20, size.height / 2 + 10));
    backGroup_ = engine::Menu::create(back);
    backGroup_->setPosition(engine::Vec2::ZERO);
    addChild(backGroup_, BACK_GROUP_DEPTH);

    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::EventKeyboard::KeyCode key, engine::Event*) {
        if (key != engine::EventKeyboard::KeyCode::KEY_BACK) return;
        // While the offer wall is on screen the back key only closes it.
        GameManager* manager = GameManager::GetGM();
        if (manager->getGameDataBOOL("isBee7WallVisible")) {
            manager->_closeBee7Wall();
            return;
        }
        backClicked(nullptr);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void challengMenu::backClicked(engine::Ref*) {
    if (!backGroup_->isEnabled()) return;
    backGroup_->setEnabled(false);
    GameManager* gm = GameManager::GetGM();
    gm->playSoundEffect("click.mp3");
    gm->switchState(STATE_MAIN_MENU);
}
