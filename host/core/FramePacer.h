#pragma once

#include <chrono>

#include "engine/clock.h"

namespace host {

// How a host's time moves from one frame to the next.
class FramePacer {
  public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    virtual ~FramePacer() = default;
    // The clock the director and the game read.
    virtual engine::Clock& clock() = 0;
    // Lets the time of one frame pass and returns it in seconds (the frame's dt).
    virtual float nextFrame() = 0;
    // Whether a frame's time waits for work in flight (pictures decoding) to finish first.
    // Virtual frames take no real time, so without the wait what a script sees would depend
    // on the renderer and the machine's speed; real time must not wait.
    virtual bool waitsForPendingWork() const { return false; }
    // Whether the host may sleep instead of running frames that would change nothing; after
    // such a rest, restAfterIdle() makes the next frame's dt an ordinary frame, so an action
    // that a touch starts after a long rest does not jump ahead.
    virtual bool restsWhenIdle() const { return false; }
    virtual void restAfterIdle() {}
};

// Virtual time: every frame is exactly 1/60 s and returns at once. The time of frame n is
// computed from the start rather than summed frame by frame, so long runs do not drift.
class VirtualFramePacer : public FramePacer {
  public:
    VirtualFramePacer() : start_(clock_.now()) {}
    engine::Clock& clock() override { return clock_; }
    float nextFrame() override;
    bool waitsForPendingWork() const override { return true; }

  private:
    engine::VirtualClock clock_;
    double start_;
    unsigned long long frames_ = 0;
};

// Real time at about 60 frames per second: sleeps until the frame is due and returns the time
// that really passed, capped so a stall (a debugger, a dragged window) does not fast-forward
// the game.
class RealTimeFramePacer : public FramePacer {
  public:
    RealTimeFramePacer();
    engine::Clock& clock() override { return clock_; }
    float nextFrame() override;
    bool restsWhenIdle() const override { return true; }
    void restAfterIdle() override;

  private:
    using SteadyClock = std::chrono::steady_clock;
    engine::RealClock clock_;
    SteadyClock::time_point last_;
    SteadyClock::time_point due_;
};

}  // namespace host
