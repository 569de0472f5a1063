#pragma once
// The layout a player sees, read off the live node tree: buttons of the top-most layer that share
// screen space (a touch there is a guess), buttons and texts cut by the screen's edge, and texts that run
// off the picture they are written on. Nodes that are still moving (sliding in, pulsing) are judged once
// they have come to rest.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/node_query.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"
#include "engine/sprite.h"
#include "engine/sprite_frame_cache.h"
#include "engine/texture.h"

namespace layout {

// Screen space shared by less than this (design units, each way) is a touching edge, not an overlap.
constexpr float EDGE_SLACK = 1.5f;

// A node as a message names it: its class, name or tag, and the picture it shows.
inline std::string describe(engine::Node* node) {
    std::string out;
    if (dynamic_cast<engine::Label*>(node)) {
        out = "label \"" + static_cast<engine::Label*>(node)->getString() + "\"";
    } else if (dynamic_cast<engine::MenuItem*>(node)) {
        out = "button";
    } else if (dynamic_cast<engine::Sprite*>(node)) {
        out = "picture";
    } else {
        out = "node";
    }
    if (!node->getName().empty()) out += " '" + node->getName() + "'";
    if (node->getTag() != -1) out += " #" + std::to_string(node->getTag());
    engine::Node* shown = node;
    if (auto* item = dynamic_cast<engine::MenuItemSprite*>(node)) shown = item->getNormalImage();
    if (auto* sprite = dynamic_cast<engine::Sprite*>(shown)) {
        std::string picture = engine::SpriteFrameCache::getInstance()->getNameOf(sprite->getSpriteFrame());
        if (picture.empty() && sprite->getTexture()) {
            picture = sprite->getTexture()->getPath();
            picture = picture.substr(picture.find_last_of('/') + 1);
        }
        if (!picture.empty()) out += " (" + picture + ")";
    }
    return out;
}

// The screen-space box around `rect`, given in `node`'s own space.
inline engine::Rect worldBox(engine::Node* node, const engine::Rect& rect) {
    return node->getNodeToWorldTransform().apply(rect);
}

inline engine::Rect worldBox(engine::Node* node) {
    return engine::screenBox(node);
}

inline std::string text(const engine::Rect& r) {
    char out[96];
    std::snprintf(out, sizeof out, "[%.0f,%.0f %.0fx%.0f]", r.getMinX(), r.getMinY(), r.size.width,
                  r.size.height);
    return out;
}

// Where every node of the tree is on screen, to tell a node at rest from one still moving.
using Boxes = std::map<const engine::Node*, engine::Rect>;
inline void collectBoxes(engine::Node* node, Boxes& out) {
    out[node] = worldBox(node);
    for (engine::Node* child : node->getChildren()) collectBoxes(child, out);
}
inline Boxes boxesOf(engine::Node* root) {
    Boxes out;
    if (root) collectBoxes(root, out);
    return out;
}

// A layout the screen means: a pair of nodes (or one node, `second` empty) whose descriptions contain
// these texts, for a stated reason. Matches either way round.
struct Allowance {
    std::string first;
    std::string second;
    std::string reason;
};

class Check {
  public:
    // `screen` names the screen in messages; `top` is the top-most layer (the open overlay's panel, or
    // the scene's layer when none is open): only its buttons take touches. `before` holds where the
    // nodes were a frame earlier (boxesOf the scene): a node that has moved since is still coming in.
    Check(std::string screen, engine::Node* top, Boxes before, std::vector<Allowance> allowed = {})
        : screen_(std::move(screen)), top_(top), before_(std::move(before)), allowed_(std::move(allowed)) {}

    // Every problem found in the running scene, one message each.
    std::vector<std::string> run() {
        problems_.clear();
        items_.clear();
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene || !top_) return {"no running scene or no top-most layer on " + screen_};
        visit(scene, false, nullptr);
        overlaps();
        return problems_;
    }

  private:
    // window: the screen box of the scroll view the node lies in (its content runs past the window by
    // design, and only what the window shows can be seen and touched), or null.
    void visit(engine::Node* node, bool inTop, const engine::Rect* window) {
        if (!node->isVisible() || node->getDisplayedOpacity() == 0) return;
        inTop = inTop || node == top_;
        if (auto* item = dynamic_cast<engine::MenuItem*>(node); item && inTop && engine::takesTouches(item)) {
            const engine::Rect box = worldBox(item);
            if (!window) {
                items_.push_back({item, box});
                if (!moving(item)) offScreen(item, box);
            } else if (box.intersectsRect(*window)) {
                items_.push_back({item, box.intersectionWith(*window)});
            }
        }
        if (auto* label = dynamic_cast<engine::Label*>(node); label && !label->getString().empty()) {
            if (!moving(label)) {
                if (!window) offScreen(label, worldBox(label, label->getTextRect()));
                offPicture(label);
            }
        }
        engine::Rect inner;
        if (dynamic_cast<engine::ScrollView*>(node)) {
            inner = worldBox(node);
            if (window) inner = inner.intersectionWith(*window);
            window = &inner;
        }
        for (engine::Node* child : node->getChildren()) visit(child, inTop, window);
    }

