#include "engine/core/MainThread.h"

#include <mutex>
#include <vector>

namespace engine {

namespace {
std::mutex& queueMutex() {
    static std::mutex m;
    return m;
}
std::vector<std::function<void()>>& queue() {
    static std::vector<std::function<void()>> q;
    return q;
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
