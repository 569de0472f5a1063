// The ladder itself: building the grid from the stored keys, the unlock animation, the closing screen,
// the way back and the notifications the scene observes.

#include "frontend/challeng_menu.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/animation.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/event_listener.h"
#include "engine/label.h"
#include "engine/layer_color.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/notification_center.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"
#include "engine/sprite.h"
#include "engine/sprite_frame_cache.h"
#include "overlays/bubble_component.h"
#include "overlays/coins_energy_display.h"
#include "overlays/overlay_ui.h"
#include "state/game_manager.h"

namespace {

constexpr int LADDER_MUSIC_SEQUENCE = 2;
// COLUMNS times ROWS is 27 and must stay equal to CELL_COUNT, because getCell turns away higher
// numbers.
constexpr int COLUMNS = 3;
constexpr int ROWS = 9;
// The scroll content is 3.3 times as tall as the view, and the view is 0.75 of the screen: on a
// screen 1000 high the view is 750 and the content 2475.
constexpr float CONTENT_HEIGHT_IN_VIEWS = 3.3f;
constexpr float VIEW_HEIGHT_SHARE = 0.75f;
constexpr float UNLOCK_SCROLL_SECONDS = 1.2f;
// The first wait outlasts the 1.2 second scroll, so the lock starts to open once its cell is in
// place. The whole sequence takes 1.3 + 5 * 0.1 + 1.8 = 3.6 seconds.
constexpr float LOCK_WAIT_BEFORE = 1.3f;
constexpr float LOCK_WAIT_AFTER = 1.8f;
constexpr float LOCK_FRAME_SECONDS = 0.1f;
constexpr int LOCK_FRAMES = 5;
constexpr float SLIDE_SECONDS = 0.1f;
constexpr uint8_t LOCKED_GREY = 100;

// Depths in the scene and in the ladder panel.
constexpr int DEPTH_BACKGROUND = 0;
constexpr int DEPTH_LADDER_PANEL = 10;
constexpr int DEPTH_BACK_GROUP = 10;
constexpr int DEPTH_TOP_PATCH = 20;
constexpr int DEPTH_LADDER_GROUP = 30;
constexpr int DEPTH_SCROLL_VIEW = 40;
// Compared with DEPTH_LADDER_GROUP, since both sit in the scroll view: it must be the higher one
// or the cells would cover their locks.
constexpr int DEPTH_LOCK = 40;
constexpr int DEPTH_TITLE = 50;
constexpr int DEPTH_ENERGY_ICON = 104;
constexpr int DEPTH_LAST_LEVEL = 250;
constexpr int DEPTH_LAST_LEVEL_PARTS = 200;
constexpr int DEPTH_COINS_GROUP = 10000000;

// The three keys of challenge index i.
std::string cellKey(const char* format, int index) {
    // The longest key format has 19 characters before the number; with 11 for the widest int and
    // the closing zero that makes 31, which fits.
    char key[40];
    std::snprintf(key, sizeof key, format, index);
    return key;
}

// These take the 0-based index, so cell 1 reads gamedata_dict_0. Index CHALLENGE_COUNT, one past
// the last challenge, holds the keys that trigger the closing screen.
constexpr const char* KEY_COMPLETED = "gamedata_dict_%d";
constexpr const char* KEY_UNLOCKED = "gamedata_lock_%d";
constexpr const char* KEY_ANIMATION = "gamedata_lock_anim_%d";

// The observed notifications, removed by name in the destructor.
constexpr const char* OBSERVED[] = {"onVideoPlayed", "notifyOnEnergyUpdate", "onResultInAppRefillEnergy",
                                    "onCoinsUpdatedByBee7", "bee7BubbleTouched"};

}  // namespace

