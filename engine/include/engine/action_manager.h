#pragma once
// Advances the running actions of every node, once a frame.

#include <cstddef>
#include <vector>

namespace engine {

class Action;
class Node;

// Main thread only. Actions and their targets are retained while the action runs. Adding or removing
// actions during update (from an action's callback) is safe: new actions start stepping next frame.
class ActionManager {
  public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts action on target; paused actions wait for resumeTarget.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    // The first / every action with the tag on target.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    // Paused targets' actions do not advance.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;
    // Steps every running action by dt seconds; finished ones are stopped and removed.
    void update(float dt);

  private:
    struct Entry {
        Node* target = nullptr;
        std::vector<Action*> actions;
        bool paused = false;
    };
    Entry* find(const Node* target);
    const Entry* find(const Node* target) const;
    void detach(Entry& entry, std::size_t index);
    void purgeEmpty();

    std::vector<Entry*> entries_;
    // update's copies of the lists it walks, kept for their capacity.
    std::vector<Entry*> entriesScratch_;
    std::vector<Action*> actionsScratch_;
    bool updating_ = false;
};

}  // namespace engine
