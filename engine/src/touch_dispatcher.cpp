/*
 * Delivers touches to registered receivers in priority order, first to targeted ones, which claim
 * single touches, then to standard ones, which get the remaining touches as a set. Each
 * registration is a Handler that retains its owner, and the owner is the key for later calls.
 * While a dispatch runs, registrations, removals and priority changes wait in toAdd_, toRemove_
 * and toReprioritise_, and the outermost dispatch applies them at its end. This lets a receiver
 * call back into the dispatcher from its own handlers.
 */
#include "engine/touch.h"

#include <algorithm>

#include "engine/director.h"
#include "engine/log.h"

namespace engine {

Vec2 Touch::getLocation() const {
    return Director::getInstance()->convertToGL(view_);
}

namespace {
// Registration order across receivers; equal priorities are served in this order.
unsigned long g_nextRegistration = 0;
}  // namespace

// One registration. Either standard or targeted is set, not both, and that choice decides which
// list it goes into. claimed keeps its touches alive, so a later touch can't take the same address
// and be mistaken for a claimed one.
struct TouchDispatcher::Handler {
    Ref* owner = nullptr;  // retained while registered
    StandardTouchDelegate* standard = nullptr;
    TargetedTouchDelegate* targeted = nullptr;
    int priority = 0;
    bool swallows = false;
    unsigned long order = 0;
    std::vector<RefPtr<Touch>> claimed;

    bool hasClaimed(const Touch* t) const {
        return std::any_of(claimed.begin(), claimed.end(), [&](auto& c) { return c.get() == t; });
    }
    void unclaim(const Touch* t) {
        claimed.erase(
            std::remove_if(claimed.begin(), claimed.end(), [&](auto& c) { return c.get() == t; }),
            claimed.end());
    }
};

namespace {

using HandlerList = std::vector<TouchDispatcher::Handler*>;

// A lower number is served first: priorities 0, -1, 0 are ordered as -1, then the two zeros by
// registration.
void sortByPriority(HandlerList& list) {
    std::stable_sort(list.begin(), list.end(), [](auto* l, auto* r) {
        if (l->priority != r->priority)
            return l->priority < r->priority;
        return l->order < r->order;
    });
}

TouchDispatcher::Handler* find(const HandlerList& list, const Ref* owner) {
    for (auto* h : list) {
        if (h->owner == owner)
            return h;
    }
    return nullptr;
}

// Releases the owner after the handler is gone: the release may free the owner, whose
// destructor must find nothing of itself left here.
void destroy(TouchDispatcher::Handler* h) {
    Ref* owner = h->owner;
    delete h;
    owner->release();
}

void destroyAll(HandlerList& list) {
    HandlerList doomed;
    // The list is emptied first, so an owner freed here can call removeDelegate without meeting a
    // handler that is already deleted.
    doomed.swap(list);
    for (auto* h : doomed)
        destroy(h);
}

bool removeFrom(HandlerList& list, const Ref* owner) {
    auto it = std::find_if(list.begin(), list.end(), [&](auto* h) { return h->owner == owner; });
    if (it == list.end())
        return false;
    auto* h = *it;
    list.erase(it);
    destroy(h);
    return true;
}

}  // namespace

TouchDispatcher::TouchDispatcher() = default;

TouchDispatcher::~TouchDispatcher() {
    destroyAll(targeted_);
    destroyAll(standard_);
    destroyAll(toAdd_);
}

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* d, Ref* owner, int priority) {
    if (!d || !owner) {
        log("TouchDispatcher::addStandardDelegate: no receiver");
        return;
    }
    auto* h = new Handler();
    h->owner = owner;
    h->standard = d;
    h->priority = priority;
    addHandler(h);
}

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* d, Ref* owner, int priority,
                                          bool swallows) {
    if (!d || !owner) {
        log("TouchDispatcher::addTargetedDelegate: no receiver");
        return;
    }
    auto* h = new Handler();
    h->owner = owner;
    h->targeted = d;
    h->priority = priority;
    h->swallows = swallows;
    addHandler(h);
}

// Takes ownership of h. An owner has at most one active registration across both kinds: a second
// is deleted before anything is retained, and the first keeps its priority.
void TouchDispatcher::addHandler(Handler* h) {
    if (hasDelegate(h->owner)) {
        delete h;
        return;
    }
    h->owner->retain();
    h->order = ++g_nextRegistration;
    if (dispatching_) {
        toAdd_.push_back(h);
        return;
    }
    HandlerList& list = h->targeted ? targeted_ : standard_;
    list.push_back(h);
    sortByPriority(list);
}

void TouchDispatcher::removeDelegate(Ref* owner) {
    if (!owner)
        return;
    if (dispatching_) {
        // A registration made during this dispatch is simply dropped; one made before it is
        // removed once the dispatch is over.
        if (!removeFrom(toAdd_, owner) && !isPendingRemoval(owner) &&
            (find(targeted_, owner) || find(standard_, owner))) {
            // The raw pointer stays valid because the handler retains its owner until
            // applyPending. Until then the owner can still be offered touches of the running
            // dispatch.
            toRemove_.push_back(owner);
        }
        return;
    }
    if (!removeFrom(targeted_, owner))
        removeFrom(standard_, owner);
}

void TouchDispatcher::removeAllDelegates() {
    if (dispatching_) {
        destroyAll(toAdd_);
        for (auto* list : {&targeted_, &standard_}) {
            for (auto* h : *list) {
                if (!isPendingRemoval(h->owner))
                    toRemove_.push_back(h->owner);
            }
        }
        return;
    }
    destroyAll(targeted_);
    destroyAll(standard_);
}

