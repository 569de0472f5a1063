/*
 * Turns a player's actions into frames and touches on the headless platform. Time passes by
 * stepping frames, 60 to the second, and conditions are asked between frames, so a caller sees
 * each state as it comes up. Buttons are looked up in the running scene at the moment of the
 * press. bat() reads the row of the delivery off the target marker and looks up the touch moment
 * for it in the plan.
 */
#include "tour_player.h"

#include <cmath>
#include <cstddef>

#include "engine/event.h"
#include "engine/menu_item.h"
#include "engine/node_query.h"
#include "engine/sprite.h"
#include "headless/headless_platform.h"
#include "match/game_layer.h"
#include "match/match_rules.h"
#include "state/game_manager.h"

namespace tour {

namespace {

constexpr double FRAMES_PER_SECOND = 60.0;
constexpr double FRAME_MS = 1000.0 / FRAMES_PER_SECOND;
// Where the player touches for a drive (lower half) and a loft (upper half).
constexpr float DRIVE_Y = 120.0f;
constexpr float LOFT_Y = 420.0f;
constexpr float TOUCH_X = 560.0f;

// The delivery row a player reads off the target marker; -1 before the first marker.
int rowOfMarker(GameLayer* layer) {
    if (!layer->crossHairSprite) return -1;
    const engine::Vec2 marker = layer->crossHairSprite->getPosition();
    return MatchRules::rowNearestMarker(marker.x, marker.y);
}

}  // namespace

Player::Player(engine::HeadlessPlatform& platform, const StrikePlan& plan)
    : platform_(platform), plan_(plan) {}

void Player::wait(double seconds) {
    platform_.stepSeconds(seconds);
}

bool Player::waitFor(const std::function<bool()>& done, double seconds) {
    const int frames = static_cast<int>(seconds * FRAMES_PER_SECOND);
    // The condition is asked before each frame, so one that already holds costs no frame. With 2.0
    // seconds, 120 frames are stepped at most, and the question after the loop covers the last of
    // them.
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        platform_.stepFrame();
    }
    return done();
}

void Player::tap(engine::Node* node) {
    if (!node) return;
    // A node's position is in its parent's space, so the parent converts it; a node passed here
    // must have one.
    platform_.tap(node->getParent()->convertToWorldSpace(node->getPosition()));
}

void Player::tapScreen() {
    const engine::Size size = GameManager::GetGM()->visibleSize;
    platform_.tap(engine::Vec2(size.width / 2, size.height / 2));
}

engine::MenuItemSprite* Player::button(const std::string& picture) {
    const std::vector<engine::MenuItemSprite*> found =
        engine::buttonsShowing(engine::Director::getInstance()->getRunningScene(), picture);
    return found.empty() ? nullptr : found.back();
}

bool Player::press(const std::string& picture) {
    engine::MenuItemSprite* item = button(picture);
    if (!item) return false;
    tap(item);
    return true;
}

void Player::back() {
    platform_.pressKey(engine::EventKeyboard::KeyCode::KEY_BACK);
}

bool Player::bat(GameLayer* layer, bool hit, const std::function<bool()>& done, double maxSeconds) {
    int lastBalls = layer->innings.ballsFaced;
    int touchIn = -1;
    bool touchDrive = true;
    const long frames = static_cast<long>(maxSeconds * FRAMES_PER_SECOND);
    for (long frame = 0; frame < frames; ++frame) {
        if (done()) return true;
        // A changed ball count marks a new delivery. It drops a touch still pending from the ball
        // before and plans afresh; without a marker, or with a negative time in the plan, no touch
        // is made.
        if (layer->innings.ballsFaced != lastBalls) {
            lastBalls = layer->innings.ballsFaced;
            touchIn = -1;
            const int row = rowOfMarker(layer);
            if (row >= 0) {
                const auto r = static_cast<std::size_t>(row);
                const int ms = hit ? plan_.touchMs[r] : plan_.outMs[r];
                if (ms >= 0) {
                    // Rounded down to whole frames: 510 ms / 16.67 gives 30, and the touch begins
                    // 30 steps after the new count was noticed.
                    touchIn = static_cast<int>(std::floor(ms / FRAME_MS));
                    touchDrive = hit ? plan_.drive[r] : plan_.outDrive[r];
                }
            }
        }
        if (touchIn == 0) {
            const engine::Vec2 point(TOUCH_X, touchDrive ? DRIVE_Y : LOFT_Y);
            platform_.touchBegan(point);
            platform_.stepFrame();
            platform_.touchEnded(point);
            touchIn = -1;
            // This pass has stepped its frame between touch and release; going on would step a
            // second one and stretch maxSeconds.
            continue;
        }
        if (touchIn > 0) --touchIn;
        platform_.stepFrame();
    }
    return done();
}

}  // namespace tour
