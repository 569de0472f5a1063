/*
 * Leads the player from a new match to the first ball through up to three screens. The very first
 * match runs the timed help, which ends in the level information; later free play opens the
 * power-up board, whose closing leads there too, and a later challenge goes there directly.
 * removeLevelInfo then starts the countdown. The screens share preInningsStep and preInningsPhase
 * on the match, which the back key reads to decide what to do. Power-up purchases run through one
 * set of hooks, built for each press.
 */
#include "match/innings_start.h"

#include <functional>

#include "engine/actions.h"
#include "engine/animation.h"
#include "engine/director.h"
#include "engine/draw_node.h"
#include "engine/event_dispatcher.h"
#include "engine/event_listener.h"
#include "engine/label.h"
#include "engine/layer_color.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/sprite.h"
#include "match/game_layer.h"
#include "match/match_sprites.h"
#include "state/game_manager.h"

namespace {

constexpr float HELP_MOVE = 0.2f;
constexpr float HELP_HOLD = 2.8f;

engine::FiniteTimeAction* moveTo(engine::Vec2 to) {
    return engine::MoveTo::create(HELP_MOVE, to);
}

engine::FiniteTimeAction* wait(float seconds) {
    return engine::DelayTime::create(seconds);
}

// Runs `step` `seconds` from now on `node`, so it dies with the node.
void at(engine::Node* node, float seconds, const std::function<void()>& step) {
    // The delay counts from this call, so steps set up together share one clock and do not wait
    // for each other.
    node->runAction(
        engine::Sequence::create({engine::DelayTime::create(seconds), engine::CallFunc::create(step)}));
}

// Shown (1) or hidden (0) at once.
engine::FiniteTimeAction* scaleNow(engine::Node* node, float scale) {
    // Wrapped as an action so that it can stand between timed steps of a sequence. The node is
    // held as a plain pointer, so the action should run on that node itself or on something that
    // does not outlive it.
    return engine::CallFunc::create([node, scale] { node->setScale(scale); });
}

engine::Label* helpText(const char* text, engine::Size box) {
    engine::Label* label =
        engine::Label::createWithTTF(text, "fonts/cricketbold.ttf", 40, box, engine::TextHAlignment::CENTER,
                                     engine::TextVAlignment::CENTER);
    label->setColor(engine::Color3B(0, 0, 0));
    return label;
}

engine::DrawNode* zoneOutline(engine::Vec2 from, engine::Vec2 to) {
    engine::DrawNode* outline = engine::DrawNode::create();
    // The corners go round the rectangle in order; listing them crosswise would draw two crossing
    // triangles.
    const std::vector<engine::Vec2> corners = {from, engine::Vec2(to.x, from.y), to,
                                               engine::Vec2(from.x, to.y)};
    outline->drawPolygon(corners, engine::Color4F(0, 0, 0, 0), 5.0f,
                         engine::Color4F(255 / 255.0f, 199 / 255.0f, 50 / 255.0f, 1.0f));
    // The outline starts hidden by scale, and the timed flashes switch it between 0 and 1.
    outline->setScale(0.0f);
    return outline;
}

}  // namespace

void InningsStart::showInningsStart() {
    GameManager* gm = GameManager::GetGM();
    // The stored flag is true once the help has been started in an earlier match.
    if (gm->getGameDataBOOL("tutorial")) {
        match_.preInningsPhase = true;
        if (gm->gameMode == MODE_CHALLENGE) {
            showLevelInfo();
        } else {
            showAnimationPowerups();
        }
    } else {
        showIngameHelp();
        // The flag is set as the help begins, not when it ends, so a player who leaves halfway
        // does not get the help again.
        gm->setGameDataBOOL("tutorial", true);
    }
}

