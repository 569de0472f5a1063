// The buttons a toast keeps off, read from the live node tree.

#include "overlays/toast_clearance.h"

#include <algorithm>

#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/node.h"
#include "engine/scroll_view.h"
#include "engine/toast.h"
#include "overlays/overlay_stack.h"

namespace {

engine::Rect screenBox(engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->getNodeToWorldTransform().apply(engine::Rect(0, 0, size.width, size.height));
}

// The part of `a` inside `b` (empty when they do not meet).
engine::Rect clip(const engine::Rect& a, const engine::Rect& b) {
    const float left = std::max(a.getMinX(), b.getMinX()), right = std::min(a.getMaxX(), b.getMaxX());
    const float bottom = std::max(a.getMinY(), b.getMinY()), top = std::min(a.getMaxY(), b.getMaxY());
    return engine::Rect(left, bottom, std::max(0.f, right - left), std::max(0.f, top - bottom));
}

bool takesTouches(engine::MenuItem* item) {
    auto* menu = dynamic_cast<engine::Menu*>(item->getParent());
    return item->isEnabled() && menu && menu->isEnabled() && item->getContentSize().width > 0 &&
           item->getContentSize().height > 0;
}

void collect(engine::Node* node, const engine::Rect* window, std::vector<engine::Rect>& out) {
    if (!node->isVisible() || node->getDisplayedOpacity() == 0) return;
    if (auto* item = dynamic_cast<engine::MenuItem*>(node); item && takesTouches(item)) {
        const engine::Rect box = window ? clip(screenBox(item), *window) : screenBox(item);
        if (box.size.width > 0 && box.size.height > 0) out.push_back(box);
    }
    engine::Rect inner;
    if (dynamic_cast<engine::ScrollView*>(node)) {
        inner = window ? clip(screenBox(node), *window) : screenBox(node);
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
    if (top) collect(top, nullptr, out);
    return out;
}
