#pragma once
// A yes/no confirmation over the scene: a light full-screen panel, a dark slanted band, a question
// picture and the "yes.png" / "no.png" buttons sliding in. The main menu's exit confirmation is one.
// Main thread only.

#include <functional>
#include <string>

namespace engine {
class Node;
}  // namespace engine

class OverlayStack;

// What the scene hands a confirmation.
struct ConfirmationHooks {
    OverlayStack* stack = nullptr;
    std::string name = "confirmation";      // its name on the stack
    const char* picture = "quit_game.png";  // the question, a picture file
    int panelTag = 4000;
    std::function<void()> onYes;
    std::function<void()> onNo;  // also what the back key does
};

class Confirmation {
  public:
    explicit Confirmation(ConfirmationHooks hooks) : hooks_(std::move(hooks)) {}

    // Shows the question; false when it is open already.
    bool open();
    // Takes it down without answering; false when it was not open.
    bool close();
    bool isOpen() const;
    engine::Node* getPanel() const;

  private:
    ConfirmationHooks hooks_;
};
