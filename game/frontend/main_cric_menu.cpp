/*
 * Builds the start screen, answers its buttons and sends the player on to a match, the challenge
 * ladder, a native service or an overlay. The constructor connects the overlay helpers and the
 * notifications, init starts the music and background, and AddMenuItems adds the rest half a
 * second later. The helpers share overlays_ and report back through hooks, which re-enable the
 * buttons only when no overlay is open and the scene is not being left. Node pointers are cleared
 * in onExit while the observers stay until destruction, so handlers can run when the buttons are
 * gone.
 */
#include "frontend/main_cric_menu.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "bridge/native_utils.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/event_listener.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/notification_center.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/store.h"
#include "overlays/bubble_component.h"
#include "overlays/coins_energy_display.h"
#include "overlays/overlay_ui.h"
#include "state/game_manager.h"

namespace {

constexpr float BUTTON_UNIT = 240.0f;
constexpr float SLIDE_SECONDS = 1.0f;
constexpr int MENU_MUSIC_SEQUENCE = 1;
constexpr int BUTTON_GROUP_DEPTH = 30;
constexpr int ENERGY_ICON_DEPTH = 104;
constexpr int FIRST_START_COINS = 500;
// Names the delayed build both when it is scheduled and when onBackKey asks whether it is still
// pending, so the two must use the same key.
constexpr const char* ADD_MENU_ITEMS_KEY = "AddMenuItems";

// The notifications this scene observes, and the handler each one calls.
const char* const OBSERVED[] = {"onVideoPlayed",  "notifyOnEnergyUpdate", "onResultInAppRefillEnergy",
                                "notifySignedIn", "onCoinsUpdatedByBee7", "bee7BubbleTouched"};

engine::Action* bounceInMove(engine::Vec2 to) {
    return engine::EaseBounceIn::create(engine::MoveTo::create(SLIDE_SECONDS, to));
}

}  // namespace

// Each helper receives the address of the same overlays_, which is how updateButtonGroup can judge
// all of them with one test. The hooks capture this and look up members when they run, so they may
// be created before the buttons exist.
Main_Cric_Menu::Main_Cric_Menu()
    : energyOverlay_(EnergyOverlayHooks{
          &overlays_,
          [this] { updateButtonGroup(); },
          nullptr,
          [this] { resumeGame(nullptr); },
          [this] { refreshLifeTimer(0); },
          [this] { openShop(); },
      }),
      shop_(CoinShopHooks{
          &overlays_,
          [this] {
              updateBubble();
              updateButtonGroup();
          },
          [this] {
              // Unlike the hook before it, this one also redraws the coin and energy displays.
              updateBubble();
              refreshLifeTimer(0);
              updateButtonGroup();
          },
          [this] { refreshLifeTimer(0); },
      }),
      settings_(SettingsOverlayHooks{
          &overlays_,
          [this] {
              updateBubble();
              updateButtonGroup();
          },
          [this] {
              updateButtonGroup();
              updateBubble();
          },
          [this] {
              // Stops the actions on the scene node itself before the music sequence is started on
              // it again. The slides of the title and buttons belong to child nodes and carry on.
              stopAllActions();
              GameManager::GetGM()->PlayMusicSeq(this, MENU_MUSIC_SEQUENCE);
          },
          nullptr,  // the menu follows help through the overlay itself
          nullptr,
      }),
      crossPromo_(CrossPromoHooks{&overlays_, nullptr, [this] { updateButtonGroup(); }}),
      exitConfirmation_(ConfirmationHooks{&overlays_, EXIT_NAME, "quit_game.png", EnergyOverlay::TAG_PANEL,
                                          [this] { exitYes(nullptr); }, [this] { resumeGame(nullptr); }}) {
    // The first GameManager of the run is made here, so the store and the sprite sheets are ready
    // before the first scene shows.
    GameManager* gm = GameManager::GetGM();
    auto& centre = engine::NotificationCenter::getInstance();
    centre.addObserver(
        this, [this](void* o) { onVideoPlayed(o); }, "onVideoPlayed");
    centre.addObserver(
        this, [this](void* o) { notifyOnEnergyUpdate(o); }, "notifyOnEnergyUpdate");
    centre.addObserver(
        this, [this](void* o) { onInappDoneRefillEnergy(o); }, "onResultInAppRefillEnergy");
    centre.addObserver(
        this, [this](void* o) { googleSignedin(o); }, "notifySignedIn");
    centre.addObserver(
        this, [this](void* o) { UpdateCurrencyBee7(o); }, "onCoinsUpdatedByBee7");
    // Decided once for each scene: the bubble's touch is observed only if the feature is enabled
    // at construction.
    bee7Observed_ = gm->isBee7Enabled();
    if (bee7Observed_)
        centre.addObserver(
            this, [this](void* o) { openbee7Wall(o); }, "bee7BubbleTouched");
}

