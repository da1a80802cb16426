// No threads in the browser build: background work takes a turn of the main loop.
#include "engine/core/BackgroundWork.h"
#include "engine/core/MainThread.h"

namespace engine {

void runInBackground(std::function<void()> work) { MainThread::post(std::move(work)); }

} // namespace engine
