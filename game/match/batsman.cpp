/*
 * Plays the batsman's shots and idle tapping as timed callbacks on the match, keeping his pictures
 * and the bat's Box2D fixtures in step. A touch reaches startShot, which queues every step of the
 * shot at once; each step but the last then runs four sub-steps that change picture and bat shape.
 * The last step ends the shot and schedules tapTap, whose cycles lead to readyToPlay. All of this
 * shares the flags, counters and animClock kept in GameLayer, and createPlayer must have made the
 * sprites and the bat body first.
 */
#include "match/batsman.h"

#include <map>
#include <string>
#include <vector>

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

// The last step of each shot shows no shot picture, it only ends the shot: 21 drive steps play
// pictures 1 to 20, 22 loft steps play pictures 1 to 21.
constexpr int DRIVE_STEPS = 21;
constexpr int LOFT_STEPS = 22;
// Later pictures are shown without a bat shape, so the follow-through cannot hit a ball.
constexpr int DRIVE_LAST_SHAPED_PICTURE = 16;
constexpr int LOFT_LAST_SHAPED_PICTURE = 17;
constexpr int SUB_STEPS = 4;                // pictures and bat shapes of one shot step,
constexpr float SUB_STEP_SECONDS = 0.005f;  // this far apart
// The engine's frames are 1/60 s long, so all of a step's sub-steps fall in the frame after the step.
static_assert((SUB_STEPS - 1) * SUB_STEP_SECONDS < 1.0f / 60.0f, "a step's sub-steps span frames");

// Offset added to the shot clock after step `i` (1-based).
float shotStepGap(bool drive, int i) {
    // For a drive, steps 1 to 15 are 0.02 s apart, so step 16 runs at 0.30 s. Its picture is held
    // for 0.15 s, step 17 runs at 0.45 s, and the closing step 21 at 0.45 + 4 * 0.06 = 0.69 s.
    const int fastSteps = drive ? 15 : 17;
    if (i <= fastSteps) return 0.02f;
    if (i == fastSteps + 1) return 0.15f;
    return 0.06f;
}

enum class Pose { DRIVE, LOFT, STANCE };

// The names of one picture of a pose, made the first time it shows: a shot changes picture and bat
// shape every 5 ms.
struct PictureNames {
    std::string normal;               // "normal_<pose>_<n>.png"
    std::string big;                  // "big_<pose>_<n>.png", the big-head batsman
    std::vector<std::string> shapes;  // the bat: "<pose>_<n>_<s>" at each shot sub-step s, "stance_<n>" idle
};

const PictureNames& pictureNames(Pose pose, int picture) {
    static std::map<int, PictureNames> made[3];
    // References into a std::map stay valid when other entries are added, so callers may keep the
    // returned one. An empty normal name marks an entry that has not been filled yet.
    PictureNames& names = made[static_cast<int>(pose)][picture];
    if (!names.normal.empty()) return names;
    const std::string kind = pose == Pose::DRIVE ? "drive" : pose == Pose::LOFT ? "loft" : "stance";
    const std::string stem = kind + "_" + std::to_string(picture);
    names.normal = "normal_" + stem + ".png";
    names.big = "big_" + stem + ".png";
    if (pose == Pose::STANCE) {
        names.shapes.push_back(stem);
    } else {
        for (int s = 0; s < SUB_STEPS; ++s) names.shapes.push_back(stem + "_" + std::to_string(s));
    }
    return names;
}

}  // namespace