// The observers hold lambdas that capture this, so one left registered would call into a deleted
// scene. A notification added to the constructor must therefore be added to OBSERVED as well.
Main_Cric_Menu::~Main_Cric_Menu() {
    auto& centre = engine::NotificationCenter::getInstance();
    for (const char* name : OBSERVED) centre.removeObserver(this, name);
}

// If the layer cannot be created, the caller still gets a scene, but an empty one.
engine::Scene* Main_Cric_Menu::scene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

// A failed init deletes the object directly, which is possible because it has not yet been handed
// to the autorelease pool. On success the caller must add the menu to a parent to keep it alive.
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
    // An interval of zero runs the tick on every frame; it drives the settings overlay.
    schedule([this](float dt) { tick(dt); }, "tick", 0.0f);

    auto* background = engine::Sprite::create("bg.png");
    background->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    addChild(background);

    // Until this fires there is only the background, and onBackKey ignores presses that would
    // otherwise open an overlay.
    scheduleOnce([this](float) { AddMenuItems(); }, ADD_MENU_ITEMS_KEY, 0.5f);
    return true;
}

// The listener is tied to this node, and it acts on the key's release, so holding the key down
// does not repeat the action.
void Main_Cric_Menu::onEnter() {
    engine::Layer::onEnter();
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::EventKeyboard::KeyCode key, engine::Event*) {
        if (key == engine::EventKeyboard::KeyCode::KEY_BACK) onBackKey();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

// Empties the scene: actions and scheduled callbacks stop before the children they work on are
// removed.
void Main_Cric_Menu::onExit() {
    bubble_ = nullptr;
    engine::Layer::onExit();
    stopAllActions();
    unscheduleAllCallbacks();
    removeAllChildren();
    // Cleared because the children are gone while notifications can still arrive.
    // updateButtonGroup, updateSignIn and getButton test this pointer and then do nothing or
    // return null.
    buttonGroup_ = nullptr;
    energyIcon_ = nullptr;
    coinsButton_ = nullptr;
}

// Places everything off screen and lets it bounce in, then brings the buttons, displays, bonus and
// bubble into line with the current state.
void Main_Cric_Menu::AddMenuItems() {
    GameManager* gm = GameManager::GetGM();
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    const float w = size.width;
    const float h = size.height;
    const float u = BUTTON_UNIT;

    auto* title = engine::Sprite::createWithSpriteFrameName("tittle.png");
    title->setPosition(engine::Vec2(0.62f * w, 1.5f * h));
    addChild(title, 0);
    title->runAction(bounceInMove(engine::Vec2(0.62f * w, 0.72f * h)));

    auto* cricketer = engine::Sprite::create("kavro_main_menu.png");
    cricketer->setPosition(engine::Vec2(0.29f * w, -1.5f * h));
    addChild(cricketer, 10);
    cricketer->runAction(bounceInMove(engine::Vec2(0.29f * w, 0.69f * h)));

    auto* ball = engine::Sprite::createWithSpriteFrameName("ball.png");
    ball->setPosition(engine::Vec2(1.5f * w, 0.7f * h));
    addChild(ball, 10);
    // Lines the ball's right edge up with the cricketer's. With w at 1000, a cricketer 400 wide
    // and a ball 60 wide, the ball's centre is 290 + 200 - 30 = 460 and both right edges are at
    // 490.
    const float ballX = 0.29f * w + cricketer->getContentSize().width / 2 - ball->getContentSize().width / 2;
    // The ball starts a tenth of a second after the rest, bounces to the cricketer, then flicks to
    // its final place in a hundredth of a second.
    ball->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.1f), bounceInMove(engine::Vec2(ballX, 0.53f * h)),
        engine::MoveTo::create(0.01f, engine::Vec2(0.8f * w, 0.58f * h))));

    auto* patch = engine::Sprite::create("white-patch.png");
    patch->setPosition(engine::Vec2(-1.5f * w, 0));
    addChild(patch, 20);
    patch->runAction(bounceInMove(engine::Vec2(w / 2, h / 4)));

    using overlay_ui::Pressed;
    // The name given here is what getButton looks up, so renaming a button changes what its
    // callers must ask for.
    auto button = [](const char* frame, Pressed pressed, const char* name, engine::Vec2 at,
                     const engine::MenuCallback& callback) {
        engine::MenuItemSprite* item = overlay_ui::frameButton(frame, pressed, callback);
        item->setName(name);
        item->setPosition(at);
        return item;
    };
    auto* achievements =
        button("achievements.png", Pressed::SMALL, "achievements", engine::Vec2(w / 2 - 1.8f * u, h / 4 - 50),
               [this](engine::Ref* s) { ShowAchievement(s); });
    auto* leaderboard =
        button("leaderboard.png", Pressed::SMALL, "leaderboard", engine::Vec2(w / 2 - 0.9f * u, h / 4 - 30),
               [this](engine::Ref* s) { ShowLeaderBoard(s); });
    auto* challenges = button("challenge.png", Pressed::LARGE, "challenge", engine::Vec2(w / 2, h / 4 - 5),
                              [this](engine::Ref* s) { Challenge(s); });
    auto* freePlay = button("freeplay.png", Pressed::LARGE, "freeplay", engine::Vec2(w / 2 + u, h / 4 + 45),
                            [this](engine::Ref* s) { Freeplay(s); });
    auto* settings =
        button("settings.png", Pressed::SMALL, "settings", engine::Vec2(w / 2 + 1.9f * u, h / 4 + 70),
               [this](engine::Ref* s) { settingClick(s); });
    auto* signIn = button("games_controller_icon.png", Pressed::SMALL, "signIn", engine::Vec2::ZERO,
                          [this](engine::Ref* s) { googleSignInClicked(s); });
    const engine::Size signInSize = signIn->getContentSize();
    // Measuring from the corner by the button's own size leaves a small margin: one 100 wide has
    // its centre 60 from the right edge and so a gap of 10.
    signIn->setPosition(engine::Vec2(w - 0.6f * signInSize.width, 0.6f * signInSize.height));
    signIn->setTag(TAG_SIGN_IN);
    coinsButton_ = CoinsEnergyDisplay::createCoinsButton([this](engine::Ref* s) { tmkCoinsClicked(s); });
    coinsButton_->setName("coins");
    const engine::Size coinsSize = coinsButton_->getContentSize();
    coinsButton_->setPosition(engine::Vec2(w - 0.6f * coinsSize.width, h - 0.5f * coinsSize.height));

    buttonGroup_ =
        engine::Menu::create(achievements, leaderboard, challenges, freePlay, settings, signIn, coinsButton_);
    // The group starts to the right and ends at the origin, where the item positions set above
    // become screen positions.
    buttonGroup_->setPosition(engine::Vec2(1.5f * w, h / 2));
    addChild(buttonGroup_, BUTTON_GROUP_DEPTH);
    // The cross-promotion starts from the end of the slide, so a banner does not come up while the
    // buttons are still moving.
    buttonGroup_->runAction(
        engine::Sequence::create(static_cast<engine::FiniteTimeAction*>(bounceInMove(engine::Vec2::ZERO)),
                                 engine::CallFunc::create([this] { startCrossPromo(); })));
    // Both calls act on the finished group: the first hides the sign-in button for a player
    // already signed in, the second disables the buttons if an overlay is open or the scene is
    // being left.
    updateSignIn();
    updateButtonGroup();

    energyIcon_ = CoinsEnergyDisplay::createEnergyIcon();
    addChild(energyIcon_, ENERGY_ICON_DEPTH);

    // Must follow the creation of the coins button and the energy icon, because paying the bonus
    // ends by refreshing both.
    checkForFirstTimeBonus();
    // The test on bubble_ keeps a second bubble from being added; updateBubble then decides
    // whether it may show.
    if (gm->isBee7Enabled() && !bubble_) {
        createBubble(true);
        if (bubble_) bubble_->setVisible(true);
    }
    updateBubble();
}

