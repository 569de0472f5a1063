// The buttons a toast keeps off, read from the live node tree.

#include "overlays/toast_clearance.h"

#include "engine/menu_item.h"
#include "engine/node.h"
#include "engine/node_query.h"
#include "engine/scroll_view.h"
#include "engine/toast.h"
#include "overlays/overlay_stack.h"

namespace {

// Depth-first walk; window is the screen area left by the scroll views above node, or null when
// there are none.
void collect(engine::Node* node, const engine::Rect* window, std::vector<engine::Rect>& out) {
    // Returning here also leaves out the whole subtree, so buttons under a hidden or fully
    // transparent parent are not reported.
    if (!node->isVisible() || node->getDisplayedOpacity() == 0) return;
    if (auto* item = dynamic_cast<engine::MenuItem*>(node); item && engine::takesTouches(item)) {
        engine::Rect box = engine::screenBox(item);
        if (window) box = box.intersectionWith(*window);
        // A button scrolled entirely out of its window has no area left after the cut and is
        // dropped.
        if (box.size.width > 0 && box.size.height > 0) out.push_back(box);
    }
    // Declared outside the if because window may point to it until the loop over the children
    // ends.
    engine::Rect inner;
    if (dynamic_cast<engine::ScrollView*>(node)) {
        inner = engine::screenBox(node);
        // Nested scroll views narrow the window step by step: x from 0 to 100 inside 60 to 200
        // leaves 60 to 100.
        if (window) inner = inner.intersectionWith(*window);
        window = &inner;
    }
    for (engine::Node* child : node->getChildren()) collect(child, window, out);
}

}  // namespace

void ToastClearance::install() {
    engine::setToastKeepClear(&ToastClearance::pressableBoxes);
}

std::vector<engine::Rect> ToastClearance::pressableBoxes() {
    std::vector<engine::Rect> out;
    OverlayStack* stack = OverlayStack::ofRunningScene();
    engine::Node* top = stack ? stack->topLayer() : nullptr;
    // Starts without a window, so boxes stay uncut until the walk meets a scroll view.
    if (top) collect(top, nullptr, out);
    return out;
}
