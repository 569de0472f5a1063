// Match scene assembly, play start, innings restarts, the popup frame and the scene's life cycle.

#include "match/game_layer.h"

#include <set>
#include <string>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/sprite_frame_cache.h"
#include "engine/store.h"
#include "match/challenge_goals.h"
#include "match/collision_filter.h"
#include "match/match_rules.h"
#include "match/match_sprites.h"
#include "match/my_ball.h"
#include "match/my_contact_listener.h"
#include "match/stage_tags.h"
#include "overlays/coin_shop.h"
#include "overlays/coins_energy_display.h"
#include "overlays/cross_promo.h"
#include "overlays/energy_overlay.h"
#include "overlays/settings_overlay.h"
#include "physics/gb2_shape_cache.h"
#include "state/game_manager.h"

namespace {

// loadMatchData judges by two shape names whether this whole list must be read, so a file added
// here is not looked for while both names are already cached.
constexpr const char* SHAPE_FILES[] = {
    "stance1_2.plist",  "drive1_2.plist",   "drive4_5.plist",   "drive6_7.plist",
    "drive9_10.plist",  "drive11_12.plist", "drive14_15.plist", "drive16_17.plist",
    "drive19_20.plist", "loft1_2.plist",    "loft4_5.plist",    "loft6_7.plist",
    "loft9_10.plist",   "loft11_12.plist",  "loft14_15.plist",  "loft16_17.plist",
};

// Each pair is the frame list followed by its picture, in the order addSpriteFramesWithFile takes
// them.
constexpr const char* ATLASES[][2] = {
    {"ss4_2.plist", "ss4_2.png"},
    {"ss4.plist", "ss4.png"},
    {"ss6.plist", "ss6.png"},
    {"BigHead_bigheadDrive.plist", "BigHead_bigheadDrive.png"},
    {"normalheadDrive.plist", "normalheadDrive.png"},
    {"normalheadLoft.plist", "normalheadLoft.png"},
    {"normalheadStance.plist", "normalheadStance.png"},
};

// Divides screen lengths into the physics world's units.
constexpr float PTM = MatchRules::PTM_RATIO;

// The shape cache is process-wide and the frame cache lives with the engine, so a second match in
// the same run finds everything loaded; files are read again only when a cache has been emptied.
void loadMatchData() {
    gbox2d::GB2ShapeCache* shapes = gbox2d::GB2ShapeCache::sharedGB2ShapeCache();
    if (!shapes->bodyDef("stance_1") || !shapes->bodyDef("loft_17_3")) {
        // A file that could not be loaded is not looked for again in this run: it was logged once.
        static std::set<std::string> unusable;
        for (const char* file : SHAPE_FILES) {
            if (!unusable.count(file) && !shapes->addShapesWithFile(file)) unusable.insert(file);
        }
    }
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // Either name missing reads all the atlases again. Unlike shape files, an atlas that failed is
    // not remembered, so the next match tries it once more.
    if (!frames->hasSpriteFrame("normal_stance_1.png") || !frames->hasSpriteFrame("normal_loft_1.png")) {
        for (const auto& atlas : ATLASES) frames->addSpriteFramesWithFile(atlas[0], atlas[1]);
    }
}

// The match whose bought power-ups the switches hold. A match that replaces another reads the switches
// before the old one leaves, so only their holder may clear them.
const GameLayer* switchesHolder = nullptr;

// Called from both onExit and the destructor; the first call gives up the hold, so the second does
// nothing. If match B is built while A is on screen, B becomes the holder and A's exit leaves B's
// power-ups alone.
void clearBoughtPowerUps(const GameLayer* leaving) {
    if (switchesHolder != leaving) return;
    switchesHolder = nullptr;
    GameManager* gm = GameManager::GetGM();
    gm->setExtraWicketEnable(false);
    gm->setScoreMultEnable(false);
    gm->setEasyBallsEnable(false);
    gm->setAllFoursEnable(false);
    gm->setAllSixesEnable(false);
}

}  // namespace

