// What the match shows around play: the score board with its scrolling text, the hinged run boards,
// the speed banners, the Ready/Go countdown and the crowd and floodlight flashes.

#include <algorithm>

#include "engine/actions.h"
#include "engine/animation.h"
#include "engine/clipping_node.h"
#include "engine/draw_node.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/sprite.h"
#include "match/collision_filter.h"
#include "match/game_layer.h"
#include "match/match_rules.h"
#include "match/match_sprites.h"
#include "match/my_contact_listener.h"
#include "state/game_manager.h"

namespace {

// Box2D works in metres and the pictures in pixels: positions are divided by this on the way into
// the world and multiplied by it on the way out.
constexpr float PTM = MatchRules::PTM_RATIO;
// Joint limits are given in radians, so -45 degrees becomes about -0.785.
constexpr float DEG = 3.14159265f / 180.0f;

}  // namespace

// Builds the board in layers on the stage: the board at 1, captions and numbers at 2, and the
// clipped scrolling text at 3. Everything is placed from the board's centre, so moving the board
// moves the rest with it.
void GameLayer::drawScoreBoard() {
    GameManager* gm = GameManager::GetGM();
    scoreBoardSprite = MatchSprites::make("scoreboard.png");
    scoreBoardSprite->setPosition(engine::Vec2(gm->visibleSize.width / 2, 450));
    stageLayer->addChild(scoreBoardSprite, 1);
    const engine::Vec2 p = scoreBoardSprite->getPosition();

    struct Caption {
        const char* frame;
        float dx;
        float dy;
    };
    static constexpr Caption CAPTIONS[] = {
        {"runs.png", -60, 20}, {"balls.png", -60, -20}, {"four.png", -105, -70}, {"six.png", 120, -70}};
    for (const Caption& caption : CAPTIONS) {
        engine::Sprite* sprite = MatchSprites::make(caption.frame);
        sprite->setPosition(engine::Vec2(p.x + caption.dx, p.y + caption.dy));
        stageLayer->addChild(sprite, 2);
    }
    // The number places are kept in fields, so that later drawing can use the same spots. With the
    // board at (400, 450), the runs stand at (490, 470).
    runsNumberPos = engine::Vec2(p.x + 90, p.y + 20);
    ballsNumberPos = engine::Vec2(p.x + 90, p.y - 20);
    foursNumberPos = engine::Vec2(p.x - 30, p.y - 70);
    sixesNumberPos = engine::Vec2(p.x + 60, p.y - 70);
    gm->drawBigNumbersAt(stageLayer, runsNumberPos, 0, 2400, 2, 1.0f);
    gm->drawBigNumbersAt(stageLayer, ballsNumberPos, 0, 2410, 2, 1.0f);
    gm->drawBigNumbersAt(stageLayer, foursNumberPos, 0, 2420, 2, 0.8f);
    gm->drawBigNumbersAt(stageLayer, sixesNumberPos, 0, 2430, 2, 0.8f);

    const engine::Size board = scoreBoardSprite->getContentSize();
    const float b = board.width / 2;
    engine::DrawNode* stencil = engine::DrawNode::create();
    // The text shows only inside this four-sided window, which is narrower at the top like the
    // slanted board. For a board 400 wide, b is 200: the lower edge runs from -185 to 185, the
    // upper one from -110 to 110. The corners are listed in order around the shape.
    const std::vector<engine::Vec2> window = {engine::Vec2(-(b - 15), -36), engine::Vec2(b - 15, -36),
                                              engine::Vec2(b - 90, 36), engine::Vec2(-(b - 90), 36)};
    stencil->drawPolygon(window, engine::Color4F(1, 1, 1, 1), 0, engine::Color4F(1, 1, 1, 1));
    engine::ClippingNode* clip = engine::ClippingNode::create(stencil);
    clip->setInverted(false);
    clip->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    clip->setPosition(engine::Vec2(p.x, p.y + board.height / 3.3f));
    stageLayer->addChild(clip, 3);

    const bool challenge = gm->gameMode == MODE_CHALLENGE;
    const int c = gm->currentChallenge;
    // The challenge number is checked against the list before it is used as an index; outside the
    // range the general text appears.
    const std::string text =
        challenge && c >= 0 && c < CHALLENGE_COUNT ? gm->challengeNames[c] : "Beat your score";
    marqueeLabel = engine::Label::createWithTTF(text, "fonts/cricketbold.ttf", 34);
    marqueeLabel->setColor(engine::Color3B(28, 205, 238));
    marqueeLabel->setPosition(engine::Vec2(p.x, 0));
    clip->addChild(marqueeLabel);
    // A text narrower than 250 is treated as 250 wide, so one scrolling move lasts at least 0.012
    // * 250 = 3 seconds.
    const float w = std::max(marqueeLabel->getContentSize().width, 250.0f);
    const engine::Vec2 by(marqueeLabel->getPositionX() - 3 * w, marqueeLabel->getPositionY());
    marqueeLabel->runAction(engine::RepeatForever::create(engine::MoveBy::create(0.012f * w, by)));
}

