/*
 * Keeps a tree of reference-counted nodes with their transforms, enter and exit events and
 * drawing. A parent holds one reference on each child, while parent_ is a plain pointer back.
 * Enter and exit run down the tree and flip running_, which decides whether new actions and
 * callbacks start paused; the Director's action manager and scheduler do the timing, with the node
 * as target. Children stay sorted by z, then arrival, and visit relies on that order to draw them
 * before or after their parent.
 */
#include "engine/node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/action.h"
#include "engine/action_manager.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/scheduler.h"

namespace engine {

namespace {

// Insertion order across all nodes; breaks z-order ties so siblings keep the order they were
// added in.
unsigned long g_nextArrival = 0;

Scheduler* scheduler() {
    return Director::getInstance()->getScheduler();
}
ActionManager* actionManager() {
    return Director::getInstance()->getActionManager();
}

// Children retained for the length of a walk, so a child that removes itself (or a sibling)
// from inside onEnter / onExit does not free a node the walk is about to visit.
std::vector<RefPtr<Node>> retainedCopy(const std::vector<Node*>& children) {
    return std::vector<RefPtr<Node>>(children.begin(), children.end());
}

}  // namespace

Node* Node::create() {
    auto* node = new Node();
    node->autorelease();
    return node;
}

Node::Node() = default;

Node::~Node() {
    // The scheduler and action manager retain their targets, so nothing of ours is normally
    // registered here; this only clears the per-target paused flags they may still keep.
    actionManager()->removeAllActionsFromTarget(this);
    scheduler()->unscheduleAllForTarget(this);
    std::vector<Node*> children;
    children.swap(children_);
    for (Node* child : children) {
        // Cleared before the release, because a child that someone else still retains lives on and
        // must not point at a dead parent.
        child->parent_ = nullptr;
        child->release();
    }
}

// --- geometry -------------------------------------------------------------------------------

void Node::setPosition(const Vec2& p) {
    position_ = p;
}

void Node::setScale(float s) {
    scaleX_ = scaleY_ = s;
}

void Node::setScaleX(float s) {
    scaleX_ = s;
}

void Node::setScaleY(float s) {
    scaleY_ = s;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
}

void Node::setAnchorPoint(const Vec2& fraction) {
    anchor_ = fraction;
}

Vec2 Node::getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

void Node::setContentSize(const Size& s) {
    contentSize_ = s;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
}

void Node::setZOrder(int z) {
    // The arrival number stays as it was, so a node that returns to an earlier z also returns to
    // its old place among the siblings there.
    zOrder_ = z;
    if (parent_)
        parent_->sortChildren();
}

// --- hierarchy ------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    addChild(child, child ? child->zOrder_ : 0);
}

void Node::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child ? child->tag_ : kNodeTagInvalid);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        log("Node::addChild: null child");
        return;
    }
    if (child == this || child->parent_) {
        log("Node::addChild: the child already has a parent");
        return;
    }
    child->tag_ = tag;
    insertChild(child, zOrder);
    // The child is linked first, so its enter handlers can already use the parent. Under a parent
    // that isn't running, the child waits and is entered by the parent's own onEnter.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int zOrder) {
    // This reference is given back in detachChild or in the parent's destructor.
    child->retain();
    child->parent_ = this;
    child->zOrder_ = zOrder;
    child->orderOfArrival_ = ++g_nextArrival;
    // The children stay sorted by z, then arrival; the newcomer arrives last, so it goes after
    // every child of its z or less. Appending at the top z (the usual case) costs no move.
    const auto after =
        std::upper_bound(children_.begin(), children_.end(), zOrder,
                         [](int z, const Node* other) { return z < other->zOrder_; });
    // With children at z 0, 0 and 5, a newcomer of z 0 goes in at index 2, before the 5.
    children_.insert(after, child);
}

void Node::sortChildren() {
    std::stable_sort(children_.begin(), children_.end(), [](const Node* l, const Node* r) {
        if (l->zOrder_ != r->zOrder_)
            return l->zOrder_ < r->zOrder_;
        return l->orderOfArrival_ < r->orderOfArrival_;
    });
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_) {
        if (child->tag_ == tag)
            return child;
    }
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    // Matched by pointer alone, so null or a node that isn't a child here is ignored.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end())
        return;
    // Detached before the exit events run, so a handler that removes the child again finds
    // nothing to do.
    children_.erase(it);
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    } else {
        log("Node::removeChildByTag: no child with tag %d", tag);
    }
}

void Node::removeAllChildren(bool cleanup) {
    std::vector<Node*> children;
    // The list is emptied before any exit handler runs, so a handler's removeChild on a sibling
    // finds nothing, and a child added by a handler stays.
    children.swap(children_);
    for (Node* child : children)
        detachChild(child, cleanup);
}

// The release comes last since it may delete the child. Without cleanup the child keeps its
// actions and callbacks, paused by onExit, and they go on when it is added to a running parent
// again.
void Node::detachChild(Node* child, bool cleanup) {
    if (child->running_)
        child->onExit();
    if (cleanup)
        child->cleanup();
    child->parent_ = nullptr;
    child->release();
}

void Node::removeFromParent(bool cleanup) {
    if (parent_)
        parent_->removeChild(this, cleanup);
}

// --- transforms -----------------------------------------------------------------------------