void InningsStart::showIngameHelp() {
    match_.preInningsPhase = true;
    // Step 1 makes the back key leave the match instead of moving on to the next screen.
    match_.preInningsStep = 1;
    const float w = match_.visibleSize.width;
    const float h = match_.visibleSize.height;
    engine::LayerColor* help = engine::LayerColor::create(engine::Color4B(0, 0, 0, 10), w, h);
    help->setPosition(engine::Vec2(0, 0));
    // The tag is how showLevelInfo finds this layer and takes it down. All parts of the help are
    // children of the layer, so their pending actions go with it.
    match_.stageLayer->addChild(help, 10, GameLayer::INGAME_HELP_TAG);

    engine::Sprite* lower = engine::Sprite::create("tutorial_popup.png");
    const engine::Size p = lower->getContentSize();
    const engine::Size box(0.6f * p.width, p.height / 2);

    // One full screen width left of the resting place, so the panel starts out of sight. The texts
    // use the same shift and the same times, which makes panel and text slide as one.
    const engine::Vec2 lowerStart(p.width / 2 - w, p.height / 2);
    lower->setPosition(lowerStart);
    help->addChild(lower, 11);
    // The panel shows twice: in at 0.5 s and gone by 3.7 s for the ball target, then in at 4.5 s
    // and gone by 7.7 s for the drives. The 0.8 s between them belongs to the marker.
    lower->runAction(engine::Sequence::create(
        {wait(0.5f), moveTo(engine::Vec2(p.width / 2, p.height / 2)), wait(HELP_HOLD), moveTo(lowerStart),
         wait(0.8f), moveTo(engine::Vec2(p.width / 2, p.height / 2)), wait(HELP_HOLD), moveTo(lowerStart)}));

    const engine::Vec2 textStart(0.6f * p.width - w, p.height / 4);
    const engine::Vec2 textEnd(0.6f * p.width, p.height / 4);
    engine::Label* target = helpText("Look out for the ball target", box);
    target->setPosition(textStart);
    help->addChild(target, 12);
    target->runAction(
        engine::Sequence::create({wait(0.5f), moveTo(textEnd), wait(HELP_HOLD), moveTo(textStart)}));

    engine::Sprite* marker = MatchSprites::make("cross_hair_0.png");
    marker->setPosition(engine::Vec2(w / 2, 2 * marker->getContentSize().height));
    marker->setScale(0.0f);
    help->addChild(marker, 12);
    // The marker appears at 3.7 s, just when the first text has slid out (0.5 + 0.2 + 2.8 + 0.2).
    std::vector<engine::FiniteTimeAction*> markerSteps = {wait(3.7f), scaleNow(marker, 1.0f)};
    // Without an animation the marker is shown and hidden again with no time between, and the rest
    // of the help runs on unchanged.
    if (engine::Animation* frames = MatchSprites::frameAnimation("cross_hair_%d.png", 0, 3, 0.1f)) {
        markerSteps.push_back(engine::Repeat::create(engine::Animate::create(frames), 2));
    }
    markerSteps.push_back(scaleNow(marker, 0.0f));
    marker->runAction(engine::Sequence::create(markerSteps));

    engine::Label* drives = helpText("Tap here to play Straight Drives!", box);
    drives->setPosition(textStart);
    help->addChild(drives, 12);
    // The 4.5 s wait matches the second showing of the lower panel, so the text rides in on it.
    drives->runAction(
        engine::Sequence::create({wait(4.5f), moveTo(textEnd), wait(HELP_HOLD), moveTo(textStart)}));

    engine::DrawNode* driveZone = zoneOutline(engine::Vec2(5, 5), engine::Vec2(w - 5, h / 2 - 5));
    help->addChild(driveZone, 12);
    // Each flash is its own timed step, from the help's start.
    float t = 5.5f;
    // The steps fall at 5.5, 5.7, 5.9 and so on up to 6.7 s, all while the drive text is resting
    // (4.7 to 7.5 s). The last one is 0, which leaves the outline hidden.
    for (float scale : {1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f}) {
        at(driveZone, t, [driveZone, scale] { driveZone->setScale(scale); });
        t += 0.2f;
    }

    const engine::Vec2 upperStart(p.width / 2 - w, h - p.height / 2);
    engine::Sprite* upper = engine::Sprite::create("tutorial_popup.png");
    upper->setPosition(upperStart);
    help->addChild(upper, 11);
    // The upper panel comes in at 8.5 s, 0.8 s after the lower one has gone, and rests from 8.7 s.
    upper->runAction(
        engine::Sequence::create({wait(8.5f), moveTo(engine::Vec2(p.width / 2, h - p.height / 2)),
                                  wait(HELP_HOLD), moveTo(upperStart)}));

    const engine::Vec2 loftStart(0.6f * p.width - w, h - 0.7f * p.height);
    engine::Label* lofts = helpText("Tap here to play Lofted Shots!", box);
    lofts->setPosition(loftStart);
    help->addChild(lofts, 12);
    lofts->runAction(
        engine::Sequence::create({wait(8.5f), moveTo(engine::Vec2(0.6f * p.width, h - 0.7f * p.height)),
                                  wait(HELP_HOLD), moveTo(loftStart)}));

    engine::DrawNode* loftZone = zoneOutline(engine::Vec2(5, h / 2 - 5), engine::Vec2(w - 5, h - 5));
    help->addChild(loftZone, 12);
    // Hidden, shown, hidden-then-shown at once, hidden, shown, hidden: then the level information.
    t = 9.0f;
    at(loftZone, t, [loftZone] { loftZone->setScale(1.0f); });
    for (int step = 0; step < 6; ++step) {
        t += 0.2f;
        // Steps 1 and 2 are both shown, so the outline stays lit for 0.4 s there; step 5 hides it
        // at 10.2 s.
        const float scale = step == 0 || step == 3 || step == 5 ? 0.0f : 1.0f;
        at(loftZone, t, [loftZone, scale] { loftZone->setScale(scale); });
    }
    // After the loop t is 9.0 + 6 * 0.2 = 10.2 s. The level information therefore removes the help
    // while the upper panel is still resting, before its slide out at 11.5 s. The step runs on the
    // help layer, so it is dropped if that layer goes first.
    at(help, t, [this] { showLevelInfo(); });
}