// Builds four boards hanging one above another at the right edge, each a dynamic body joined to a
// static hinge. world and stageLayer must exist already, and the world must not be in a step,
// since Box2D does not allow bodies to be created then.
void GameLayer::DrawRunRight() {
    // The tint and suffix are set first because the helpers below read them. setBoardPictures uses
    // the same fields later, so swapped pictures match these.
    runBoardTint = engine::Color3B(166, 166, 166);
    runBoardSuffix = "_2.png";
    const float W = visibleSize.width;
    const float H = visibleSize.height;

    auto picture = [this](const char* stem) {
        return MatchSprites::make(std::string(stem) + runBoardSuffix);
    };
    engine::Sprite* one = picture("1right");
    engine::Sprite* two = picture("2right");
    engine::Sprite* four = picture("4right");
    engine::Sprite* six = picture("6right");
    const float h1 = one->getContentSize().height;
    const float h2 = two->getContentSize().height;
    const float h4 = four->getContentSize().height;
    const float h6 = six->getContentSize().height;
    const float w6 = six->getContentSize().width;
    // The size of the lowest board serves as the collision box of all four, whatever size the
    // other pictures have.
    const engine::Size boardBox = one->getContentSize();
    // This hinge picture is only measured and is not put on the stage.
    const engine::Size hingeSize = picture("hinge")->getContentSize();
    const float hw = hingeSize.width;

    // One body per row of the board layout: a box fixture of the run boards' category.
    auto makeBody = [this](b2BodyType type, float cx, float cy, engine::Size box, float density,
                           uintptr_t tag, uint16_t mask, engine::Sprite* sprite) {
        b2BodyDef def;
        def.type = type;
        def.position.Set(cx / PTM, cy / PTM);
        // The body carries its picture and the fixture carries the contact tag: two separate user
        // data fields that must not be mixed up.
        def.userData.pointer = reinterpret_cast<uintptr_t>(sprite);
        b2Body* body = world->CreateBody(&def);
        // The picture stands where its body is from the start, not at the origin until play steps.
        if (sprite) sprite->setPosition(engine::Vec2(cx, cy));
        b2PolygonShape shape;
        // A missing picture has no size; a box needs some area.
        shape.SetAsBox(std::max(box.width, 2.0f) / 2 / PTM, std::max(box.height, 2.0f) / 2 / PTM);
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.density = density;
        fixture.filter.categoryBits = collision::CATEGORY_RUN_BOARD;
        fixture.filter.maskBits = mask;
        fixture.userData.pointer = tag;
        // Box2D copies the shape into the fixture, so the local shape may go out of scope
        // afterwards.
        body->CreateFixture(&fixture);
        return body;
    };
    auto placeBoard = [this](engine::Sprite* sprite, const char* name) {
        sprite->setName(name);
        // The user data points at the text itself, so the name has to be a string literal, which
        // lives as long as the program. setBoardPictures passes the same pointer on to the new
        // picture.
        sprite->setUserData(const_cast<char*>(name));
        sprite->setColor(runBoardTint);
        stageLayer->addChild(sprite, 50);
    };
    auto placeHinge = [this, &picture]() {
        engine::Sprite* hinge = picture("hinge");
        hinge->setName("H");
        hinge->setUserData(const_cast<char*>("H"));
        stageLayer->addChild(hinge, 51);
        return hinge;
    };
    auto hang = [this](b2Body* board, b2Body* hinge, float lowerDegrees) {
        b2RevoluteJointDef joint;
        joint.bodyA = board;
        joint.bodyB = hinge;
        joint.collideConnected = false;
        // Ties a point 59 pixels above the board's centre to one 10 pixels below the hinge's
        // centre. With both upright the centres are 69 pixels apart, and the board swings about a
        // point near its top.
        joint.localAnchorA.Set(0.0f, 59.0f / PTM);
        joint.localAnchorB.Set(0.0f, -10.0f / PTM);
        joint.referenceAngle = 0.0f;
        joint.enableLimit = true;
        // Box2D measures the joint angle as body B minus body A, and the board is body A. A board
        // turned 30 degrees anticlockwise therefore reads as -30. A lower limit of -45 lets it
        // swing up to 45 degrees that way, with its foot moving right, and the upper limit allows
        // only 5 degrees back.
        joint.lowerAngle = lowerDegrees * DEG;
        joint.upperAngle = 5.0f * DEG;
        world->CreateJoint(&joint);
    };

    // An invisible bar along the top edge: 36 high and centred 18 below the top, it fills the
    // strip from H - 36 to H.
    makeBody(b2_staticBody, W / 2, H - 18, engine::Size(W, 36), 0.0f, TAG_RUN_BOARD,
             collision::MASK_RUN_BOARD, nullptr);

    // Each board starts above the summed heights of those below it, with a small extra of 50, 24,
    // 6 and 0. If all heights were 100, the boards would be centred at 100, 174, 256 and 350 and
    // the hinges at 100, 200, 300 and 400.
    placeBoard(one, "1R");
    oneRunBoardBody = makeBody(b2_dynamicBody, W - 19, h1 / 2 + 50, boardBox, 0.001f, TAG_RUN_BOARD,
                               collision::MASK_RUN_BOARD, one);
    placeBoard(two, "2R");
    b2Body* twoBody = makeBody(b2_dynamicBody, W - 19, h1 + h2 / 2 + 24, boardBox, 0.001f, TAG_RUN_BOARD,
                               collision::MASK_RUN_BOARD, two);
    placeBoard(four, "4R");
    b2Body* fourBody = makeBody(b2_dynamicBody, W - 19, h1 + h2 + h4 / 2 + 6, boardBox, 0.001f, TAG_RUN_BOARD,
                                collision::MASK_RUN_BOARD, four);
    b2Body* hingeA = makeBody(b2_staticBody, W - hw / 2, h1, hingeSize, 0.0f, TAG_GROUND,
                              collision::MASK_RUN_BOARD, placeHinge());
    b2Body* hingeB = makeBody(b2_staticBody, W - hw / 2, h1 + h2, hingeSize, 0.0f, TAG_GROUND,
                              collision::MASK_RUN_BOARD, placeHinge());
    b2Body* hingeC = makeBody(b2_staticBody, W - hw / 2, h1 + h2 + h4, hingeSize, 0.0f, TAG_GROUND,
                              collision::MASK_TOP_HINGE, placeHinge());
    placeBoard(six, "6R");
    b2Body* sixBody = makeBody(b2_dynamicBody, W - w6 / 2, h1 + h2 + h4 + h6 / 2, boardBox, 0.001f,
                               TAG_GROUND, collision::MASK_RUN_BOARD, six);
    b2Body* hingeD = makeBody(b2_staticBody, W - hw / 2, h1 + h2 + h4 + h6, hingeSize, 0.0f, TAG_GROUND,
                              collision::MASK_RUN_BOARD, placeHinge());

    // The lowest board may swing only half as far as the three above it.
    hang(oneRunBoardBody, hingeA, -45.0f);
    hang(twoBody, hingeB, -90.0f);
    hang(fourBody, hingeC, -90.0f);
    hang(sixBody, hingeD, -90.0f);
    // Stores the starting places for settleRunBoards. The list is emptied first, so that a second
    // build does not leave entries for earlier bodies.
    runBoardRests.clear();
    for (b2Body* board : {oneRunBoardBody, twoBody, fourBody, sixBody})
        runBoardRests.emplace_back(board, board->GetPosition());
}

