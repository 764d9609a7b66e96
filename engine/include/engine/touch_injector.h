#pragma once

#include <map>

#include "engine/geometry.h"
#include "engine/ref.h"
#include "engine/touch.h"

namespace engine {

// Turns platform touch phases (a finger id, a view point) into engine touches dispatched
// through the director's touch dispatcher, one touch per set, like a finger on a device. The
// same Touch object travels from began to ended so receivers can follow it. Every host that
// hears fingers (the desktop window, scripts, the phone's Java view) goes through this one.
class TouchInjector {
  public:
    enum class Outcome {
        Dispatched,
        AlreadyDown,  // began for a finger that is already down
        NotDown,      // moved / ended / cancelled for a finger that is not down
    };

    Outcome inject(TouchPhase phase, int id, const Vec2& viewPoint);
    bool isDown(int id) const { return touches_.count(id) != 0; }
    bool anyDown() const { return !touches_.empty(); }
    // Where a finger that is down stands, in view points.
    Vec2 viewPointOf(int id) const;
    // Cancels every finger that is down (the host stops while a gesture is open).
    void cancelAll();

  private:
    static void dispatch(TouchPhase phase, Touch* touch);
    std::map<int, RefPtr<Touch>> touches_;
};

}  // namespace engine
