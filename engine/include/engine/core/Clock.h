#pragma once

#include <cstdint>

namespace engine {

// The program's clock. On the desktop it is the real clock; headless, it is virtual: it starts
// at a chosen epoch and moves only with the frames the driver runs, so seeds are reproducible.
class Clock {
public:
    // Seconds since the Unix epoch (what srand(time(nullptr)) would read).
    static std::int64_t epochSeconds();
    // Seconds since the program started, for intervals.
    static double monotonicSeconds();
};

} // namespace engine
