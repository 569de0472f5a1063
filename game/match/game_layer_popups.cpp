// The match popups: the shared frame with its refusals, the pause popup, the quit confirmation, the
// last wicket (extra-wicket animation or the save-me rule), taking a popup down and the resume table.

#include "engine/actions.h"
#include "engine/animation.h"
#include "engine/layer_color.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "match/game_layer.h"
#include "match/match_sprites.h"
#include "state/game_manager.h"

namespace {

// The z-order of popupLayer on stageLayer: above the run boards and the countdown (50).
constexpr int POPUP_Z = 51;

}  // namespace

// Three things block play: the scene being left, a popup layer in place (even one still
// invisible), or an entry on the overlay stack. A stack that does not exist yet counts as empty.
bool GameLayer::isPlayBlocked() const {
    return leavingScene_ || popupLayer != nullptr || (overlayStack_ && !overlayStack_->empty());
}

// The handler is a member function pointer, tied to this layer by a lambda that keeps a bare this
// pointer, so a button made here must not be used after the layer is gone.
engine::MenuItemSprite* GameLayer::frameButton(const char* frame, const char* pressedFrame,
                                               void (GameLayer::*handler)(engine::Ref*)) {
    GameManager* gm = GameManager::GetGM();
    return engine::MenuItemSprite::create(MatchSprites::make(frame), gm->GetPressedSpriteFrame(pressedFrame),
                                          nullptr,
                                          [this, handler](engine::Ref* sender) { (this->*handler)(sender); });
}

// The node is put at the start point right away, so it does not flash up somewhere else before the
// 0.1 second move begins.
void GameLayer::slideIn(engine::Node* node, engine::Vec2 from, engine::Vec2 to, bool bounce) {
    node->setPosition(from);
    engine::ActionInterval* move = engine::MoveTo::create(0.1f, to);
    if (bounce) move = engine::EaseBounceInOut::create(move);
    node->runAction(move);
}

// The strip is a child of popupLayer and goes with it, so the pointer must not outlast it. With
// the pointer cleared, a second call does nothing.
void GameLayer::removeDimStrip() {
    if (dimStrip_) dimStrip_->removeFromParent();
    dimStrip_ = nullptr;
}

void GameLayer::showPopup(POPUP_SCREEN_IDS id) {
    // currentPopup doubles as the lock: until it is back to POPUP_NONE, further requests are
    // dropped, not queued.
    if (currentPopup != POPUP_NONE || leavingScene_ || !stageLayer) return;
    currentPopup = id;
    // The last wicket may come up during the Ready/Go countdown, the other popups may not. Ready
    // plays 8 pictures of 0.08 seconds and is gone after 0.64, while Go arrives at 1.5. Between
    // the two neither tag is on the stage, and only the pending showGo timer tells that the
    // countdown is on.
    if (id != POPUP_OUT) {
        const bool countdownUp =
            stageLayer->getChildByTag(2115) || stageLayer->getChildByTag(2116) || isScheduled("showGo");
        if (countdownUp) {
            // The id was stored above, so a refusal has to put POPUP_NONE back, or the lock would
            // turn later requests away too.
            currentPopup = POPUP_NONE;
            return;
        }
    }
    if (topMenu && !topMenu->getChildren().empty() && pauseButton) pauseButton->setVisible(false);
    if (powerUpHudMenu) powerUpHudMenu->setVisible(false);
    playHalted = true;

    const float w = visibleSize.width;
    const float h = visibleSize.height;
    if (popupLayer) {
        overlays().pop(POPUP_OVERLAY);
        if (popupLayer) popupLayer->removeFromParent();
    }
    // The layer stays hidden until a builder has something to show: without an extra wicket, the
    // last wicket goes on to applySaveMeRule with the frame still invisible. Play is blocked all
    // the same, since isPlayBlocked looks only at the pointer.
    popupLayer = engine::LayerColor::create(engine::Color4B(255, 255, 255, 75));
    popupLayer->setPosition(engine::Vec2(0, 0));
    popupLayer->setVisible(false);
    stageLayer->addChild(popupLayer, POPUP_Z);
    overlays().push(POPUP_OVERLAY, popupLayer, POPUP_Z, [this] { popupBack(); });
    // The strip is longer than the screen because it is tilted. With a width of 800 it is 1200
    // long and starts at x = -20, which leaves spare length for the turned ends.
    dimStrip_ = engine::LayerColor::create(engine::Color4B(0, 0, 0, 150), 1.5f * w, 0.64f * h);
    dimStrip_->setPosition(engine::Vec2(-20, h / 4));
    dimStrip_->setRotation(-5.0f);
    popupLayer->addChild(dimStrip_);

    const bool challenge = GameManager::GetGM()->gameMode == MODE_CHALLENGE;
    switch (id) {
        case POPUP_PAUSE:
            buildPausePopup();
            break;
        case POPUP_QUIT_CONFIRM:
            buildQuitConfirm();
            break;
        case POPUP_OUT:
            buildLastWicket();
            break;
        case POPUP_CHALLENGE_WON:
            if (challenge) showChallengeComplete();
            break;
        case POPUP_CHALLENGE_LOST:
            if (challenge) showChallengeFailed();
            break;
        case POPUP_INNINGS_OVER:
            if (challenge) {
                showChallengeFailed();
            } else {
                showInningsSummary();
            }
            break;
        case POPUP_NONE:
            break;
    }
}

