#pragma once

#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {

// One finger. Locations are kept in view coordinates (origin top-left, y down, in points);
// getLocation() gives GL coordinates (origin bottom-left) through the director.
class Touch : public Ref {
  public:
    Touch(int id, const Vec2& viewPoint) : id_(id), view_(viewPoint), previous_(viewPoint) {}
    int getID() const { return id_; }
    Vec2 getLocationInView() const { return view_; }
    Vec2 getPreviousLocationInView() const { return previous_; }
    Vec2 getLocation() const;
    void setViewPoint(const Vec2& p) {
        previous_ = view_;
        view_ = p;
    }

  private:
    int id_;
    Vec2 view_;
    Vec2 previous_;
};

// The touches of one phase of one event, in the order the platform reported them.
using TouchSet = std::vector<Touch*>;

// Receives whole touch sets; never swallows.
class StandardTouchDelegate {
  public:
    virtual ~StandardTouchDelegate() = default;
    virtual void touchesBegan(const TouchSet&) {}
    virtual void touchesMoved(const TouchSet&) {}
    virtual void touchesEnded(const TouchSet&) {}
    virtual void touchesCancelled(const TouchSet&) {}
};

// Receives one touch at a time and claims it at began by answering true.
class TargetedTouchDelegate {
  public:
    virtual ~TargetedTouchDelegate() = default;
    virtual bool touchBegan(Touch*) { return false; }
    virtual void touchMoved(Touch*) {}
    virtual void touchEnded(Touch*) {}
    virtual void touchCancelled(Touch*) {}
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// Dispatches touches: targeted receivers first, in priority order (lower number first, equal
// priorities in registration order), then standard receivers in priority order. A swallowing
// targeted receiver that claimed a touch keeps it from everybody after it.
//
// Receivers are retained (through their Ref) while registered and during dispatch, so a
// receiver may remove itself, or be destroyed by its parent, from inside its own handler.
// Registrations, removals and priority changes made during a dispatch take effect after it.
class TouchDispatcher {
  public:
    TouchDispatcher();
    ~TouchDispatcher();

    // Receivers are identified by their `owner`, the Ref that carries the delegate (normally
    // the same object); an owner is registered at most once.
    void addStandardDelegate(StandardTouchDelegate* d, Ref* owner, int priority);
    void addTargetedDelegate(TargetedTouchDelegate* d, Ref* owner, int priority, bool swallows);
    void removeDelegate(Ref* owner);
    void removeAllDelegates();
    void setPriority(int priority, Ref* owner);
    bool hasDelegate(Ref* owner) const;
    // Priority of a registered receiver (pending changes included); 0 when unknown.
    int getPriority(Ref* owner) const;

    void setDispatchEvents(bool on) { enabled_ = on; }
    bool isDispatchEvents() const { return enabled_; }

    void dispatch(TouchPhase phase, const TouchSet& touches);

    // One registration (defined with the dispatcher's code).
    struct Handler;

  private:
    void addHandler(Handler* h);
    bool isPendingRemoval(const Ref* owner) const;
    // Gives one touch of a phase to a targeted receiver; true when the receiver holds it.
    bool offerToTargeted(Handler& h, TouchPhase phase, Touch* touch);
    void offerToStandard(Handler& h, TouchPhase phase, const TouchSet& touches);
    void applyPending();
    std::vector<Handler*> targeted_;
    std::vector<Handler*> standard_;
    std::vector<Handler*> toAdd_;
    std::vector<Ref*> toRemove_;
    std::vector<std::pair<Ref*, int>> toReprioritise_;
    bool dispatching_ = false;
    bool enabled_ = true;
};

}  // namespace engine
