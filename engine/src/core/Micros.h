#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

// Timers, actions and transitions count time in whole microseconds, so that frame times such as
// 0.025 s add up exactly (40 frames make exactly one second).
inline std::int64_t toMicros(double seconds) { return static_cast<std::int64_t>(std::llround(seconds * 1e6)); }
inline double fromMicros(std::int64_t micros) { return static_cast<double>(micros) / 1e6; }

} // namespace engine
