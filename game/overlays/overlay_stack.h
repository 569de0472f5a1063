#pragma once
// One scene's stack of open overlays: the energy overlay, the shop, settings, help, the match's popups,
// the ladder's detail popup, confirmations, the cross-promotion banner. Main thread only.
//
// The contract every scene and overlay keeps:
// - Each scene owns one OverlayStack as a member, built with the scene's layer as its host.
// - Opening an overlay is push(): its panel joins the host (unless it already has a parent) and gets a
//   touch listener that claims and swallows every touch its own children (its buttons) leave, so nothing
//   drawn beneath it reacts. A name that is already open is refused: build the panel only after
//   isOpen(name) said no, or let push() refuse it (the refused panel is not added).
// - Closing is pop(name): the panel leaves the host with clean-up, so its actions and timers die with it.
//   A panel removed from the tree in any other way counts as closed from then on.
// - The top-most overlay is the one pushed last. Give it a z-order at least as high as the panels below
//   (ties draw in push order), or its panel would be drawn, and touched, beneath them.
// - The back key: the scene's key handler calls handleBackKey() first and stops when it returns true;
//   the top-most overlay's back action ran (its onBack, or a plain pop when it has none).

#include <functional>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/ref.h"

namespace engine {
class EventListenerTouchOneByOne;
}  // namespace engine

class OverlayStack {
  public:
    // What the back key does while an overlay is top-most; it usually closes the overlay.
    using BackAction = std::function<void()>;

    // host: the scene layer that overlay panels join (non-owning; the stack lives inside it).
    explicit OverlayStack(engine::Node* host);
    ~OverlayStack();
    OverlayStack(const OverlayStack&) = delete;
    OverlayStack& operator=(const OverlayStack&) = delete;

    // Opens the overlay `name` with `panel` (a full-screen node): added to the host at zOrder unless it
    // already has a parent, made to swallow the touches its children leave, and put on top. False, and
    // nothing changes, when `name` is open already or panel is null.
    bool push(const std::string& name, engine::Node* panel, int zOrder, BackAction onBack = {});
    // Closes `name`: its panel leaves the tree with clean-up. False when it is not open.
    bool pop(const std::string& name);
    // Closes every open overlay, top-most first.
    void popAll();

    // True while `name` is open.
    bool isOpen(const std::string& name) const;
    // True when no overlay is open: the scene's own controls may react.
    bool empty() const;
    std::size_t size() const;
    // The name of the top-most overlay, or "" when none is open.
    std::string topName() const;
    // The panel of `name` (non-owning), or null when it is not open.
    engine::Node* getPanel(const std::string& name) const;

    // Gives the back key to the top-most overlay; false (nothing done) when none is open.
    bool handleBackKey();

    // The layer whose buttons take touches now: the top-most overlay's panel, or the host when none is
    // open (non-owning).
    engine::Node* topLayer() const;
    // The stack of the running scene (the one whose host is in it), or null when there is none.
    static OverlayStack* ofRunningScene();

  private:
    struct Entry {
        std::string name;
        engine::RefPtr<engine::Node> panel;
        engine::EventListenerTouchOneByOne* listener = nullptr;  // retained
        BackAction onBack;
    };
    // Forgets the overlays whose panels left the tree without pop().
    void prune() const;
    static void release(Entry& entry);

    engine::Node* host_;
    mutable std::vector<Entry> entries_;
};