// Wires the shared overlays to this scene and registers the notification handlers. The hooks keep
// the address of overlays_, which is declared before the three members that use it, so it is built
// before them and destroyed after them; keep that order in the class.
challengMenu::challengMenu()
    : energyOverlay_([this] {
          EnergyOverlayHooks hooks;
          hooks.stack = &overlays_;
          hooks.prepare = [this] {
              // Hiding the ladder panel hides the whole grid but leaves the coins button, which is
              // a child of the layer and not of the panel.
              setCoinsButtonVisible(true);
              if (ladderPanel_) ladderPanel_->setVisible(false);
          };
          hooks.afterOpen = [this] {
              // The bubble is made once and kept; createBubble can leave bubble_ null, hence the
              // second check.
              if (GameManager::GetGM()->isBee7Enabled() && !bubble_) {
                  createBubble(true);
                  if (bubble_) bubble_->setVisible(true);
              }
          };
          hooks.close = [this] { closeClicked(nullptr); };
          hooks.refresh = [this] { refreshLifeTimer(); };
          hooks.openShop = [this] { openShop(); };
          hooks.iconStartY = 0.45f;
          hooks.timerPatchY = 0.45f;
          hooks.logUsedCoins = true;
          hooks.logShowInap = true;
          return hooks;
      }()),
      shop_(CoinShopHooks{&overlays_, [this] { setCoinsButtonVisible(false); },
                          [this] { setCoinsButtonVisible(true); }, [this] { refreshLifeTimer(); }}),
      crossPromo_(CrossPromoHooks{&overlays_,
                                  [this](CP_TRIGGERS trigger) {
                                      // Runs when the banner in front of a challenge is done with;
                                      // false starts the challenge without the full-screen ad.
                                      // Other triggers do nothing on the ladder.
                                      if (trigger == CP_TRIGGER_LADDER_PLAY) startChallenge(false);
                                  },
                                  {}}) {
    GameManager* gm = GameManager::GetGM();
    auto& centre = engine::NotificationCenter::getInstance();
    centre.addObserver(
        this, [this](void* object) { onVideoPlayed(object); }, "onVideoPlayed");
    centre.addObserver(
        this, [this](void* object) { notifyOnEnergyUpdate(object); }, "notifyOnEnergyUpdate");
    centre.addObserver(
        this, [this](void* object) { onInappDoneRefillEnergy(object); }, "onResultInAppRefillEnergy");
    centre.addObserver(
        this, [this](void* object) { UpdateCurrencyBee7(object); }, "onCoinsUpdatedByBee7");
    // Registered only with the offer wall on, while the destructor removes the name in either
    // case.
    if (gm->isBee7Enabled()) {
        centre.addObserver(
            this, [this](void*) { openbee7Wall(nullptr); }, "bee7BubbleTouched");
    }
}

challengMenu::~challengMenu() {
    auto& centre = engine::NotificationCenter::getInstance();
    // The registered lambdas hold a bare this, so a notification posted after destruction would
    // run on a dead object if they stayed. A name added to the constructor must be added to
    // OBSERVED as well.
    for (const char* name : OBSERVED) centre.removeObserver(this, name);
}

