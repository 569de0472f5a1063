/*
 * Sizes a node to the director's window size at init, so the director must know that size
 * beforehand.
 */
#include "engine/full_screen_node.h"

#include "engine/director.h"

namespace engine {

FullScreenNode::FullScreenNode() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setIgnoreAnchorPointForPosition(true);
}

bool FullScreenNode::init() {
    if (!Node::init()) return false;
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