// Returns null before the buttons are built and after onExit, as well as for an unknown name.
engine::MenuItemSprite* Main_Cric_Menu::getButton(const std::string& name) const {
    return buttonGroup_ ? buttonGroup_->getChildByName<engine::MenuItemSprite*>(name) : nullptr;
}

void Main_Cric_Menu::tick(float) {
    settings_.tick();
}

// The one place that decides whether the buttons respond. Call it after a change to leaving_ or to
// the open overlays, since nothing here polls for one.
void Main_Cric_Menu::updateButtonGroup() {
    if (buttonGroup_) buttonGroup_->setEnabled(!leaving_ && overlays_.empty());
}

// Reads the overlays' open state, so it has to run after they open or close, not before. The
// settings, the shop and the exit question each hide the bubble.
void Main_Cric_Menu::updateBubble() {
    if (!bubble_ || !GameManager::GetGM()->isBee7Enabled()) return;
    bubble_->setVisible(!settings_.isOpen() && !shop_.isOpen() && !exitConfirmation_.isOpen());
}

// ---- Buttons --------------------------------------------------------------------------------------

void Main_Cric_Menu::ShowAchievement(engine::Ref*) {
    GameManager* gm = GameManager::GetGM();
    gm->flurryLogEventParam("MAIN MENU", "Achievement_pressed", 1);
    gm->playSoundEffect("click.mp3");
    // A player who is not signed in gets the sign-in instead. The achievements do not open by
    // themselves afterwards; that takes another tap.
    if (NativeUtils::isSignedIn()) {
        NativeUtils::showAchievements();
    } else {
        signInAndSubmit();
    }
}

