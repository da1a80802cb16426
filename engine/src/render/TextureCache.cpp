/*
 * Keeps pictures by name and holds one reference to each. addImage decodes on the spot, addImages
 * creates textures at once from the PNG header and leaves the pixels to the loader pool, and
 * addImageAsync queues a request that TextureLoader::finish later turns into a cache entry and
 * callbacks. The waiting list and generation number in AsyncState tie a finished decode to its
 * request, so results from before removeAllTextures are discarded.
 */
#include "engine/render/TextureCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "render/LoaderPool.h"
#include "render/TextureImpl.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace engine {

namespace {

// The size a PNG file's header gives, without decoding it; false for other files.
bool pngSize(const std::string& path, int& width, int& height) {
    // A PNG starts with an 8-byte signature, the 4-byte length 13 and "IHDR", followed by
    // big-endian width and height at bytes 16 and 20. Width bytes 0, 0, 1, 0 mean 256. The outputs
    // are written only on success.
    unsigned char head[24];
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    const bool read = std::fread(head, 1, sizeof head, file) == sizeof head;
    std::fclose(file);
    static const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    if (!read || std::memcmp(head, signature, sizeof signature) != 0) return false;
    const auto big = [&](int at) {
        return (std::uint32_t{head[at]} << 24) | (std::uint32_t{head[at + 1]} << 16) | (std::uint32_t{head[at + 2]} << 8) | head[at + 3];
    };
    const std::uint32_t w = big(16), h = big(20);
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

void initImageOnce() {
    static const bool done = [] {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);   // before any loader thread decodes
        return true;
    }();
    (void)done;
}

// Requests waiting for their picture, by name (several requests for one name share a decode).
// Main thread only.
struct AsyncState {
    std::vector<std::pair<std::string, std::vector<std::function<void(Texture*)>>>> waiting;
    // Starts at 1 and goes up, so the 0 that addImages submits never matches it.
    std::uint64_t generation = 1;
    std::unique_ptr<LoaderPool> pool;

    // The pointer leads into `waiting` and is good only until an entry is added or erased.
    std::vector<std::function<void(Texture*)>>* find(const std::string& name) {
        for (auto& entry : waiting)
            if (entry.first == name) return &entry.second;
        return nullptr;
    }
};

AsyncState& async() {
    static AsyncState state;
    return state;
}

} // namespace

class TextureLoader {
public:
    static Texture* adopt(TextureCache& cache, const std::string& name, SDL_Surface* surface, bool preloaded) {
        Texture* texture = newTextureFromSurface(surface, name);
        // Overwrites the entry without releasing what it held, so callers must first make sure the
        // name is not cached.
        cache.textures_[name] = TextureCache::Entry{texture, preloaded};   // the cache owns the first reference
        return texture;
    }
    static void markPreloaded(TextureCache& cache, const std::string& name) {
        auto it = cache.textures_.find(name);
        if (it != cache.textures_.end()) it->second.preloaded = true;
    }
    static void finish(const std::string& name, SDL_Surface* surface, std::uint64_t generation);
};

// Takes ownership of `surface`: each path either frees it or puts it into a texture. A null
// surface means the picture could not be loaded, and the callbacks then receive nullptr unless the
// name is already cached.
void TextureLoader::finish(const std::string& name, SDL_Surface* surface, std::uint64_t generation) {
    AsyncState& state = async();
    auto it = std::find_if(state.waiting.begin(), state.waiting.end(), [&](const auto& e) { return e.first == name; });
    // The generation matters even when the name is found: after removeAllTextures the same name
    // may have been requested again, and the old result must not answer the new request.
    if (generation != state.generation || it == state.waiting.end()) {   // forgotten meanwhile
        if (surface) SDL_FreeSurface(surface);
        return;
    }
    // The callbacks are moved out and the entry erased before any of them runs, because a callback
    // may call addImageAsync and change `waiting`.
    std::vector<std::function<void(Texture*)>> callbacks = std::move(it->second);
    state.waiting.erase(it);
    TextureCache* cache = TextureCache::getInstance();
    Texture* texture = cache->getTextureForKey(name);   // loaded synchronously meanwhile?
    // Scenes may already hold the existing texture, so it is kept and the new decode thrown away.
    if (texture) {
        if (surface) SDL_FreeSurface(surface);
        markPreloaded(*cache, name);
    } else if (surface) {
        texture = adopt(*cache, name, surface, true);
    } else {
        logOnce("texture:" + name, "TextureCache", "cannot load picture %s", name.c_str());
    }
    for (auto& callback : callbacks)
        if (callback) callback(texture);
}

namespace {

LoaderPool& loaderPool() {
    AsyncState& state = async();
    initImageOnce();
    if (!state.pool) state.pool = makeLoaderPool(&TextureLoader::finish);
    return *state.pool;
}

} // namespace

TextureCache* TextureCache::getInstance() {
    static TextureCache instance;
    return &instance;
}