engine::Scene* challengMenu::scene() {
    auto* scene = engine::Scene::create();
    // If the ladder cannot be built, the caller still gets a scene, but an empty one.
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

challengMenu* challengMenu::create() {
    auto* menu = new challengMenu();
    // On failure the object is deleted directly, as it has not been handed to the autorelease pool
    // yet; the destructor then takes its observers off again.
    if (!menu->init()) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool challengMenu::init() {
    if (!engine::Layer::init()) return false;
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // Both sheets must be loaded before loadChallenges, which creates its title, cells and locks
    // by frame name.
    frames->addSpriteFramesWithFile("ss1.plist", "ss1.png");
    frames->addSpriteFramesWithFile("ss3.plist", "ss3.png");
    // Has to come before loadChallenges, which may set unlockAnimating_ to true; resetting it
    // afterwards would let the back key act during the animation.
    unlockAnimating_ = leaving_ = false;

    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::EventKeyboard::KeyCode key, engine::Event*) {
        if (key == engine::EventKeyboard::KeyCode::KEY_BACK) onBackKey();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    GameManager::GetGM()->PlayMusicSeq(this, LADDER_MUSIC_SEQUENCE);
    loadChallenges();
    return true;
}

void challengMenu::onEnter() {
    engine::Layer::onEnter();
}

// Tears the scene down for good. The pointers do not own their nodes, so they are cleared along
// with removeAllChildren. onEnter does not rebuild the ladder, so coming back takes a new scene.
// The observers stay registered until the destructor, so a handler can still run and find these
// pointers null.
void challengMenu::onExit() {
    bubble_ = nullptr;
    engine::Layer::onExit();
    stopAllActions();
    unscheduleAllCallbacks();
    removeAllChildren();
    ladderPanel_ = nullptr;
    scrollView_ = nullptr;
    ladderGroup_ = backGroup_ = coinsGroup_ = popupGroup_ = nullptr;
    coinsButton_ = nullptr;
    energyIcon_ = nullptr;
    lockPicture_ = nullptr;
    popupPanel_ = nullptr;
    // The loop variable is a reference to the pointer; a plain copy would leave the array
    // unchanged.
    for (auto*& button : powerUpButtons_) button = nullptr;
}

challengMenu::CellState challengMenu::readCell(int index) {
    GameManager* gm = GameManager::GetGM();
    CellState cell;
    cell.completed = gm->getGameDataBOOL(cellKey(KEY_COMPLETED, index).c_str());
    cell.unlocked = gm->getGameDataBOOL(cellKey(KEY_UNLOCKED, index).c_str());
    cell.animationPending = gm->getGameDataBOOL(cellKey(KEY_ANIMATION, index).c_str());
    return cell;
}

// Walks from 26, the closing screen, down to cell 2, and picks the first pending entry that is
// unlocked and not completed. Its key stays set until the animation or the closing screen starts,
// while the other pending keys are cleared on the way. With cells 4 and 7 both pending and open, 7
// is returned and the key of 4 is cleared.
int challengMenu::choosePendingAnimation() {
    // Winning several challenges between two visits leaves several keys pending; one lock field and one
    // popup cannot serve them all, so only the highest plays and the others are simply shown unlocked.
    GameManager* gm = GameManager::GetGM();
    int chosen = 0;
    for (int n = CHALLENGE_COUNT + 1; n >= 2; --n) {
        const CellState cell = readCell(n - 1);
        if (!cell.animationPending) continue;
        // A pending entry that is already completed, or still locked, fails this test and loses
        // its key without playing.
        if (chosen == 0 && !cell.completed && cell.unlocked) {
            chosen = n;
            continue;
        }
        gm->setGameDataBOOL(cellKey(KEY_ANIMATION, n - 1).c_str(), false);
    }
    return chosen;
}

// Order matters here: the first challenge's unlock key is written before the cells read it, and
// the unlock sequence comes last because it needs finished cells and the scroll view.
void challengMenu::loadChallenges() {
    GameManager* gm = GameManager::GetGM();
    const engine::Size size = gm->visibleSize;
    const float W = size.width;
    const float H = size.height;

    auto* background = engine::Sprite::create("stadium-image.png");
    background->setPosition(engine::Vec2(W / 2, H / 2));
    addChild(background, DEPTH_BACKGROUND);

    // The patch, the title and the scroll view are children of this panel, so one setVisible on it
    // hides or shows the ladder as a whole.
    auto* panel = engine::LayerColor::create(engine::Color4B(255, 255, 255, 160), W, H);
    panel->setPosition(engine::Vec2::ZERO);
    addChild(panel, DEPTH_LADDER_PANEL);
    ladderPanel_ = panel;
    auto* topPatch = engine::Sprite::create("top_patch.png");
    topPatch->setPosition(engine::Vec2(W / 2, 0.8f * H));
    panel->addChild(topPatch, DEPTH_TOP_PATCH);
    auto* title = engine::Sprite::createWithSpriteFrameName("challenges.png");
    title->setPosition(engine::Vec2(W / 2, 0.88f * H));
    panel->addChild(title, DEPTH_TITLE);

    buildCornerButtons();

    scrollView_ = engine::ScrollView::create(engine::Size(W, VIEW_HEIGHT_SHARE * H));
    scrollView_->setPosition(engine::Vec2::ZERO);
    scrollView_->setBounceEnabled(true);
    scrollView_->setTouchEnabled(true);
    scrollView_->setSwallowTouches(true);
    const engine::Size view = scrollView_->getContentSize();
    scrollView_->setInnerContainerSize(engine::Size(view.width, CONTENT_HEIGHT_IN_VIEWS * view.height));
    ladderGroup_ = engine::Menu::create();
    ladderGroup_->setPosition(engine::Vec2::ZERO);
    scrollView_->addChild(ladderGroup_, DEPTH_LADDER_GROUP, TAG_LADDER_GROUP);

    // The first-run bonus opens the first challenge.
    if (gm->getGameDataBOOL("firsttime")) gm->setGameDataBOOL(cellKey(KEY_UNLOCKED, 0).c_str(), true);
    pendingAnimation_ = choosePendingAnimation();

    // addCell numbers the cells by counting up from here, row by row, so row 2 column 1 becomes
    // cell 4.
    cellCounter_ = 0;
    for (int row = 1; row <= ROWS; ++row) {
        for (int column = 1; column <= COLUMNS; ++column) addCell(row, column);
    }
    panel->addChild(scrollView_, DEPTH_SCROLL_VIEW);

    // 26 stands for the closing screen, not for a playable cell. Its key is cleared first, so the
    // screen does not come up again on the next visit. A result of 0 starts neither branch.
    if (pendingAnimation_ == CHALLENGE_COUNT + 1) {
        gm->setGameDataBOOL(cellKey(KEY_ANIMATION, CHALLENGE_COUNT).c_str(), false);
        lastLevelComplete();
    } else if (pendingAnimation_ >= 2) {
        startUnlockSequence(pendingAnimation_);
    }
}

// Builds one cell from its stored keys. n is the number the player sees, index the 0-based number
// used for the keys and the tag.
void challengMenu::addCell(int row, int column) {
    const int n = ++cellCounter_;
    const int index = n - 1;
    GameManager* gm = GameManager::GetGM();
    const float H = gm->visibleSize.height;

    char frame[40];
    // Cells 26 and 27 have no picture of their own and share the "coming soon" one.
    if (n <= CHALLENGE_COUNT) {
        std::snprintf(frame, sizeof frame, "challenge_%d.png", n);
    } else {
        std::snprintf(frame, sizeof frame, "challenge_coming_soon.png");
    }
    auto* cell = engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName(frame),
                                                gm->GetPressedSpriteFrameSmall(frame),
                                                [this](engine::Ref* sender) { challengeClicked(sender); });
    // getCell looks a cell up by this 0-based tag. Locks are tagged with the 1-based n instead, so
    // the two must not be mixed up.
    cell->setTag(index);
    // Lets the grey set on a locked cell pass down to its child nodes.
    cell->setCascadeColorEnabled(true);
    const engine::Size cellSize = cell->getContentSize();
    // Columns sit 1.5 cell widths apart and rows one cell height apart, going down. With cells 100
    // wide and 200 high on a screen 1000 high, cell 1 is at (150, 2400) and cell 5, in row 2
    // column 2, at (300, 2200).
    cell->setPosition(engine::Vec2(1.5f * static_cast<float>(column) * cellSize.width,
                                   2.6f * H - static_cast<float>(row) * cellSize.height));

    auto* number = engine::Label::createWithTTF(std::to_string(n), "fonts/cricketbold.ttf", 22);
    number->setTextColor(engine::Color4B(0, 0, 0, 255));
    number->setPosition(engine::Vec2(90, 35));
    cell->addChild(number);

    // Completed is tested first, so a completed cell is drawn normally even if its unlock key is
    // not set.
    const CellState state = readCell(index);
    if (state.completed) {
        // Completed cells keep their normal look.
    } else if (!state.unlocked) {
        // A locked cell still takes the press, to say what opens it.
        cell->setColor(engine::Color3B(LOCKED_GREY, LOCKED_GREY, LOCKED_GREY));
        // Needs the cell's position to be set already, since addLock copies it.
        addLock(n, cell);
    }
    ladderGroup_->addChild(cell);
}

// The lock goes into the scroll view and not into the cell. The cell's position can be used as it
// is because the ladder group sits at the content's origin. lockPicture_ is overwritten on each
// call and so refers to the newest lock.
engine::Sprite* challengMenu::addLock(int n, engine::Node* cell) {
    lockPicture_ = engine::Sprite::createWithSpriteFrameName("lock_0.png");
    lockPicture_->setPosition(cell->getPosition());
    scrollView_->addChild(lockPicture_, DEPTH_LOCK, n);
    return lockPicture_;
}

// Scrolls to cell n, blocks input and plays the opening lock. Needs n to be an existing cell, as
// the result of getCell is used unchecked.
void challengMenu::startUnlockSequence(int n) {
    const float cellHeight = getCell(n)->getContentSize().height;
    const float viewHeight = scrollView_->getContentSize().height;
    // Integer division gives the number of rows above the cell. With a view of 750, content of
    // 2475 and cells 200 high, cell 8 has two rows above it: y is 2475 - 400 = 2075, and the
    // content moves to 750 - 2075 = -1325. Cell 2 gives -1725, the very top.
    const float y = CONTENT_HEIGHT_IN_VIEWS * viewHeight - static_cast<float>((n - 1) / COLUMNS) * cellHeight;
    scrollView_->startAutoScrollToDestination(
        engine::Vec2(scrollView_->getInnerContainerPosition().x, viewHeight - y), UNLOCK_SCROLL_SECONDS,
        false);
    // The cell is already stored as unlocked, so addCell gave it no lock; one is added here to be
    // opened. It also makes lockPicture_ point at this cell's lock, which runUnlockAnim animates.
    addLock(n, getCell(n));
    unlockAnimating_ = true;
    // Disabling the group and the scroll view stops taps and drags, while unlockAnimating_ makes
    // backClicked and onBackKey return early.
    ladderGroup_->setEnabled(false);
    scrollView_->setEnabled(false);
    runUnlockAnim(n);
}

// Expects lockPicture_ to be the lock of cell n. The pending key is cleared as the animation
// starts, so a visit cut short does not replay it; animatedLock_ keeps the tag for the removal at
// the end.
void challengMenu::runUnlockAnim(int n) {
    animatedLock_ = n;
    GameManager::GetGM()->setGameDataBOOL(cellKey(KEY_ANIMATION, n - 1).c_str(), false);
    auto* animation = engine::Animation::create();
    for (int k = 0; k < LOCK_FRAMES; ++k) {
        char frame[16];
        std::snprintf(frame, sizeof frame, "lock_%d.png", k);
        animation->addSpriteFrameWithName(frame);
    }
    animation->setDelayPerUnit(LOCK_FRAME_SECONDS);
    animation->setLoops(1);
    lockPicture_->runAction(engine::Sequence::create(
        engine::DelayTime::create(LOCK_WAIT_BEFORE), engine::Animate::create(animation),
        engine::DelayTime::create(LOCK_WAIT_AFTER),
        engine::CallFunc::create([this] { runUnlockAnimDone(); })));
}

// The last step of the lock's action sequence: gives input back, removes the lock and opens the
// popup of the new challenge.
void challengMenu::runUnlockAnimDone() {
    ladderGroup_->setEnabled(true);
    scrollView_->setEnabled(true);
    // The action manager holds the lock until its sequence has ended, so it may go now.
    scrollView_->getInnerContainer()->removeChildByTag(animatedLock_);
    lockPicture_ = nullptr;
    // The null sender tells challengeClicked that no cell was tapped. unlockAnimating_ is still
    // true when this call is made.
    challengeClicked(nullptr);
}

void challengMenu::lastLevelComplete() {
    GameManager* gm = GameManager::GetGM();
    const float W = gm->visibleSize.width;
    const float H = gm->visibleSize.height;
    auto* panel = engine::LayerColor::create(engine::Color4B(0, 0, 0, 200), W, H);
    panel->setPosition(engine::Vec2::ZERO);
    panel->setTag(TAG_LAST_LEVEL_PANEL);
    // The ladder is hidden only after the push has succeeded; hiding it earlier would leave an
    // empty scene if the push is refused. The callback gives the stack the same way of closing as
    // the exit button.
    if (!overlays_.push(OVERLAY_LAST_LEVEL, panel, DEPTH_LAST_LEVEL, [this] { lastLvlClose(nullptr); }))
        return;
    ladderPanel_->setVisible(false);

    // Places a node at its start point, adds it to the panel and moves it to its target in 0.1
    // seconds. Start points lie outside the final layout, such as x = -0.18 W for the left
    // picture.
    auto slideIn = [panel](engine::Node* node, engine::Vec2 from, engine::Vec2 to, int depth) {
        node->setPosition(from);
        panel->addChild(node, depth);
        node->runAction(engine::MoveTo::create(SLIDE_SECONDS, to));
    };
    slideIn(engine::Sprite::create("kavro.png"), engine::Vec2(-0.18f * W, 0.45f * H),
            engine::Vec2(0.2f * W, 0.5f * H), DEPTH_LAST_LEVEL_PARTS);
    slideIn(engine::Sprite::create("text_patch.png"), engine::Vec2(1.5f * W, 0.45f * H),
            engine::Vec2(0.6f * W, 0.5f * H), 0);
    slideIn(engine::Sprite::create("awesome_text.png"), engine::Vec2(0.5f * W, 1.8f * H),
            engine::Vec2(0.6f * W, 0.75f * H), DEPTH_LAST_LEVEL_PARTS);

    auto* close = engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName("exit_button.png"),
                                                 gm->GetPressedSpriteFrame("exit_button_pressed.png"),
                                                 [this](engine::Ref* sender) { lastLvlClose(sender); });
    close->setPosition(engine::Vec2(0.9f * W, 0.75f * H));
    auto* group = engine::Menu::create(close);
    // The whole menu slides, not the button: the group goes from x = W to 0, so the button travels
    // from 1.9 W to 0.9 W.
    slideIn(group, engine::Vec2(W, 0), engine::Vec2::ZERO, DEPTH_LAST_LEVEL_PARTS);
}