// Puts the boards back to hanging straight. Box2D does not allow a transform to be set during a
// step, so this must not be called from a contact callback.
void GameLayer::settleRunBoards() {
    for (const auto& [body, rest] : runBoardRests) {
        body->SetTransform(rest, 0.0f);
        // Moving a body does not stop it; without clearing both speeds the board would swing on
        // from its rest place.
        body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        body->SetAngularVelocity(0.0f);
        // The picture is read from the body each time because setBoardPictures may have replaced
        // it. It is moved here as well, so that it is right even while play is not stepping.
        if (auto* node = reinterpret_cast<engine::Node*>(body->GetUserData().pointer)) {
            node->setPosition(engine::Vec2(rest.x * PTM, rest.y * PTM));
            node->setRotation(0.0f);
        }
    }
}

void GameLayer::showHeigherAnim() {
    // Records that this banner has been shown; the flag is not cleared here.
    fasterShown = true;
    showSpeedBanner("faster");
}

void GameLayer::showHyperAnim() {
    hyperShown = true;
    showSpeedBanner("hyper");
}

void GameLayer::showSpeedBanner(const char* prefix) {
    snprintf(frameNameBuffer, sizeof frameNameBuffer, "%s_1.png", prefix);
    engine::Sprite* banner = engine::Sprite::create(frameNameBuffer);
    banner->setPosition(engine::Vec2(visibleSize.width / 2, 0.75f * visibleSize.height));
    stageLayer->addChild(banner, 50, 2015);
    // Pictures 1 to 4, picture 4 held for eight more frames, then 5 to 8.
    std::vector<int> pictures = {1, 2, 3, 4};
    for (int i = 0; i < 8; ++i) pictures.push_back(4);
    for (int i = 5; i <= 8; ++i) pictures.push_back(i);
    // The sixteen entries of 0.1 seconds keep the banner up for 1.6 seconds, after which it
    // removes itself.
    engine::Animation* animation = MatchSprites::stripAnimation(prefix, pictures, visibleSize.width,
                                                                banner->getContentSize().height, 0.1f);
    banner->runAction(
        engine::Sequence::create({engine::Animate::create(animation), engine::RemoveSelf::create()}));
}

