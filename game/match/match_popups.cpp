/*
 * Builds the match's popups and decides how play goes on when one closes. showPopup admits one
 * popup at a time, halts play, puts a fresh layer on the stage and on the overlay stack, and lets
 * the popup's id choose the builder. hidePopup takes the layer down and calls
 * popupHideAnimationOver, which picks the way to resume from currentPopup and a few flags. That
 * state lives on GameLayer and is shared with its button handlers, so the order in which flags are
 * set and tested matters throughout.
 */
#include "match/match_popups.h"

#include "engine/actions.h"
#include "engine/animation.h"
#include "engine/layer_color.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "match/game_layer.h"
#include "match/match_sprites.h"
#include "match/stage_tags.h"
#include "state/game_manager.h"

namespace {

// The z-order of popupLayer on stageLayer: above the run boards and the countdown (50).
constexpr int POPUP_Z = 51;

}  // namespace

// Refused while another popup is current, while the scene is being left, or without a stage. A
// popup that follows another, such as the quit confirmation after pause, therefore needs
// currentPopup back at POPUP_NONE first.
void MatchPopups::showPopup(POPUP_SCREEN_IDS id) {
    if (match_.currentPopup != POPUP_NONE || match_.leavingScene_ || !match_.stageLayer) return;
    match_.currentPopup = id;
    if (id != POPUP_OUT) {
        // The scheduled showGo covers the stretch of the countdown in which neither picture is on
        // the stage. POPUP_OUT skips this test, so a fallen wicket is handled even then.
        const bool countdownUp = match_.stageLayer->getChildByTag(stage_tags::READY) ||
                                 match_.stageLayer->getChildByTag(stage_tags::GO) ||
                                 match_.isScheduled("showGo");
        if (countdownUp) {
            // The id was stored before the test and has to be taken back, or every later popup
            // would be refused.
            match_.currentPopup = POPUP_NONE;
            return;
        }
    }
    if (match_.topMenu && !match_.topMenu->getChildren().empty() && match_.pauseButton)
        match_.pauseButton->setVisible(false);
    if (match_.powerUpHudMenu) match_.powerUpHudMenu->setVisible(false);
    match_.playHalted = true;

    const float w = match_.visibleSize.width;
    const float h = match_.visibleSize.height;
    if (match_.popupLayer) {
        match_.overlays().pop(GameLayer::POPUP_OVERLAY);
        // Tested again because the pop may already have cleared popupLayer; only a layer still
        // held is removed by hand.
        if (match_.popupLayer) match_.popupLayer->removeFromParent();
    }
    match_.popupLayer = engine::LayerColor::create(engine::Color4B(255, 255, 255, 75));
    match_.popupLayer->setPosition(engine::Vec2(0, 0));
    // Hidden until something is built on it. The pause and quit builders show it, and the
    // last-wicket builder only when an extra wicket is spent.
    match_.popupLayer->setVisible(false);
    match_.stageLayer->addChild(match_.popupLayer, POPUP_Z);
    match_.overlays().push(GameLayer::POPUP_OVERLAY, match_.popupLayer, POPUP_Z, [this] { popupBack(); });
    // Wider than the screen so that the tilted strip still runs past both sides: at 800 by 480 it
    // is 1200 by about 307, starting at (-20, 120).
    match_.dimStrip_ = engine::LayerColor::create(engine::Color4B(0, 0, 0, 150), 1.5f * w, 0.64f * h);
    match_.dimStrip_->setPosition(engine::Vec2(-20, h / 4));
    match_.dimStrip_->setRotation(-5.0f);
    match_.popupLayer->addChild(match_.dimStrip_);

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
            // Outside a challenge this id and the next build nothing on the layer.
            if (challenge) match_.showChallengeComplete();
            break;
        case POPUP_CHALLENGE_LOST:
            if (challenge) match_.showChallengeFailed();
            break;
        case POPUP_INNINGS_OVER:
            // Running out of innings fails a challenge, while free play gets its summary.
            if (challenge) {
                match_.showChallengeFailed();
            } else {
                match_.showInningsSummary();
            }
            break;
        case POPUP_NONE:
            break;
    }
}

// The back key's action for the popup layer. An open save-me offer is tested first, so back
// declines the offer instead of acting on the screen.
void MatchPopups::popupBack() {
    if (match_.saveMeOpen) {
        match_.closeSaveMe(nullptr);
    } else {
        match_.exitClicked(nullptr);
    }
}

