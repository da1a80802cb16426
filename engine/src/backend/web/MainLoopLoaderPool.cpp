// The loader pool where there are no threads (the browser): the main loop decodes pictures for a
// few milliseconds per frame, so a loading scene still shows its progress between them.
#include <emscripten.h>

#include <deque>

#include "engine/core/MainThread.h"
#include "render/LoaderPool.h"

namespace engine {

namespace {

// Decoding time per frame: enough to load quickly, little enough that a frame at 40 fps keeps
// its beat. At least one picture per frame, however long it takes.
constexpr double kBudgetMs = 12.0;

class MainLoopLoaderPool final : public LoaderPool {
public:
    explicit MainLoopLoaderPool(Done done) : done_(done) {}
    ~MainLoopLoaderPool() override { *alive_ = false; }

    void submit(Job job) override {
        jobs_.push_back(std::move(job));
        schedule();
    }
    void drain() override { jobs_.clear(); }
    void settle() override {
        while (!jobs_.empty()) runOne();
    }

private:
    // One turn per frame, queued with the main thread's work while jobs remain.
    void schedule() {
        if (scheduled_) return;
        scheduled_ = true;
        MainThread::post([this, alive = alive_] {
            if (!*alive) return;
            scheduled_ = false;
            // settle() or drain() may have emptied the queue since this turn was posted.
            const double start = emscripten_get_now();
            while (!jobs_.empty()) {
                runOne();
                if (emscripten_get_now() - start >= kBudgetMs) break;
            }
            if (!jobs_.empty()) schedule();
        });
    }
    void runOne() {
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        runLoaderJob(job, done_);
    }

    Done done_;
    std::deque<Job> jobs_;
    bool scheduled_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace

std::unique_ptr<LoaderPool> makeLoaderPool(LoaderPool::Done done) { return std::make_unique<MainLoopLoaderPool>(done); }

} // namespace engine
