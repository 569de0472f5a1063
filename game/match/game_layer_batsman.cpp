// The batsman: his picture over a static bat body, the two shots with their sub-step shapes, and the
// idle tapping between shots.

#include <cstdio>

#include "engine/actions.h"
#include "engine/animation.h"
#include "engine/sprite.h"
#include "match/collision_filter.h"
#include "match/game_layer.h"
#include "match/match_rules.h"
#include "match/match_sprites.h"
#include "match/my_contact_listener.h"
#include "physics/gb2_shape_cache.h"
#include "state/game_manager.h"

namespace {

// The last step of a shot draws nothing and only ends it. A drive therefore shows pictures 1 to 20
// and a loft 1 to 21, with four sub-steps to a picture.
constexpr int DRIVE_STEPS = 21;
constexpr int LOFT_STEPS = 22;
// Later pictures are still drawn but attach no shape, so the bat body runs empty once the world
// has stepped past the last shaped picture.
constexpr int DRIVE_LAST_SHAPED_PICTURE = 16;
constexpr int LOFT_LAST_SHAPED_PICTURE = 17;

// Offset added to the shot clock after step `i` (1-based).
float shotStepGap(bool drive, int i) {
    // The pause falls after the fast steps. In a drive, step 16 starts at 15 * 0.02 = 0.30 s, step
    // 17 at 0.45 s and the closing step 21 at 0.69 s. In a loft, step 18 starts at 0.34 s, step 19
    // at 0.49 s and step 22 at 0.67 s.
    const int fastSteps = drive ? 15 : 17;
    if (i <= fastSteps) return 0.02f;
    if (i == fastSteps + 1) return 0.15f;
    return 0.06f;
}

}  // namespace

void GameLayer::createPlayer() {
    GameManager* gm = GameManager::GetGM();
    // The marker lies on the pitch: at the batsman's depth it is added first, so his feet stand on it.
    crossHairSprite = MatchSprites::make("cross_hair_0.png");
    crossHairSprite->setPosition(engine::Vec2(gm->visibleSize.width, 30));
    crossHairSprite->setVisible(false);
    stageLayer->addChild(crossHairSprite, 9);
    if (engine::Animation* marker = MatchSprites::frameAnimation("cross_hair_%d.png", 0, 3, 0.1f)) {
        crossHairSprite->runAction(engine::RepeatForever::create(engine::Animate::create(marker)));
    }

    batsmanSprite = MatchSprites::make("normal_stance_1.png");
    batsmanSprite->setPosition(engine::Vec2(250, 170));
    stageLayer->addChild(batsmanSprite, 9);

    bigHeadSprite = MatchSprites::make("big_stance_1.png");
    bigHeadSprite->setPosition(engine::Vec2(250, 170));
    bigHeadSprite->setVisible(gm->bigHeadOn);
    stageLayer->addChild(bigHeadSprite, 10);

    b2BodyDef batDef;
    batDef.type = b2_staticBody;
    batDef.position.Set(250.0f / MatchRules::PTM_RATIO, 170.0f / MatchRules::PTM_RATIO);
    // SetSpriteAsPerBodyPosition moves the node behind this pointer onto its body after the
    // physics steps, so the sprite must live as long as the body. The big-head sprite has no body
    // and stays where it is put here.
    batDef.userData.pointer = reinterpret_cast<uintptr_t>(batsmanSprite);
    batBody = world->CreateBody(&batDef);
    attachBatShape("stance_1", TAG_GROUND);

    // Sprite and body share one position, so both pictures take the anchor point stored with the
    // shape; otherwise the outline would lie beside the drawn batsman.
    const b2Vec2 anchor = gbox2d::GB2ShapeCache::sharedGB2ShapeCache()->anchorPointForShape("stance_1");
    batsmanSprite->setAnchorPoint(engine::Vec2(anchor.x, anchor.y));
    bigHeadSprite->setAnchorPoint(batsmanSprite->getAnchorPoint());
}

void GameLayer::destroyBatFixtures() {
    if (!batBody) return;
    b2Fixture* fixture = batBody->GetFixtureList();
    while (fixture) {
        // The link is read first because DestroyFixture frees the fixture that holds it.
        b2Fixture* next = fixture->GetNext();
        batBody->DestroyFixture(fixture);
        fixture = next;
    }
}

// Adds to the fixtures already on the body and removes none. A caller that wants to replace the
// shape calls destroyBatFixtures first.
void GameLayer::attachBatShape(const char* shape, uintptr_t tag) {
    gbox2d::GB2ShapeCache::sharedGB2ShapeCache()->addFixturesToBody(batBody, shape);
    applyBatFixtureSettings(tag);
}

