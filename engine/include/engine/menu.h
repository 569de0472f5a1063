#pragma once
// A container of menu items that claims the touches falling on an enabled item.

#include <vector>

#include "engine/menu_item.h"
#include "engine/node.h"

namespace engine {

class EventListenerTouchOneByOne;
class ScrollView;
class Touch;

// A full-design-size node at (0,0) with anchor (0,0); items keep their own positions in the menu's
// space. A touch that begins on an enabled, visible item is claimed and swallowed; the item shows its
// pressed look while the touch is on it and is activated when the touch ends on it.
class Menu : public Node {
  public:
    static Menu* create();
    static Menu* create(const std::vector<MenuItem*>& items) { return createWithArray(items); }
    // Items one by one; null items (a trailing nullptr, say) are skipped.
    template <typename... Items>
    static Menu* create(MenuItem* first, Items... rest) {
        return createWithArray({first, static_cast<MenuItem*>(rest)...});
    }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    // Takes no touches while disabled.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // Lays the items out in a row / column centred on the menu's centre (padding in design units).
    void alignItemsHorizontallyWithPadding(float padding);
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(5.f); }
    void alignItemsVertically() { alignItemsVerticallyWithPadding(5.f); }
    // The item held by the current touch, or null.
    MenuItem* getSelectedItem() const { return selectedItem_; }

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void removeChild(Node* child, bool cleanup = true) override;

  protected:
    Menu() = default;

  private:
    MenuItem* itemForTouch(const Touch* touch) const;
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled(Touch* touch);

    ScrollView* enclosingScrollView() const;

    bool enabled_ = true;
    bool tracking_ = false;
    ScrollView* dragTakenBy_ = nullptr;  // retained while a drag is handed over
    MenuItem* selectedItem_ = nullptr;
    EventListenerTouchOneByOne* listener_ = nullptr;
};

}  // namespace engine
