#pragma once

#include <cstdint>

namespace engine {

// The seconds-and-milliseconds record of a wall-clock reading (what ftime fills).
struct WallTime {
    std::int32_t seconds = 0;
    std::uint16_t millis = 0;
};

// A time of day with microseconds (what gettimeofday fills).
struct TimeOfDay {
    std::int64_t seconds = 0;
    std::int32_t micros = 0;
};

// The source of time for frames and for the game's wall-clock reads: real in the window host,
// virtual in the headless host and in tests.
class Clock {
  public:
    virtual ~Clock() = default;
    // Seconds since the epoch.
    virtual double now() const = 0;
    WallTime wallTime() const;
    TimeOfDay timeOfDay() const;
};

class RealClock : public Clock {
  public:
    double now() const override;
};

// Time that moves only when told to. Starts at a fixed date so runs are repeatable.
class VirtualClock : public Clock {
  public:
    explicit VirtualClock(double start = 1700000000.0) : now_(start) {}
    double now() const override { return now_; }
    void advance(double seconds) { now_ += seconds; }
    void set(double seconds) { now_ = seconds; }

  private:
    double now_;
};

}  // namespace engine