void challengMenu::lastLvlClose(engine::Ref*) {
    // If the pop fails, the ladder's visibility is left alone, so a repeated close changes
    // nothing.
    if (!overlays_.pop(OVERLAY_LAST_LEVEL)) return;
    ladderPanel_->setVisible(true);
}

// Adds the back button, the coins button and the energy icon to the layer itself, so that hiding
// ladderPanel_ does not take them away.
void challengMenu::buildCornerButtons() {
    GameManager* gm = GameManager::GetGM();
    const float W = gm->visibleSize.width;
    const float H = gm->visibleSize.height;

    auto* back = engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName("back.png"),
                                                gm->GetPressedSpriteFrame("back.png"),
                                                [this](engine::Ref* sender) { backClicked(sender); });
    const engine::Size backSize = back->getContentSize();
    // Half the button's size plus a margin leaves it 20 from the left edge and 10 from the bottom:
    // a button 100 wide has its centre at x = 70.
    back->setPosition(engine::Vec2(backSize.width / 2 + 20, backSize.height / 2 + 10));
    backGroup_ = engine::Menu::create(back);
    backGroup_->setPosition(engine::Vec2::ZERO);
    addChild(backGroup_, DEPTH_BACK_GROUP);

    coinsButton_ =
        CoinsEnergyDisplay::createCoinsButton([this](engine::Ref* sender) { tmkCoinsClicked(sender); });
    coinsButton_->setPosition(engine::Vec2(W - 0.6f * coinsButton_->getContentSize().width,
                                           H - 0.5f * coinsButton_->getContentSize().height));
    // Starts hidden; the energy overlay's prepare hook shows it, and the coin shop's hooks hide it
    // and bring it back.
    coinsButton_->setVisible(false);
    coinsGroup_ = engine::Menu::create(coinsButton_);
    coinsGroup_->setPosition(engine::Vec2::ZERO);
    addChild(coinsGroup_, DEPTH_COINS_GROUP);

    // The corner energy icon is kept hidden here; the energy overlay's own icon shows the energy.
    energyIcon_ = CoinsEnergyDisplay::createEnergyIcon();
    energyIcon_->setVisible(false);
    addChild(energyIcon_, DEPTH_ENERGY_ICON);
}