// showPopup hands this to the overlay stack as the popup's callback. An open save-me offer has its
// own way to close; otherwise the exit path is taken. Both handlers get a null sender here.
void GameLayer::popupBack() {
    if (saveMeOpen) {
        closeSaveMe(nullptr);
    } else {
        exitClicked(nullptr);
    }
}

void GameLayer::buildPausePopup() {
    GameManager* gm = GameManager::GetGM();
    const float w = visibleSize.width;
    const float h = visibleSize.height;
    if (coinsButton) coinsButton->setVisible(true);
    // This popup lays its own dark layer over the whole screen, so the shared strip is not wanted.
    removeDimStrip();
    popupLayer->setVisible(true);
    // Inside the popup the order is 0 for the dark layer, 1 for the patch, 2 for the title and
    // board, and 3 for the menu, which keeps the buttons in front.
    popupLayer->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 200)), 0);

    engine::Sprite* title = MatchSprites::make("pause_text.png");
    popupLayer->addChild(title, 2);
    slideIn(title, engine::Vec2(-w, 0.6f * h), engine::Vec2(0.15f * w, 0.6f * h), true);
    engine::Sprite* board = engine::Sprite::create("powerup_board.png");
    popupLayer->addChild(board, 2);
    slideIn(board, engine::Vec2(1.5f * w, 0.6f * h), engine::Vec2(w / 2 + 100, 0.7f * h), false);
    engine::Sprite* patch = engine::Sprite::create("power_up_patch.png");
    popupLayer->addChild(patch, 1);
    slideIn(patch, engine::Vec2(-w / 2, 0.4f * h), engine::Vec2(w / 2, 0.45f * h), false);

    const bool challenge = gm->gameMode == MODE_CHALLENGE;
    const engine::Vec2 extra(0.2f * w, 0.35f * h);
    const engine::Vec2 doubler(0.35f * w, 0.4f * h);
    // A challenge has no doubler button, so easy and fours move left to close the gap. The x
    // places are then 0.2, 0.4, 0.6 and 0.8 of the width, against 0.2, 0.35, 0.5, 0.65 and 0.8
    // with all five.
    const engine::Vec2 easy =
        challenge ? engine::Vec2(0.4f * w, 0.42f * h) : engine::Vec2(0.5f * w, 0.45f * h);
    const engine::Vec2 fours =
        challenge ? engine::Vec2(0.6f * w, 0.48f * h) : engine::Vec2(0.65f * w, 0.5f * h);
    const engine::Vec2 sixes(0.8f * w, 0.55f * h);
    // The doubler's entry turns null but keeps its place, so the later entries keep their index.
    // The entries point at locals, so they are valid only during this call.
    const engine::Vec2* points[5] = {&extra, challenge ? nullptr : &doubler, &easy, &fours, &sixes};

    engine::MenuItemSprite* close =
        frameButton("exit_button.png", "exit_button_pressed.png", &GameLayer::resumeGame);
    close->setPosition(engine::Vec2(0.9f * w, 0.75f * h));
    engine::MenuItemSprite* play = frameButton("play.png", "play.png", &GameLayer::resumeGame);
    play->setPosition(engine::Vec2(w / 2 - 120, 0.14f * h));
    engine::MenuItemSprite* home = frameButton("home.png", "home.png", &GameLayer::gotoExit);
    home->setPosition(engine::Vec2(w / 2, 0.17f * h));
    auto* settings = engine::MenuItemSprite::create(engine::Sprite::create("setting_button.png"),
                                                    gm->GetPressedSprite("setting_button.png"), nullptr,
                                                    [this](engine::Ref* sender) { settingClick(sender); });
    settings->setPosition(engine::Vec2(w / 2 + 120, 0.2f * h));

    std::vector<engine::MenuItem*> items = {play, home, settings};
    for (engine::MenuItem* button : powerUpButtons(points)) items.push_back(button);
    items.push_back(close);
    popupMenu = engine::Menu::create(items);
    popupLayer->addChild(popupMenu, 3);
    // The buttons are placed relative to the menu, so sliding the menu itself to (0, 0) brings all
    // of them to their places together.
    slideIn(popupMenu, engine::Vec2(2 * w, 0), engine::Vec2(0, 0), true);
}

