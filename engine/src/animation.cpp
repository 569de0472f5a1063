/*
 * Builds an ordered list of sprite frames, each with a duration in delay units. The factories
 * return an autoreleased object, so a caller that keeps one must retain it; a stored frame is
 * retained on entry and released by the destructor.
 */
#include "engine/animation.h"

#include "engine/log.h"
#include "engine/sprite_frame_cache.h"

namespace engine {

Animation* Animation::create() {
    auto* a = new Animation();
    a->autorelease();
    return a;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    Animation* a = create();
    for (SpriteFrame* frame : frames) a->addSpriteFrame(frame);
    a->setDelayPerUnit(delayPerUnit);
    a->setLoops(loops);
    return a;
}

Animation::~Animation() {
    for (Frame& frame : frames_) frame.frame->release();
}

void Animation::addSpriteFrame(SpriteFrame* frame, float delayUnits) {
    if (!frame) {
        log("engine", "Animation: null frame skipped");
        return;
    }
    frame->retain();
    // A negative or NaN delay fails the comparison and is stored as 0, so no frame can shorten the
    // sum in getTotalDelayUnits.
    frames_.push_back(Frame{frame, delayUnits > 0.f ? delayUnits : 0.f});
}

void Animation::addSpriteFrameWithName(const std::string& name, float delayUnits) {
    addSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name), delayUnits);
}

float Animation::getTotalDelayUnits() const {
    float total = 0.f;
    for (const Frame& frame : frames_) total += frame.delayUnits;
    return total;
}

}  // namespace engine