// Finds a cell by its tag, n - 1. Gives null for a number outside 1 to 27 and after onExit has
// cleared the group.
engine::MenuItemSprite* challengMenu::getCell(int n) const {
    if (!ladderGroup_ || n < 1 || n > CELL_COUNT) return nullptr;
    for (engine::Node* child : ladderGroup_->getChildren()) {
        if (child->getTag() == n - 1) return dynamic_cast<engine::MenuItemSprite*>(child);
    }
    return nullptr;
}

// The tag is n itself, as set by addLock. A cell without a lock gives null.
engine::Node* challengMenu::getLock(int n) const {
    if (!scrollView_) return nullptr;
    return scrollView_->getInnerContainer()->getChildByTag(n);
}

// Also called by onBackKey with a null sender, so the sender must stay unused.
void challengMenu::backClicked(engine::Ref*) {
    // While anything is open over the ladder the back button is not the player's to press.
    if (leaving_ || unlockAnimating_ || !overlays_.empty()) return;
    coinsGroup_->setEnabled(false);
    GameManager::GetGM()->playSoundEffect("click.mp3");
    leaveTo(STATE_MAIN_MENU);
}

void challengMenu::onBackKey() {
    // Nothing acts on a scene being left, nor while the lock is opening.
    if (leaving_ || unlockAnimating_) return;
    // The order is fixed: an open banner takes the key first, then the offer wall, then the top
    // overlay, and with nothing left to close the ladder is left. Each stop uses the key up, so
    // one press closes one thing.
    if (onCPBackPressed()) return;
    GameManager* gm = GameManager::GetGM();
    if (gm->getGameDataBOOL("isBee7WallVisible")) {
        gm->_closeBee7Wall();
        return;
    }
    // The top-most overlay closes first (the shop over the popup, say); then the ladder is left.
    if (overlays_.handleBackKey()) return;
    backClicked(nullptr);
}

