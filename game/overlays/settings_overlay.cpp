/*
 * Builds the settings panel and the help panel on demand and hands each to the scene's overlay
 * stack, which decides whether they count as open. The member pointers to menus, items and the
 * scroller own nothing, so they are used only after the stack has confirmed that their panel is
 * open. Help opens only over open settings and is closed before them. The two switches flip a
 * value in GameManager and store it. The scene has to call tick() regularly, so that the arrows
 * follow the scroller and a help that vanished is forgotten.
 */
#include "overlays/settings_overlay.h"

#include <string>

#include "engine/layer_color.h"
#include "engine/menu.h"
#include "engine/scroll_view.h"
#include "engine/sprite.h"
#include "overlays/overlay_stack.h"
#include "overlays/overlay_ui.h"
#include "state/game_manager.h"

namespace {

void placeBottomLeft(engine::Node* button) {
    const engine::Size size = button->getContentSize();
    // The position is the button's centre, so half its size is added to the margins of 20 and 10.
    // A button of 100 by 60 lands at (70, 40).
    button->setPosition(engine::Vec2(size.width / 2 + 20, size.height / 2 + 10));
}

// The scroller's inner x when the last page is in view: -(9 - 1) * 420 = -3360.
constexpr float LAST_PAGE_OFFSET = -(SettingsOverlay::PAGE_COUNT - 1) * SettingsOverlay::PAGE_WIDTH;

}  // namespace

bool SettingsOverlay::isOpen() const {
    return hooks_.stack && hooks_.stack->isOpen(NAME);
}

bool SettingsOverlay::isHelpOpen() const {
    return hooks_.stack && hooks_.stack->isOpen(HELP_NAME);
}

engine::Node* SettingsOverlay::getLayer() const {
    return hooks_.stack ? hooks_.stack->getPanel(NAME) : nullptr;
}

engine::Node* SettingsOverlay::getHelpLayer() const {
    return hooks_.stack ? hooks_.stack->getPanel(HELP_NAME) : nullptr;
}

bool SettingsOverlay::open() {
    // Without a stack there is nowhere to put a panel, and a second open would overwrite the item
    // pointers of the first.
    if (!hooks_.stack || isOpen()) return false;
    GameManager* gm = GameManager::GetGM();
    const float w = gm->visibleSize.width;
    const float h = gm->visibleSize.height;
    gm->playSoundEffect("click.mp3");
    auto* layer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 200));
    layer->setPosition(engine::Vec2::ZERO);
    // Pushed before anything is built, so a refusal leaves the hooks and member pointers
    // untouched. The back key runs close() rather than a plain pop, so undo runs and the pointers
    // are cleared. The action captures this, so this object must outlive the open panel.
    if (!hooks_.stack->push(NAME, layer, hooks_.settingsZ, [this] { close(); })) return false;
    if (hooks_.prepare) hooks_.prepare();
    auto* background = engine::Sprite::create("setings_bg_Patch.png");
    background->setPosition(engine::Vec2(w / 2, h / 2));
    layer->addChild(background);

    musicItem_ = engine::MenuItemSprite::create(
        engine::Sprite::createWithSpriteFrameName(gm->musicOn ? "menu_music_on.png" : "menu_music_off.png"),
        gm->GetPressedSpriteFrameSmall("menu_music_on.png"), [this](engine::Ref*) { toggleMusic(); });
    musicItem_->setName("music");
    musicItem_->setOpacity(hooks_.musicOpacity);
    musicItem_->setScale(hooks_.musicScale);
    musicItem_->setPosition(engine::Vec2(0.18f * w, 0.4f * h));

    const char* headOn = "big_head_mode.png";
    const char* headOff = "normal_head_mode.png";
    bigHeadItem_ = engine::MenuItemSprite::create(
        engine::Sprite::createWithSpriteFrameName(gm->bigHeadOn ? headOn : headOff),
        engine::Sprite::createWithSpriteFrameName(gm->bigHeadOn ? headOff : headOn),
        [this](engine::Ref*) { toggleBigHead(); });
    bigHeadItem_->setName("bigHead");
    bigHeadItem_->setPosition(engine::Vec2(0.53f * w, 0.5f * h));

    auto* help = overlay_ui::frameButton(
        "help.png", hooks_.helpPressedSmall ? overlay_ui::Pressed::SMALL : overlay_ui::Pressed::LARGE,
        [this](engine::Ref*) { openHelp(); });
    help->setName("help");
    help->setPosition(engine::Vec2(0.85f * w, 0.6f * h));

    auto* back =
        overlay_ui::frameButton("back.png", overlay_ui::Pressed::SMALL, [this](engine::Ref*) { close(); });
    back->setName("back");
    placeBottomLeft(back);

    settingsMenu_ = engine::Menu::create(musicItem_, bigHeadItem_, help, back);
    settingsMenu_->setName("menu");
    layer->addChild(settingsMenu_);
    return true;
}