// Play is halted and the pause button locked even when a countdown is already running and nothing
// new starts. The end of the countdown lifts both in goDoneEnablePause.
void GameLayer::showReadyGo() {
    countdownRunning = true;
    playHalted = true;
    if (pauseButton) {
        pauseButton->setEnabled(false);
        pauseButton->setVisible(false);
    }
    // The same three signs that showPopup checks. They prevent a second Ready from being stacked
    // on the first and a second Go from being scheduled.
    if (stageLayer->getChildByTag(2115) || stageLayer->getChildByTag(2116) || isScheduled("showGo")) return;
    engine::Sprite* ready = MatchSprites::make("Ready_1.png");
    ready->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    ready->setPosition(engine::Vec2(visibleSize.width / 2, visibleSize.height / 2));
    stageLayer->addChild(ready, 50, 2115);
    if (engine::Animation* animation = MatchSprites::frameAnimation("Ready_%d.png", 1, 8, 0.08f)) {
        ready->runAction(
            engine::Sequence::create({engine::Animate::create(animation), engine::RemoveSelf::create()}));
    } else {
        ready->removeFromParent();
    }
    // The timer belongs to the layer, not to the Ready picture, so Go still comes when the Ready
    // pictures are missing and the sprite is removed at once.
    scheduleOnce([this](float dt) { showGo(dt); }, "showGo", 1.5f);
}

