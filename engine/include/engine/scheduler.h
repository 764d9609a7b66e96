#pragma once

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/ref.h"

namespace engine {

constexpr unsigned int kRepeatForever = std::numeric_limits<unsigned int>::max();

// Per-target timed callbacks. Targets are retained while registered and while called, so a
// target may unschedule itself (or be removed from its parent) from inside its own callback.
// Changes made during update() take effect at once for removals and at the next update for
// additions.
class Scheduler {
  public:
    using Callback = std::function<void(float)>;

    Scheduler();
    ~Scheduler();

    // interval 0: every frame. repeat: number of extra calls after the first (kRepeatForever:
    // no end). delay: time before the first call. Re-scheduling an existing (target, key)
    // updates its interval, repeat and delay.
    void schedule(Ref* target, const std::string& key, Callback fn, float interval,
                  unsigned int repeat, float delay, bool paused);
    void unschedule(Ref* target, const std::string& key);
    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();
    bool isScheduled(Ref* target, const std::string& key) const;

    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(Ref* target) const;

    // Advances time by dt seconds and runs every callback that is due, in registration order.
    void update(float dt);

    // Seconds of frame time until the next callback of a target that is not paused is due:
    // 0 when one runs every frame, infinity when none is scheduled. A host with nothing else
    // to do may sleep that long.
    double secondsUntilNextCall() const;

    // Lets `seconds` pass for callbacks that are not due within them (a host slept that long
    // with nothing due): they come due as if frames had run meanwhile, and a callback due at
    // the end is called by the next update instead.
    void passIdleTime(double seconds);

    // Number of live (scheduled, not removed) entries; used by tests and `settle`.
    std::size_t entryCount() const;

  private:
    struct Entry;
    // Deletes the entries marked removed, unless an update is walking the list.
    void sweep();
    std::vector<Entry*> entries_;
    std::vector<Ref*> pausedTargets_;
    bool updating_ = false;
};

}  // namespace engine
