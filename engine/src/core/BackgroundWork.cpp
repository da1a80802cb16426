/*
 * Runs each piece of work on its own detached thread.
 */
#include "engine/core/BackgroundWork.h"

#include <thread>

namespace engine {

void runInBackground(std::function<void()> work) { std::thread(std::move(work)).detach(); }

} // namespace engine
