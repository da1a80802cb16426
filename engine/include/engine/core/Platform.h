#pragma once

#include <cstdint>
#include <string>

namespace engine {

struct PlatformOptions {
    bool headless = true;
    int width = 800, height = 480;   // window size in pixels
    bool fullscreen = false;
    std::string title = "fruitplay";
    // Headless: the virtual clock's start (seconds since the epoch).
    std::int64_t clockEpoch = 1767225600;   // 2026-01-01 00:00:00 UTC
};

// Chooses and starts the backend (desktop window or headless surface). Call once before
// Application::run(); shutdown() tears down the Director, caches and the backend.
class Platform {
public:
    static bool setup(const PlatformOptions& options);
    static void shutdown();
    static bool isHeadless();
    static const PlatformOptions& options();
};

} // namespace engine
