/*
 * Takes the time from the active backend, or from the system without one.
 */
#include "engine/core/Clock.h"

#include <chrono>
#include <ctime>

#include "backend/Backend.h"

namespace engine {

std::int64_t Clock::epochSeconds() {
    if (Backend* backend = activeBackend()) return backend->epochSeconds();
    return static_cast<std::int64_t>(std::time(nullptr));
}

double Clock::monotonicSeconds() {
    if (Backend* backend = activeBackend()) return backend->monotonicSeconds();
    // Zero is the first call made without a backend.
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace engine