// Switches to another state after shutting off this scene's input. leaving_ is not reset here, so
// backClicked, onBackKey and tmkCoinsClicked stay blocked for the rest of the visit.
void challengMenu::leaveTo(int state) {
    // The outgoing scene still takes touches and keys during the cross-fade: nothing of it may act.
    leaving_ = true;
    for (engine::Menu* group : {ladderGroup_, backGroup_, coinsGroup_, popupGroup_}) {
        // A group may be null, such as popupGroup_ when no popup has been built.
        if (group) group->setEnabled(false);
    }
    if (scrollView_) scrollView_->setEnabled(false);
    GameManager::GetGM()->switchState(static_cast<STATE_IDS>(state));
}

void challengMenu::tmkCoinsClicked(engine::Ref*) {
    // The shop check keeps a second tap from opening the shop on top of itself.
    if (leaving_ || isShopOpen()) return;
    GameManager::GetGM()->playSoundEffect("click.mp3");
    openShop();
}

void challengMenu::setCoinsButtonVisible(bool visible) {
    // The overlay hooks can call this when the button does not exist, as after onExit.
    if (coinsButton_) coinsButton_->setVisible(visible);
}

void challengMenu::refreshLifeTimer(int) {
    // Hands over the energy overlay's panel too, so its texts are rewritten together with the
    // corner ones. The int parameter is ignored.
    CoinsEnergyDisplay::refresh(coinsButton_, energyIcon_, energyOverlay_.getPanel());
}