AffineTransform Node::nodeToParentTransform() const {
    // Clockwise positive rotation in a y-up space.
    const float radians = rotation_ * std::numbers::pi_v<float> / 180.f;
    const float cosR = std::cos(radians);
    const float sinR = std::sin(radians);
    AffineTransform t;
    // A point maps to x' = a*x + c*y + tx and y' = b*x + d*y + ty. At 90 degrees and scale 1 this
    // takes (1, 0) to (0, -1), so right turns to down.
    t.a = cosR * scaleX_;
    t.b = -sinR * scaleX_;
    t.c = sinR * scaleY_;
    t.d = cosR * scaleY_;
    // Rotate and scale about the anchor; the position names where the anchor stands, or,
    // when the anchor is ignored for the position, where the unscaled bottom-left stands.
    const Vec2 anchor = getAnchorPointInPoints();
    Vec2 pivot = position_;
    if (ignoreAnchor_)
        pivot = pivot + anchor;
    // The offset is chosen so that the anchor lands on the pivot. For size 100x50, anchor (0.5,
    // 0.5), scale 2, no rotation and position (10, 20), the anchor is (50, 25) and the offset
    // (-90, -30). With the anchor ignored, the pivot is (60, 45) and the offset (-40, -5).
    t.tx = pivot.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = pivot.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::parentToNodeTransform() const {
    return nodeToParentTransform().invert();
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // The node's own transform applies first, then each ancestor's outwards up to the root.
    for (const Node* p = parent_; p; p = p->parent_)
        t = t.concat(p->nodeToParentTransform());
    return t;
}

AffineTransform Node::worldToNodeTransform() const {
    return nodeToWorldTransform().invert();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Rect Node::boundingBox() const {
    // The result is in the parent's space and covers only this node's content size, not its
    // children.
    return nodeToParentTransform().apply(Rect(0.f, 0.f, contentSize_.width, contentSize_.height));
}

// --- scene events ---------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the walk, so a child added by a handler during it is entered at once by addChild.
    // The running_ test below then keeps a child from being entered twice.
    running_ = true;
    for (const RefPtr<Node>& child : retainedCopy(children_)) {
        if (child->parent_ == this && !child->running_)
            child->onEnter();
    }
    resumeSchedulerAndActions();
}

void Node::onExit() {
    // Mirrors onEnter in reverse: this node's timing stops before its children hear of the exit.
    pauseSchedulerAndActions();
    running_ = false;
    for (const RefPtr<Node>& child : retainedCopy(children_)) {
        if (child->parent_ == this && child->running_)
            child->onExit();
    }
}

void Node::cleanup() {
    stopAllActions();
    // This also drops the scheduler's paused flag for the node; a later schedule call on a stopped
    // node sets it again.
    unscheduleAllCallbacks();
    for (const RefPtr<Node>& child : retainedCopy(children_))
        child->cleanup();
}

// --- actions --------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: null action");
        return nullptr;
    }
    // On a node that isn't running the action is added paused, and onEnter resumes it.
    actionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    actionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    // An action that runs on another node is left alone.
    if (action && action->getTarget() == this)
        actionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    actionManager()->removeActionByTag(tag, this);
}

std::size_t Node::numberOfRunningActions() const {
    return actionManager()->numberOfRunningActionsInTarget(this);
}

// --- scheduling -----------------------------------------------------------------------------

void Node::schedule(const std::string& key, ScheduleCallback fn, float interval) {
    schedule(key, std::move(fn), interval, kRepeatForever, 0.f);
}

void Node::schedule(const std::string& key, ScheduleCallback fn, float interval,
                    unsigned int repeat, float delay) {
    // Scheduling a key that is already in use replaces its callback and restarts its timing
    // instead of adding a second entry.
    scheduler()->schedule(this, key, std::move(fn), interval, repeat, delay, !running_);
}

void Node::scheduleOnce(const std::string& key, ScheduleCallback fn, float delay) {
    // The repeat count is the number of calls after the first, so 0 means a single call. With no
    // delay it comes at the next update that reaches it.
    schedule(key, std::move(fn), 0.f, 0, delay);
}

void Node::unschedule(const std::string& key) {
    scheduler()->unschedule(this, key);
}

void Node::unscheduleAllCallbacks() {
    scheduler()->unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const {
    // The cast is harmless because the scheduler only compares the pointer.
    return scheduler()->isScheduled(const_cast<Node*>(this), key);
}

void Node::pauseSchedulerAndActions() {
    scheduler()->pauseTarget(this);
    actionManager()->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    scheduler()->resumeTarget(this);
    actionManager()->resumeTarget(this);
}

// --- drawing --------------------------------------------------------------------------------

void Node::visit(const DrawContext& parent) {
    // An invisible node hides its whole subtree.
    if (!visible_)
        return;
    DrawContext ctx{parent.backend, nodeToParentTransform().concat(parent.world)};
    // One index serves both loops, which works only on sorted children. With z values -1, 0 and 2,
    // the first is drawn before this node and the other two after it.
    std::size_t i = 0;
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i)
        children_[i]->visit(ctx);
    draw(ctx);
    for (; i < children_.size(); ++i)
        children_[i]->visit(ctx);
}

void Node::draw(const DrawContext& /*ctx*/) {}

}  // namespace engine
