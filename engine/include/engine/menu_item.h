#pragma once
// Pressable items of a Menu: a picture item with a normal, a pressed and a disabled look.

#include <functional>
#include <string>

#include "engine/node.h"

namespace engine {

class Sprite;

// Callback of an activated item; sender is the item.
using MenuCallback = std::function<void(Ref* sender)>;

// The base item: a node with a callback, an enabled flag and a pressed state. Anchor (0.5, 0.5).
class MenuItem : public Node {
  public:
    // Shows the pressed look (while a touch holds it).
    virtual void selected();
    // Shows the normal look again.
    virtual void unselected();
    // Runs the callback when enabled.
    virtual void activate();
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    void setCallback(const MenuCallback& callback) { callback_ = callback; }
    // The item's box in its parent's space (where touches claim it).
    Rect rect() const { return getBoundingBox(); }

  protected:
    MenuItem() = default;
    bool initWithCallback(const MenuCallback& callback);

  private:
    MenuCallback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// Shows one of up to three sprites (children): normal, selected (pressed) and disabled. Each sprite
// keeps its own scale and position; the item's content size is the normal sprite's box. A missing
// selected or disabled sprite falls back to the normal one.
class MenuItemSprite : public MenuItem {
  public:
    static MenuItemSprite* create(Node* normalSprite, Node* selectedSprite, const MenuCallback& callback);
    static MenuItemSprite* create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite = nullptr,
                                  const MenuCallback& callback = nullptr);
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selected_; }
    Node* getDisabledImage() const { return disabled_; }
    // Replaces a look (the old one is removed).
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);

  protected:
    MenuItemSprite() = default;
    bool initWithImages(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                        const MenuCallback& callback);
    void updateLook();

  private:
    void replaceImage(Node*& slot, Node* image, int z);
    Node* normal_ = nullptr;
    Node* selected_ = nullptr;
    Node* disabled_ = nullptr;
};

// A MenuItemSprite made from picture files (Sprite::create); an empty file name means no such look.
class MenuItemImage : public MenuItemSprite {
  public:
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const MenuCallback& callback);
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile, const MenuCallback& callback);

  protected:
    MenuItemImage() = default;
};

}  // namespace engine