void Batsman::createPlayer() {
    GameManager* gm = GameManager::GetGM();
    // The marker lies on the pitch: at the batsman's depth it is added first, so his feet stand on it.
    match_.crossHairSprite = MatchSprites::make("cross_hair_0.png");
    match_.crossHairSprite->setPosition(engine::Vec2(gm->visibleSize.width, 30));
    match_.crossHairSprite->setVisible(false);
    match_.stageLayer->addChild(match_.crossHairSprite, 9);
    if (engine::Animation* marker = MatchSprites::frameAnimation("cross_hair_%d.png", 0, 3, 0.1f)) {
        match_.crossHairSprite->runAction(engine::RepeatForever::create(engine::Animate::create(marker)));
    }

    match_.batsmanSprite = MatchSprites::make("normal_stance_1.png");
    match_.batsmanSprite->setPosition(engine::Vec2(250, 170));
    match_.stageLayer->addChild(match_.batsmanSprite, 9);

    match_.bigHeadSprite = MatchSprites::make("big_stance_1.png");
    match_.bigHeadSprite->setPosition(engine::Vec2(250, 170));
    match_.bigHeadSprite->setVisible(gm->bigHeadOn);
    match_.stageLayer->addChild(match_.bigHeadSprite, 10);

    b2BodyDef batDef;
    batDef.type = b2_staticBody;
    // Sprites are placed in pixels but the world works in metres, so the body gets the same point,
    // 250 and 170, divided by PTM_RATIO. Being static, the bat is never pushed by a ball; it moves
    // only by having its fixtures exchanged.
    batDef.position.Set(250.0f / MatchRules::PTM_RATIO, 170.0f / MatchRules::PTM_RATIO);
    batDef.userData.pointer = reinterpret_cast<uintptr_t>(match_.batsmanSprite);
    match_.batBody = match_.world->CreateBody(&batDef);
    attachBatShape("stance_1", TAG_GROUND);

    // Both pictures hang from the anchor point stored with the stance shape, so they line up with
    // the fixtures at the body's position and the big head lies exactly over the normal batsman.
    const b2Vec2 anchor = gbox2d::GB2ShapeCache::sharedGB2ShapeCache()->anchorPointForShape("stance_1");
    match_.batsmanSprite->setAnchorPoint(engine::Vec2(anchor.x, anchor.y));
    match_.bigHeadSprite->setAnchorPoint(match_.batsmanSprite->getAnchorPoint());
}

void Batsman::destroyBatFixtures() {
    if (!match_.batBody) return;
    b2Fixture* fixture = match_.batBody->GetFixtureList();
    while (fixture) {
        // The successor is read first because DestroyFixture frees the fixture it would be read
        // from.
        b2Fixture* next = fixture->GetNext();
        match_.batBody->DestroyFixture(fixture);
        fixture = next;
    }
}

void Batsman::attachBatShape(const std::string& shape, uintptr_t tag) {
    gbox2d::GB2ShapeCache::sharedGB2ShapeCache()->addFixturesToBody(match_.batBody, shape);
    applyBatFixtureSettings(tag);
}

void Batsman::applyBatFixtureSettings(uintptr_t tag) {
    // Box2D puts a new fixture at the head of the list, so this is one from the shape just
    // attached. Call this right after attaching: during a swing, earlier shapes still on the body
    // keep the settings they got at their own turn.
    b2Fixture* first = match_.batBody ? match_.batBody->GetFixtureList() : nullptr;
    if (!first) return;
    b2Filter filter;
    filter.categoryBits = collision::CATEGORY_BAT;
    filter.maskBits = collision::MASK_BAT;
    filter.groupIndex = collision::GROUP_BAT_AND_GROUND;
    first->SetFilterData(filter);
    first->SetRestitution(0.5f);
    first->GetUserData().pointer = tag;
}

void Batsman::showBatsmanFrames(const std::string& normalName, const std::string& bigName) {
    MatchSprites::setFrame(match_.batsmanSprite, normalName);
    MatchSprites::setFrame(match_.bigHeadSprite, bigName);
    match_.bigHeadSprite->setVisible(GameManager::GetGM()->bigHeadOn);
}

void Batsman::stroke(engine::Node*) {
    startShot(true);
}

void Batsman::loft(engine::Node*) {
    startShot(false);
}