GameLayer::GameLayer() = default;

// Returns null when the match could not be built, so the caller has to test it before changing
// scenes.
engine::Scene* GameLayer::scene() {
    GameLayer* layer = GameLayer::create();
    if (!layer) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    if (scene) scene->addChild(layer);
    return scene;
}

GameLayer* GameLayer::create() {
    auto* layer = new GameLayer();
    // A failed layer is not yet in the autorelease pool and is deleted directly. The destructor
    // therefore has to cope with a match that has no world and no stage.
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool GameLayer::init(int) {
    init();
    return true;
}

// The order follows what each step uses: the stage layer and visibleSize before the stadium, the
// world before the ground body. It fails only when the base layer does.
bool GameLayer::init() {
    if (!engine::Layer::init()) return false;
    GameManager* gm = GameManager::GetGM();

    loadMatchData();

    idleCycleRepeated = false;
    retryCount = loftCount = driveCount = ballTagCounter = 0;
    // setCurrentStadiumBg builds the top buttons and the energy icon only while this is null.
    topMenu = nullptr;
    countdownRunning = powerUpIntroPending = powerUpsScreenOpen = quitConfirmOpen = leavingMatch = false;
    fasterShown = hyperShown = extraLifeAnimating = shopOpen = settingsOpen = helpOpen = false;
    saveMeOpen = energyPromptOpen = false;
    overlayStack_ = std::make_unique<OverlayStack>(this);
    sharedOverlays_.makeOverlays();
    sharedOverlays_.registerObservers();

    auto* listener = engine::EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
        onTouchesBegan(t, e);
    };
    listener->onTouchesMoved = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
        onTouchesMoved(t, e);
    };
    listener->onTouchesEnded = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
        onTouchesEnded(t, e);
    };
    // A touch the system cancels is handled like one that ended.
    listener->onTouchesCancelled = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
        onTouchesEnded(t, e);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  this);

    visibleSize = engine::Director::getInstance()->getVisibleSize();
    gm->currentState = STATE_GAME_ENDLESS;

    stageLayer = engine::Layer::create();
    stageLayer->setPosition(engine::Vec2(0, 0));
    stageLayer->setAnchorPoint(engine::Vec2(0, 0));
    addChild(stageLayer, 3);

    if (gm->musicOn) gm->playMusic("ingame_music.mp3", true);

    setupWorld();
    setupGround();
    DrawRunRight();
    createPlayer();
    drawScoreBoard();
    SuperOverSetup();

    // From here on the match that held the switches before can no longer clear them when it
    // leaves.
    switchesHolder = this;
    if (gm->isEasyBallsEnabled()) easyBallsLeft = 7;
    // The two switches are read in turn, so with both on boughtPower goes to 2 and then to 3: the
    // sixes win.
    if (gm->isAllFoursEnabled()) {
        boughtPower = 2;
        StartPowerEffect();
    }
    if (gm->isAllSixesEnabled()) {
        boughtPower = 3;
        StartPowerEffect();
    }
    updateHUDPowerUp();

    // The building's ten settling steps. With preInningsPhase set each one only refreshes the help
    // arrows: the world first steps when play starts, and the boards hang still until then.
    preInningsPhase = true;
    for (int i = 0; i < 10; ++i) tick(0.1f * static_cast<float>(i));
    resetCurrentInningsData();
    // Must follow the reset, since doreset inside it lifts the halt when no popup or overlay is
    // up.
    playHalted = true;
    showInningsStart();
    return true;
}

