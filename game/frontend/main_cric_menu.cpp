#include "frontend/main_cric_menu.h"

#include "engine/director.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "state/game_manager.h"

namespace {

constexpr float BUTTON_UNIT = 240.0f;
constexpr int MENU_MUSIC_SEQUENCE = 1;
constexpr int BUTTON_GROUP_DEPTH = 30;

}  // namespace

Main_Cric_Menu::Main_Cric_Menu() {
    // The first GameManager of the run is made here, so the store and the sprite sheets are ready
    // before the first scene shows.
    GameManager::GetGM();
}

engine::Scene* Main_Cric_Menu::scene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

Main_Cric_Menu* Main_Cric_Menu::create() {
    auto* menu = new Main_Cric_Menu();
    if (!menu->init()) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool Main_Cric_Menu::init() {
    if (!engine::Layer::init()) return false;
    GameManager* gm = GameManager::GetGM();
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();

    gm->PlayMusicSeq(this, MENU_MUSIC_SEQUENCE);

    auto* background = engine::Sprite::create("bg.png");
    background->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    addChild(background);

    gm->checkMyDateTime();
    auto* freePlay = engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName("freeplay.png"),
                                                    gm->GetPressedSpriteFrame("freeplay.png"),
                                                    [this](engine::Ref* sender) { Freeplay(sender); });
    freePlay->setPosition(engine::Vec2(size.width / 2 + BUTTON_UNIT, size.height / 4 + 45));
    buttonGroup_ = engine::Menu::create(freePlay);
    buttonGroup_->setPosition(engine::Vec2::ZERO);
    addChild(buttonGroup_, BUTTON_GROUP_DEPTH);
    return true;
}

void Main_Cric_Menu::Freeplay(engine::Ref*) {
    GameManager* gm = GameManager::GetGM();
    gm->flurryLogEventParam("MAIN MENU", "Endless_pressed", 1);
    gm->playSoundEffect("click.mp3");
    if (!gm->tryStartInnings(MODE_ENDLESS, [this] { noEnergy(); })) return;
    buttonGroup_->setEnabled(false);
    gm->switchState(STATE_GAME_ENDLESS);
}

void Main_Cric_Menu::noEnergy() {
    engine::log("menu", "not enough energy for free play (%d%%)", GameManager::GetGM()->getEnergy());
}