void MatchPopups::buildPausePopup() {
    GameManager* gm = GameManager::GetGM();
    const float w = match_.visibleSize.width;
    const float h = match_.visibleSize.height;
    if (match_.coinsButton) match_.coinsButton->setVisible(true);
    // The tilted strip gives way to an even dark layer over the whole screen.
    match_.removeDimStrip();
    match_.popupLayer->setVisible(true);
    match_.popupLayer->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 200)), 0);

    engine::Sprite* title = MatchSprites::make("pause_text.png");
    match_.popupLayer->addChild(title, 2);
    match_.slideIn(title, engine::Vec2(-w, 0.6f * h), engine::Vec2(0.15f * w, 0.6f * h), true);
    engine::Sprite* board = engine::Sprite::create("powerup_board.png");
    match_.popupLayer->addChild(board, 2);
    match_.slideIn(board, engine::Vec2(1.5f * w, 0.6f * h), engine::Vec2(w / 2 + 100, 0.7f * h), false);
    engine::Sprite* patch = engine::Sprite::create("power_up_patch.png");
    match_.popupLayer->addChild(patch, 1);
    match_.slideIn(patch, engine::Vec2(-w / 2, 0.4f * h), engine::Vec2(w / 2, 0.45f * h), false);

    const bool challenge = gm->gameMode == MODE_CHALLENGE;
    // The power-up places climb to the right. At 800 by 480 free play has x = 160, 280, 400, 520,
    // 640 and y = 168, 192, 216, 240, 264. A challenge has no doubler, so easy moves to (320,
    // 201.6) and fours to (480, 230.4), which spaces the four that remain evenly in x.
    const engine::Vec2 extra(0.2f * w, 0.35f * h);
    const engine::Vec2 doubler(0.35f * w, 0.4f * h);
    const engine::Vec2 easy =
        challenge ? engine::Vec2(0.4f * w, 0.42f * h) : engine::Vec2(0.5f * w, 0.45f * h);
    const engine::Vec2 fours =
        challenge ? engine::Vec2(0.6f * w, 0.48f * h) : engine::Vec2(0.65f * w, 0.5f * h);
    const engine::Vec2 sixes(0.8f * w, 0.55f * h);
    // The entries point at locals of this method, so they are good only until it returns. Null
    // marks the place a challenge leaves out.
    const engine::Vec2* points[5] = {&extra, challenge ? nullptr : &doubler, &easy, &fours, &sixes};

    engine::MenuItemSprite* close =
        match_.frameButton("exit_button.png", "exit_button_pressed.png", &GameLayer::resumeGame);
    close->setPosition(engine::Vec2(0.9f * w, 0.75f * h));
    engine::MenuItemSprite* play = match_.frameButton("play.png", "play.png", &GameLayer::resumeGame);
    play->setPosition(engine::Vec2(w / 2 - 120, 0.14f * h));
    engine::MenuItemSprite* home = match_.frameButton("home.png", "home.png", &GameLayer::gotoExit);
    home->setPosition(engine::Vec2(w / 2, 0.17f * h));
    auto* settings = engine::MenuItemSprite::create(
        engine::Sprite::create("setting_button.png"), gm->GetPressedSprite("setting_button.png"), nullptr,
        [this](engine::Ref* sender) { match_.settingClick(sender); });
    // The three lower buttons follow the same slope: at 800 by 480 they sit at (280, 67), (400,
    // 82) and (520, 96).
    settings->setPosition(engine::Vec2(w / 2 + 120, 0.2f * h));

    std::vector<engine::MenuItem*> items = {play, home, settings};
    for (engine::MenuItem* button : match_.powerUpButtons(points)) items.push_back(button);
    items.push_back(close);
    match_.popupMenu = engine::Menu::create(items);
    match_.popupLayer->addChild(match_.popupMenu, 3);
    // The menu slides as one piece. It has to come to rest at (0, 0), because the buttons'
    // positions are relative to it.
    match_.slideIn(match_.popupMenu, engine::Vec2(2 * w, 0), engine::Vec2(0, 0), true);
}