void GameLayer::onEnter() {
    engine::Layer::onEnter();
    // The back key reaches the match once it is on screen.
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::EventKeyboard::KeyCode key, engine::Event*) {
        if (key != engine::EventKeyboard::KeyCode::KEY_BACK) return;
        // onCPBackPressed has the first say; when it returns true the key is used up and MyBackKey
        // is not called.
        if (onCPBackPressed()) return;
        MyBackKey();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

void GameLayer::onExit() {
    // The callbacks are dropped before anything is taken down, so removing the balls below cannot
    // call into them.
    onDeliveryDone = nullptr;
    onGoalDecided = nullptr;
    clearBoughtPowerUps(this);
    if (bubble) {
        bubble->removeFromParent();
        bubble = nullptr;
    }
    engine::Layer::onExit();
    if (overlayStack_) overlayStack_->popAll();
    bubble = nullptr;
    popupLayer = nullptr;
    popupPanel = nullptr;
    popupMenu = nullptr;
    powerUpsScreenLayer = nullptr;
    // The overlays went with the stack, without their closing hooks.
    shopLayer = settingsLayer = helpLayer = helpScroll = energyPromptLayer = nullptr;
    helpMenu = nullptr;
    // Ends the frame step and the delayed steps of runAfter, which would otherwise run on a match
    // whose layers are gone.
    stopAllActions();
    unscheduleAllCallbacks();
    // The balls' pictures go with the children; drop the balls first so nothing points at them.
    removeAllBalls();
    removeAllChildren();
    // The destructor tests this pointer: null tells it that the balls have already been taken off
    // the stage.
    stageLayer = nullptr;
    powerUpHudMenu = nullptr;
}

// Serves a match that left the screen, one that never entered it and one whose init failed, so it
// repeats the parts of onExit that can be repeated without effect.
GameLayer::~GameLayer() {
    sharedOverlays_.removeObservers();
    onDeliveryDone = nullptr;
    onGoalDecided = nullptr;
    clearBoughtPowerUps(this);
    removeOtherBalls();
    for (MyBall* ball : balls) {
        // After onExit the stage is gone and only the reference that the list holds on each ball
        // remains to be given up.
        if (stageLayer) destroyBall(ball);
        ball->release();
    }
    balls.clear();
    // The world keeps a bare pointer to the listener, so it is detached before the listener is
    // freed. The world goes last, after the balls with bodies in it.
    if (world) world->SetContactListener(nullptr);
    contactListener.reset();
    world.reset();
}

// Gravity is 10 units per second squared, downwards. Continuous physics keeps a fast ball from
// passing through the thin ground edge between two steps. With automatic clearing off, an applied
// force stays on a body through later steps until ClearForces is called.
void GameLayer::setupWorld() {
    world = std::make_unique<b2World>(b2Vec2(0.0f, -10.0f));
    world->SetAllowSleeping(true);
    world->SetContinuousPhysics(true);
    world->SetAutoClearForces(false);
    world->ClearForces();
}

// Needs stageLayer and visibleSize. The buttons and the energy icon belong to the match itself,
// while the stadium, crowd and lights go on the stage layer.
void GameLayer::setCurrentStadiumBg() {
    GameManager* gm = GameManager::GetGM();
    const float width = visibleSize.width;
    const float height = visibleSize.height;
    if (!topMenu) {
        pauseButton = engine::MenuItemSprite::create(MatchSprites::make("pause_button.png"),
                                                     gm->GetPressedSpriteFrame("pause_button.png"), nullptr,
                                                     [this](engine::Ref* sender) { goPauseButton(sender); });
        pauseButton->setPosition(engine::Vec2(pauseButton->getContentSize().width, height - 50));
        pauseButton->setVisible(false);

        coinsButton = engine::MenuItemSprite::create(
            MatchSprites::make("Coins_plus.png"), gm->GetPressedSpriteFrame("Coins_plus.png"), nullptr,
            [this](engine::Ref* sender) { tmkCoinsClicked(sender); });
        const engine::Size coinsSize = coinsButton->getContentSize();
        coinsButton->setPosition(engine::Vec2(gm->visibleSize.width - coinsSize.width,
                                              gm->visibleSize.height - coinsSize.height / 2));
        coinsButton->setVisible(false);
        // The button, its number and the energy text carry CoinsEnergyDisplay's tags, so they can
        // be looked up without a pointer kept here.
        coinsButton->setTag(CoinsEnergyDisplay::TAG_COINS_BUTTON);
        snprintf(frameNameBuffer, sizeof frameNameBuffer, "%d", gm->getCurrency());
        engine::Label* coins = engine::Label::createWithTTF(frameNameBuffer, "fonts/cricketbold.ttf", 25);
        coins->setTag(CoinsEnergyDisplay::TAG_COINS_TEXT);
        coins->setPosition(engine::Vec2(70, 50));
        coins->setColor(engine::Color3B(0, 0, 0));
        coins->setRotation(-10.0f);
        coins->setSkewX(5.0f);
        coinsButton->addChild(coins);

        topMenu = engine::Menu::create({pauseButton, coinsButton});
        topMenu->setPosition(engine::Vec2(0, 0));
        addChild(topMenu, 5050);

        energyIcon = MatchSprites::make("Energy_icon.png");
        energyIcon->setVisible(false);
        const engine::Size iconSize = energyIcon->getContentSize();
        energyIcon->setPosition(
            engine::Vec2(0.54f * iconSize.width, gm->visibleSize.height - iconSize.height / 2));
        addChild(energyIcon, 150);
        gm->checkMyDateTime();
        // The percent sign is passed as an argument, so it is printed as it stands: 80 gives
        // "80%".
        snprintf(frameNameBuffer, sizeof frameNameBuffer, "%d%s", gm->getGameDataInt("GDS_TR_LIVES2V19"),
                 "%");
        engine::Label* energy = engine::Label::createWithTTF(frameNameBuffer, "fonts/cricketbold.ttf", 20);
        energy->setTag(CoinsEnergyDisplay::TAG_ENERGY_TEXT);
        energy->setColor(engine::Color3B(0, 0, 0));
        energy->setPosition(engine::Vec2(0.65f * iconSize.width, 0.38f * iconSize.height));
        energyIcon->addChild(energy);
    }

    engine::Sprite* stadium = engine::Sprite::create("stadium-image.png");
    // The sprite is placed by its centre, so half its own height puts its lower edge at the bottom
    // of the screen.
    stadium->setPosition(engine::Vec2(width / 2, stadium->getContentSize().height / 2));
    stageLayer->addChild(stadium, 0, stage_tags::STADIUM);
    engine::Sprite* crowd = engine::Sprite::create("stadium-crowd.png");
    crowd->setPosition(stadium->getPosition());
    crowd->setVisible(false);
    stageLayer->addChild(crowd, 1, stage_tags::CROWD);

    // X is in fixed points and Y is a share of the visible height: at a height of 640 the first
    // light sits at 569.6. The two pairs are mirrored about x = 561.
    static constexpr float LIGHT_X[4] = {170.0f, 340.0f, 782.0f, 952.0f};
    static constexpr float LIGHT_Y[4] = {0.89f, 0.875f, 0.875f, 0.895f};
    engine::Menu* lights = engine::Menu::create({});
    lights->setPosition(engine::Vec2(0, 0));
    for (int i = 0; i < 4; ++i) {
        // The lights are menu items with no handler, so a tap on one does nothing.
        auto* light = engine::MenuItemSprite::create(MatchSprites::make("light_on.png"),
                                                     MatchSprites::make("light_on.png"), nullptr, nullptr);
        light->setPosition(engine::Vec2(LIGHT_X[i], LIGHT_Y[i] * height));
        // The lights take four consecutive tags from LIGHT_FIRST, which no other child of this
        // menu may use.
        lights->addChild(light, 2, stage_tags::LIGHT_FIRST + i);
    }
    stageLayer->addChild(lights, 2, stage_tags::LIGHTS);
}

void GameLayer::setupGround() {
    setCurrentStadiumBg();

    b2BodyDef groundDef;
    groundDef.position.Set(0.0f, 0.0f);
    groundBody = world->CreateBody(&groundDef);
    b2EdgeShape edge;
    // The ground starts 6.25 units left of the screen, so a ball that runs out on that side still
    // has something to roll on. A two-sided edge stops bodies from above and below.
    edge.SetTwoSided(b2Vec2(-6.25f, 0.625f), b2Vec2(visibleSize.width / PTM, 0.625f));
    b2FixtureDef fixture;
    fixture.shape = &edge;
    fixture.friction = 0.99f;
    // Box2D uses the larger restitution of the two fixtures in a contact, so zero here leaves the
    // bounce to whatever lands on the ground.
    fixture.restitution = 0.0f;
    // A body is static unless its definition says otherwise, and a static body has no mass, so the
    // density does not make the ground move.
    fixture.density = 1000.0f;
    fixture.filter.categoryBits = collision::CATEGORY_GROUND;
    fixture.filter.maskBits = collision::MASK_GROUND;
    // When two fixtures share a non-zero group, its sign decides whether they collide, ahead of
    // the category and mask bits.
    fixture.filter.groupIndex = collision::GROUP_BAT_AND_GROUND;
    // The pointer field carries a plain number, not an address; it must not be followed.
    fixture.userData.pointer = TAG_GROUND;
    groundBody->CreateFixture(&fixture);

    stumpsSprite = MatchSprites::make("stumps_1.png");
    // Anchored at the lower left corner, so the position is that of the corner and not of the
    // centre.
    stumpsSprite->setAnchorPoint(engine::Vec2(0, 0));
    stumpsSprite->setPosition(engine::Vec2(0, 20));
    stageLayer->addChild(stumpsSprite, 2);
}

void GameLayer::doreset() {
    // A popup or the scene change keeps play halted; the step is scheduled all the same and waits.
    if (!isPlayBlocked()) playHalted = false;
    startGame();
}

// Runs at each innings reset and resume, not just once per match, so it has to work on a world
// that already has a listener.
void GameLayer::startGame() {
    if (stumpsSprite) MatchSprites::setFrame(stumpsSprite, "stumps_1.png");
    auto listener = std::make_unique<MyContactListener>();
    world->SetContactListener(listener.get());
    // The world is given the new listener before this assignment frees the old one; the other way
    // round it would briefly point at freed memory.
    contactListener = std::move(listener);
    // A step of 0.02 s asks for fifty ticks a second.
    schedule([this](float dt) { tick(dt); }, "tick", 0.02f);
}

// In free play the targets are left untouched, so they stay at whatever the caller set, zero after
// an innings reset.
void GameLayer::SuperOverSetup() {
    GameManager* gm = GameManager::GetGM();
    if (gm->gameMode != MODE_CHALLENGE) return;
    const ChallengeGoal goal = ChallengeGoals::forChallenge(gm->currentChallenge);
    targetRuns = goal.targetRuns;
    ballLimit = goal.ballLimit;
    targetSixes = goal.targetSixes;
    targetFours = goal.targetFours;
    targetScore = goal.targetScore;
}

namespace {

// Brings a pending idle cycle forward to start 0.2 s from now.
void retimePendingTapTap(GameLayer* layer) {
    // When no idle cycle is pending, none is started.
    if (layer->isScheduled("tapTap")) {
        layer->scheduleOnce([layer](float dt) { layer->tapTap(dt); }, "tapTap", 0.2f);
    }
}

}  // namespace

// Starts an innings from nothing: the record, the counters, the power-up balls and the balls on
// the field all go. Compare resumeCurrentInningsData, which keeps them.
void GameLayer::resetCurrentInningsData() {
    doreset();
    delivery_.refreshDeliverySettings();
    deliveryTimer = 0.0f;
    retimePendingTapTap(this);
    innings.reset();
    saveMeUsed = pickupShownAtBall = loftCount = driveCount = pickupPowerBalls = boughtPowerBalls = 0;
    ballTagCounter = 0;
    countdownRunning = leavingMatch = powerUpsScreenOpen = fasterShown = hyperShown = false;
    firstDeliveryPending = true;
    removeAllBalls();
    // Zeroed before SuperOverSetup, which fills them for a challenge only; the other order would
    // wipe the goals.
    targetRuns = targetSixes = targetFours = ballLimit = targetScore = 0;
    if (stumpsSprite) stumpsSprite->setVisible(true);
    SuperOverSetup();
    updateScorePanel();
}

// Picks up an interrupted innings. The record, the power-up counts, the used flags and the balls
// stay, while the pace settings and goals are read again and the delivery clock restarts with a
// first delivery pending.
void GameLayer::resumeCurrentInningsData() {
    doreset();
    delivery_.refreshDeliverySettings();
    currentPopup = POPUP_NONE;
    deliveryTimer = 0.0f;
    retimePendingTapTap(this);
    firstDeliveryPending = true;
    SuperOverSetup();
    updateScorePanel();
}

void GameLayer::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (touches.empty() || shopOpen || isPlayBlocked()) return;
    // Tested before playHalted because init leaves play halted while the start screens are up, and
    // the tap that closes the level information still has to get through.
    if (preInningsPhase) {
        // The level information closes on a tap; the in-game help ignores touches.
        if (preInningsStep == 2) removeLevelInfo();
        return;
    }
    if (playHalted) return;
    // Y grows upwards, so the upper half lofts. At a height of 640 a touch at 400 is a loft, while
    // one at exactly 320 is a stroke. Only the first touch of a group counts.
    if (touches.front()->getLocation().y > GameManager::GetGM()->visibleSize.height / 2) {
        loft(nullptr);
    } else {
        stroke(nullptr);
    }
}