void InningsStart::showAnimationPowerups() {
    const float w = match_.visibleSize.width;
    const float h = match_.visibleSize.height;
    if (match_.coinsButton) match_.coinsButton->setVisible(true);
    // Step 3 makes the back key close the board and carry on with the match.
    match_.preInningsStep = 3;
    match_.powerUpsScreenOpen = true;
    match_.powerUpsScreenLayer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 200));
    match_.powerUpsScreenLayer->setPosition(engine::Vec2(0, 0));
    match_.addChild(match_.powerUpsScreenLayer, 60, GameLayer::POWER_UP_BOARD_TAG);
    // Registered as an overlay so that the back key reaches the board first; the callback takes
    // the same way as the play button.
    match_.overlays().push(GameLayer::POWER_UP_BOARD_OVERLAY, match_.powerUpsScreenLayer, 60,
                           [this] { playClicked(nullptr); });

    engine::Sprite* board = engine::Sprite::create("powerup_board.png");
    match_.powerUpsScreenLayer->addChild(board, 2);
    // The board slides in from beyond the right edge, while the patch behind it comes from the
    // left.
    board->setPosition(engine::Vec2(1.5f * w, 0.7f * h));
    board->runAction(engine::MoveTo::create(0.1f, engine::Vec2(w / 2 + 20, 0.68f * h)));
    engine::Sprite* patch = engine::Sprite::create("power_up_patch.png");
    match_.powerUpsScreenLayer->addChild(patch, 1);
    patch->setPosition(engine::Vec2(-w / 2, 0.5f * h));
    patch->runAction(engine::MoveTo::create(0.1f, engine::Vec2(w / 2, 0.45f * h)));

    // A tap on the board beside its buttons plays on, as its play button does.
    auto* tap = engine::EventListenerTouchOneByOne::create();
    tap->setSwallowTouches(true);
    tap->onTouchBegan = [this](engine::Touch*, engine::Event*) {
        if (match_.powerUpsScreenOpen) playClicked(nullptr);
        return true;
    };
    // The listener is tied to the board at order 2, below the menu at order 50, so a button gets
    // its touch before this listener does. A touch it does receive is swallowed and goes no
    // further down.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(tap, board);

    const engine::Vec2 extra(0.2f * w, 0.35f * h), doubler(0.35f * w, 0.4f * h), easy(0.5f * w, 0.45f * h),
        fours(0.65f * w, 0.5f * h), sixes(0.8f * w, 0.55f * h);
    // The array runs from left to right on the screen, which is not the menu order: the score
    // doubler sits at index 1 and easy balls at index 2. powerUpButtons maps its slots to these
    // indices.
    const engine::Vec2* points[5] = {&extra, &doubler, &easy, &fours, &sixes};

    engine::MenuItemSprite* close =
        match_.frameButton("exit_button.png", "exit_button_pressed.png", &GameLayer::closeClicked);
    close->setPosition(engine::Vec2(0.9f * w, 0.75f * h));
    auto* play = engine::MenuItemSprite::create(
        engine::Sprite::create("play_button.png"), GameManager::GetGM()->GetPressedSprite("play_button.png"),
        nullptr, [this](engine::Ref* sender) { playClicked(sender); });
    play->setPosition(engine::Vec2(0.92f * w, 0.3f * h));
    std::vector<engine::MenuItem*> items = {close, play};
    for (engine::MenuItem* button : powerUpButtons(points)) items.push_back(button);
    engine::Menu* menu = engine::Menu::create(items);
    // The whole menu starts 1.5 widths to the right and slides to 0, so its items can be given
    // their final places at once.
    menu->setPosition(engine::Vec2(1.5f * w, 0));
    menu->runAction(engine::MoveTo::create(0.1f, engine::Vec2(0, 0)));
    match_.powerUpsScreenLayer->addChild(menu, 50);
}

