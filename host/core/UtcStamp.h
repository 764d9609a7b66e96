#pragma once

#include <cstddef>
#include <ctime>

namespace host {

// "2026-12-23T13-28-48" for a time in seconds since the epoch, in UTC, into `out` (at least
// kUtcStampSize bytes, terminated). Names of recordings and reports: they sort by time and hold
// no colon. Pure arithmetic, so a crash handler may call it.
inline constexpr std::size_t kUtcStampSize = 20;
void formatUtcStamp(std::time_t seconds, char* out);

}  // namespace host
