#pragma once
// The on-screen look of the toast messages: white text on a dark panel near the bottom of
// the screen, following Toast's current message and opacity.

#include <string>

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

    // Follows Toast's message: rebuilds the panel when the text changes and sets its opacity.
    // Returns the node to draw over the frame, or null when nothing is shown.
    Node* update();

    // The text shown ("" for none).
    const std::string& text() const { return text_; }

  private:
    Size designSize_;
    RefPtr<Node> root_;
    LayerColor* panel_ = nullptr;
    Label* label_ = nullptr;
    std::string text_;
};

}  // namespace engine
