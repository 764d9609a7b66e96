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
    // Stops every action of every target (the director's reset).
    void removeAllActions();
    std::size_t numberOfRunningActionsInTarget(const Node* target) const;
    // All running actions of all targets (paused ones included).
    std::size_t totalRunningActions() const;
    // Whether an action of a target that is not paused runs: the next frame changes something.
    bool hasActionsStepping() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

  private:
    struct Element;
    void stopElement(Element* e);
    // Drops the stopped elements, unless an update is walking the list.
    void sweep();
    std::vector<Element*> elements_;
    std::vector<const Node*> pausedTargets_;
    bool updating_ = false;
};

}  // namespace engine
