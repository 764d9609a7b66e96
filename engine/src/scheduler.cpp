#include "engine/scheduler.h"

#include <algorithm>
#include <limits>

#include "engine/log.h"

namespace engine {

namespace {
// Slack when comparing accumulated frame times with an interval, so that 30 frames of 1/60 s
// count as half a second despite rounding.
constexpr double kTimeSlack = 1e-6;
}  // namespace

struct Scheduler::Entry {
    Ref* target = nullptr;  // retained
    std::string key;
    Callback fn;
    float interval = 0.f;
    unsigned int repeat = kRepeatForever;
    float delay = 0.f;
    double elapsed = 0.0;
    unsigned long calls = 0;
    bool waitingForDelay = false;
    bool removed = false;

    void configure(float newInterval, unsigned int newRepeat, float newDelay) {
        interval = std::max(0.f, newInterval);
        repeat = newRepeat;
        delay = std::max(0.f, newDelay);
        waitingForDelay = delay > 0.f;
        elapsed = 0.0;
        calls = 0;
    }

    // Advances the entry's clock; returns the dt to report when the callback is due.
    bool due(float dt, float& reported) {
        elapsed += dt;
        if (waitingForDelay) {
            if (elapsed + kTimeSlack < delay)
                return false;
            // The first call after a delay reports the delay it waited for.
            waitingForDelay = false;
            reported = delay;
            elapsed = 0.0;
            return true;
        }
        if (interval <= 0.f) {
            reported = dt;
            elapsed = 0.0;
            return true;
        }
        if (elapsed + kTimeSlack < interval)
            return false;
        reported = static_cast<float>(elapsed);
        // Keep the remainder so the cadence does not drift, but never owe a burst of calls
        // after a long frame.
        elapsed -= interval;
        if (elapsed + kTimeSlack >= interval || elapsed < 0.0)
            elapsed = 0.0;
        return true;
    }

    bool exhausted() const { return repeat != kRepeatForever && calls > repeat; }
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    unscheduleAll();
}

void Scheduler::schedule(Ref* target, const std::string& key, Callback fn, float interval,
                         unsigned int repeat, float delay, bool paused) {
    if (!target || !fn) {
        log("Scheduler::schedule: no target or callback for \"%s\"", key.c_str());
        return;
    }
    if (paused && !isTargetPaused(target))
        pausedTargets_.push_back(target);
    for (Entry* e : entries_) {
        if (!e->removed && e->target == target && e->key == key) {
            e->fn = std::move(fn);
            e->configure(interval, repeat, delay);
            return;
        }
    }
    auto* entry = new Entry();
    entry->target = target;
    entry->key = key;
    entry->fn = std::move(fn);
    entry->configure(interval, repeat, delay);
    target->retain();
    entries_.push_back(entry);
}

void Scheduler::unschedule(Ref* target, const std::string& key) {
    for (Entry* e : entries_) {
        if (!e->removed && e->target == target && e->key == key)
            e->removed = true;
    }
    sweep();
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    for (Entry* e : entries_) {
        if (e->target == target)
            e->removed = true;
    }
    pausedTargets_.erase(std::remove(pausedTargets_.begin(), pausedTargets_.end(), target),
                         pausedTargets_.end());
    sweep();
}

void Scheduler::unscheduleAll() {
    for (Entry* e : entries_)
        e->removed = true;
    pausedTargets_.clear();
    sweep();
}

bool Scheduler::isScheduled(Ref* target, const std::string& key) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry* e) {
        return !e->removed && e->target == target && e->key == key;
    });
}

void Scheduler::pauseTarget(Ref* target) {
    if (target && !isTargetPaused(target))
        pausedTargets_.push_back(target);
}

void Scheduler::resumeTarget(Ref* target) {
    pausedTargets_.erase(std::remove(pausedTargets_.begin(), pausedTargets_.end(), target),
                         pausedTargets_.end());
}

bool Scheduler::isTargetPaused(Ref* target) const {
    return std::find(pausedTargets_.begin(), pausedTargets_.end(), target) != pausedTargets_.end();
}

void Scheduler::update(float dt) {
    const bool outer = !updating_;
    updating_ = true;
    // Entries added by callbacks lie past `count` and start at the next update.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry* e = entries_[i];
        if (e->removed || isTargetPaused(e->target))
            continue;
        float reported = 0.f;
        if (!e->due(dt, reported))
            continue;
        ++e->calls;
        if (e->exhausted())
            e->removed = true;
        // The target and the callback stay alive for the call even if it unschedules itself
        // or its owner is freed from inside it.
        RefPtr<Ref> keepTarget(e->target);
        Callback fn = e->fn;
        fn(reported);
    }
    if (outer) {
        updating_ = false;
        sweep();
    }
}

double Scheduler::secondsUntilNextCall() const {
    double soonest = std::numeric_limits<double>::infinity();
    for (const Entry* e : entries_) {
        if (e->removed || isTargetPaused(e->target))
            continue;
        const double wait = e->waitingForDelay   ? e->delay - e->elapsed
                            : e->interval <= 0.f ? 0.0
                                                 : e->interval - e->elapsed;
        soonest = std::min(soonest, std::max(0.0, wait));
    }
    return soonest;
}

void Scheduler::passIdleTime(double seconds) {
    if (seconds <= 0.0)
        return;
    for (Entry* e : entries_) {
        if (e->removed || isTargetPaused(e->target))
            continue;
        const double dueAt = e->waitingForDelay ? e->delay : e->interval;
        // Stops just short of the call, so the next update makes it with that frame's dt.
        e->elapsed = std::min(e->elapsed + seconds, std::max(e->elapsed, dueAt - 2 * kTimeSlack));
    }
}

std::size_t Scheduler::entryCount() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [](const Entry* e) { return !e->removed; }));
}

void Scheduler::sweep() {
    if (updating_)
        return;
    std::vector<Entry*> dead;
    auto keep = std::stable_partition(entries_.begin(), entries_.end(),
                                      [](const Entry* e) { return !e->removed; });
    dead.assign(keep, entries_.end());
    entries_.erase(keep, entries_.end());
    // Released only once the list is consistent: a release may free a target whose
    // destructor unschedules again.
    for (Entry* e : dead) {
        Ref* target = e->target;
        delete e;
        target->release();
    }
}

}  // namespace engine
