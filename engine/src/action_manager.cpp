/*
 * Steps running actions against their target nodes once per update and holds a reference to both
 * until the entry is swept. Stopping an action only marks its entry; sweep() later deletes marked
 * entries and drops the references, and it does nothing while update() walks the list. Callbacks
 * run by a step can therefore add, stop or pause actions without pulling an entry from under the
 * loop. Pausing is recorded per target, so it covers all of a node's actions.
 */
#include "engine/action_manager.h"

#include <algorithm>

#include "engine/action.h"
#include "engine/log.h"
#include "engine/node.h"

namespace engine {

// One running action of one target; both are retained while it runs.
struct ActionManager::Element {
    Node* target = nullptr;
    Action* action = nullptr;
    bool removed = false;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager::addAction: no action or no target");
        return;
    }
    // Entries marked removed don't count, so an action stopped during an update can be added again
    // before the sweep.
    for (const Element* e : elements_) {
        if (!e->removed && e->action == action) {
            log("ActionManager::addAction: the action is already running");
            return;
        }
    }
    // Passing false does not resume a target that is already paused; the new action then waits
    // with the others.
    if (paused && !isTargetPaused(target))
        pausedTargets_.push_back(target);
    auto* element = new Element{target, action, false};
    action->retain();
    target->retain();
    elements_.push_back(element);
    // Start values are read now, when the action starts, not when it was created.
    action->startWithTarget(target);
}

void ActionManager::stopElement(Element* e) {
    if (e->removed)
        return;
    // Marked before stop() runs, so a removal made from inside stop() returns early and stop() is
    // not called twice.
    e->removed = true;
    e->action->stop();
}

void ActionManager::removeAction(Action* action) {
    for (Element* e : elements_) {
        if (e->action == action)
            stopElement(e);
    }
    sweep();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    for (Element* e : elements_) {
        if (e->target == target)
            stopElement(e);
    }
    // The list holds plain pointers without a reference, so the entry must go before the node's
    // address can be reused. It also means a later action on this target starts unpaused unless
    // asked otherwise.
    pausedTargets_.erase(std::remove(pausedTargets_.begin(), pausedTargets_.end(), target),
                         pausedTargets_.end());
    sweep();
}

// Stops one action per call, the earliest added: with two tagged 7, the second keeps running.
void ActionManager::removeActionByTag(int tag, Node* target) {
    for (Element* e : elements_) {
        if (!e->removed && e->target == target && e->action->getTag() == tag) {
            stopElement(e);
            break;
        }
    }
    sweep();
}

void ActionManager::removeAllActions() {
    for (Element* e : elements_)
        stopElement(e);
    pausedTargets_.clear();
    sweep();
}

std::size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    return static_cast<std::size_t>(std::count_if(elements_.begin(), elements_.end(), [&](auto* e) {
        return !e->removed && e->target == target;
    }));
}

std::size_t ActionManager::totalRunningActions() const {
    return static_cast<std::size_t>(
        std::count_if(elements_.begin(), elements_.end(), [](auto* e) { return !e->removed; }));
}

bool ActionManager::hasActionsStepping() const {
    return std::any_of(elements_.begin(), elements_.end(), [this](const Element* e) {
        return !e->removed && !isTargetPaused(e->target);
    });
}

void ActionManager::pauseTarget(Node* target) {
    if (target && !isTargetPaused(target))
        pausedTargets_.push_back(target);
}

void ActionManager::resumeTarget(Node* target) {
    pausedTargets_.erase(std::remove(pausedTargets_.begin(), pausedTargets_.end(), target),
                         pausedTargets_.end());
}

bool ActionManager::isTargetPaused(const Node* target) const {
    return std::find(pausedTargets_.begin(), pausedTargets_.end(), target) != pausedTargets_.end();
}

void ActionManager::update(float dt) {
    // A nested update leaves the flag and the sweep to the outermost one, whose loop still needs
    // its entries.
    const bool outer = !updating_;
    updating_ = true;
    // Actions started during this update lie past `count` and take their first step next frame.
    const std::size_t count = elements_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Element* e = elements_[i];
        if (e->removed || isTargetPaused(e->target))
            continue;
        // Kept alive for the step even when a callback inside it stops the action or frees
        // the node.
        RefPtr<Action> keepAction(e->action);
        RefPtr<Node> keepTarget(e->target);
        e->action->step(dt);
        // An action removed by its own step has already been stopped.
        if (!e->removed && e->action->isDone())
            stopElement(e);
    }
    if (outer) {
        updating_ = false;
        sweep();
    }
}

void ActionManager::sweep() {
    if (updating_)
        return;
    // Keeps the survivors in the order they were added, and the removed entries intact behind them
    // to be copied out.
    auto keep = std::stable_partition(elements_.begin(), elements_.end(),
                                      [](const Element* e) { return !e->removed; });
    std::vector<Element*> dead(keep, elements_.end());
    elements_.erase(keep, elements_.end());
    // Released after the list is consistent: freeing a target runs its destructor, which
    // comes back here to remove its actions.
    for (Element* e : dead) {
        Action* action = e->action;
        Node* target = e->target;
        delete e;
        action->release();
        target->release();
    }
}

}  // namespace engine
