#pragma once

#include <functional>

namespace engine {

// Work handed to the main thread from any thread (texture loader, HTTP client). The Director
// runs the queue once per frame, before timers; post() is safe from any thread.
class MainThread {
public:
    static void post(std::function<void()> task);
    // Runs every task queued so far, in order. Main thread only. Returns how many ran.
    static int runPending();
};

} // namespace engine