void Main_Cric_Menu::ShowLeaderBoard(engine::Ref*) {
    GameManager* gm = GameManager::GetGM();
    gm->flurryLogEventParam("MAIN MENU", "Leaderboard_pressed", 1);
    gm->playSoundEffect("click.mp3");
    // Works like the achievements button, except that the sign-in it starts also leads to the best
    // score being submitted.
    if (NativeUtils::isSignedIn()) {
        NativeUtils::showLeaderboard(LEADERBOARD_ID);
    } else {
        signInAndSubmit();
    }
}

void Main_Cric_Menu::googleSignInClicked(engine::Ref*) {
    GameManager* gm = GameManager::GetGM();
    gm->flurryLogEventParam("MAIN MENU", "google_Sign_In", 1);
    gm->playSoundEffect("click.mp3");
    if (!NativeUtils::isSignedIn()) signInAndSubmit();
}

// Asks for a sign-in and sees to it that the best score is sent once, either at once or when
// googleSignedin is called.
void Main_Cric_Menu::signInAndSubmit() {
    NativeUtils::signIn();
    // A sign-in usually finishes later, with "notifySignedIn"; the score goes up then.
    if (NativeUtils::isSignedIn()) {
        submitBestScore();
    } else {
        submitOnSignIn_ = true;
    }
}

void Main_Cric_Menu::submitBestScore() {
    // Cleared first, so a later sign-in notification does not send the score again. A best score
    // below 1 is not sent, yet the request still counts as done.
    submitOnSignIn_ = false;
    GameManager* gm = GameManager::GetGM();
    if (gm->bestScore >= 1) NativeUtils::submitScore(LEADERBOARD_ID, gm->bestScore);
}

void Main_Cric_Menu::updateSignIn() {
    if (!buttonGroup_) return;
    if (engine::Node* signIn = buttonGroup_->getChildByTag(TAG_SIGN_IN))
        signIn->setVisible(!NativeUtils::isSignedIn());
}

// Signed-in state is checked again and not inferred from the notification. If the player is still
// signed out, the pending submission is kept for the next one.
void Main_Cric_Menu::googleSignedin(void*) {
    engine::logInfo("menu", "google play sign in is done completed");
    if (submitOnSignIn_ && NativeUtils::isSignedIn()) submitBestScore();
    updateSignIn();
}

// Energy is not checked on the way to the ladder; that happens when a challenge is started there.
void Main_Cric_Menu::Challenge(engine::Ref*) {
    GameManager* gm = GameManager::GetGM();
    gm->flurryLogEventParam("MAIN MENU", "Challenge_pressed", 1);
    gm->playSoundEffect("click.mp3");
    // Set before the switch, so the buttons are already dead while the next scene comes in and a
    // second tap cannot switch again.
    leaving_ = true;
    updateButtonGroup();
    gm->gameMode = MODE_CHALLENGE;
    gm->switchState(STATE_CHALLENGE_MENU);
}

void Main_Cric_Menu::Freeplay(engine::Ref*) {
    GameManager* gm = GameManager::GetGM();
    gm->flurryLogEventParam("MAIN MENU", "Endless_pressed", 1);
    gm->playSoundEffect("click.mp3");
    // The scene is marked as being left only after the innings is granted. Marking it earlier
    // would leave the buttons disabled behind the energy overlay when there is no energy.
    if (!gm->tryStartInnings(MODE_ENDLESS, [this] { noEnergy(); })) return;
    leaving_ = true;
    updateButtonGroup();
    gm->switchState(STATE_GAME_ENDLESS);
}

