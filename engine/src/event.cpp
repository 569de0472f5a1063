/*
 * Tracks one touch point: creation sets its start, previous and current location alike, and a move
 * shifts current into previous while the start stays.
 */
#include "engine/event.h"

namespace engine {

Touch* Touch::create(int id, const Vec2& location) {
    auto* touch = new Touch();
    touch->id_ = id;
    touch->location_ = location;
    touch->previous_ = location;
    touch->start_ = location;
    touch->autorelease();
    return touch;
}

void Touch::moveTo(const Vec2& location) {
    previous_ = location_;
    location_ = location;
}

}  // namespace engine