    bool allowed(const std::string& a, const std::string& b) const {
        for (const Allowance& allowance : allowed_) {
            auto has = [](const std::string& what, const std::string& part) {
                return what.find(part) != std::string::npos;
            };
            if (allowance.second.empty()) {
                if (has(a, allowance.first) && b.empty()) return true;
            } else if ((has(a, allowance.first) && has(b, allowance.second)) ||
                       (has(b, allowance.first) && has(a, allowance.second))) {
                return true;
            }
        }
        return false;
    }

    void report(const std::string& what, engine::Node* a, const engine::Rect& ra, engine::Node* b = nullptr,
                const engine::Rect& rb = engine::Rect()) {
        const std::string da = describe(a);
        const std::string db = b ? describe(b) : std::string();
        if (allowed(da, db)) return;
        std::string message = screen_ + ": " + what + ": " + da + " " + text(ra);
        if (b) message += " and " + db + " " + text(rb);
        problems_.push_back(message);
    }

    // Partly: a node wholly outside waits off screen to slide in, as the layout means.
    void offScreen(engine::Node* node, const engine::Rect& box) {
        const engine::Size screen = engine::Director::getInstance()->getVisibleSize();
        if (!box.intersectsRect(engine::Rect(0, 0, screen.width, screen.height))) return;
        if (box.getMinX() < -EDGE_SLACK || box.getMinY() < -EDGE_SLACK ||
            box.getMaxX() > screen.width + EDGE_SLACK || box.getMaxY() > screen.height + EDGE_SLACK) {
            report("partly off screen", node, box);
        }
    }

    // A text written on a picture (a sprite or a button) stays inside that picture.
    void offPicture(engine::Label* label) {
        engine::Node* parent = label->getParent();
        if (!dynamic_cast<engine::Sprite*>(parent) && !dynamic_cast<engine::MenuItemSprite*>(parent)) return;
        const engine::Rect text = label->getTextRect();
        const engine::Size size = parent->getContentSize();
        const engine::AffineTransform toParent = label->getNodeToParentTransform();
        const engine::Vec2 corners[] = {{text.getMinX(), text.getMinY()},
                                        {text.getMaxX(), text.getMinY()},
                                        {text.getMinX(), text.getMaxY()},
                                        {text.getMaxX(), text.getMaxY()}};
        for (const engine::Vec2& corner : corners) {
            const engine::Vec2 p = toParent.apply(corner);
            if (p.x < -EDGE_SLACK || p.y < -EDGE_SLACK || p.x > size.width + EDGE_SLACK ||
                p.y > size.height + EDGE_SLACK) {
                report("text runs off its picture", label, worldBox(label, text), parent, worldBox(parent));
                return;
            }
        }
    }

    void overlaps() {
        for (std::size_t i = 0; i < items_.size(); ++i) {
            for (std::size_t j = i + 1; j < items_.size(); ++j) {
                if (moving(items_[i].node) || moving(items_[j].node)) continue;
                const engine::Rect& a = items_[i].box;
                const engine::Rect& b = items_[j].box;
                const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
                const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
                if (w > EDGE_SLACK && h > EDGE_SLACK)
                    report("buttons overlap", items_[i].node, a, items_[j].node, b);
            }
        }
    }

    // True when the node is not where it was a frame ago, or was not there at all.
    bool moving(const engine::Node* node) const {
        auto found = before_.find(node);
        if (found == before_.end()) return true;
        const engine::Rect now = worldBox(const_cast<engine::Node*>(node));
        const engine::Rect& then = found->second;
        auto near = [](float a, float b) { return a - b < 0.5f && b - a < 0.5f; };
        return !near(now.getMinX(), then.getMinX()) || !near(now.getMinY(), then.getMinY()) ||
               !near(now.getMaxX(), then.getMaxX()) || !near(now.getMaxY(), then.getMaxY());
    }

    std::string screen_;
    engine::Node* top_;
    Boxes before_;
    std::vector<Allowance> allowed_;
    struct Item {
        engine::MenuItem* node;
        engine::Rect box;  // on screen, cut to the scroll window it lies in
    };
    std::vector<Item> items_;
    std::vector<std::string> problems_;
};

}  // namespace layout
