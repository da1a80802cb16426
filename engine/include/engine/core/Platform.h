#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Types.h"

namespace engine {

struct PlatformOptions {
    bool headless = true;
    int width = 800, height = 480;   // window size in pixels
    // The frame every scene lays out on (Director::getWinSize), in design units, whatever the
    // window's size: it is scaled uniformly to fit the window and centred (Letterbox).
    int designWidth = 800, designHeight = 480;
    // The bars around the frame when the window's shape differs from the frame's: a calm dusk
    // blue that sits quietly beside the sky and grass of the pictures.
    Color3B barColor{38, 54, 77};
    bool fullscreen = false;
    // Full screen that F11 does not leave (a locked, kiosk-style window).
    bool lockFullscreen = false;
    std::string title = "fruitplay";
    // Headless: the virtual clock's start (seconds since the epoch).
    std::int64_t clockEpoch = 1767225600;   // 2026-01-01 00:00:00 UTC
};

// Why Platform::setup failed.
struct PlatformError {
    bool noDisplay = false;   // desktop: there is no display to open the window on
    std::string detail;       // one line of what went wrong, without the program's name
};

// Chooses and starts the backend (desktop window or headless surface). Call once before
// Application::run(); shutdown() tears down the Director, caches and the backend. The desktop
// opens its window here, so a missing display is known before the application starts.
class Platform {
public:
    static bool setup(const PlatformOptions& options, PlatformError* error = nullptr);
    static void shutdown();
    static bool isHeadless();
    static const PlatformOptions& options();

    // Asks for the window to be shown and brought to the front (restored when minimised or
    // hidden) at the next frame. Safe to call from a signal handler. Headless: nothing happens.
    static void requestShowWindow();
    // True once after requestShowWindow (the backend asks each frame).
    static bool takeShowWindowRequest();
};

} // namespace engine
