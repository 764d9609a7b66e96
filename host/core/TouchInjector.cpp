/*
 * Keeps one engine touch per finger that is down, keyed by id, and sends each phase on through the
 * director's dispatcher. Began creates the entry, Moved updates it, and any other phase removes
 * it.
 */
#include "host/core/TouchInjector.h"

#include "engine/director.h"

namespace host {

TouchInjector::Outcome TouchInjector::inject(engine::TouchPhase phase, int id,
                                             const engine::Vec2& viewPoint) {
    auto it = touches_.find(id);
    if (phase == engine::TouchPhase::Began) {
        if (it != touches_.end())
            return Outcome::AlreadyDown;
        auto* touch = new engine::Touch(id, viewPoint);
        // This local reference also keeps the touch alive through dispatch if a receiver ends or
        // cancels the same finger.
        engine::RefPtr<engine::Touch> held(touch);
        touch->release();  // the map's reference is the only one
        touches_.emplace(id, held);
        dispatch(phase, touch);
        return Outcome::Dispatched;
    }
    if (it == touches_.end())
        return Outcome::NotDown;
    engine::RefPtr<engine::Touch> touch = it->second;
    touch->setViewPoint(viewPoint);
    // The entry goes before dispatch, so receivers already find the finger up; the reference taken
    // above keeps the touch valid.
    if (phase != engine::TouchPhase::Moved)
        touches_.erase(it);
    dispatch(phase, touch.get());
    return Outcome::Dispatched;
}

engine::Vec2 TouchInjector::viewPointOf(int id) const {
    auto it = touches_.find(id);
    return it == touches_.end() ? engine::Vec2() : it->second->getLocationInView();
}

void TouchInjector::cancelAll() {
    // The map is emptied first, so receivers calling back into the injector cannot disturb this
    // loop.
    auto open = std::move(touches_);
    touches_.clear();
    for (auto& [id, touch] : open)
        dispatch(engine::TouchPhase::Cancelled, touch.get());
}

void TouchInjector::dispatch(engine::TouchPhase phase, engine::Touch* touch) {
    engine::TouchDispatcher* dispatcher = engine::Director::getInstance()->getTouchDispatcher();
    if (!dispatcher)
        return;
    dispatcher->dispatch(phase, engine::TouchSet{touch});
}

}  // namespace host
