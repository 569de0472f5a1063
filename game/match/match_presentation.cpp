/*
 * Puts up the pictures around play and drives their timed effects. The class holds only a
 * reference to the match: nodes go on its stageLayer, bodies into its world, and flags, counters
 * and scheduled steps live in GameLayer. DrawRunRight builds the boards and records their rest
 * positions, which settleRunBoards later restores, so it has to run first. The countdown passes
 * from showReadyGo to showGo to goDoneEnablePause, which releases play. The crowd and floodlight
 * flashes are two pairs of methods that schedule each other until their counter reaches zero.
 */
#include "match/match_presentation.h"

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
#include "match/stage_tags.h"
#include "state/game_manager.h"

namespace {

// Box2D works in metres and the nodes in pixels: divide by PTM on the way into the world, multiply
// on the way out.
constexpr float PTM = MatchRules::PTM_RATIO;
constexpr float DEG = 3.14159265f / 180.0f;

}  // namespace

void MatchPresentation::drawScoreBoard() {
    GameManager* gm = GameManager::GetGM();
    match_.scoreBoardSprite = MatchSprites::make("scoreboard.png");
    match_.scoreBoardSprite->setPosition(engine::Vec2(gm->visibleSize.width / 2, 450));
    match_.stageLayer->addChild(match_.scoreBoardSprite, 1);
    // Captions, numbers and the text window are all offsets from this point, so moving the board
    // moves them with it.
    const engine::Vec2 p = match_.scoreBoardSprite->getPosition();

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
        match_.stageLayer->addChild(sprite, 2);
    }
    // The number positions are kept on the match rather than in locals, so they outlast this call;
    // the opening zeros are drawn from them.
    match_.runsNumberPos = engine::Vec2(p.x + 90, p.y + 20);
    match_.ballsNumberPos = engine::Vec2(p.x + 90, p.y - 20);
    match_.foursNumberPos = engine::Vec2(p.x - 30, p.y - 70);
    match_.sixesNumberPos = engine::Vec2(p.x + 60, p.y - 70);
    gm->drawBigNumbersAt(match_.stageLayer, match_.runsNumberPos, 0, 2400, 2, 1.0f);
    gm->drawBigNumbersAt(match_.stageLayer, match_.ballsNumberPos, 0, 2410, 2, 1.0f);
    gm->drawBigNumbersAt(match_.stageLayer, match_.foursNumberPos, 0, 2420, 2, 0.8f);
    gm->drawBigNumbersAt(match_.stageLayer, match_.sixesNumberPos, 0, 2430, 2, 0.8f);

    const engine::Size board = match_.scoreBoardSprite->getContentSize();
    // The window is a trapezoid around the stencil's own origin, wider at the bottom. A board 400
    // wide gives b = 200: the bottom edge runs from -185 to 185, the top edge from -110 to 110.
    const float b = board.width / 2;
    engine::DrawNode* stencil = engine::DrawNode::create();
    const std::vector<engine::Vec2> window = {engine::Vec2(-(b - 15), -36), engine::Vec2(b - 15, -36),
                                              engine::Vec2(b - 90, 36), engine::Vec2(-(b - 90), 36)};
    stencil->drawPolygon(window, engine::Color4F(1, 1, 1, 1), 0, engine::Color4F(1, 1, 1, 1));
    engine::ClippingNode* clip = engine::ClippingNode::create(stencil);
    clip->setInverted(false);
    clip->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    clip->setPosition(engine::Vec2(p.x, p.y + board.height / 3.3f));
    match_.stageLayer->addChild(clip, 3);

    // The index is tested before challengeNames is read; free play and an index outside the list
    // both show the fixed text.
    const bool challenge = gm->gameMode == MODE_CHALLENGE;
    const int c = gm->currentChallenge;
    const std::string text =
        challenge && c >= 0 && c < CHALLENGE_COUNT ? gm->challengeNames[c] : "Beat your score";
    match_.marqueeLabel = engine::Label::createWithTTF(text, "fonts/cricketbold.ttf", 34);
    match_.marqueeLabel->setColor(engine::Color3B(28, 205, 238));
    // The label is a child of the clip, so this is relative to the window's centre: with p.x = 400
    // it starts 400 pixels to the right of it.
    match_.marqueeLabel->setPosition(engine::Vec2(p.x, 0));
    clip->addChild(match_.marqueeLabel);
    // The width also sets the duration below, so the floor of 250 keeps an empty or very short
    // text from giving a duration near zero.
    const float w = std::max(match_.marqueeLabel->getContentSize().width, 250.0f);
    const engine::Vec2 by(match_.marqueeLabel->getPositionX() - 3 * w, match_.marqueeLabel->getPositionY());
    match_.marqueeLabel->runAction(engine::RepeatForever::create(engine::MoveBy::create(0.012f * w, by)));
}

