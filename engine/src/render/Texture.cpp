/*
 * Manages a texture's pixels in memory and its copy on the renderer. Pixels come from a ready
 * surface or from a PendingPixels, whose mutex and state make sure that a loader thread and the
 * drawing thread do not both decode the file. Impl::pixels() collects that result once and keeps
 * it as the surface. Device textures go through adoptDevice and releaseDevice, which keep them in
 * an unlocked linked list so that releaseDeviceTextures can find those of one renderer.
 */
#include "render/TextureImpl.h"

#include <SDL_image.h>

#include <atomic>
#include <cstring>
#include <utility>

#include "engine/services/Log.h"

namespace engine {

namespace {
Texture::Impl* deviceList = nullptr;   // main thread only
} // namespace

Texture::Impl::~Impl() {
    releaseDevice();
    if (pending) pending->abandon();
    if (surface) SDL_FreeSurface(surface);
}

SDL_Surface* Texture::Impl::pixels() {
    // Resetting `pending` makes take() run once. After a failed decode, later calls simply return
    // the null surface.
    if (pending) {
        surface = pending->take();
        pending.reset();
    }
    return surface;
}

SDL_Surface* decodePictureFile(const std::string& path) { return toTextureFormat(IMG_Load(path.c_str())); }

void PendingPixels::decodeHere(std::unique_lock<std::mutex>& lock) {
    // Set before unlocking, so another thread arriving during the decode waits instead of starting
    // its own.
    state_ = State::Decoding;
    lock.unlock();
    SDL_Surface* decoded = decodePictureFile(path_);
    if (!decoded) log("TextureCache", "cannot decode %s: %s", path_.c_str(), IMG_GetError());
    lock.lock();
    state_ = State::Done;
    // Checked after locking again because abandon() may have run during the decode; the surface
    // then has no taker and is freed here.
    if (abandoned_) {
        if (decoded) SDL_FreeSurface(decoded);
    } else {
        surface_ = decoded;
    }
    done_.notify_all();
}

void PendingPixels::decode() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (state_ == State::Queued && !abandoned_) decodeHere(lock);
}

SDL_Surface* PendingPixels::take() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Not waiting for a busy loader pool: a decode still queued is done on the calling thread, and
    // the loader's later decode() then finds the state Done and does nothing.
    if (state_ == State::Queued) decodeHere(lock);
    done_.wait(lock, [this] { return state_ == State::Done; });
    return std::exchange(surface_, nullptr);
}

void PendingPixels::abandon() {
    std::lock_guard<std::mutex> lock(mutex_);
    // While queued, the flag makes decode() skip the work; while decoding, it makes decodeHere
    // free the result. A finished surface is freed on the next line.
    abandoned_ = true;
    if (surface_) SDL_FreeSurface(std::exchange(surface_, nullptr));
}

void Texture::Impl::adoptDevice(SDL_Texture* texture, SDL_Renderer* renderer) {
    // Frees and unlinks any earlier device texture first, so an Impl is never in the list twice.
    // `texture` must not be null, since releaseDevice takes a null device to mean "not linked".
    releaseDevice();
    device = texture;
    owner = renderer;
    modulation = SDL_Color{255, 255, 255, 255};   // a new SDL texture's
    next = deviceList;
    if (deviceList) deviceList->prev = this;
    deviceList = this;
}

void Texture::Impl::releaseDevice() {
    if (!device) return;
    SDL_DestroyTexture(device);
    device = nullptr;
    owner = nullptr;
    if (prev) prev->next = next;
    else deviceList = next;
    if (next) next->prev = prev;
    prev = next = nullptr;
}

void releaseDeviceTextures(SDL_Renderer* renderer) {
    for (Texture::Impl* impl = deviceList; impl;) {
        // Read before releaseDevice, which clears `next`.
        Texture::Impl* following = impl->next;
        if (impl->owner == renderer) impl->releaseDevice();
        impl = following;
    }
}

SDL_Surface* toTextureFormat(SDL_Surface* surface) {
    if (!surface) return nullptr;
    if (surface->format->format == SDL_PIXELFORMAT_ARGB8888) return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    // The input is freed even when the conversion fails, so only the returned pointer may be used
    // afterwards.
    SDL_FreeSurface(surface);
    return converted;
}

Texture* newTextureFromSurface(SDL_Surface* surface, std::string path) {
    const int w = surface->w, h = surface->h;
    return new Texture(std::make_unique<Texture::Impl>(surface), w, h, std::move(path));
}

Texture* newTextureFromPendingPixels(std::shared_ptr<PendingPixels> pending, int width, int height, std::string path) {
    auto impl = std::make_unique<Texture::Impl>();
    impl->pending = std::move(pending);
    return new Texture(std::move(impl), width, height, std::move(path));
}

namespace {
std::uint64_t nextSerial() {
    static std::atomic<std::uint64_t> serials{0};
    // Serials start at 1, and the atomic counter keeps them distinct across threads.
    return ++serials;
}
} // namespace

Texture::Texture(std::unique_ptr<Impl> impl, int width, int height, std::string path)
    : impl_(std::move(impl)), width_(width), height_(height), serial_(nextSerial()), path_(std::move(path)) {}

Texture::~Texture() = default;

namespace {

void copyRows(SDL_Surface* surface, const std::uint32_t* argb) {
    // The source is packed while the surface may be padded: at width 3, each row copies 12 bytes,
    // the source advances 3 pixels, and the destination advances by the pitch.
    const std::size_t row = static_cast<std::size_t>(surface->w) * sizeof(std::uint32_t);
    for (int y = 0; y < surface->h; ++y)
        std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch,
                    argb + static_cast<std::size_t>(y) * surface->w, row);
}

} // namespace

Texture* Texture::createWithPixels(const std::uint32_t* argb, int width, int height, std::string path) {
    if (!argb || width <= 0 || height <= 0) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    copyRows(surface, argb);
    Texture* texture = newTextureFromSurface(surface, std::move(path));
    // The first reference is handed to autorelease(), unlike the textures TextureCache makes,
    // whose first reference the cache holds.
    texture->autorelease();
    return texture;
}

bool Texture::updatePixels(const std::uint32_t* argb) {
    // Reads the surface directly and does not wait for a pending decode, so until pixels() has
    // collected it this returns false and changes nothing.
    SDL_Surface* surface = impl_ ? impl_->surface : nullptr;
    if (!surface || !argb) return false;
    copyRows(surface, argb);
    if (impl_->device) SDL_UpdateTexture(impl_->device, nullptr, surface->pixels, surface->pitch);
    // Other pixels: to whatever goes by the serial (the renderer's comparison of frames, its
    // kept scaled copies) this is another picture now.
    serial_ = nextSerial();
    return true;
}

void Texture::setAntiAliasTexParameters() {
    // Remembered even without a device texture; one that exists is switched at once.
    antiAlias_ = true;
    if (impl_ && impl_->device) SDL_SetTextureScaleMode(impl_->device, SDL_ScaleModeLinear);
}

void Texture::setAliasTexParameters() {
    antiAlias_ = false;
    if (impl_ && impl_->device) SDL_SetTextureScaleMode(impl_->device, SDL_ScaleModeNearest);
}

} // namespace engine