void GameLayer::buildQuitConfirm() {
    const float w = visibleSize.width;
    const float h = visibleSize.height;
    popupLayer->setVisible(true);
    quitConfirmOpen = true;
    const bool challenge = GameManager::GetGM()->gameMode == MODE_CHALLENGE;
    engine::Sprite* question =
        challenge ? MatchSprites::make("quite_challenge.png") : engine::Sprite::create("quit_endless.png");
    popupLayer->addChild(question, 2);
    slideIn(question, engine::Vec2(-w, 0.45f * h), engine::Vec2(w / 2, challenge ? 0.5f * h : 0.55f * h),
            true);

    engine::MenuItemSprite* yes =
        frameButton("yes.png", "yes.png", challenge ? &GameLayer::exitYes : &GameLayer::gotoMenu);
    yes->setPosition(engine::Vec2(w / 2 - 70, h / 4.5f));
    engine::MenuItemSprite* no = frameButton("no.png", "no.png", &GameLayer::closeConfirm);
    no->setPosition(engine::Vec2(w / 2 + 70, h / 4));
    popupMenu = engine::Menu::create({yes, no});
    popupLayer->addChild(popupMenu, 3);
    slideIn(popupMenu, engine::Vec2(2 * w, 0), engine::Vec2(0, 0), true);
}

// A bought extra wicket comes before the save-me rule: it is spent here, and the innings goes on
// after the animation. Without one the outcome is left to applySaveMeRule.
void GameLayer::buildLastWicket() {
    GameManager* gm = GameManager::GetGM();
    if (!gm->isExtraWicketEnabled()) {
        applySaveMeRule();
        return;
    }
    const float w = visibleSize.width;
    const float h = visibleSize.height;
    popupLayer->setVisible(true);
    popupLayer->setColor(engine::Color3B(0, 0, 0));
    removeDimStrip();
    // Tells popupHideAnimationOver to resume this innings instead of taking the plain POPUP_OUT
    // branch.
    extraLifeAnimating = true;
    // The switch goes off before the HUD is rebuilt, because updateHUDPowerUp reads it; the other
    // way round the spent icon would stay up.
    gm->setExtraWicketEnable(false);
    updateHUDPowerUp();

    engine::Sprite* animation = engine::Sprite::create("extra_life_1.png");
    animation->setPosition(engine::Vec2(w / 2, h / 2));
    popupLayer->addChild(animation, 50);
    const float frameHeight = animation->getContentSize().height;
    // Twelve entries of 0.1 seconds last 1.2 seconds, with picture 4 held for five of them. The
    // delay used when the pictures are missing is also 1.2, so the match resumes at the same
    // moment either way.
    const std::vector<int> pictures = {1, 2, 3, 4, 4, 4, 4, 4, 5, 6, 7, 8};
    std::vector<engine::FiniteTimeAction*> steps;
    if (engine::Animation* frames =
            MatchSprites::stripAnimation("extra_life", pictures, w, frameHeight, 0.1f)) {
        steps.push_back(engine::Animate::create(frames));
    } else {
        steps.push_back(engine::DelayTime::create(1.2f));
    }
    steps.push_back(engine::CallFunc::create([this] { PowerUpExtraLifeUsed(); }));
    animation->runAction(engine::Sequence::create(steps));
}