void GameLayer::applyBatFixtureSettings(uintptr_t tag) {
    // Box2D puts a new fixture at the head of the list, so the settings go to the one added last.
    // They must be applied after each attach, and an empty body is left alone.
    b2Fixture* first = batBody ? batBody->GetFixtureList() : nullptr;
    if (!first) return;
    b2Filter filter;
    filter.categoryBits = collision::CATEGORY_BAT;
    filter.maskBits = collision::MASK_BAT;
    filter.groupIndex = collision::GROUP_BAT_AND_GROUND;
    first->SetFilterData(filter);
    first->SetRestitution(0.5f);
    first->GetUserData().pointer = tag;
}

void GameLayer::showBatsmanFrames(const char* normalName, const char* bigName) {
    // Both sprites change picture even while the big head is hidden, so switching it on during a
    // shot shows the right pose at the next sub-step.
    MatchSprites::setFrame(batsmanSprite, normalName);
    MatchSprites::setFrame(bigHeadSprite, bigName);
    bigHeadSprite->setVisible(GameManager::GetGM()->bigHeadOn);
}

void GameLayer::stroke(engine::Node*) {
    startShot(true);
}

void GameLayer::loft(engine::Node*) {
    startShot(false);
}

void GameLayer::startShot(bool drive) {
    // Set before the check for a running shot, because idle steps already queued look at this flag
    // and not at the playing flags. endShot clears it again.
    shotRequested = true;
    batsmanSprite->stopAllActions();
    // This cancels an idle cycle that has not begun; the steps of one already under way are
    // stopped by shotRequested. A press during a running shot gets no further than the next line
    // and is not counted.
    unschedule("tapTap");
    if (driveShotPlaying || loftShotPlaying) return;
    GameManager::GetGM()->playSoundEffect("click.mp3");
    animClock = 0.0f;
    if (drive) {
        driveCount += 1;
        frontShot();
    } else {
        loftCount += 1;
        loftShot();
    }
}

void GameLayer::frontShot() {
    driveShotPlaying = true;
    batFrame = 1;
    pictureFrame = 1;
    subStep = 0;
    batSweepClearedAt_ = -1;  // the first shape replaces the resting bat
    // All steps are queued at once, each with its delay from now, which is why startShot sets
    // animClock to 0 first. The steps carry no number of their own: batFrame, pictureFrame and
    // subStep advance as they run, so they must start fresh here.
    for (int i = 1; i <= DRIVE_STEPS; ++i) {
        runAfter(animClock, [this] { frontAnimRunning(); });
        animClock += shotStepGap(true, i);
    }
}

void GameLayer::loftShot() {
    loftShotPlaying = true;
    batFrame = 1;
    pictureFrame = 1;
    subStep = 0;
    batSweepClearedAt_ = -1;  // the first shape replaces the resting bat
    for (int i = 1; i <= LOFT_STEPS; ++i) {
        runAfter(animClock, [this] { loftAnimRunning(); });
        animClock += shotStepGap(false, i);
    }
}

void GameLayer::frontAnimRunning() {
    playShotStep(true);
}

void GameLayer::loftAnimRunning() {
    playShotStep(false);
}

void GameLayer::playShotStep(bool drive) {
    if (!(drive ? driveShotPlaying : loftShotPlaying)) return;
    if (batFrame == (drive ? DRIVE_STEPS : LOFT_STEPS)) {
        // Contact sets ballStruck, which keeps further shapes off the bat. Unless it is cleared
        // here, the next shot would swing without a shape.
        ballStruck = false;
        showBatsmanFrames("normal_stance_1.png", "big_stance_1.png");
        if (drive) {
            frontAnimComp();
        } else {
            loftAnimComp();
        }
        return;
    }
    // The sub-steps come 0, 5, 10 and 15 ms after the step, which fills the 20 ms of a fast step
    // evenly. In the longer steps the fourth shape is the last one until the next step.
    for (int s = 0; s < 4; ++s) {
        runAfter(0.005f * static_cast<float>(s), [this, drive] {
            if (drive) {
                frontAnimExtraFrame();
            } else {
                loftAnimExtraFrame();
            }
        });
    }
    // Advanced while sub-steps are still waiting, so it runs ahead of the picture: during the
    // later sub-steps of picture 5 it is already 6. check_ball_bat_collision passes this value to
    // hitFor.
    batFrame += 1;
}