void challengMenu::noEnergy() {
    // This and the next three handlers pass straight to energyOverlay_, which reaches back into
    // the scene through the hooks set in the constructor.
    energyOverlay_.open();
}

void challengMenu::timer(float dt) {
    energyOverlay_.timer(dt);
}

void challengMenu::onCoinClicked(engine::Ref*) {
    energyOverlay_.onCoinClicked();
}

void challengMenu::playVideoCalled(engine::Ref*) {
    energyOverlay_.playVideoCalled();
}

void challengMenu::openShop() {
    shop_.open();
}

void challengMenu::tenClicked(engine::Ref*) {
    // The number is the pack's index; the next two handlers pass 1 and 2.
    shop_.buy(0);
}

void challengMenu::twentyClicked(engine::Ref*) {
    shop_.buy(1);
}

void challengMenu::thirtyClicked(engine::Ref*) {
    shop_.buy(2);
}

void challengMenu::shopBackClicked(engine::Ref*) {
    shop_.close();
}

bool challengMenu::showCrossPromo(const char* key, CP_TRIGGERS trigger) {
    return crossPromo_.show(key, trigger);
}

bool challengMenu::onCPBackPressed() {
    // True makes onBackKey stop, so the press does not also close an overlay or leave the ladder.
    return crossPromo_.onBackPressed();
}