void TouchDispatcher::setPriority(int priority, Ref* owner) {
    // A queued registration is in no served list yet, so its priority can change at once;
    // applyPending sorts it in later.
    if (Handler* pending = find(toAdd_, owner)) {
        pending->priority = priority;
        return;
    }
    if (dispatching_) {
        toReprioritise_.emplace_back(owner, priority);
        return;
    }
    for (auto* list : {&targeted_, &standard_}) {
        if (Handler* h = find(*list, owner)) {
            h->priority = priority;
            sortByPriority(*list);
        }
    }
}

bool TouchDispatcher::hasDelegate(Ref* owner) const {
    // toAdd_ is checked first: an owner removed and added again during one dispatch is in both
    // queues and counts as registered.
    if (find(toAdd_, owner))
        return true;
    if (isPendingRemoval(owner))
        return false;
    return find(targeted_, owner) || find(standard_, owner);
}

int TouchDispatcher::getPriority(Ref* owner) const {
    // Searched from the back so that the latest queued change wins, as it does when applyPending
    // works through them in order.
    for (auto it = toReprioritise_.rbegin(); it != toReprioritise_.rend(); ++it) {
        if (it->first == owner)
            return it->second;
    }
    for (const HandlerList* list : {&toAdd_, &targeted_, &standard_}) {
        if (const Handler* h = find(*list, owner))
            return h->priority;
    }
    return 0;
}

bool TouchDispatcher::isPendingRemoval(const Ref* owner) const {
    return std::find(toRemove_.begin(), toRemove_.end(), owner) != toRemove_.end();
}

// Removals go first, so an owner that was removed and added again loses its old handler and not
// the new one. Priority changes come after the additions, and a change for an owner no longer
// registered is ignored. Sorting once at the end covers both.
void TouchDispatcher::applyPending() {
    std::vector<Ref*> removals;
    removals.swap(toRemove_);
    for (Ref* owner : removals) {
        if (!removeFrom(targeted_, owner))
            removeFrom(standard_, owner);
    }
    HandlerList additions;
    additions.swap(toAdd_);
    for (auto* h : additions)
        (h->targeted ? targeted_ : standard_).push_back(h);
    std::vector<std::pair<Ref*, int>> changes;
    changes.swap(toReprioritise_);
    for (auto& [owner, priority] : changes) {
        for (auto* list : {&targeted_, &standard_}) {
            if (Handler* h = find(*list, owner))
                h->priority = priority;
        }
    }
    sortByPriority(targeted_);
    sortByPriority(standard_);
}

// Returns whether the handler took the touch. A touch is claimed when touchBegan returns true, and
// later phases reach a handler only if it holds that claim.
bool TouchDispatcher::offerToTargeted(Handler& h, TouchPhase phase, Touch* touch) {
    if (phase == TouchPhase::Began) {
        if (!h.targeted->touchBegan(touch))
            return false;
        h.claimed.emplace_back(touch);
        return true;
    }
    if (!h.hasClaimed(touch))
        return false;
    switch (phase) {
        case TouchPhase::Moved:
            h.targeted->touchMoved(touch);
            break;
        case TouchPhase::Ended:
            // The claim is dropped before the callback; dispatch holds its own reference, so the
            // touch stays valid throughout.
            h.unclaim(touch);
            h.targeted->touchEnded(touch);
            break;
        case TouchPhase::Cancelled:
            h.unclaim(touch);
            h.targeted->touchCancelled(touch);
            break;
        case TouchPhase::Began:
            break;
    }
    return true;
}

void TouchDispatcher::offerToStandard(Handler& h, TouchPhase phase, const TouchSet& touches) {
    switch (phase) {
        case TouchPhase::Began:
            h.standard->touchesBegan(touches);
            break;
        case TouchPhase::Moved:
            h.standard->touchesMoved(touches);
            break;
        case TouchPhase::Ended:
            h.standard->touchesEnded(touches);
            break;
        case TouchPhase::Cancelled:
            h.standard->touchesCancelled(touches);
            break;
    }
}

void TouchDispatcher::dispatch(TouchPhase phase, const TouchSet& touches) {
    if (!enabled_ || touches.empty())
        return;
    // A handler may cause another dispatch. The inner one must not clear dispatching_ or apply
    // changes, because the outer one is still going through its handlers.
    const bool outer = !dispatching_;
    dispatching_ = true;
    // The lists do not change during the dispatch (changes are queued), and every owner is
    // retained here, so a receiver freed by its parent inside its own handler lives on until
    // the dispatch is over.
    const HandlerList targeted = targeted_;
    const HandlerList standard = standard_;
    std::vector<RefPtr<Ref>> keepAlive;
    keepAlive.reserve(targeted.size() + standard.size());
    for (auto* h : targeted)
        keepAlive.emplace_back(h->owner);
    for (auto* h : standard)
        keepAlive.emplace_back(h->owner);
    std::vector<RefPtr<Touch>> keepTouches(touches.begin(), touches.end());

    // This is a separate copy because the loop goes through touches while swallowed ones are
    // erased from here.
    TouchSet remaining = touches;
    for (Touch* touch : touches) {
        for (auto* h : targeted) {
            // A claim without swallowing lets the touch go on. With receivers at priorities -1, 0
            // and 1, if the one at 0 claims and swallows, the one at 1 and the standard receivers
            // do not see that touch.
            if (!offerToTargeted(*h, phase, touch) || !h->swallows)
                continue;
            remaining.erase(std::remove(remaining.begin(), remaining.end(), touch),
                            remaining.end());
            break;
        }
    }
    if (!remaining.empty()) {
        for (auto* h : standard)
            offerToStandard(*h, phase, remaining);
    }
    // keepAlive is destroyed after applyPending, so an owner that it alone still holds is freed
    // once the lists are settled.
    if (outer) {
        dispatching_ = false;
        applyPending();
    }
}

}  // namespace engine