void GameLayer::onTouchesMoved(const std::vector<engine::Touch*>&, engine::Event*) {}

// Shots are played when a touch begins, so its end or cancellation changes nothing.
void GameLayer::onTouchesEnded(const std::vector<engine::Touch*>&, engine::Event*) {}

// The delay runs as an action of this layer, so a step still waiting when the match leaves the
// screen is dropped by stopAllActions in onExit.
void GameLayer::runAfter(float delay, const std::function<void()>& step) {
    runAction(engine::Sequence::create({engine::DelayTime::create(delay), engine::CallFunc::create(step)}));
}

// True while the scene is leaving, a popup exists (even a hidden one) or an overlay is open. The
// stack is tested for null because it is not made until init.
bool GameLayer::isPlayBlocked() const {
    return leavingScene_ || popupLayer != nullptr || (overlayStack_ && !overlayStack_->empty());
}

// The button keeps a pointer to this match, so it must not be tapped after the match is gone. It
// has no picture for the disabled state.
engine::MenuItemSprite* GameLayer::frameButton(const char* frame, const char* pressedFrame,
                                               void (GameLayer::*handler)(engine::Ref*)) {
    GameManager* gm = GameManager::GetGM();
    return engine::MenuItemSprite::create(MatchSprites::make(frame), gm->GetPressedSpriteFrame(pressedFrame),
                                          nullptr,
                                          [this, handler](engine::Ref* sender) { (this->*handler)(sender); });
}

// The node jumps to `from` at once and is still moving when this returns. The bounce changes the
// course of the move, not its 0.1 s length.
void GameLayer::slideIn(engine::Node* node, engine::Vec2 from, engine::Vec2 to, bool bounce) {
    node->setPosition(from);
    engine::ActionInterval* move = engine::MoveTo::create(0.1f, to);
    if (bounce) move = engine::EaseBounceInOut::create(move);
    node->runAction(move);
}

// The pointer is cleared with the removal, so a second call does nothing.
void GameLayer::removeDimStrip() {
    if (dimStrip_) dimStrip_->removeFromParent();
    dimStrip_ = nullptr;
}

int GameLayer::GetStrikeRate(int runs, int balls) {
    return MatchRules::strikeRate(runs, balls);
}

int GameLayer::GetScore(int runs, int balls) {
    return MatchRules::score(runs, balls);
}
