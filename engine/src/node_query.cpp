/*
 * Finds the buttons in a node tree that display a given picture, and reports where a node lies on
 * screen and whether a menu item can be touched. buttonsShowing starts the walk, collectButtons
 * recurses depth first and showsPicture decides each match. The results are raw pointers into the
 * tree, usable only while those nodes live.
 */
#include "engine/node_query.h"

#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/sprite.h"
#include "engine/sprite_frame_cache.h"
#include "engine/texture.h"

namespace engine {

namespace {

void collectButtons(Node* node, const std::string& picture, std::vector<MenuItemSprite*>& out) {
    // A hidden node cuts off its whole subtree, so a visible button inside a hidden panel is not
    // found.
    if (!node->isVisible()) return;
    if (auto* item = dynamic_cast<MenuItemSprite*>(node)) {
        if (item->isEnabled() && showsPicture(item->getNormalImage(), picture)) out.push_back(item);
    }
    for (Node* child : node->getChildren()) collectButtons(child, picture, out);
}

}  // namespace

bool showsPicture(const Node* node, const std::string& name) {
    const auto* sprite = dynamic_cast<const Sprite*>(node);
    if (!sprite || !sprite->getSpriteFrame()) return false;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    if (cache->hasSpriteFrame(name) && sprite->getSpriteFrame() == cache->getSpriteFrameByName(name))
        return true;
    const Texture2D* texture = sprite->getTexture();
    if (!texture) return false;
    const std::string& path = texture->getPath();
    // The size test keeps the index below from wrapping. The slash makes "ok.png" match
    // "ui/ok.png" but not "ui/book.png".
    return path.size() >= name.size() + 1 &&
           path.compare(path.size() - name.size(), name.size(), name) == 0 &&
           path[path.size() - name.size() - 1] == '/';
}

Rect screenBox(Node* node) {
    const Size size = node->getContentSize();
    return node->getNodeToWorldTransform().apply(Rect(0, 0, size.width, size.height));
}

bool takesTouches(const MenuItem* item) {
    const auto* menu = dynamic_cast<const Menu*>(item->getParent());
    return item->isEnabled() && menu && menu->isEnabled() && item->getContentSize().width > 0 &&
           item->getContentSize().height > 0;
}

std::vector<MenuItemSprite*> buttonsShowing(Node* root, const std::string& picture) {
    std::vector<MenuItemSprite*> found;
    if (root) collectButtons(root, picture, found);
    return found;
}

}  // namespace engine