void GameLayer::showGo(float) {
    engine::Sprite* go = MatchSprites::make("go_1.png");
    go->setPosition(engine::Vec2(visibleSize.width / 2, visibleSize.height / 2));
    stageLayer->addChild(go, 50, 2116);
    std::vector<engine::FiniteTimeAction*> steps;
    if (engine::Animation* animation = MatchSprites::frameAnimation("go_%d.png", 1, 8, 0.08f)) {
        steps.push_back(engine::Animate::create(animation));
    }
    // This step runs even without the Go pictures, so play is not left halted. It stands before
    // RemoveSelf because the sequence belongs to the sprite being removed.
    steps.push_back(engine::CallFunc::create([this] {
        // The intro is only started here, not waited for, so play is freed while it is still on
        // the screen.
        if (powerUpIntroPending) PowerUpAnimation();
        goDoneEnablePause();
    }));
    steps.push_back(engine::RemoveSelf::create());
    go->runAction(engine::Sequence::create(steps));
}

void GameLayer::goDoneEnablePause() {
    countdownRunning = false;
    // The last wicket can open its popup during the countdown. In that case play stays halted and
    // the pause button stays locked.
    if (isPlayBlocked()) return;
    playHalted = false;
    if (pauseButton) {
        pauseButton->setEnabled(true);
        pauseButton->setVisible(true);
    }
}

// showcrowd and hidecrowd schedule each other, and hidecrowd counts down. With crowdFlashesLeft at
// 3 the crowd shows three times for 0.2 seconds with gaps of 0.1, 0.8 seconds in all. The count
// must not be negative, since only exactly 0 ends the chain. Started at 0, the crowd appears and
// stays.
void GameLayer::showcrowd(float) {
    if (engine::Node* crowd = stageLayer->getChildByTag(1110)) crowd->setVisible(true);
    if (crowdFlashesLeft != 0) scheduleOnce([this](float dt) { hidecrowd(dt); }, "hidecrowd", 0.2f);
}

void GameLayer::hidecrowd(float) {
    crowdFlashesLeft -= 1;
    if (engine::Node* crowd = stageLayer->getChildByTag(1110)) crowd->setVisible(false);
    if (crowdFlashesLeft != 0) scheduleOnce([this](float dt) { showcrowd(dt); }, "showcrowd", 0.1f);
}

// Lights the four floodlights in alternate pairs: true turns on lights 0 and 2, false turns on 1
// and 3. Once crowdFlashesLeft is 0, all four are lit whichever pair was asked for.
void GameLayer::setLights(bool evenOn) {
    auto* lights = stageLayer->getChildByTag(1111);
    if (!lights) return;
    for (int i = 0; i < 4; ++i) {
        auto* light = dynamic_cast<engine::MenuItemSprite*>(lights->getChildByTag(2200 + i));
        // A light that is absent or is not a sprite item is skipped, and the others still change.
        if (!light) continue;
        const bool even = i % 2 == 0;
        const bool on = crowdFlashesLeft == 0 || (even == evenOn);
        light->setNormalImage(MatchSprites::make(on ? "light_on.png" : "light_off.png"));
    }
}

// Works with hidelightOff as the crowd pair does, but each call lights one pair instead of
// switching everything on or off: the odd lights for 0.1 seconds, then the even ones for 0.2.
void GameLayer::showlightOn(float) {
    setLights(false);
    if (lightFlashesLeft != 0) scheduleOnce([this](float dt) { hidelightOff(dt); }, "hidelightOff", 0.1f);
}

void GameLayer::hidelightOff(float) {
    // One count covers both pairs. Starting from 2, the order is odd, even, odd, even, and the
    // last change comes 0.4 seconds after the first.
    lightFlashesLeft -= 1;
    setLights(true);
    if (lightFlashesLeft != 0) scheduleOnce([this](float dt) { showlightOn(dt); }, "showlightOn", 0.2f);
}
