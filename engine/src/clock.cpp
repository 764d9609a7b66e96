#include "engine/clock.h"

#include <chrono>
#include <cmath>

namespace engine {

namespace {
// Whole microseconds since the epoch, rounded so that readings such as x.123 do not come out
// as x.122999 through binary floating point.
std::int64_t microsSinceEpoch(double seconds) {
    return static_cast<std::int64_t>(std::llround(seconds * 1e6));
}
}  // namespace

WallTime Clock::wallTime() const {
    const std::int64_t micros = microsSinceEpoch(now());
    WallTime out;
    out.seconds = static_cast<std::int32_t>(micros / 1000000);
    out.millis = static_cast<std::uint16_t>((micros % 1000000) / 1000);
    return out;
}

TimeOfDay Clock::timeOfDay() const {
    const std::int64_t micros = microsSinceEpoch(now());
    TimeOfDay out;
    out.seconds = micros / 1000000;
    out.micros = static_cast<std::int32_t>(micros % 1000000);
    return out;
}

double RealClock::now() const {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

}  // namespace engine
