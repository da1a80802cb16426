// The loader pool where there are no threads (the browser): the main loop decodes a few pictures
// per frame, so a loading scene still shows its progress between them.
#include <deque>

#include "engine/core/MainThread.h"
#include "render/LoaderPool.h"

namespace engine {

namespace {

// Pictures decoded per frame: enough to load quickly, few enough that a frame stays short.
constexpr int kDecodesPerFrame = 3;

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
            for (int i = 0; i < kDecodesPerFrame && !jobs_.empty(); ++i) runOne();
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
