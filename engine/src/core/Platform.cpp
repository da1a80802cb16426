/*
 * Starts and stops the backend the engine runs on, and keeps the options it was set up with. A
 * show-window request goes through an atomic flag, so a signal handler can raise it and the
 * program can collect it later.
 */
#include "engine/core/Platform.h"

#include <atomic>
#include <cstdio>

#include "backend/Backend.h"
#include "engine/core/Director.h"
#include "engine/core/Ref.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {
PlatformOptions currentOptions;
// Set from a signal handler: lock-free, nothing else.
std::atomic<bool> showWindowRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);
} // namespace

// A running backend is shut down first, so after a failure none is active. The options are stored
// before the attempt and stay changed even then.
bool Platform::setup(const PlatformOptions& options, PlatformError* error) {
    if (activeBackend()) shutdown();
    currentOptions = options;
    std::unique_ptr<Backend> backend =
        options.headless ? createHeadlessBackend(options) : createDesktopBackend(options);
    if (!backend) {
        std::fprintf(stderr, "Platform: the %s backend could not start\n", options.headless ? "headless" : "desktop");
        return false;
    }
    if (!options.headless && !backend->createSurface()) {
        if (error) {
            error->noDisplay = !backend->displayProblem().empty();
            error->detail = error->noDisplay ? backend->displayProblem() : "the window could not be opened";
        }
        return false;
    }
    setActiveBackend(std::move(backend));
    return true;
}

// The backend goes last, so objects destroyed here can still reach it. The pool is cleared again
// for anything autoreleased since the first time.
void Platform::shutdown() {
    Director::getInstance()->reset();
    AutoreleasePool::getInstance()->clear();
    TextureCache::getInstance()->removeAllTextures();
    AutoreleasePool::getInstance()->clear();
    setActiveBackend(nullptr);
}

bool Platform::isHeadless() { return currentOptions.headless; }

const PlatformOptions& Platform::options() { return currentOptions; }

void Platform::requestShowWindow() { showWindowRequested.store(true); }

// Reads and clears in one step, so a request is taken once.
bool Platform::takeShowWindowRequest() { return showWindowRequested.exchange(false); }

} // namespace engine
