#pragma once

#include <vector>

#include "engine/ref.h"

namespace engine {

class Action;
class Node;

// Runs actions every frame. Retains each running action and its target; a finished or
// stopped action is dropped at once. Targets can be paused and resumed.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    std::size_t numberOfRunningActionsInTarget(const Node* target) const;
    // All running actions of all targets (paused ones included).
    std::size_t totalRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

private:
    struct Element;
    std::vector<Element*> elements_;
    bool updating_ = false;
};

}  // namespace engine