// Keeps the tilted strip that showPopup made, unlike the pause popup. The mode picks both the
// question's picture and the handler behind yes.
void MatchPopups::buildQuitConfirm() {
    const float w = match_.visibleSize.width;
    const float h = match_.visibleSize.height;
    match_.popupLayer->setVisible(true);
    match_.quitConfirmOpen = true;
    const bool challenge = GameManager::GetGM()->gameMode == MODE_CHALLENGE;
    engine::Sprite* question =
        challenge ? MatchSprites::make("quite_challenge.png") : engine::Sprite::create("quit_endless.png");
    match_.popupLayer->addChild(question, 2);
    match_.slideIn(question, engine::Vec2(-w, 0.45f * h),
                   engine::Vec2(w / 2, challenge ? 0.5f * h : 0.55f * h), true);

    engine::MenuItemSprite* yes =
        match_.frameButton("yes.png", "yes.png", challenge ? &GameLayer::exitYes : &GameLayer::gotoMenu);
    yes->setPosition(engine::Vec2(w / 2 - 70, h / 4.5f));
    engine::MenuItemSprite* no = match_.frameButton("no.png", "no.png", &GameLayer::closeConfirm);
    no->setPosition(engine::Vec2(w / 2 + 70, h / 4));
    match_.popupMenu = engine::Menu::create({yes, no});
    match_.popupLayer->addChild(match_.popupMenu, 3);
    match_.slideIn(match_.popupMenu, engine::Vec2(2 * w, 0), engine::Vec2(0, 0), true);
}

// Without an extra wicket the save-me rule decides and the layer stays hidden here. With one, the
// wicket is spent, the animation plays, and PowerUpExtraLifeUsed follows at its end.
void MatchPopups::buildLastWicket() {
    GameManager* gm = GameManager::GetGM();
    if (!gm->isExtraWicketEnabled()) {
        match_.applySaveMeRule();
        return;
    }
    const float w = match_.visibleSize.width;
    const float h = match_.visibleSize.height;
    match_.popupLayer->setVisible(true);
    match_.popupLayer->setColor(engine::Color3B(0, 0, 0));
    match_.removeDimStrip();
    match_.extraLifeAnimating = true;
    // Spent before the animation starts, so the HUD redraw on the next line already shows it gone.
    gm->setExtraWicketEnable(false);
    match_.updateHUDPowerUp();

    engine::Sprite* animation = engine::Sprite::create("extra_life_1.png");
    animation->setPosition(engine::Vec2(w / 2, h / 2));
    match_.popupLayer->addChild(animation, 50);
    const float frameHeight = animation->getContentSize().height;
    // Twelve pictures at 0.1 s make 1.2 s, with picture 4 held for five of them. The fallback
    // delay below is the same 1.2 s, so the callback comes at the same time if the frames can't be
    // made; change both together.
    const std::vector<int> pictures = {1, 2, 3, 4, 4, 4, 4, 4, 5, 6, 7, 8};
    std::vector<engine::FiniteTimeAction*> steps;
    if (engine::Animation* frames =
            MatchSprites::stripAnimation("extra_life", pictures, w, frameHeight, 0.1f)) {
        steps.push_back(engine::Animate::create(frames));
    } else {
        steps.push_back(engine::DelayTime::create(1.2f));
    }
    steps.push_back(engine::CallFunc::create([this] { match_.PowerUpExtraLifeUsed(); }));
    animation->runAction(engine::Sequence::create(steps));
}

void MatchPopups::hidePopup() {
    GameManager* gm = GameManager::GetGM();
    if (match_.coinsButton) match_.coinsButton->setVisible(false);
    if (match_.pauseButton) match_.pauseButton->setVisible(true);
    if (match_.scoreBoardSprite) match_.scoreBoardSprite->setVisible(true);
    if (gm->musicOn) gm->playMusic("ingame_music.mp3", true);
    // The layer leaves the stack first, so the resume step already sees play free to go on.
    engine::Node* leaving = match_.popupLayer;
    match_.popupLayer = nullptr;
    match_.popupMenu = nullptr;
    match_.dimStrip_ = nullptr;
    if (leaving) {
        // Popping or removing the layer can drop its last other reference. The extra one keeps it
        // alive until the resume step has finished, and the release at the end balances it.
        leaving->retain();
        // When the stack reports that it had no such entry, the layer is still on the stage and is
        // removed here.
        if (!match_.overlays().pop(GameLayer::POPUP_OVERLAY)) leaving->removeFromParentAndCleanup(true);
    }
    if (match_.powerUpHudMenu) match_.powerUpHudMenu->setVisible(!match_.isPlayBlocked());
    // Called directly, in spite of its name: no hide animation is waited for.
    popupHideAnimationOver();
    if (leaving) leaving->release();
}