Texture* TextureCache::addImage(const std::string& name) {
    if (Texture* cached = getTextureForKey(name)) return cached;
    initImageOnce();
    const std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    SDL_Surface* surface = path.empty() ? nullptr : decodePictureFile(path);
    // A failure is not stored, so the next call for this name tries again.
    if (!surface) {
        logOnce("texture:" + name, "TextureCache", "cannot load picture %s", name.c_str());
        return nullptr;
    }
    return TextureLoader::adopt(*this, name, surface, false);
}

void TextureCache::addImages(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (getTextureForKey(name)) continue;
        const std::string path = FileUtils::getInstance()->fullPathForFilename(name);
        int width = 0, height = 0;
        if (path.empty() || !pngSize(path, width, height)) continue;   // addImage loads it (or reports it)
        // The texture and the loader job share this object. If the picture is needed before a
        // loader gets to it, the drawing thread decodes it itself. A name listed twice is found in
        // the cache the second time.
        auto pending = std::make_shared<PendingPixels>(path);
        textures_[name] = Entry{newTextureFromPendingPixels(pending, width, height, name), false};
        loaderPool().submit({name, path, 0, std::move(pending)});
    }
}

Texture* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = textures_.find(name);
    // No reference is added for the caller; the pointer is backed by the cache's own.
    return it == textures_.end() ? nullptr : it->second.texture;
}

bool TextureCache::isPreloaded(const std::string& name) const {
    auto it = textures_.find(name);
    return it != textures_.end() && it->second.preloaded;
}

void TextureCache::addImageAsync(const std::string& name, std::function<void(Texture*)> callback) {
    if (Texture* cached = getTextureForKey(name)) {
        TextureLoader::markPreloaded(*this, name);
        // For a cached picture the callback runs before addImageAsync returns, so callers must be
        // ready for that.
        if (callback) callback(cached);
        return;
    }
    AsyncState& state = async();
    if (auto* waiting = state.find(name)) {
        // A decode for this name is already on its way; finish will call this callback along with
        // the others, in the order they were added.
        waiting->push_back(std::move(callback));
        return;
    }
    state.waiting.emplace_back(name, std::vector<std::function<void(Texture*)>>{});
    state.waiting.back().second.push_back(std::move(callback));
    // Resolved here: FileUtils belongs to the main thread.
    loaderPool().submit({name, FileUtils::getInstance()->fullPathForFilename(name), state.generation, nullptr});
}

void TextureCache::waitForAsyncDecodes() {
    // The pool is created on the first submit, so without one there is nothing to wait for.
    if (async().pool) async().pool->settle();
}

void TextureCache::removeTextureForKey(const std::string& name) {
    auto it = textures_.find(name);
    if (it == textures_.end()) return;
    Texture* texture = it->second.texture;
    // Erased before the release, so the cache no longer lists a texture that may be destroyed. If
    // others hold references, it lives on outside the cache.
    textures_.erase(it);
    texture->release();
}

std::size_t TextureCache::removeUnusedTextures() {
    std::vector<Texture*> unused;
    bool devicesFreed = false;
    for (auto it = textures_.begin(); it != textures_.end();) {
        Texture* texture = it->second.texture;
        // A count of 1 is the cache's own reference; anything higher means the picture is in use
        // elsewhere.
        if (texture->getReferenceCount() != 1) {
            ++it;
        } else if (!it->second.preloaded) {
            unused.push_back(texture);
            it = textures_.erase(it);
        } else {
            // A preload no scene shows keeps its pixels but not its device copy (with the
            // software renderer a second copy of every pixel); the next draw makes it again.
            Texture::Impl* impl = texture->impl();
            // `device` is tested first so that pixels(), which may wait for or run a decode, is
            // not called for a picture that was never drawn. The device copy goes only if there is
            // a surface to make it from again.
            if (impl && impl->device && impl->pixels()) {
                impl->releaseDevice();
                devicesFreed = true;
            }
            ++it;
        }
    }
    // Released after the walk, so nothing a destructor sets off can disturb the iteration.
    for (Texture* texture : unused) texture->release();
#ifdef __GLIBC__
    // Decoded pictures are large blocks: hand the freed pages back to the system, or the
    // process keeps them however little it uses.
    if (!unused.empty() || devicesFreed) malloc_trim(0);
#endif
    // Counts the textures dropped from the cache, not the preloads that only lost their device
    // copy.
    return unused.size();
}

void TextureCache::removeAllTextures() {
    AsyncState& state = async();
    if (state.pool) state.pool->drain();
    // Requests still waiting are dropped without calling their callbacks.
    state.waiting.clear();
    // A result submitted under generation 1 that arrives when this is 2 is freed by finish.
    ++state.generation;
    // Moved into a local so that textures_ is already empty while the releases run; clear() is
    // there because a moved-from map has no guaranteed content.
    auto textures = std::move(textures_);
    textures_.clear();
    for (auto& entry : textures) entry.second.texture->release();
}

} // namespace engine