void InningsStart::playClicked(engine::Ref*) {
    // The button, a tap on the board and the back key can all arrive here; the first one clears
    // the flag and later ones do nothing, so the click and the level information come once.
    if (!match_.powerUpsScreenOpen) return;
    if (match_.coinsButton) match_.coinsButton->setVisible(false);
    GameManager::GetGM()->playSoundEffect("click.mp3");
    match_.powerUpsScreenOpen = false;
    if (match_.powerUpsScreenLayer) {
        engine::Node* board = match_.powerUpsScreenLayer;
        // The member is cleared before the board is taken down, so it is not left pointing at a
        // removed layer. If the overlay list has no such entry, the board is removed by hand.
        match_.powerUpsScreenLayer = nullptr;
        if (!match_.overlays().pop(GameLayer::POWER_UP_BOARD_OVERLAY))
            board->removeFromParentAndCleanup(true);
    }
    showLevelInfo();
    // This can lift the halt but not set it: a halted match stays halted while something still
    // blocks play, and a running one is left running. It comes after showLevelInfo so that the new
    // state is what gets asked about.
    match_.playHalted = match_.playHalted && match_.isPlayBlocked();
}

void InningsStart::closeClicked(engine::Ref* sender) {
    playClicked(sender);
}

void InningsStart::showLevelInfo() {
    GameManager* gm = GameManager::GetGM();
    // The help is up only when this call comes from its last step; after the power-up board or in
    // a later challenge there is nothing to remove.
    if (match_.stageLayer->getChildByTag(GameLayer::INGAME_HELP_TAG))
        match_.stageLayer->removeChildByTag(GameLayer::INGAME_HELP_TAG);
    match_.preInningsStep = 2;
    // The lines below use popupPanel without a check, so this call has to come first and leave a
    // panel in place.
    match_.AddPopupLayer();
    match_.popupPanel->runAction(engine::ScaleTo::create(0.5f, 1.5f));
    const float w = match_.visibleSize.width;
    const float h = match_.visibleSize.height;
    engine::Sprite* tap = MatchSprites::make("tap_to_continue.png");
    tap->setPosition(engine::Vec2(0.5f * w, -0.28f * h));
    // The prompt is a child of the stage, not of the popup, so removeLevelInfo has to take it down
    // separately by this tag.
    match_.stageLayer->addChild(tap, 1, GameLayer::TAP_TO_CONTINUE_TAG);
    tap->runAction(engine::MoveTo::create(0.6f, engine::Vec2(0.5f * w, 0.25f * h)));

    // With a higher index the panel is shown without any text.
    if (gm->currentChallenge <= 99) {
        const engine::Size board = match_.popupPanel->getContentSize();
        const float cx = board.width / 2;
        const float cy = board.height / 2;
        // Adds one centred line to the panel; dy is its distance from the panel's middle, so 60
        // lies above it and -70 below.
        auto add = [&](const std::string& text, float size, float dy, engine::Color3B colour,
                       engine::Size box) {
            engine::Label* label =
                engine::Label::createWithTTF(text, "fonts/cricketbold.ttf", size, box,
                                             engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
            label->setColor(colour);
            label->setPosition(engine::Vec2(cx, cy + dy));
            match_.popupPanel->addChild(label, 1);
        };
        const engine::Size wide(board.width - 60, 80);
        const engine::Color3B gold(255, 215, 106);
        const engine::Color3B white(255, 255, 255);
        if (gm->gameMode == MODE_CHALLENGE) {
            add("Your Challenge", 30, -20, white, wide);
            const int c = gm->currentChallenge;
            // The index is checked against the table before the name is read.
            add(c >= 0 && c < CHALLENGE_COUNT ? gm->challengeNames[c] : "", 26, -70, gold, wide);
        } else {
            add("Best Score : " + gm->intToString(gm->bestScore), 40, 60, gold, engine::Size(400, 40));
            add("Your Achievement", 30, -20, white, wide);
            add("Beat your score", 26, -70, gold, wide);
        }
    }
    // Until this is set removeLevelInfo ignores every request, so it comes after the panel and the
    // prompt have been built.
    levelInfoOpen_ = true;
    match_.preInningsPhase = true;
}

void InningsStart::removeLevelInfo() {
    // A tap and the back key may both ask in one frame: the first closes it.
    if (!levelInfoOpen_) return;
    levelInfoOpen_ = false;
    GameManager* gm = GameManager::GetGM();
    // The three switches are added as numbers, so this is true when exactly one is on: easy balls
    // alone gives 1, easy balls with all fours gives 2 and no intro.
    match_.powerUpIntroPending =
        (gm->isEasyBallsEnabled() + gm->isAllFoursEnabled() + gm->isAllSixesEnabled()) == 1;
    gm->playSoundEffect("click.mp3");
    match_.scheduleOnce([this](float dt) { match_.tapTap(dt); }, "tapTap", 0.2f);
    if (match_.popupLayer) {
        engine::Node* layer = match_.popupLayer;
        match_.popupLayer = nullptr;
        if (!match_.overlays().pop(GameLayer::POPUP_OVERLAY)) layer->removeFromParentAndCleanup(true);
    }
    if (match_.stageLayer->getChildByTag(GameLayer::TAP_TO_CONTINUE_TAG))
        match_.stageLayer->removeChildByTag(GameLayer::TAP_TO_CONTINUE_TAG);
    // Shared by both branches below, so the countdown begins and the popup's closing work follows
    // in the same order with or without a panel.
    auto start = [this] {
        match_.showReadyGo();
        match_.popupHideAnimationOver();
    };
    if (match_.popupPanel) {
        match_.popupPanel->runAction(
            engine::Sequence::create({engine::ScaleTo::create(0.5f, 1.0f), engine::CallFunc::create(start)}));
    } else {
        // With no panel there is no shrinking to wait for, and waiting for one would keep the
        // innings from starting.
        start();
    }
    match_.playHalted = match_.playHalted && match_.isPlayBlocked();
}

std::vector<engine::MenuItem*> InningsStart::powerUpButtons(const engine::Vec2* points[5]) {
    using Handler = void (GameLayer::*)(engine::Ref*);
    // The handlers are members of GameLayer, so a press goes through the layer rather than
    // straight to this class.
    struct Slot {
        PowerUpKind kind;
        Handler handler;
        int point;
    };
    // Menu order: extra wicket, easy balls, score doubler, all fours, all sixes.
    static constexpr Slot SLOTS[] = {
        {PowerUpKind::EXTRA_WICKET, &GameLayer::extraLifeClicked, 0},
        {PowerUpKind::EASY_BALLS, &GameLayer::easyBallsClicked, 2},
        {PowerUpKind::SCORE_DOUBLER, &GameLayer::scoreMultClicked, 1},
        {PowerUpKind::ALL_FOURS, &GameLayer::allFoursClicked, 3},
        {PowerUpKind::ALL_SIXES, &GameLayer::allSixesClicked, 4},
    };
    std::vector<engine::MenuItem*> buttons;
    for (const Slot& slot : SLOTS) {
        // A null point leaves its button out, so the result can be shorter than five and its
        // positions do not tell the kind.
        if (!points[slot.point]) continue;
        const Handler handler = slot.handler;
        // The handler is captured by value, because the button calls it long after this loop has
        // ended.
        engine::MenuItemSprite* button = PowerUpButton::create(
            slot.kind, [this, handler](engine::Ref* sender) { (match_.*handler)(sender); });
        button->setPosition(*points[slot.point]);
        buttons.push_back(button);
    }
    return buttons;
}

// The hooks capture this component by pointer, so they must not be called after it has gone.
PowerUpPurchaseHooks InningsStart::purchaseHooks() {
    PowerUpPurchaseHooks hooks;
    hooks.isShopOpen = [this] { return match_.shopOpen; };
    hooks.shopBlocksExtraWicket = false;
    hooks.alertWhenLocked = true;
    hooks.logPress = [](const PowerUpInfo& info) {
        GameManager::GetGM()->flurryLogEventParamString("POWERUP_PAUSE", "Powerup_purchased",
                                                        info.analyticsValue);
    };
    hooks.openShop = [this] { match_.openShop(); };
    hooks.onBought = [this](const PowerUpInfo& info) {
        // A field pick-up that changes the boards gives way to the bought boards, only once bought.
        if ((info.kind == PowerUpKind::ALL_FOURS || info.kind == PowerUpKind::ALL_SIXES) &&
            match_.activePickup == 4) {
            // The old pick-up is removed before the bought effect starts further down, so that its
            // removal does not come after the new boards are set.
            match_.pickupPowerBalls = 0;
            match_.RemovePowerEffectRandom();
            match_.activePickup = 0;
            match_.offeredPickup = 0;
        }
        if (info.kind == PowerUpKind::ALL_FOURS || info.kind == PowerUpKind::ALL_SIXES) {
            // StartPowerEffect takes no argument, so the choice (2 for all fours, 3 for all sixes)
            // is stored before the call.
            match_.boughtPower = info.kind == PowerUpKind::ALL_FOURS ? 2 : 3;
            match_.StartPowerEffect();
        }
        // The count is set, not added to: buying with 3 balls left gives 7, not 10.
        if (info.kind == PowerUpKind::EASY_BALLS) match_.easyBallsLeft = 7;
        match_.updateHUDPowerUp();
    };
    hooks.refreshCoins = [this] { match_.refreshLifeTimer(1); };
    return hooks;
}

// The five purchase handlers differ only in the kind they pass. The cast gives null when the
// sender is null or is not a sprite button.
void InningsStart::extraLifeClicked(engine::Ref* sender) {
    PowerUpButton::purchase(PowerUpKind::EXTRA_WICKET, dynamic_cast<engine::MenuItemSprite*>(sender),
                            purchaseHooks());
}

void InningsStart::scoreMultClicked(engine::Ref* sender) {
    PowerUpButton::purchase(PowerUpKind::SCORE_DOUBLER, dynamic_cast<engine::MenuItemSprite*>(sender),
                            purchaseHooks());
}

void InningsStart::easyBallsClicked(engine::Ref* sender) {
    PowerUpButton::purchase(PowerUpKind::EASY_BALLS, dynamic_cast<engine::MenuItemSprite*>(sender),
                            purchaseHooks());
}

void InningsStart::allFoursClicked(engine::Ref* sender) {
    PowerUpButton::purchase(PowerUpKind::ALL_FOURS, dynamic_cast<engine::MenuItemSprite*>(sender),
                            purchaseHooks());
}

void InningsStart::allSixesClicked(engine::Ref* sender) {
    PowerUpButton::purchase(PowerUpKind::ALL_SIXES, dynamic_cast<engine::MenuItemSprite*>(sender),
                            purchaseHooks());
}
