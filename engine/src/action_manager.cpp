#include "engine/action_manager.h"

#include <algorithm>

#include "engine/actions.h"
#include "engine/assert.h"
#include "engine/log.h"
#include "engine/node.h"

namespace engine {

ActionManager::~ActionManager() {
    for (Entry* entry : entries_) {
        for (Action* action : entry->actions) action->release();
        entry->target->release();
        delete entry;
    }
}

ActionManager::Entry* ActionManager::find(const Node* target) {
    for (Entry* entry : entries_) {
        if (entry->target == target) return entry;
    }
    return nullptr;
}

const ActionManager::Entry* ActionManager::find(const Node* target) const {
    for (const Entry* entry : entries_) {
        if (entry->target == target) return entry;
    }
    return nullptr;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("engine", "addAction: null action or target ignored");
        return;
    }
    if (!ENGINE_ASSERT(!action->getTarget(), "addAction: an action run on two nodes")) {
        log("engine", "addAction: the action already runs on a node; ignored");
        return;
    }
    Entry* entry = find(target);
    if (!entry) {
        entry = new Entry();
        entry->target = target;
        entry->paused = paused;
        target->retain();
        entries_.push_back(entry);
    }
    action->retain();
    entry->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::detach(Entry& entry, std::size_t index) {
    Action* action = entry.actions[index];
    entry.actions.erase(entry.actions.begin() + long(index));
    action->stop();
    // It may be the action being stepped right now: free it at the end of the frame.
    action->autorelease();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (Entry* entry : entries_) {
        auto it = std::find(entry->actions.begin(), entry->actions.end(), action);
        if (it != entry->actions.end()) {
            detach(*entry, std::size_t(it - entry->actions.begin()));
            break;
        }
    }
    purgeEmpty();
}

void ActionManager::removeAllActions() {
    for (Entry* entry : entries_) {
        while (!entry->actions.empty()) detach(*entry, entry->actions.size() - 1);
    }
    purgeEmpty();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* entry = find(target);
    if (!entry) return;
    while (!entry->actions.empty()) detach(*entry, entry->actions.size() - 1);
    purgeEmpty();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* entry = find(target);
    if (!entry) return;
    for (std::size_t i = 0; i < entry->actions.size(); ++i) {
        if (entry->actions[i]->getTag() == tag) {
            detach(*entry, i);
            break;
        }
    }
    purgeEmpty();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Entry* entry = find(target);
    if (!entry) return;
    for (std::size_t i = entry->actions.size(); i-- > 0;) {
        if (i < entry->actions.size() && entry->actions[i]->getTag() == tag) detach(*entry, i);
    }
    purgeEmpty();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Entry* entry = find(target);
    if (!entry) return nullptr;
    for (Action* action : entry->actions) {
        if (action->getTag() == tag) return action;
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Entry* entry = find(target);
    return entry ? entry->actions.size() : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* entry = find(target)) entry->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Entry* entry = find(target);
    return entry && entry->paused;
}

void ActionManager::update(float dt) {
    updating_ = true;
    // The walk copies the lists it walks into buffers kept from the last frame, so a frame allocates
    // nothing; an update run from inside a step finds them taken and makes its own.
    std::vector<Entry*> snapshot;
    std::vector<Action*> actions;
    snapshot.swap(entriesScratch_);
    actions.swap(actionsScratch_);
    snapshot.assign(entries_.begin(), entries_.end());
    // Entries are only freed by purgeEmpty, which waits for the end of the walk.
    for (Entry* entry : snapshot) {
        actions.assign(entry->actions.begin(), entry->actions.end());
        for (Action* action : actions) {
            if (entry->paused) break;
            auto it = std::find(entry->actions.begin(), entry->actions.end(), action);
            if (it == entry->actions.end()) continue;
            action->step(dt);
            if (!action->isDone()) continue;
            // The step may have changed the list (callbacks); look the action up again.
            it = std::find(entry->actions.begin(), entry->actions.end(), action);
            if (it != entry->actions.end()) detach(*entry, std::size_t(it - entry->actions.begin()));
        }
    }
    entriesScratch_.swap(snapshot);
    actionsScratch_.swap(actions);
    updating_ = false;
    purgeEmpty();
}

void ActionManager::purgeEmpty() {
    if (updating_) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if ((*it)->actions.empty()) {
            (*it)->target->autorelease();
            delete *it;
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
