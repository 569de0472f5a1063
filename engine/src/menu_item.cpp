/*
 * Keeps the pressed and enabled state of a menu entry, runs its callback, and shows the image that
 * fits the state. The sprite variant holds up to three images as child nodes; a change of state or
 * image goes through updateLook(), which leaves at most one of them visible. The image variant
 * only builds sprites from file names and passes them on.
 */
#include "engine/menu_item.h"

#include "engine/log.h"
#include "engine/sprite.h"

namespace engine {

bool MenuItem::initWithCallback(const MenuCallback& callback) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    callback_ = callback;
    return true;
}

void MenuItem::selected() {
    selected_ = true;
}

void MenuItem::unselected() {
    selected_ = false;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // Called through a copy, and with the item retained, because the callback may replace
    // callback_ or remove the item while it runs.
    const MenuCallback callback = callback_;
    retain();
    callback(this);
    release();
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
}

// --- MenuItemSprite ---

MenuItemSprite* MenuItemSprite::create(Node* normalSprite, Node* selectedSprite,
                                       const MenuCallback& callback) {
    return create(normalSprite, selectedSprite, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                                       const MenuCallback& callback) {
    auto* item = new MenuItemSprite();
    item->initWithImages(normalSprite, selectedSprite, disabledSprite, callback);
    item->autorelease();
    return item;
}

bool MenuItemSprite::initWithImages(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                                    const MenuCallback& callback) {
    if (!initWithCallback(callback)) return false;
    // The item is still built, with zero size.
    if (!normalSprite) log("engine", "menu item without a normal image");
    setNormalImage(normalSprite);
    setSelectedImage(selectedSprite);
    setDisabledImage(disabledSprite);
    return true;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image, int z) {
    // Setting the same node again must do nothing: removing it with cleanup would stop its actions
    // and could free it before it is added back.
    if (image == slot) return;
    if (slot) removeChild(slot, true);
    slot = image;
    if (!image) return;
    // addChild() refuses a node that has a parent. Detaching without cleanup keeps the image's
    // actions and timers.
    if (image->getParent()) image->removeFromParentAndCleanup(false);
    addChild(image, z);
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image, 0);
    // The item is as large as the normal look; every look is centred on it.
    if (normal_) {
        // The bounding box includes the image's scale: a 100 by 50 image at scale 0.5 makes the
        // item 50 by 25.
        const Rect box = normal_->getBoundingBox();
        setContentSize(box.size);
    } else {
        setContentSize(Size::ZERO);
    }
    updateLook();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selected_, image, 0);
    updateLook();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabled_, image, 0);
    updateLook();
}

void MenuItemSprite::updateLook() {
    // Worked out on every call, because a new normal image changes the item's size and the other
    // looks must move to the new middle.
    const Vec2 centre(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
    for (Node* image : {normal_, selected_, disabled_}) {
        if (!image) continue;
        image->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        image->setPosition(centre);
        image->setVisible(false);
    }
    // The normal image is the fallback when the one wanted is missing. Disabled is tested first,
    // so a disabled item does not show its pressed look. In this class selected_ is the image,
    // while the pressed state is asked through isSelected().
    Node* shown = normal_;
    if (!isEnabled()) {
        if (disabled_) shown = disabled_;
    } else if (isSelected() && selected_) {
        shown = selected_;
    }
    if (shown) shown->setVisible(true);
}

void MenuItemSprite::selected() {
    // The base class records the state first, since updateLook() reads it.
    MenuItem::selected();
    updateLook();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateLook();
}

void MenuItemSprite::setEnabled(bool enabled) {
    // Stored before the refresh, which chooses the image by this flag.
    MenuItem::setEnabled(enabled);
    updateLook();
}

// --- MenuItemImage ---

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const MenuCallback& callback) {
    return create(normalFile, selectedFile, std::string(), callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, const MenuCallback& callback) {
    auto* item = new MenuItemImage();
    Node* normal = Sprite::create(normalFile);
    // An empty name leaves the slot null, so updateLook() falls back to the normal image.
    Node* selected = selectedFile.empty() ? nullptr : Sprite::create(selectedFile);
    Node* disabled = disabledFile.empty() ? nullptr : Sprite::create(disabledFile);
    item->initWithImages(normal, selected, disabled, callback);
    item->autorelease();
    return item;
}

}  // namespace engine
