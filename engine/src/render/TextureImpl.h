#pragma once

#include <SDL.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "engine/render/Texture.h"

namespace engine {

// Decodes a picture file into a surface in the format textures are made from. Any thread;
// nullptr on failure (SDL's error text says why).
SDL_Surface* decodePictureFile(const std::string& path);

// The pixels of a picture whose decode was handed to the loader threads: the first to need them
// decodes them, a loader thread or the thread that draws the picture (which then waits for a
// decode already under way instead of starting another).
class PendingPixels {
public:
    explicit PendingPixels(std::string path) : path_(std::move(path)) {}
    // A loader thread's turn: decodes unless someone already has.
    void decode();
    // The surface, decoding it here if no one has started and waiting if someone has; the caller
    // owns it. Once only.
    SDL_Surface* take();
    // Nobody will take the pixels: whoever decodes them frees them.
    void abandon();

private:
    enum class State { Queued, Decoding, Done };
    // Decodes outside the lock; returns with `lock` held again and the state Done.
    void decodeHere(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable done_;
    State state_ = State::Queued;
    bool abandoned_ = false;
    std::string path_;
    SDL_Surface* surface_ = nullptr;
};

// Pixels of a Texture. The surface is decoded on any thread; the device texture is made from it
// on the main thread the first time the picture is drawn on a renderer, and made again if the
// picture is later drawn on another renderer. Render targets have a device texture and no
// surface.
struct Texture::Impl {
    SDL_Surface* surface = nullptr;   // owned, ARGB8888; see pixels()
    std::shared_ptr<PendingPixels> pending;   // set while the surface is decoded elsewhere
    SDL_Texture* device = nullptr;    // owned, made on `owner`
    SDL_Renderer* owner = nullptr;
    // Device pixels per texture unit: 1 for pictures; a scene target drawn at the output's
    // resolution holds more pixels than its design-unit size.
    float density = 1;
    SDL_Color modulation{255, 255, 255, 255};   // the device texture's colour and alpha modulation

    // Every Impl holding a device texture is linked here, so a renderer can free its device
    // textures before it goes away.
    Impl* prev = nullptr;
    Impl* next = nullptr;

    Impl() = default;
    explicit Impl(SDL_Surface* s) : surface(s) {}
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl();

    // The decoded picture (nullptr for render targets or a picture that did not decode), waiting
    // for it if it is still being decoded. Main thread.
    SDL_Surface* pixels();
    void adoptDevice(SDL_Texture* texture, SDL_Renderer* renderer);
    void releaseDevice();
};

// Converts a decoded picture to the format textures are made from (consumes `surface`).
// Safe on any thread. nullptr on failure.
SDL_Surface* toTextureFormat(SDL_Surface* surface);

// A new texture (reference count 1, owned by the caller) over `surface`, which it takes over.
Texture* newTextureFromSurface(SDL_Surface* surface, std::string path);
// A new texture (reference count 1, owned by the caller) of width × height pixels that `pending`
// decodes.
Texture* newTextureFromPendingPixels(std::shared_ptr<PendingPixels> pending, int width, int height, std::string path);

// Frees every device texture made on `renderer`; call before destroying it.
void releaseDeviceTextures(SDL_Renderer* renderer);

} // namespace engine