bool SettingsOverlay::close() {
    if (!isOpen()) return false;
    // Help goes first, while settings are still open, because closeHelp() restores the settings
    // panel and menu beneath it.
    if (isHelpOpen()) closeHelp();
    GameManager::GetGM()->playSoundEffect("click.mp3");
    hooks_.stack->pop(NAME);
    // The pop took the panel and its children out of the tree, so these pointers must not be used
    // again.
    settingsMenu_ = nullptr;
    musicItem_ = bigHeadItem_ = nullptr;
    // Runs after the pop, so the hook already finds isOpen() false.
    if (hooks_.undo) hooks_.undo();
    return true;
}

void SettingsOverlay::toggleMusic() {
    GameManager* gm = GameManager::GetGM();
    gm->playSoundEffect("click.mp3");
    const bool on = !gm->musicOn;
    // The logged value is the new state: 1 for switched on, 0 for off.
    gm->flurryLogEventParam(hooks_.musicEvent, hooks_.musicParam, on ? 1 : 0);
    // Set before the music starts, so a startMusic hook that reads the switch sees it on.
    gm->musicOn = on;
    if (on) {
        if (hooks_.startMusic) hooks_.startMusic();
    } else {
        gm->stopMusic();
    }
    // The switch also works with settings closed. A panel removed without close() leaves
    // musicItem_ set, so the pointer alone is not enough and the stack is asked too.
    if (musicItem_ && isOpen())
        musicItem_->setNormalImage(
            engine::Sprite::createWithSpriteFrameName(on ? "menu_music_on.png" : "menu_music_off.png"));
    gm->setGameDataBOOL("bSoundOn", on);
}

void SettingsOverlay::toggleBigHead() {
    GameManager* gm = GameManager::GetGM();
    gm->playSoundEffect("click.mp3");
    gm->flurryLogEventParam("SETTINGS", hooks_.bigHeadParam, 1);
    gm->bigHeadOn = !gm->bigHeadOn;
    // The same double test as for the music item: the pointer may outlast its panel.
    if (bigHeadItem_ && isOpen())
        bigHeadItem_->setNormalImage(engine::Sprite::createWithSpriteFrameName(
            gm->bigHeadOn ? "big_head_mode.png" : "normal_head_mode.png"));
    gm->setGameDataBOOL("bHeadOn", gm->bigHeadOn);
}

bool SettingsOverlay::openHelp() {
    if (!isOpen() || isHelpOpen()) return false;
    GameManager* gm = GameManager::GetGM();
    const float w = gm->visibleSize.width;
    const float h = gm->visibleSize.height;
    gm->playSoundEffect("click.mp3");
    gm->flurryLogEventParam("SETTINGS", "Help_Accessed", 1);

    auto* layer = engine::Layer::create();
    layer->setPosition(engine::Vec2::ZERO);
    // The back key takes the same way out as the back button, so closeHelp() also restores the
    // settings beneath. With the default z-orders, help at 300 is drawn over settings at 200.
    if (!hooks_.stack->push(HELP_NAME, layer, hooks_.helpZ, [this] { closeHelp(); })) return false;
    // Settings stay open in the stack either way; they are only hidden, or their menu stops
    // reacting. The check at the top guarantees that getLayer() has a panel to return.
    if (hooks_.helpHidesSettings) {
        getLayer()->setVisible(false);
    } else if (settingsMenu_) {
        settingsMenu_->setEnabled(false);
    }

    auto* background = engine::Sprite::create("help_all_Powerups.png");
    background->setPosition(engine::Vec2(w / 2, h / 2));
    layer->addChild(background, 1);

    helpScroll_ =
        engine::ScrollView::create(engine::Size(PAGE_WIDTH, 800), engine::ScrollDirection::HORIZONTAL);
    // Nine pages of 420 make 3780; less the one page in view, that leaves 3360 to scroll, the
    // distance in LAST_PAGE_OFFSET.
    helpScroll_->setInnerContainerSize(engine::Size(PAGE_COUNT * PAGE_WIDTH, PAGE_WIDTH));
    helpScroll_->setBounceEnabled(true);
    // Dragging is off, so only the arrows move the pages and the scroller comes to rest on whole
    // pages.
    helpScroll_->setTouchEnabled(false);
    helpScroll_->setSwallowTouches(false);
    helpScroll_->setPosition(engine::Vec2(w / 2 + 74, 40));
    auto* pages = engine::Menu::create();
    for (int i = 1; i <= PAGE_COUNT; ++i) {
        const std::string file = "help_powerup_" + std::to_string(i) + ".png";
        auto* page =
            engine::MenuItemSprite::create(engine::Sprite::create(file), engine::Sprite::create(file));
        const float pageWidth = page->getContentSize().width;
        // Centres page i in its own slot, less 1: with pictures 420 wide, page 1 sits at 209 and
        // page 2 at 629. The slots follow the picture width but the arrows move by PAGE_WIDTH, so
        // the two must agree.
        page->setPosition(engine::Vec2(i * pageWidth - pageWidth / 2 - 1, 0.4f * h));
        pages->addChild(page);
    }
    pages->setPosition(engine::Vec2::ZERO);
    helpScroll_->addChild(pages, 1, TAG_PAGES);
    layer->addChild(helpScroll_, 40);

    auto* left = overlay_ui::frameButton("arrow.png", overlay_ui::Pressed::SMALL,
                                         [this](engine::Ref*) { previousPage(); });
    left->setTag(TAG_LEFT_ARROW);
    const float arrowWidth = left->getContentSize().width;
    left->setPosition(engine::Vec2(w / 2 + arrowWidth / 2, h / 2));
    auto* right = overlay_ui::frameButton("arrow.png", overlay_ui::Pressed::SMALL,
                                          [this](engine::Ref*) { nextPage(); });
    right->setTag(TAG_RIGHT_ARROW);
    // Mirrors the one arrow picture so that it points the other way.
    right->setScaleX(-1.0f);
    right->setPosition(engine::Vec2(w - arrowWidth / 2, h / 2));
    auto* back = overlay_ui::frameButton("back.png", overlay_ui::Pressed::SMALL,
                                         [this](engine::Ref*) { closeHelp(); });
    back->setName("back");
    placeBottomLeft(back);
    helpMenu_ = engine::Menu::create(left, right, back);
    helpMenu_->setPosition(engine::Vec2::ZERO);
    layer->addChild(helpMenu_, 100);
    helpLayer_ = layer;
    helpScrolling_ = false;
    // Sets the arrows at once instead of leaving both visible until the next frame; on the first
    // page the left one is hidden. It needs the scroller and menu pointers, so it comes after both
    // are set.
    tick();
    if (hooks_.helpOpened) hooks_.helpOpened();
    return true;
}