void challengMenu::createBubble(bool) {
    // If showIn gives null, bubble_ keeps its earlier value. The bool parameter is ignored.
    if (BubbleComponent* made = BubbleComponent::showIn(this, 0.5f)) bubble_ = made;
}

void challengMenu::removeBubble() {
    // Looks for the bubble by tag, not through bubble_, and clears the pointer after the removal
    // so that the energy overlay can create a new one later.
    if (!GameManager::GetGM()->isBee7Enabled() || !getChildByTag(BubbleComponent::TAG)) return;
    removeChildByTag(BubbleComponent::TAG);
    bubble_ = nullptr;
}

void challengMenu::openbee7Wall(void*) {
    GameManager* gm = GameManager::GetGM();
    // Checked again here because the method is public and can be called without the notification.
    if (!gm->isBee7Enabled()) return;
    gm->flurryLogEventParamString("CHALLENGE SELECTION", "Challenge_Name_Button", "BTN_BEE7");
    gm->_showBee7GameWallImpression();
}

void challengMenu::onVideoPlayed(void*) {
    // During a cross-fade both scenes observe; the reward is the incoming scene's alone. It closes the
    // energy overlay when that is up, never the detail popup the player may be looking at.
    if (!overlay_ui::isInActiveScene(this)) return;
    // Past the check above, the refill itself is left to the energy overlay.
    energyOverlay_.grantVideoRefill();
}

void challengMenu::notifyOnEnergyUpdate(void*) {
    GameManager* gm = GameManager::GetGM();
    // Runs before the texts are rewritten, so they show the state it leaves behind; the
    // isEnergyUpdate flag is cleared last.
    gm->checkMyDateTime();
    refreshLifeTimer();
    gm->setGameDataBOOL("isEnergyUpdate", false);
}

void challengMenu::onInappDoneRefillEnergy(void*) {
    // Reached through the notification "onResultInAppRefillEnergy", whose name differs from the
    // method's.
    shop_.onPurchaseDone();
}

void challengMenu::UpdateCurrencyBee7(void*) {
    engine::logInfo("bee7", "bee7 update currency completed");
    // Only the texts are redrawn; the notification's object is ignored and no coins are added
    // here.
    refreshLifeTimer();
}
