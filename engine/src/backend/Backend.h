#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Platform.h"
#include "engine/core/Types.h"

namespace engine {

class Application;
class Renderer;

// The one seam to the outside world: a desktop window with real input and sound, or a
// headless off-screen surface with a virtual clock. The rest of the engine talks to the
// backend only through this interface.
class Backend {
public:
    virtual ~Backend() = default;

    // Creates the drawing surface (window or off-screen) of the configured size.
    virtual bool createSurface() = 0;
    // After a failed createSurface: why there is no display to show a window on ("" when the
    // failure was something else).
    virtual std::string displayProblem() const { return {}; }
    virtual bool hasSurface() const = 0;
    // The window's (or off-screen surface's) size in pixels.
    virtual Size surfaceSize() const = 0;
    // The frame the scenes lay out on, in design units.
    Size designSize() const {
        return Size(static_cast<float>(options_.designWidth), static_cast<float>(options_.designHeight));
    }
    virtual Renderer* renderer() = 0;

    virtual std::int64_t epochSeconds() const = 0;
    virtual double monotonicSeconds() const = 0;

    // Desktop: the frame loop until the Director ends, returning the exit code.
    // Headless: returns 0 at once.
    virtual int runLoop(Application& app) = 0;

    // Writes the last drawn frame as a PNG.
    virtual bool writeScreenshot(const std::string& pngPath) = 0;

    // Starts / stops the platform's text input (input methods, on-screen keyboards) while an
    // edit box has focus. Headless: nothing to do.
    virtual void setTextInputActive(bool /*active*/) {}

    // Headless only: moves the virtual clock (the driver calls it once per frame).
    virtual void advanceClock(double /*seconds*/) {}

    const PlatformOptions& options() const { return options_; }

protected:
    explicit Backend(const PlatformOptions& options) : options_(options) {}
    PlatformOptions options_;
};

// The active backend (nullptr before Platform::setup).
Backend* activeBackend();
void setActiveBackend(std::unique_ptr<Backend> backend);

// Factories, defined by the two backends.
std::unique_ptr<Backend> createHeadlessBackend(const PlatformOptions& options);
std::unique_ptr<Backend> createDesktopBackend(const PlatformOptions& options);

} // namespace engine