// Drops the pointers only; taking the panel out of the tree is left to the stack. Clearing the
// scroll flag matters when help closes during a page move, since the timer that would clear it
// dies with the layer.
void SettingsOverlay::forgetHelp() {
    helpLayer_ = nullptr;
    helpScroll_ = nullptr;
    helpMenu_ = nullptr;
    helpScrolling_ = false;
}

bool SettingsOverlay::closeHelp() {
    if (!isHelpOpen()) {
        // Help may have left the tree without closeHelp(), so leftover pointers are cleared even
        // though there is nothing to close.
        forgetHelp();
        return false;
    }
    // Forgotten first: the per-frame arrow refresh must never reach a help that is going.
    forgetHelp();
    GameManager::GetGM()->playSoundEffect("click.mp3");
    hooks_.stack->pop(HELP_NAME);
    // Both ways of holding settings back are undone, whichever one openHelp() used. The panel is
    // asked for again because settings may be gone by now.
    if (engine::Node* layer = getLayer()) layer->setVisible(true);
    if (settingsMenu_ && isOpen()) settingsMenu_->setEnabled(true);
    if (hooks_.helpClosed) hooks_.helpClosed();
    return true;
}

void SettingsOverlay::movePages(float offset) {
    GameManager::GetGM()->playSoundEffect("click.mp3");
    if (!isHelpOpen() || !helpScroll_ || helpScrolling_) return;
    // Blocks further moves for 0.5 s, longer than the 0.4 s scroll. A step started in mid-scroll
    // would count from a position between pages and leave the scroller off the page grid.
    helpScrolling_ = true;
    helpScroll_->scrollBy(engine::Vec2(offset, 0), 0.4f, false);
    // On the help layer, so the guard's end goes with it.
    helpLayer_->scheduleOnce([this](float) { helpScrolling_ = false; }, "scrollingComp", 0.5f);
}

void SettingsOverlay::previousPage() {
    // A positive offset shifts the container right and so shows the page to the left: from -840
    // (page 3) to -420 (page 2).
    movePages(PAGE_WIDTH);
}

void SettingsOverlay::nextPage() {
    // The opposite shift: from 0 (page 1) to -420 (page 2).
    movePages(-PAGE_WIDTH);
}

void SettingsOverlay::tick() {
    if (!isHelpOpen()) {
        // The help went with its scene or another way: nothing of it may be read again.
        if (helpLayer_) forgetHelp();
        return;
    }
    if (!helpScroll_ || !helpMenu_) return;
    const float x = helpScroll_->getInnerContainerPosition().x;
    // The half unit absorbs rounding in the scroll position. At 0 the left arrow is hidden, at
    // -420 both show, and at -3360 the right one is hidden because -3360 is not above -3359.5.
    if (engine::Node* left = helpMenu_->getChildByTag(TAG_LEFT_ARROW)) left->setVisible(x < -0.5f);
    if (engine::Node* right = helpMenu_->getChildByTag(TAG_RIGHT_ARROW))
        right->setVisible(x > LAST_PAGE_OFFSET + 0.5f);
}
