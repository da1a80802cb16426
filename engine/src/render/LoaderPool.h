#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class PendingPixels;

// Where the texture cache's pictures are decoded away from the scenes that asked for them: loader
// threads on the desktop, a few pictures per frame on the main loop where there are no threads.
// Either way a finished picture reaches `done` on the main thread.
class LoaderPool {
public:
    struct Job {
        std::string name;
        std::string path;   // "" when the name did not resolve: fails at once
        std::uint64_t generation;
        std::shared_ptr<PendingPixels> pending;   // set: decodes a pending texture's pixels instead
    };
    using Done = void (*)(const std::string& name, SDL_Surface* surface, std::uint64_t generation);

    virtual ~LoaderPool() = default;
    virtual void submit(Job job) = 0;
    // Drops queued jobs and waits until no decode is under way.
    virtual void drain() = 0;
    // Waits until every job is decoded and posted to the main thread.
    virtual void settle() = 0;
};

std::unique_ptr<LoaderPool> makeLoaderPool(LoaderPool::Done done);

// One job's decode, the same for every pool: the pending pixels decoded, or the picture decoded
// and handed to the main thread.
void runLoaderJob(LoaderPool::Job& job, LoaderPool::Done done);

} // namespace engine