void Main_Cric_Menu::tmkCoinsClicked(engine::Ref*) {
    GameManager::GetGM()->playSoundEffect("click.mp3");
    openShop();
}

// Also called by onBackKey with a null sender, so the sender must stay unused.
void Main_Cric_Menu::exitClicked(engine::Ref*) {
    GameManager::GetGM()->playSoundEffect("click.mp3");
    exitConfirmation_.open();
    updateBubble();
    updateButtonGroup();
}

void Main_Cric_Menu::exitYes(engine::Ref*) {
    GameManager::GetGM()->playSoundEffect("click.mp3");
    engine::Director::getInstance()->end();
}

// Shared by the energy overlay and the exit question. It asks both to close, so it need not know
// which one is up.
void Main_Cric_Menu::resumeGame(engine::Ref*) {
    GameManager::GetGM()->playSoundEffect("click.mp3");
    energyOverlay_.close();
    exitConfirmation_.close();
    updateBubble();
    updateButtonGroup();
}

// Offers the press to one taker at a time, front to back: the banner, the offer wall, the
// overlays, and last the exit question. The first to take it ends the call, so one press closes
// one thing.
void Main_Cric_Menu::onBackKey() {
    if (onCPBackPressed()) return;
    GameManager* gm = GameManager::GetGM();
    if (gm->getGameDataBOOL("isBee7WallVisible")) {
        gm->_closeBee7Wall();
        return;
    }
    // Before the buttons are built the press is swallowed, so the exit question cannot open over a
    // half-made menu.
    if (isScheduled(ADD_MENU_ITEMS_KEY)) return;
    if (overlays_.handleBackKey()) return;
    exitClicked(nullptr);
}

// ---- First start --------------------------------------------------------------------------------

void Main_Cric_Menu::checkForFirstTimeBonus() {
    GameManager* gm = GameManager::GetGM();
    // Despite its name, the flag is true once the bonus has been paid.
    if (gm->firstTime) return;
    // The coins and the flag that pays them once are written together: a crash between two plain
    // writes would pay the bonus again at the next start.
    // Saturating: a balance near the int range must not wrap to a negative one.
    const int coins = static_cast<int>(
        std::min<int64_t>(static_cast<int64_t>(gm->getCurrency()) + FIRST_START_COINS, INT_MAX));
    engine::KeyValueStore::Transaction bonus;
    // With a balance of 0 this stores 500; with 2147483600 the sum is capped at 2147483647.
    bonus.setIntegerForKey("CurrentCurrencyAmountV19", coins);
    bonus.setBoolForKey("firsttime", true);
    bonus.setBoolForKey("bHeadOn", true);
    bonus.setBoolForKey("bSoundOn", true);
    // If the write fails, the fields in memory stay as they were and no message appears, so the
    // bonus is tried again the next time a menu is built.
    if (!engine::isStored(engine::KeyValueStore::getInstance().commit(bonus))) return;
    char text[64];
    std::snprintf(text, sizeof text, "Hey!! Open your innings with %d coins", FIRST_START_COINS);
    gm->_showCustomAlert(text);
    // The fields in memory follow the stored values only after the commit has succeeded, so the
    // two agree.
    gm->firstTime = true;
    gm->bigHeadOn = true;
    gm->musicOn = true;
    refreshLifeTimer(0);
}

// ---- Energy overlay and shop ----------------------------------------------------------------------

void Main_Cric_Menu::noEnergy() {
    energyOverlay_.open();
}

void Main_Cric_Menu::timer(float dt) {
    energyOverlay_.timer(dt);
}

// Redraws the coins button, the energy icon and the energy panel in one call, so a change in coins
// or energy reaches all three. The argument is ignored.
void Main_Cric_Menu::refreshLifeTimer(int) {
    CoinsEnergyDisplay::refresh(coinsButton_, energyIcon_, energyOverlay_.getPanel());
}

void Main_Cric_Menu::onCoinClicked(engine::Ref*) {
    energyOverlay_.onCoinClicked();
}

void Main_Cric_Menu::playVideoCalled(engine::Ref*) {
    energyOverlay_.playVideoCalled();
}