void Batsman::startShot(bool drive) {
    // Set even when a shot is already playing. It stops the idle pictures that are already queued,
    // which unscheduling "tapTap" does not reach; endShot clears it again.
    match_.shotRequested = true;
    match_.batsmanSprite->stopAllActions();
    match_.unschedule("tapTap");
    if (match_.driveShotPlaying || match_.loftShotPlaying) return;
    GameManager::GetGM()->playSoundEffect("click.mp3");
    // The steps are queued at offsets from now, so the clock restarts at zero for each shot.
    match_.animClock = 0.0f;
    if (drive) {
        match_.driveCount += 1;
        frontShot();
    } else {
        match_.loftCount += 1;
        loftShot();
    }
}

void Batsman::frontShot() {
    scheduleShotSteps(true);
}

void Batsman::loftShot() {
    scheduleShotSteps(false);
}

void Batsman::scheduleShotSteps(bool drive) {
    (drive ? match_.driveShotPlaying : match_.loftShotPlaying) = true;
    // batFrame counts the steps of the shot, while pictureFrame and subStep count what the
    // sub-steps have shown. They advance in different callbacks and must all start over together.
    match_.batFrame = 1;
    match_.pictureFrame = 1;
    match_.subStep = 0;
    batSweepClearedAt_ = -1;  // the first shape replaces the resting bat
    const int steps = drive ? DRIVE_STEPS : LOFT_STEPS;
    for (int i = 1; i <= steps; ++i) {
        if (drive) {
            match_.runAfter(match_.animClock, [this] { frontAnimRunning(); });
        } else {
            match_.runAfter(match_.animClock, [this] { loftAnimRunning(); });
        }
        match_.animClock += shotStepGap(drive, i);
    }
}

void Batsman::frontAnimRunning() {
    playShotStep(true);
}

void Batsman::loftAnimRunning() {
    playShotStep(false);
}

void Batsman::playShotStep(bool drive) {
    // A step still queued after its shot's flag has been cleared does nothing.
    if (!(drive ? match_.driveShotPlaying : match_.loftShotPlaying)) return;
    if (match_.batFrame == (drive ? DRIVE_STEPS : LOFT_STEPS)) {
        // Cleared here so that the next shot attaches bat shapes again; playShotSubStep attaches
        // none while it is set.
        match_.ballStruck = false;
        const PictureNames& stance = pictureNames(Pose::STANCE, 1);
        showBatsmanFrames(stance.normal, stance.big);
        if (drive) {
            frontAnimComp();
        } else {
            loftAnimComp();
        }
        return;
    }
    // The step's sub-steps all fall in the next frame (see SUB_STEP_SECONDS): one callback plays them
    // in their order.
    match_.runAfter(0.0f, [this, drive] {
        for (int s = 0; s < SUB_STEPS; ++s) {
            if (drive) {
                frontAnimExtraFrame();
            } else {
                loftAnimExtraFrame();
            }
        }
    });
    match_.batFrame += 1;
}

void Batsman::frontAnimExtraFrame() {
    playShotSubStep(true);
}

void Batsman::loftAnimExtraFrame() {
    playShotSubStep(false);
}

void Batsman::playShotSubStep(bool drive) {
    // The world steps every second frame while the shot changes shape every 5 ms, so several shapes
    // come and go between two steps. The bat keeps all of them until the world has stepped: it then
    // covers the arc it swung through since the last step and cannot jump past a ball in one step.
    if (batSweepClearedAt_ != match_.worldStepCount_) {
        // The count is the same for all sub-steps between two world steps, so only the first of
        // them clears the bat and the others add to it. The -1 set at the start of a shot matches
        // no real count, which makes the first sub-step drop the resting shape.
        destroyBatFixtures();
        batSweepClearedAt_ = match_.worldStepCount_;
    }
    const PictureNames& names = pictureNames(drive ? Pose::DRIVE : Pose::LOFT, match_.pictureFrame);
    showBatsmanFrames(names.normal, names.big);
    const int lastShaped = drive ? DRIVE_LAST_SHAPED_PICTURE : LOFT_LAST_SHAPED_PICTURE;
    // Once the ball is struck the pictures go on but no further shape is added, so the rest of the
    // swing brings no new bat into the ball's way.
    if (!match_.ballStruck && match_.pictureFrame <= lastShaped) {
        attachBatShape(names.shapes[match_.subStep], TAG_STRIKING_BAT);
    }
    match_.subStep += 1;
    // Picture 3 of a drive, for example, goes through shapes drive_3_0 to drive_3_3, and then
    // picture 4 starts at sub-step 0.
    if (match_.subStep == SUB_STEPS) {
        match_.subStep = 0;
        match_.pictureFrame += 1;
    }
}

