/*
 * Turns one touch at a time into presses on menu items, and hands the touch to an enclosing scroll
 * view once it becomes a drag. The listener lives from onEnter() to onExit(). While tracking_ is
 * set, either selectedItem_ names the pressed item, dragTakenBy_ names the view that took the
 * touch, or both are null because the finger is off the items. Lifting the finger over the pressed
 * item activates it.
 */
#include "engine/menu.h"

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/event_listener.h"
#include "engine/scroll_view.h"

namespace engine {

namespace {
// How far (design units) a touch on an item inside a scroll view moves before it becomes a drag.
constexpr float DRAG_THRESHOLD = 10.f;
}  // namespace

Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    menu->init();
    menu->autorelease();
    for (MenuItem* item : items) {
        if (item) menu->addChild(item);
    }
    return menu;
}

bool Menu::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    setPosition(Vec2::ZERO);
    // Covering the window makes the align methods centre on the middle of the screen. Touches are
    // tested against the items, not against this size.
    setContentSize(Director::getInstance()->getWinSize());
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void Menu::onEnter() {
    Node::onEnter();
    // Entering again without an exit in between must not register a second listener.
    if (!listener_) {
        listener_ = EventListenerTouchOneByOne::create();
        listener_->retain();
        listener_->setSwallowTouches(true);
        listener_->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
        listener_->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch); };
        listener_->onTouchEnded = [this](Touch* touch, Event*) { onTouchEnded(touch); };
        listener_->onTouchCancelled = [this](Touch* touch, Event*) { onTouchCancelled(touch); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_,
                                                                                              this);
    }
}

void Menu::onExit() {
    // A drag still under way is ended here, and the reference taken in onTouchMoved() is given
    // back.
    if (dragTakenBy_) {
        dragTakenBy_->endDrag();
        dragTakenBy_->release();
        dragTakenBy_ = nullptr;
    }
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
    tracking_ = false;
    if (listener_) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
        listener_->release();
        listener_ = nullptr;
    }
    Node::onExit();
}

void Menu::removeChild(Node* child, bool cleanup) {
    // selectedItem_ holds no reference, so it must be cleared before the child can be freed.
    // Tracking goes on, and the finger may still slide onto another item.
    if (child && child == selectedItem_) {
        selectedItem_->unselected();
        selectedItem_ = nullptr;
    }
    Node::removeChild(child, cleanup);
}

MenuItem* Menu::itemForTouch(const Touch* touch) const {
    // Top-most first: the last child in draw order is drawn on top. An iterator loop, since clang 14
    // cannot parse std::views::reverse with this standard library.
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {  // NOLINT(modernize-loop-convert)
        auto* item = dynamic_cast<MenuItem*>(*it);
        // Hidden and disabled items let the touch through to an item beneath them.
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // In the item's own space its area is a plain rectangle from the origin, however the item
        // is scaled or rotated.
        const Vec2 local = item->convertToNodeSpace(touch->getLocation());
        const Size& size = item->getContentSize();
        if (Rect(0.f, 0.f, size.width, size.height).containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // A second finger is refused while the first is tracked.
    if (tracking_ || !enabled_ || !isVisibleInTree()) return false;
    // Items scrolled out of a clipping view are not drawn, so they are not there to be pressed.
    if (ScrollView* view = enclosingScrollView(); view && view->isClippingEnabled()) {
        const Vec2 local = view->convertToNodeSpace(touch->getLocation());
        const Size& size = view->getContentSize();
        if (!Rect(0.f, 0.f, size.width, size.height).containsPoint(local)) return false;
    }
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    selectedItem_ = item;
    tracking_ = true;
    item->selected();
    return true;
}

ScrollView* Menu::enclosingScrollView() const {
    for (Node* n = getParent(); n; n = n->getParent()) {
        if (auto* view = dynamic_cast<ScrollView*>(n)) return view;
    }
    return nullptr;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!tracking_) return;
    if (dragTakenBy_) {
        dragTakenBy_->dragWith(touch);
        return;
    }
    // Measured from where the touch began, not from the last move. A shift of (6, 8) is exactly 10
    // long and still a press.
    if ((touch->getLocation() - touch->getStartLocation()).length() > DRAG_THRESHOLD) {
        ScrollView* view = enclosingScrollView();
        // With no scroll view, or one that declines, the touch carries on as a press.
        if (view && view->takeOverDrag()) {
            // Letting go of the item here means the end of the drag cannot activate it.
            if (selectedItem_) selectedItem_->unselected();
            selectedItem_ = nullptr;
            // The view may be removed while the drag lasts, so a reference is held until the touch
            // ends or the menu exits.
            view->retain();
            dragTakenBy_ = view;
            view->dragWith(touch);
            return;
        }
    }
    MenuItem* item = itemForTouch(touch);
    if (item == selectedItem_) return;
    if (selectedItem_) selectedItem_->unselected();
    // The selection follows the finger: off an item it becomes null, and over another item that
    // one becomes the pressed one.
    selectedItem_ = item;
    if (selectedItem_) selectedItem_->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    if (!tracking_) return;
    tracking_ = false;
    if (dragTakenBy_) {
        ScrollView* view = dragTakenBy_;
        // Cleared before endDrag(), so that if the call makes the menu exit, onExit() does not
        // release the view a second time.
        dragTakenBy_ = nullptr;
        view->endDrag();
        view->release();
        return;
    }
    // The touch must still be on the item it started on (the pressed one).
    MenuItem* item = selectedItem_;
    selectedItem_ = nullptr;
    if (!item) return;
    item->unselected();
    if (itemForTouch(touch) != item) return;
    // The callback may remove the item or the whole menu, so both are kept alive until activate()
    // is back.
    retain();
    item->retain();
    item->activate();
    item->release();
    release();
}

void Menu::onTouchCancelled(Touch* touch) {
    // A cancelled drag ends like a finished one. A cancelled press activates nothing.
    if (dragTakenBy_) {
        onTouchEnded(touch);
        return;
    }
    if (!tracking_) return;
    tracking_ = false;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    // Starting at minus one padding leaves gaps only between items. Widths 40 and 60 with padding
    // 10 give 110; in a menu 480 wide the row starts at 185 and the centres fall on 205 and 265.
    float width = -padding;
    for (Node* child : getChildren()) width += child->getContentSize().width * child->getScaleX() + padding;
    float x = getContentSize().width * 0.5f - width * 0.5f;
    const float y = getContentSize().height * 0.5f;
    for (Node* child : getChildren()) {
        const float w = child->getContentSize().width * child->getScaleX();
        // The position is the item's middle, which relies on the centre anchor that menu items set
        // for themselves.
        child->setPosition(x + w * 0.5f, y);
        x += w + padding;
    }
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    float height = -padding;
    for (Node* child : getChildren()) height += child->getContentSize().height * child->getScaleY() + padding;
    // Runs from the top edge down, so the first child is the highest. Heights 40 and 60 with
    // padding 10 in a menu 320 high start at 215, with centres at 195 and 135.
    float y = getContentSize().height * 0.5f + height * 0.5f;
    const float x = getContentSize().width * 0.5f;
    for (Node* child : getChildren()) {
        const float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(x, y - h * 0.5f);
        y -= h + padding;
    }
}

}  // namespace engine
