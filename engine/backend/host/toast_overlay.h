#pragma once
// The on-screen look of the toast messages: white text on a dark panel near the bottom of
// the screen, following Toast's current message and opacity. The panel keeps off the controls the
// game says the player can press (engine::toastKeepClear): where they fill the bottom, it goes below
// them, or else as near the top as they leave free.

#include <string>
#include <vector>

#include "engine/ref.h"
#include "engine/types.h"

namespace engine {

class Node;
class Label;
class LayerColor;

class ToastOverlay {
  public:
    // designSize: the area the panel is centred in (design units).
    explicit ToastOverlay(const Size& designSize);
    ~ToastOverlay();
    ToastOverlay(const ToastOverlay&) = delete;
    ToastOverlay& operator=(const ToastOverlay&) = delete;

    // Follows Toast's message: rebuilds and places the panel when the text changes (placePanel) and
    // sets its opacity; a panel stays where it is until a control comes under it. Main thread.
    // Returns the node to draw over the frame, or null when nothing is shown.
    Node* update();

    // The text shown ("" for none).
    const std::string& text() const { return text_; }
    // Where the panel is drawn (design units); meaningful while text() is not empty.
    const Rect& panelRect() const { return panelRect_; }

    // Where a panel of size `panel` goes on a screen of size `screen` (design units): centred across,
    // at its usual height near the bottom when that covers none of `keepClear`; else the nearest height
    // below it that covers none; else the highest that covers none (the screen's top edge, or a gap
    // below a control there); where every height covers some, the one covering least. Returns the
    // panel's rectangle.
    static Rect placePanel(const Size& screen, const Size& panel, const std::vector<Rect>& keepClear);

  private:
    Size designSize_;
    RefPtr<Node> root_;
    LayerColor* panel_ = nullptr;
    Label* label_ = nullptr;
    std::string text_;
    Rect panelRect_;
};

}  // namespace engine
