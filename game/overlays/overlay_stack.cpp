/*
 * Keeps a scene's open overlays in order, stops touches from passing through them and sends the
 * back key to the topmost. Each entry holds its panel, a touch listener and an optional back
 * action. Panels may also leave the scene without pop, so the lookups first prune entries whose
 * panel has lost its parent. A list of live stacks lets code outside a scene find the stack of the
 * running one.
 */
#include "overlays/overlay_stack.h"

#include <algorithm>

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/event_listener.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace {

// Every stack alive, so what is drawn over the scenes can ask the running one; main thread only.
std::vector<OverlayStack*>& liveStacks() {
    // Created at first use, so it is ready for the first stack whenever that one is constructed.
    static std::vector<OverlayStack*> stacks;
    return stacks;
}

}  // namespace

OverlayStack::OverlayStack(engine::Node* host) : host_(host) {
    liveStacks().push_back(this);
}

OverlayStack::~OverlayStack() {
    // Only the listeners and the stack's references go; the panels are not removed from their
    // parents.
    for (Entry& entry : entries_) release(entry);
    std::vector<OverlayStack*>& stacks = liveStacks();
    stacks.erase(std::remove(stacks.begin(), stacks.end(), this), stacks.end());
}

// Undoes the registration and the retain made in push. The pointer is cleared, so a second call
// does nothing.
void OverlayStack::release(Entry& entry) {
    if (!entry.listener) return;
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(entry.listener);
    entry.listener->release();
    entry.listener = nullptr;
}

// Const because the queries call it, though it does drop entries. The back action of a dropped
// entry is not run.
void OverlayStack::prune() const {
    auto gone = [](Entry& entry) {
        if (entry.panel->getParent()) return false;
        release(entry);
        return true;
    };
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), gone), entries_.end());
}

bool OverlayStack::push(const std::string& name, engine::Node* panel, int zOrder, BackAction onBack) {
    if (!panel) return false;
    if (isOpen(name)) {
        engine::log("overlays", "\"%s\" is open already; not opened again", name.c_str());
        return false;
    }
    // A panel that already has a parent stays where it is and zOrder is ignored. One without a
    // parent needs the host.
    if (!panel->getParent()) {
        if (!host_) return false;
        host_->addChild(panel, zOrder);
    }
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // The entry stores a plain pointer, so this reference keeps the listener alive until release.
    listener->retain();
    listener->setSwallowTouches(true);
    // The panel's own buttons are drawn above it and so are asked first; whatever they leave stops here.
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  panel);
    // The entry's own reference keeps the panel valid after it leaves its parent, which is what
    // lets prune ask for that parent.
    entries_.push_back(Entry{name, engine::RefPtr<engine::Node>(panel), listener, std::move(onBack)});
    return true;
}

bool OverlayStack::pop(const std::string& name) {
    prune();
    auto found =
        std::find_if(entries_.rbegin(), entries_.rend(), [&](const Entry& e) { return e.name == name; });
    if (found == entries_.rend()) return false;
    // Taken off the stack before the panel leaves, so whatever its clean-up runs sees it closed.
    Entry entry = std::move(*found);
    // erase needs a forward iterator, and base() points one past the element. With entries a, b, c
    // and b found, the step to a brings base() back to b.
    entries_.erase(std::next(found).base());
    release(entry);
    entry.panel->removeFromParentAndCleanup(true);
    return true;
}

// Closes from the top down without running the back actions.
void OverlayStack::popAll() {
    prune();
    while (!entries_.empty()) pop(entries_.back().name);
}

bool OverlayStack::isOpen(const std::string& name) const {
    return getPanel(name) != nullptr;
}

bool OverlayStack::empty() const {
    return size() == 0;
}

std::size_t OverlayStack::size() const {
    prune();
    return entries_.size();
}

std::string OverlayStack::topName() const {
    prune();
    return entries_.empty() ? std::string() : entries_.back().name;
}

engine::Node* OverlayStack::getPanel(const std::string& name) const {
    prune();
    for (const Entry& entry : entries_) {
        if (entry.name == name) return entry.panel.get();
    }
    return nullptr;
}

// True means the key was used up, even if the action chose to leave its overlay open. An entry
// without an action is simply popped.
bool OverlayStack::handleBackKey() {
    prune();
    if (entries_.empty()) return false;
    const std::string name = entries_.back().name;
    // A copy: the action usually pops its own entry.
    BackAction onBack = entries_.back().onBack;
    if (onBack) {
        onBack();
    } else {
        pop(name);
    }
    return true;
}

// With nothing open, the host itself is the top layer.
engine::Node* OverlayStack::topLayer() const {
    prune();
    return entries_.empty() ? host_ : entries_.back().panel.get();
}

OverlayStack* OverlayStack::ofRunningScene() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running) return nullptr;
    for (OverlayStack* stack : liveStacks()) {
        // A stack belongs to the running scene if its host is in it; should several match, the one
        // created first is returned.
        if (stack->host_ && stack->host_->getScene() == running) return stack;
    }
    return nullptr;
}
