#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {

class Action;
class RenderBackend;

// Tag of a node that was given none.
constexpr int kNodeTagInvalid = -1;

// What a node is drawn with: the backend and the node-to-world transform. Opacity does not
// cascade: each node draws with its own.
struct DrawContext {
    RenderBackend* backend = nullptr;
    AffineTransform world;
};

// A node of the scene graph. A parent retains its children; children are kept ordered by
// z-order, ties by insertion order, and drawn and hit-tested in that order.
//
// Node to parent transform: translate to the position, then rotate (degrees, positive turns
// clockwise) and scale about the anchor point. With `ignoreAnchorPointForPosition` (scenes and
// layers) the position places the bottom-left corner, while scale and rotation still pivot
// about the anchor.
class Node : public Ref {
  public:
    static Node* create();
    Node();
    ~Node() override;

    // --- geometry -------------------------------------------------------------------------
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    void setScale(float s);
    void setScaleX(float s);
    void setScaleY(float s);
    // The x scale; getScale() of a node scaled unevenly is its x scale.
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    void setAnchorPoint(const Vec2& fraction);
    const Vec2& getAnchorPoint() const { return anchor_; }
    // The anchor in points (anchor fraction times content size).
    Vec2 getAnchorPointInPoints() const;

    virtual void setContentSize(const Size& s);
    const Size& getContentSize() const { return contentSize_; }

    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }

    virtual void setOpacity(std::uint8_t o) { opacity_ = o; }
    std::uint8_t getOpacity() const { return opacity_; }

    virtual void setColor(const Color3B& c) { color_ = c; }
    const Color3B& getColor() const { return color_; }

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

    // Changing the z-order re-sorts the node among its siblings.
    void setZOrder(int z);
    int getZOrder() const { return zOrder_; }

    // --- hierarchy ------------------------------------------------------------------------
    void addChild(Node* child);
    void addChild(Node* child, int zOrder);
    void addChild(Node* child, int zOrder, int tag);
    Node* getChildByTag(int tag) const;
    // Children in drawing order (z-order, then insertion order).
    const std::vector<Node*>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    // `cleanup` stops the child's actions and scheduled callbacks (recursively).
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    // Alias kept for readability at call sites that spell the cleanup out.
    void removeFromParentAndCleanup(bool cleanup) { removeFromParent(cleanup); }

    // --- transforms -----------------------------------------------------------------------
    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The content rectangle (0, 0, w, h) transformed into the parent's space.
    Rect boundingBox() const;
    Rect getBoundingBox() const { return boundingBox(); }

    // --- scene events ---------------------------------------------------------------------
    // Called when the node (or an ancestor) joins / leaves the running scene. Overrides must
    // call the base version, which propagates to the children and resumes / pauses the
    // node's callbacks and actions.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish() {}
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops actions and scheduled callbacks of this node and its descendants.
    virtual void cleanup();

    // --- actions --------------------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    std::size_t numberOfRunningActions() const;

    // --- scheduling -----------------------------------------------------------------------
    using ScheduleCallback = std::function<void(float)>;
    // Every frame (interval 0) or every `interval` seconds, `repeat` + 1 times
    // (kRepeatForever for no end), first after `delay`. Scheduling an existing key replaces
    // its interval. A callback may unschedule itself or others while it runs.
    void schedule(const std::string& key, ScheduleCallback fn, float interval = 0.f);
    void schedule(const std::string& key, ScheduleCallback fn, float interval, unsigned int repeat,
                  float delay);
    void scheduleOnce(const std::string& key, ScheduleCallback fn, float delay);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // Pause / resume both the callbacks and the actions of this node (not its children).
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- drawing --------------------------------------------------------------------------
    // Draws this node and its children (children with negative z-order first).
    virtual void visit(const DrawContext& parent);
    // Draws this node alone; the default draws nothing.
    virtual void draw(const DrawContext& ctx);

    void setUserData(void* p) { userData_ = p; }
    void* getUserData() const { return userData_; }

  protected:
    void sortChildren();
    void insertChild(Node* child, int zOrder);
    // Lets go of a child already taken out of children_: runs its exit events if it is running,
    // its cleanup when asked, clears its parent and drops the reference this node held.
    void detachChild(Node* child, bool cleanup);

    Vec2 position_;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
    float rotation_ = 0.f;
    Vec2 anchor_;
    Size contentSize_;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    std::uint8_t opacity_ = 255;
    Color3B color_;
    int tag_ = kNodeTagInvalid;
    int zOrder_ = 0;
    unsigned long orderOfArrival_ = 0;
    bool running_ = false;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;  // each retained
    void* userData_ = nullptr;
};

}  // namespace engine
