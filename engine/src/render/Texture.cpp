#include "render/TextureImpl.h"

#include <atomic>
#include <utility>

namespace engine {

namespace {
Texture::Impl* deviceList = nullptr;   // main thread only
} // namespace

Texture::Impl::~Impl() {
    releaseDevice();
    if (surface) SDL_FreeSurface(surface);
}

void Texture::Impl::adoptDevice(SDL_Texture* texture, SDL_Renderer* renderer) {
    releaseDevice();
    device = texture;
    owner = renderer;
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
        Texture::Impl* following = impl->next;
        if (impl->owner == renderer) impl->releaseDevice();
        impl = following;
    }
}

SDL_Surface* toTextureFormat(SDL_Surface* surface) {
    if (!surface) return nullptr;
    if (surface->format->format == SDL_PIXELFORMAT_ARGB8888) return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    return converted;
}

Texture* newTextureFromSurface(SDL_Surface* surface, std::string path) {
    const int w = surface->w, h = surface->h;
    return new Texture(std::make_unique<Texture::Impl>(surface), w, h, std::move(path));
}

Texture::Texture(std::unique_ptr<Impl> impl, int width, int height, std::string path)
    : impl_(std::move(impl)), width_(width), height_(height), path_(std::move(path)) {
    static std::atomic<std::uint64_t> serials{0};
    serial_ = ++serials;
}

Texture::~Texture() = default;

void Texture::setAntiAliasTexParameters() {
    antiAlias_ = true;
    if (impl_ && impl_->device) SDL_SetTextureScaleMode(impl_->device, SDL_ScaleModeLinear);
}

void Texture::setAliasTexParameters() {
    antiAlias_ = false;
    if (impl_ && impl_->device) SDL_SetTextureScaleMode(impl_->device, SDL_ScaleModeNearest);
}

} // namespace engine
