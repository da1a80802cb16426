#pragma once

#include <SDL.h>

#include <string>

#include "engine/render/Texture.h"

namespace engine {

// Pixels of a Texture. The surface is decoded on any thread; the device texture is made from it
// on the main thread the first time the picture is drawn on a renderer, and made again if the
// picture is later drawn on another renderer. Render targets have a device texture and no
// surface.
struct Texture::Impl {
    SDL_Surface* surface = nullptr;   // owned, ARGB8888
    SDL_Texture* device = nullptr;    // owned, made on `owner`
    SDL_Renderer* owner = nullptr;
    // Device pixels per texture unit: 1 for pictures; a scene target drawn at the output's
    // resolution holds more pixels than its design-unit size.
    float density = 1;

    // Every Impl holding a device texture is linked here, so a renderer can free its device
    // textures before it goes away.
    Impl* prev = nullptr;
    Impl* next = nullptr;

    Impl() = default;
    explicit Impl(SDL_Surface* s) : surface(s) {}
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl();

    void adoptDevice(SDL_Texture* texture, SDL_Renderer* renderer);
    void releaseDevice();
};

// Converts a decoded picture to the format textures are made from (consumes `surface`).
// Safe on any thread. nullptr on failure.
SDL_Surface* toTextureFormat(SDL_Surface* surface);

// A new texture (reference count 1, owned by the caller) over `surface`, which it takes over.
Texture* newTextureFromSurface(SDL_Surface* surface, std::string path);

// Frees every device texture made on `renderer`; call before destroying it.
void releaseDeviceTextures(SDL_Renderer* renderer);

} // namespace engine
