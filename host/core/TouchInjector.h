#pragma once

#include <map>

#include "engine/geometry.h"
#include "engine/ref.h"
#include "engine/touch.h"

namespace host {

// Turns platform touch phases (one finger id, a view point) into engine touches dispatched
// through the director's touch dispatcher, one touch per set, like a finger on a device. The
// same Touch object travels from began to ended so receivers can follow it.
class TouchInjector {
  public:
    enum class Outcome {
        Dispatched,
        AlreadyDown,  // began for a finger that is already down
        NotDown,      // moved / ended / cancelled for a finger that is not down
    };

    Outcome inject(engine::TouchPhase phase, int id, const engine::Vec2& viewPoint);
    bool isDown(int id) const { return touches_.count(id) != 0; }
    // Where a finger that is down stands, in view points.
    engine::Vec2 viewPointOf(int id) const;
    // Cancels every finger that is down (the host stops while a gesture is open).
    void cancelAll();

  private:
    static void dispatch(engine::TouchPhase phase, engine::Touch* touch);
    std::map<int, engine::RefPtr<engine::Touch>> touches_;
};

}  // namespace host
