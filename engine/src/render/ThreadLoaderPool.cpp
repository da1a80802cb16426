// The desktop's loader pool: a few threads decode the pictures in parallel.
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "render/LoaderPool.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace engine {

namespace {

class ThreadLoaderPool final : public LoaderPool {
public:
    explicit ThreadLoaderPool(Done done) : done_(done) {
#ifdef __GLIBC__
        // Threads started from here on allocate from the main heap, like the main thread: pictures
        // decoded here are freed there, and only the main heap gives its free top back to the
        // system (removeUnusedTextures trims it); a heap per loader thread would keep megabytes.
        mallopt(M_ARENA_MAX, 1);
#endif
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const unsigned count = std::clamp(cores, 2u, 4u);
        for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this] { work(); });
    }
    ~ThreadLoaderPool() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
            jobs_.clear();
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
    }

    void submit(Job job) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

    void drain() override {
        std::unique_lock<std::mutex> lock(mutex_);
        jobs_.clear();
        idle_.wait(lock, [this] { return busy_ == 0; });
    }

    void settle() override {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return jobs_.empty() && busy_ == 0; });
    }

private:
    void work() {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
                if (stop_) break;
                job = std::move(jobs_.front());
                jobs_.pop_front();
                ++busy_;
            }
            runLoaderJob(job, done_);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                --busy_;
            }
            idle_.notify_all();
        }
        SDL_TLSCleanup();   // SDL keeps per-thread error text for threads it did not start
    }

    Done done_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    int busy_ = 0;
    bool stop_ = false;
};

} // namespace

std::unique_ptr<LoaderPool> makeLoaderPool(LoaderPool::Done done) { return std::make_unique<ThreadLoaderPool>(done); }

} // namespace engine
