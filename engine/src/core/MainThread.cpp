#include "engine/core/MainThread.h"

#include <mutex>
#include <vector>

namespace engine {

namespace {
// Never destroyed: worker threads (HTTP, texture loads) may still post while the process exits.
std::mutex& queueMutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::vector<std::function<void()>>& queue() {
    static auto* q = new std::vector<std::function<void()>>;
    return *q;
}
} // namespace

void MainThread::post(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(queueMutex());
    queue().push_back(std::move(task));
}

int MainThread::runPending() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(queueMutex());
        tasks.swap(queue());
    }
    for (auto& t : tasks) t();
    return static_cast<int>(tasks.size());
}

} // namespace engine