void GameLayer::frontAnimExtraFrame() {
    playShotSubStep(true);
}

void GameLayer::loftAnimExtraFrame() {
    playShotSubStep(false);
}

void GameLayer::playShotSubStep(bool drive) {
    // The world steps every second frame while the shot changes shape every 5 ms, so several shapes
    // come and go between two steps. The bat keeps all of them until the world has stepped: it then
    // covers the arc it swung through since the last step and cannot jump past a ball in one step.
    if (batSweepClearedAt_ != worldStepCount_) {
        destroyBatFixtures();
        batSweepClearedAt_ = worldStepCount_;
    }
    const char* kind = drive ? "drive" : "loft";
    char bigName[100];
    snprintf(frameNameBuffer, sizeof frameNameBuffer, "normal_%s_%d.png", kind, pictureFrame);
    snprintf(bigName, sizeof bigName, "big_%s_%d.png", kind, pictureFrame);
    showBatsmanFrames(frameNameBuffer, bigName);
    const int lastShaped = drive ? DRIVE_LAST_SHAPED_PICTURE : LOFT_LAST_SHAPED_PICTURE;
    // After contact the swing goes on in pictures alone.
    if (!ballStruck && pictureFrame <= lastShaped) {
        // In a drive, picture 3 at sub-step 2 asks the cache for "drive_3_2"; sub-steps run from 0
        // to 3.
        snprintf(frameNameBuffer, sizeof frameNameBuffer, "%s_%d_%d", kind, pictureFrame, subStep);
        attachBatShape(frameNameBuffer, TAG_STRIKING_BAT);
    }
    subStep += 1;
    if (subStep == 4) {
        subStep = 0;
        pictureFrame += 1;
    }
}

void GameLayer::frontAnimComp() {
    endShot(true);
}

void GameLayer::loftAnimComp() {
    endShot(false);
}

void GameLayer::endShot(bool drive) {
    // The bat body has no fixtures from here until the first idle step attaches a stance shape.
    destroyBatFixtures();
    if (drive) {
        driveShotPlaying = false;
    } else {
        loftShotPlaying = false;
    }
    idleCycleRepeated = false;
    shotRequested = false;
    scheduleOnce([this](float dt) { tapTap(dt); }, "tapTap", 0.6f);
}

void GameLayer::tapTap(float) {
    idleFrame = 1;
    for (int i = 1; i <= 5; ++i) {
        runAfter(animClock, [this] { tapTapAnimRunning(); });
        animClock += 0.1f;
        // The fourth pose is held for 0.3 s. Counted from the clock's value on entry, the five
        // steps fall at 0, 0.1, 0.2, 0.3 and 0.6 s.
        if (i == 4) animClock += 0.2f;
    }
}

void GameLayer::tapTapAnimRunning() {
    if (shotRequested) return;
    destroyBatFixtures();
    char bigName[100];
    snprintf(frameNameBuffer, sizeof frameNameBuffer, "normal_stance_%d.png", idleFrame);
    snprintf(bigName, sizeof bigName, "big_stance_%d.png", idleFrame);
    showBatsmanFrames(frameNameBuffer, bigName);
    snprintf(frameNameBuffer, sizeof frameNameBuffer, "stance_%d", idleFrame);
    gbox2d::GB2ShapeCache::sharedGB2ShapeCache()->addFixturesToBody(batBody, frameNameBuffer);
    if (idleFrame == 4) GameManager::GetGM()->playSoundEffect("ztc_sfx_creasethump.ogg");
    // The resting bat carries TAG_GROUND, where the swinging one carries TAG_STRIKING_BAT.
    applyBatFixtureSettings(TAG_GROUND);
    idleFrame += 1;
    if (idleFrame == 6) {
        idleFrame = 1;
        callTapTap();
    }
}

void GameLayer::callTapTap() {
    // After a shot the flag is false, so the first cycle books a second one 0.4 s later and sets
    // it. The second cycle ends in the ready pose, and tapping rests until another shot ends.
    if (idleCycleRepeated || shotRequested) {
        readyToPlay();
        return;
    }
    scheduleOnce([this](float dt) { tapTap(dt); }, "tapTap", 0.4f);
    idleCycleRepeated = true;
}

void GameLayer::readyToPlay() {
    if (engine::Animation* ready = MatchSprites::frameAnimation("normal_before_action_%d.png", 1, 2, 0.1f)) {
        batsmanSprite->runAction(engine::Animate::create(ready));
    }
}