// The flags and currentPopup are left as they are here, because popupHideAnimationOver reads them
// to choose how the match goes on.
void GameLayer::hidePopup() {
    GameManager* gm = GameManager::GetGM();
    if (coinsButton) coinsButton->setVisible(false);
    if (pauseButton) pauseButton->setVisible(true);
    if (scoreBoardSprite) scoreBoardSprite->setVisible(true);
    if (gm->musicOn) gm->playMusic("ingame_music.mp3", true);
    // The layer leaves the stack first, so the resume step already sees play free to go on.
    engine::Node* leaving = popupLayer;
    popupLayer = nullptr;
    popupMenu = nullptr;
    dimStrip_ = nullptr;
    if (leaving) {
        // Leaving its parent could free the layer in the middle of this method, so an extra
        // reference holds it until the resume step has run.
        leaving->retain();
        // A false result means the stack did not take the popup down, so the layer is detached by
        // hand.
        if (!overlays().pop(POPUP_OVERLAY)) leaving->removeFromParentAndCleanup(true);
    }
    if (powerUpHudMenu) powerUpHudMenu->setVisible(!isPlayBlocked());
    popupHideAnimationOver();
    if (leaving) leaving->release();
}

// The zero delay moves doreset out of the current call into the action run of stumpsSprite. A
// popup may open in between, so the block is tested again when the action fires. Without stumps
// there is no reset.
void GameLayer::doresetLater() {
    if (!stumpsSprite) return;
    stumpsSprite->runAction(
        engine::Sequence::create({engine::DelayTime::create(0.0f), engine::CallFunc::create([this] {
                                      if (!isPlayBlocked()) doreset();
                                  })}));
}

void GameLayer::popupHideAnimationOver() {
    if (scoreBoardSprite) scoreBoardSprite->setVisible(true);
    if (popupPanel) {
        popupPanel->removeFromParentAndCleanup(false);
        popupPanel = nullptr;
    }
    bool showHud = false;
    // The two flags are tested before currentPopup. extraLifeAnimating is set while currentPopup
    // is POPUP_OUT, so with that branch first the innings data would not be resumed.
    if (extraLifeAnimating) {
        resumeCurrentInningsData();
        extraLifeAnimating = false;
        doresetLater();
    } else if (saveMeOpen) {
        resumeCurrentInningsData();
        saveMeOpen = false;
        doresetLater();
    } else if (currentPopup == POPUP_OUT) {
        currentPopup = POPUP_NONE;
        preInningsPhase = false;
        doresetLater();
        showHud = true;
    } else if (currentPopup == POPUP_PAUSE && leavingMatch) {
        // The match is being left from the pause popup, so no countdown starts and playHalted is
        // not lifted here.
        leavingMatch = false;
        currentPopup = POPUP_NONE;
    } else if (currentPopup == POPUP_PAUSE) {
        showReadyGo();
        // currentPopup stays POPUP_PAUSE during the wait, so showPopup refuses other popups. Go
        // appears at 1.5 seconds and plays for 0.64, so the data is back at 2.0, shortly before
        // goDoneEnablePause frees play at about 2.14.
        runAfter(2.0f, [this] {
            if (currentPopup == POPUP_PAUSE && !leavingScene_) resumeCurrentInningsData();
        });
        showHud = true;
    } else if (currentPopup == POPUP_QUIT_CONFIRM) {
        playHalted = false;
        preInningsPhase = false;
        quitConfirmOpen = false;
        currentPopup = POPUP_NONE;
    } else {
        // What is left, such as a finished innings or a decided challenge, starts over with fresh
        // innings data. The reset runs at once here, not through doresetLater.
        playHalted = false;
        currentPopup = POPUP_NONE;
        preInningsPhase = false;
        resetCurrentInningsData();
        doreset();
        showHud = true;
    }
    if (showHud) {
        // After a pause, showReadyGo has just hidden and disabled the button. It becomes visible
        // again here but stays disabled until goDoneEnablePause.
        if (pauseButton) pauseButton->setVisible(true);
        if (powerUpHudMenu) powerUpHudMenu->setVisible(!isPlayBlocked());
    }
}

// Holds one panel at a time, so an earlier one is removed first. At z-order 100 it stands above
// the popup layer, and popupHideAnimationOver takes it down.
void GameLayer::AddPopupLayer() {
    if (popupPanel) popupPanel->removeFromParentAndCleanup(true);
    popupPanel = MatchSprites::make("scoreboard.png");
    popupPanel->setPosition(engine::Vec2(visibleSize.width / 2, 450));
    stageLayer->addChild(popupPanel, 100);
}