void Batsman::frontAnimComp() {
    endShot(true);
}

void Batsman::loftAnimComp() {
    endShot(false);
}

void Batsman::endShot(bool drive) {
    // The bat body is left without fixtures here; the first idle picture, or the next shot, gives
    // it a shape again.
    destroyBatFixtures();
    if (drive) {
        match_.driveShotPlaying = false;
    } else {
        match_.loftShotPlaying = false;
    }
    match_.idleCycleRepeated = false;
    match_.shotRequested = false;
    // The key lets startShot cancel a waiting idle cycle by name. Clearing idleCycleRepeated above
    // allows one repeat of the cycle after this shot.
    match_.scheduleOnce([this](float dt) { tapTap(dt); }, "tapTap", 0.6f);
}

// Queues one cycle of five stance pictures, at 0, 0.1, 0.2, 0.3 and 0.6 s after the current value
// of animClock. The extra 0.2 s holds picture 4, the one with the thump sound. The clock is not
// reset here, it moves on by 0.7 s per cycle.
void Batsman::tapTap(float) {
    match_.idleFrame = 1;
    for (int i = 1; i <= 5; ++i) {
        match_.runAfter(match_.animClock, [this] { tapTapAnimRunning(); });
        match_.animClock += 0.1f;
        if (i == 4) match_.animClock += 0.2f;
    }
}

void Batsman::tapTapAnimRunning() {
    // Without this check an idle picture queued before the touch would destroy the bat shapes of
    // the swing.
    if (match_.shotRequested) return;
    destroyBatFixtures();
    const PictureNames& names = pictureNames(Pose::STANCE, match_.idleFrame);
    showBatsmanFrames(names.normal, names.big);
    gbox2d::GB2ShapeCache::sharedGB2ShapeCache()->addFixturesToBody(match_.batBody, names.shapes.front());
    if (match_.idleFrame == 4) GameManager::GetGM()->playSoundEffect("ztc_sfx_creasethump.ogg");
    applyBatFixtureSettings(TAG_GROUND);
    match_.idleFrame += 1;
    // Picture 5 was the last of the cycle, so the counter starts over and callTapTap decides what
    // follows.
    if (match_.idleFrame == 6) {
        match_.idleFrame = 1;
        callTapTap();
    }
}

// After a shot the first cycle finds idleCycleRepeated false and schedules a second one 0.4 s
// later; the second finds it true and goes on to readyToPlay.
void Batsman::callTapTap() {
    if (match_.idleCycleRepeated || match_.shotRequested) {
        readyToPlay();
        return;
    }
    match_.scheduleOnce([this](float dt) { tapTap(dt); }, "tapTap", 0.4f);
    match_.idleCycleRepeated = true;
}

void Batsman::readyToPlay() {
    // Without the frames no action runs. The bat fixtures are not touched, so the shape of the
    // last stance picture stays; startShot stops this animation with the sprite's other actions.
    if (engine::Animation* ready = MatchSprites::frameAnimation("normal_before_action_%d.png", 1, 2, 0.1f)) {
        match_.batsmanSprite->runAction(engine::Animate::create(ready));
    }
}