void MatchPresentation::DrawRunRight() {
    // Tint and suffix must be set before the lambdas below run, because they read them from the
    // match: "1right" becomes "1right_2.png".
    match_.runBoardTint = engine::Color3B(166, 166, 166);
    match_.runBoardSuffix = "_2.png";
    const float W = match_.visibleSize.width;
    const float H = match_.visibleSize.height;

    auto picture = [this](const char* stem) {
        return MatchSprites::make(std::string(stem) + match_.runBoardSuffix);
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
    // All four boards get a box of the first board's size, while the stacking below uses each
    // picture's own height.
    const engine::Size boardBox = one->getContentSize();
    // This hinge picture is made only to be measured. It is autoreleased and never added to a
    // layer.
    const engine::Size hingeSize = picture("hinge")->getContentSize();
    const float hw = hingeSize.width;

    // One body per row of the board layout: a box fixture of the run boards' category.
    auto makeBody = [this](b2BodyType type, float cx, float cy, engine::Size box, float density,
                           uintptr_t tag, uint16_t mask, engine::Sprite* sprite) {
        b2BodyDef def;
        def.type = type;
        def.position.Set(cx / PTM, cy / PTM);
        // The body carries a bare pointer to its picture, which settleRunBoards reads back. It
        // keeps nothing alive, so the picture has to stay as long as the body does.
        def.userData.pointer = reinterpret_cast<uintptr_t>(sprite);
        b2Body* body = match_.world->CreateBody(&def);
        // The picture stands where its body is from the start, not at the origin until play steps.
        if (sprite) sprite->setPosition(engine::Vec2(cx, cy));
        // SetAsBox takes half extents in metres: a box 64 pixels wide gives 64 / 2 / 32 = 1.
        b2PolygonShape shape;
        // A missing picture has no size; a box needs some area.
        shape.SetAsBox(std::max(box.width, 2.0f) / 2 / PTM, std::max(box.height, 2.0f) / 2 / PTM);
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.density = density;
        fixture.filter.categoryBits = collision::CATEGORY_RUN_BOARD;
        fixture.filter.maskBits = mask;
        fixture.userData.pointer = tag;
        // Box2D copies the shape here, so the local one may go out of scope.
        body->CreateFixture(&fixture);
        return body;
    };
    auto placeBoard = [this](engine::Sprite* sprite, const char* name) {
        sprite->setName(name);
        // The user data is the pointer itself, not a copy of the text. The names passed in are
        // string literals, which live as long as the program; a temporary string would dangle.
        // They match the names MatchRules::runBoardName returns.
        sprite->setUserData(const_cast<char*>(name));
        sprite->setColor(match_.runBoardTint);
        match_.stageLayer->addChild(sprite, 50);
    };
    auto placeHinge = [this, &picture]() {
        engine::Sprite* hinge = picture("hinge");
        hinge->setName("H");
        hinge->setUserData(const_cast<char*>("H"));
        match_.stageLayer->addChild(hinge, 51);
        return hinge;
    };
    // Joins a point 59 pixels above the board's centre to one 10 pixels below the hinge's centre.
    // The joint angle is hinge minus board, and the hinge never turns, so the signs are reversed
    // for the board: a lower limit of -90 lets its foot swing 90 degrees to the right, the upper
    // limit 5 degrees to the left.
    auto hang = [this](b2Body* board, b2Body* hinge, float lowerDegrees) {
        b2RevoluteJointDef joint;
        joint.bodyA = board;
        joint.bodyB = hinge;
        joint.collideConnected = false;
        joint.localAnchorA.Set(0.0f, 59.0f / PTM);
        joint.localAnchorB.Set(0.0f, -10.0f / PTM);
        joint.referenceAngle = 0.0f;
        joint.enableLimit = true;
        joint.lowerAngle = lowerDegrees * DEG;
        joint.upperAngle = 5.0f * DEG;
        match_.world->CreateJoint(&joint);
    };

    // A static strip without a picture along the top edge. It is 36 pixels high and centred at H -
    // 18, so it fills H - 36 to H over the whole width.
    makeBody(b2_staticBody, W / 2, H - 18, engine::Size(W, 36), 0.0f, TAG_RUN_BOARD,
             collision::MASK_RUN_BOARD, nullptr);

    placeBoard(one, "1R");
    // Each board is centred on the heights of the boards below it, plus half its own and an
    // offset; each hinge sits at the top of its board's share. With h1 = h2 = 120 the second board
    // is centred at 120 + 60 + 24 = 204 and its hinge at 240.
    match_.oneRunBoardBody = makeBody(b2_dynamicBody, W - 19, h1 / 2 + 50, boardBox, 0.001f, TAG_RUN_BOARD,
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
    // Unlike the other three boards this one carries TAG_GROUND, so code that goes by the fixture
    // tag sees it as ground. Its x comes from its own picture's width.
    b2Body* sixBody = makeBody(b2_dynamicBody, W - w6 / 2, h1 + h2 + h4 + h6 / 2, boardBox, 0.001f,
                               TAG_GROUND, collision::MASK_RUN_BOARD, six);
    b2Body* hingeD = makeBody(b2_staticBody, W - hw / 2, h1 + h2 + h4 + h6, hingeSize, 0.0f, TAG_GROUND,
                              collision::MASK_RUN_BOARD, placeHinge());

    hang(match_.oneRunBoardBody, hingeA, -45.0f);
    hang(twoBody, hingeB, -90.0f);
    hang(fourBody, hingeC, -90.0f);
    hang(sixBody, hingeD, -90.0f);
    // The rests are taken before the world steps, so they are the positions given above and not
    // where the joints later pull the boards. Clearing first drops the entries of boards from an
    // earlier call.
    match_.runBoardRests.clear();
    for (b2Body* board : {match_.oneRunBoardBody, twoBody, fourBody, sixBody})
        match_.runBoardRests.emplace_back(board, board->GetPosition());
}

void MatchPresentation::settleRunBoards() {
    for (const auto& [body, rest] : match_.runBoardRests) {
        // Box2D does not allow SetTransform while the world is stepping, so this must not be
        // called from a contact callback.
        body->SetTransform(rest, 0.0f);
        // Without clearing both velocities a board would swing on at the next step.
        body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        body->SetAngularVelocity(0.0f);
        if (auto* node = reinterpret_cast<engine::Node*>(body->GetUserData().pointer)) {
            // The picture is moved here as well, because with the world halted no step would bring
            // it to its body. A rest of 10 m is pixel 320.
            node->setPosition(engine::Vec2(rest.x * PTM, rest.y * PTM));
            node->setRotation(0.0f);
        }
    }
}

void MatchPresentation::showHeigherAnim() {
    // The flag is set but not tested here; showing the banner only once is up to the caller.
    match_.fasterShown = true;
    showSpeedBanner("faster");
}

void MatchPresentation::showHyperAnim() {
    match_.hyperShown = true;
    showSpeedBanner("hyper");
}

void MatchPresentation::showSpeedBanner(const char* prefix) {
    snprintf(match_.frameNameBuffer, sizeof match_.frameNameBuffer, "%s_1.png", prefix);
    engine::Sprite* banner = engine::Sprite::create(match_.frameNameBuffer);
    banner->setPosition(engine::Vec2(match_.visibleSize.width / 2, 0.75f * match_.visibleSize.height));
    match_.stageLayer->addChild(banner, 50, 2015);
    // Pictures 1 to 4, picture 4 held for eight more frames, then 5 to 8.
    std::vector<int> pictures = {1, 2, 3, 4};
    // That makes 4 + 8 + 4 = 16 frames of 0.1 s, so the banner runs 1.6 s and picture 4 stands for
    // 0.9 s of it.
    for (int i = 0; i < 8; ++i) pictures.push_back(4);
    for (int i = 5; i <= 8; ++i) pictures.push_back(i);
    engine::Animation* animation = MatchSprites::stripAnimation(prefix, pictures, match_.visibleSize.width,
                                                                banner->getContentSize().height, 0.1f);
    banner->runAction(
        engine::Sequence::create({engine::Animate::create(animation), engine::RemoveSelf::create()}));
}

void MatchPresentation::showReadyGo() {
    // Both flags are set ahead of the early return, so a repeated call halts play again without
    // starting a second countdown.
    match_.countdownRunning = true;
    match_.playHalted = true;
    if (match_.pauseButton) {
        match_.pauseButton->setEnabled(false);
        match_.pauseButton->setVisible(false);
    }
    // All three tests are needed. "Ready" lasts 8 * 0.08 = 0.64 s and "Go" comes at 1.5 s, so in
    // between only the scheduled step shows that a countdown is running.
    if (match_.stageLayer->getChildByTag(stage_tags::READY) ||
        match_.stageLayer->getChildByTag(stage_tags::GO) || match_.isScheduled("showGo"))
        return;
    engine::Sprite* ready = MatchSprites::make("Ready_1.png");
    ready->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    ready->setPosition(engine::Vec2(match_.visibleSize.width / 2, match_.visibleSize.height / 2));
    match_.stageLayer->addChild(ready, 50, stage_tags::READY);
    if (engine::Animation* animation = MatchSprites::frameAnimation("Ready_%d.png", 1, 8, 0.08f)) {
        ready->runAction(
            engine::Sequence::create({engine::Animate::create(animation), engine::RemoveSelf::create()}));
    } else {
        // Without pictures no action would remove the sprite, and its tag would make every later
        // countdown return early. "Go" is still scheduled.
        ready->removeFromParent();
    }
    match_.scheduleOnce([this](float dt) { showGo(dt); }, "showGo", 1.5f);
}

void MatchPresentation::showGo(float) {
    engine::Sprite* go = MatchSprites::make("go_1.png");
    go->setPosition(engine::Vec2(match_.visibleSize.width / 2, match_.visibleSize.height / 2));
    match_.stageLayer->addChild(go, 50, stage_tags::GO);
    std::vector<engine::FiniteTimeAction*> steps;
    if (engine::Animation* animation = MatchSprites::frameAnimation("go_%d.png", 1, 8, 0.08f)) {
        steps.push_back(engine::Animate::create(animation));
    }
    // This step is added even when the "Go" pictures are missing, since goDoneEnablePause is what
    // ends the countdown. The power-up intro starts first, so the isPlayBlocked test there comes
    // after it.
    steps.push_back(engine::CallFunc::create([this] {
        if (match_.powerUpIntroPending) match_.PowerUpAnimation();
        goDoneEnablePause();
    }));
    // Removal comes last, so the GO tag still guards showReadyGo while the callback runs.
    steps.push_back(engine::RemoveSelf::create());
    go->runAction(engine::Sequence::create(steps));
}

void MatchPresentation::goDoneEnablePause() {
    match_.countdownRunning = false;
    // The countdown is over either way, but while something blocks play it stays halted and the
    // pause button stays hidden.
    if (match_.isPlayBlocked()) return;
    match_.playHalted = false;
    if (match_.pauseButton) {
        match_.pauseButton->setEnabled(true);
        match_.pauseButton->setVisible(true);
    }
}

void MatchPresentation::showcrowd(float) {
    if (engine::Node* crowd = match_.stageLayer->getChildByTag(stage_tags::CROWD)) crowd->setVisible(true);
    // The counter must be positive before the first call. From 2 the crowd shows at 0 s, hides at
    // 0.2, shows at 0.3 and hides for good at 0.5. Entered with 0, it shows the crowd and
    // schedules no hiding.
    if (match_.crowdFlashesLeft != 0)
        match_.scheduleOnce([this](float dt) { hidecrowd(dt); }, "hidecrowd", 0.2f);
}

void MatchPresentation::hidecrowd(float) {
    // Only this half of the pair counts down, so one flash is a showing and a hiding.
    match_.crowdFlashesLeft -= 1;
    if (engine::Node* crowd = match_.stageLayer->getChildByTag(stage_tags::CROWD)) crowd->setVisible(false);
    if (match_.crowdFlashesLeft != 0)
        match_.scheduleOnce([this](float dt) { showcrowd(dt); }, "showcrowd", 0.1f);
}

void MatchPresentation::setLights(bool evenOn) {
    auto* lights = match_.stageLayer->getChildByTag(stage_tags::LIGHTS);
    if (!lights) return;
    for (int i = 0; i < 4; ++i) {
        auto* light =
            dynamic_cast<engine::MenuItemSprite*>(lights->getChildByTag(stage_tags::LIGHT_FIRST + i));
        if (!light) continue;
        const bool even = i % 2 == 0;
        // True lights numbers 0 and 2 and darkens 1 and 3, false the reverse. Once
        // crowdFlashesLeft is zero all four are lit, whichever was asked for.
        const bool on = match_.crowdFlashesLeft == 0 || (even == evenOn);
        light->setNormalImage(MatchSprites::make(on ? "light_on.png" : "light_off.png"));
    }
}

void MatchPresentation::showlightOn(float) {
    // Despite the names, neither half turns all the lights off: this one asks for the odd lights,
    // hidelightOff for the even ones, and only that one counts down.
    setLights(false);
    if (match_.lightFlashesLeft != 0)
        match_.scheduleOnce([this](float dt) { hidelightOff(dt); }, "hidelightOff", 0.1f);
}

void MatchPresentation::hidelightOff(float) {
    match_.lightFlashesLeft -= 1;
    setLights(true);
    if (match_.lightFlashesLeft != 0)
        match_.scheduleOnce([this](float dt) { showlightOn(dt); }, "showlightOn", 0.2f);
}
