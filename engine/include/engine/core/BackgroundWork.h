#pragma once

#include <functional>

namespace engine {

// Runs `work` off the main thread on a detached thread of its own; where the platform has no
// threads (the browser build), on the main loop at its next turn instead. `work` must not touch
// the scenes either way.
void runInBackground(std::function<void()> work);

} // namespace engine