// Even a zero delay moves the reset out of the current call and onto the action's own step. Play
// is tested again there, since another popup may have come up by then. Without the stumps sprite
// no reset is queued.
void MatchPopups::doresetLater() {
    if (!match_.stumpsSprite) return;
    match_.stumpsSprite->runAction(
        engine::Sequence::create({engine::DelayTime::create(0.0f), engine::CallFunc::create([this] {
                                      if (!match_.isPlayBlocked()) match_.doreset();
                                  })}));
}

// The branches are tried in order and the first match wins. The extra life is played under
// POPUP_OUT, so its flag has to be tested before the plain POPUP_OUT branch, and pause with
// leavingMatch before pause alone. Branches that leave showHud false skip the HUD step at the end.
void MatchPopups::popupHideAnimationOver() {
    if (match_.scoreBoardSprite) match_.scoreBoardSprite->setVisible(true);
    if (match_.popupPanel) {
        match_.popupPanel->removeFromParentAndCleanup(false);
        match_.popupPanel = nullptr;
    }
    bool showHud = false;
    if (match_.extraLifeAnimating) {
        match_.resumeCurrentInningsData();
        match_.extraLifeAnimating = false;
        doresetLater();
    } else if (match_.saveMeOpen) {
        match_.resumeCurrentInningsData();
        match_.saveMeOpen = false;
        doresetLater();
    } else if (match_.currentPopup == POPUP_OUT) {
        match_.currentPopup = POPUP_NONE;
        match_.preInningsPhase = false;
        doresetLater();
        showHud = true;
    } else if (match_.currentPopup == POPUP_PAUSE && match_.leavingMatch) {
        // Home was chosen from pause: play stays halted and no countdown starts. Clearing
        // currentPopup lets showPopup accept the quit confirmation.
        match_.leavingMatch = false;
        match_.currentPopup = POPUP_NONE;
    } else if (match_.currentPopup == POPUP_PAUSE) {
        match_.showReadyGo();
        // currentPopup is left at POPUP_PAUSE through the countdown, which keeps showPopup
        // refusing. If it has changed after the two seconds, or the scene is being left, the
        // innings is not resumed from here.
        match_.runAfter(2.0f, [this] {
            if (match_.currentPopup == POPUP_PAUSE && !match_.leavingScene_)
                match_.resumeCurrentInningsData();
        });
        showHud = true;
    } else if (match_.currentPopup == POPUP_QUIT_CONFIRM) {
        // Only state is cleared, with no countdown and no reset; the way is then free for the
        // pause popup to come back.
        match_.playHalted = false;
        match_.preInningsPhase = false;
        match_.quitConfirmOpen = false;
        match_.currentPopup = POPUP_NONE;
    } else {
        // The remaining ids, such as innings over or a finished challenge, start the innings data
        // afresh instead of resuming it. The holds on play are lifted before the reset runs.
        match_.playHalted = false;
        match_.currentPopup = POPUP_NONE;
        match_.preInningsPhase = false;
        match_.resetCurrentInningsData();
        match_.doreset();
        showHud = true;
    }
    if (showHud) {
        if (match_.pauseButton) match_.pauseButton->setVisible(true);
        if (match_.powerUpHudMenu) match_.powerUpHudMenu->setVisible(!match_.isPlayBlocked());
    }
}

// Needs stageLayer, which is not tested here. The panel hangs on the stage above POPUP_Z and not
// on popupLayer, so taking the popup down leaves it in place until popupHideAnimationOver removes
// it. A second call replaces the panel.
void MatchPopups::AddPopupLayer() {
    if (match_.popupPanel) match_.popupPanel->removeFromParentAndCleanup(true);
    match_.popupPanel = MatchSprites::make("scoreboard.png");
    match_.popupPanel->setPosition(engine::Vec2(match_.visibleSize.width / 2, 450));
    match_.stageLayer->addChild(match_.popupPanel, 100);
}
