/*
 * Decodes one job: one with pending pixels only decodes those, any other is decoded from its path
 * and its surface, null on failure, posted to the main thread for `done` to take.
 */
#include "render/LoaderPool.h"

#include <SDL_image.h>

#include "engine/core/MainThread.h"
#include "engine/services/Log.h"
#include "render/TextureImpl.h"

namespace engine {

void runLoaderJob(LoaderPool::Job& job, LoaderPool::Done done) {
    if (job.pending) {
        job.pending->decode();
        return;
    }
    SDL_Surface* surface = job.path.empty() ? nullptr : decodePictureFile(job.path);
    if (!surface && !job.path.empty()) log("TextureCache", "cannot decode %s: %s", job.path.c_str(), IMG_GetError());
    MainThread::post([done, name = std::move(job.name), surface, gen = job.generation] { done(name, surface, gen); });
}

} // namespace engine
