/*
 * Turns single touch phases into Touch objects and passes them to the director's dispatcher. One
 * Touch per id lives in the map from Began until Ended or Cancelled, so every phase of a finger
 * reaches the game with the same object.
 */
#include "engine/touch_injector.h"

#include "engine/director.h"

namespace engine {

TouchInjector::Outcome TouchInjector::inject(TouchPhase phase, int id, const Vec2& viewPoint) {
    auto it = touches_.find(id);
    if (phase == TouchPhase::Began) {
        if (it != touches_.end())
            return Outcome::AlreadyDown;
        auto* touch = new Touch(id, viewPoint);
        RefPtr<Touch> held(touch);
        touch->release();  // the map's reference is the only one
        touches_.emplace(id, held);
        dispatch(phase, touch);
        return Outcome::Dispatched;
    }
    if (it == touches_.end())
        return Outcome::NotDown;
    // This reference keeps the touch alive through the dispatch, after the map has let it go.
    RefPtr<Touch> touch = it->second;
    touch->setViewPoint(viewPoint);
    if (phase != TouchPhase::Moved)
        touches_.erase(it);
    dispatch(phase, touch.get());
    return Outcome::Dispatched;
}

Vec2 TouchInjector::viewPointOf(int id) const {
    auto it = touches_.find(id);
    return it == touches_.end() ? Vec2() : it->second->getLocationInView();
}

void TouchInjector::cancelAll() {
    // Handlers run against an already empty map, so a touch they begin does not disturb this loop.
    auto open = std::move(touches_);
    touches_.clear();
    for (auto& [id, touch] : open)
        dispatch(TouchPhase::Cancelled, touch.get());
}

void TouchInjector::dispatch(TouchPhase phase, Touch* touch) {
    TouchDispatcher* dispatcher = Director::getInstance()->getTouchDispatcher();
    if (!dispatcher)
        return;
    dispatcher->dispatch(phase, TouchSet{touch});
}

}  // namespace engine