void Main_Cric_Menu::onVideoPlayed(void*) {
    // During a cross-fade both scenes observe; the reward is the incoming scene's alone.
    if (!overlay_ui::isInActiveScene(this)) return;
    energyOverlay_.grantVideoRefill();
}

void Main_Cric_Menu::notifyOnEnergyUpdate(void*) {
    GameManager* gm = GameManager::GetGM();
    // The date check comes before the redraw so that the display shows its result, and the update
    // flag is cleared last.
    gm->checkMyDateTime();
    refreshLifeTimer(0);
    gm->setGameDataBOOL("isEnergyUpdate", false);
}

void Main_Cric_Menu::openShop() {
    shop_.open();
}

// This and the next two handlers pass the offer's position in the shop, 0, 1 or 2, and not an
// amount of coins.
void Main_Cric_Menu::tenClicked(engine::Ref*) {
    shop_.buy(0);
}

void Main_Cric_Menu::twentyClicked(engine::Ref*) {
    shop_.buy(1);
}

void Main_Cric_Menu::thirtyClicked(engine::Ref*) {
    shop_.buy(2);
}

void Main_Cric_Menu::shopBackClicked(engine::Ref*) {
    shop_.close();
}

// The notification's name speaks of an energy refill, but it is handled as a finished shop
// purchase.
void Main_Cric_Menu::onInappDoneRefillEnergy(void*) {
    shop_.onPurchaseDone();
}

// ---- Settings and help ------------------------------------------------------------------------------

void Main_Cric_Menu::settingClick(engine::Ref*) {
    // No button update is needed here, because the settings overlay reports its changes through
    // the hooks given in the constructor.
    settings_.open();
}

void Main_Cric_Menu::settingBackClicked(engine::Ref*) {
    settings_.close();
}

void Main_Cric_Menu::Sound_on_off_funMenu(engine::Ref*) {
    settings_.toggleMusic();
}

void Main_Cric_Menu::bigHeadClicked(engine::Ref*) {
    settings_.toggleBigHead();
}

void Main_Cric_Menu::helpClicked(engine::Ref*) {
    settings_.openHelp();
}

void Main_Cric_Menu::helpBackClicked(engine::Ref*) {
    settings_.closeHelp();
}

void Main_Cric_Menu::helpLeftClicked(engine::Ref*) {
    settings_.previousPage();
}

void Main_Cric_Menu::helpRightClicked(engine::Ref*) {
    settings_.nextPage();
}

// ---- Cross-promotion and offer wall -----------------------------------------------------------------

void Main_Cric_Menu::startCrossPromo() {
    // A menu being left shows no banner and leaves the run's start trigger to the next menu.
    if (leaving_) return;
    crossPromo_.startAtMenu();
    // A banner may now be up, in which case the buttons beneath it have to stop responding.
    updateButtonGroup();
}

// Returns whether a banner really appeared, so a caller can carry on at once when none did. The
// node argument is not used.
bool Main_Cric_Menu::showCrossPromo(engine::Node*, const char* key, CP_TRIGGERS trigger) {
    const bool shown = crossPromo_.show(key, trigger);
    updateButtonGroup();
    return shown;
}

// True means the banner has used the press, and onBackKey then goes no further.
bool Main_Cric_Menu::onCPBackPressed() {
    return crossPromo_.onBackPressed();
}

void Main_Cric_Menu::createBubble(bool) {
    // When no bubble is made, the existing pointer is kept and not overwritten with null.
    if (BubbleComponent* made = BubbleComponent::showIn(this, 0.35f)) bubble_ = made;
}

// The child and the pointer go together; otherwise updateBubble would reach for a removed node.
void Main_Cric_Menu::removeBubble() {
    if (!GameManager::GetGM()->isBee7Enabled() || !getChildByTag(BubbleComponent::TAG)) return;
    removeChildByTag(BubbleComponent::TAG);
    bubble_ = nullptr;
}

void Main_Cric_Menu::openbee7Wall(void*) {
    GameManager* gm = GameManager::GetGM();
    // Asked again at the touch, since the observer was registered on the answer given at
    // construction.
    if (!gm->isBee7Enabled()) return;
    gm->flurryLogEventParam("MAIN MENU", "BTN_BEE7", 1);
    gm->_showBee7GameWallImpression();
}

// Adds no coins itself; it only redraws the displays.
void Main_Cric_Menu::UpdateCurrencyBee7(void*) {
    engine::logInfo("bee7", "bee7 update currency completed");
    refreshLifeTimer(0);
}
