/*
 * Loads a picture from the folder named by FRUITPLAY_ASSETS into tightly packed RGBA rows, then
 * maps between its pixels and the world box of the node showing it. The two lookups scale by box
 * size over picture size and turn y over.
 */
#include "support/AssetPicture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace testpictures {

// A failed load or conversion returns early, leaving width and height 0, which empty() reports.
AssetPicture::AssetPicture(const std::string& name) {
    const char* dir = std::getenv("FRUITPLAY_ASSETS");
    std::string path = std::string(dir ? dir : "") + "/" + name;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return;
    width_ = s->w;
    height_ = s->h;
    rgba_.resize(static_cast<size_t>(width_) * height_ * 4);
    // Copied row by row because a surface's pitch may be larger than width * 4.
    for (int y = 0; y < height_; ++y)
        std::memcpy(&rgba_[static_cast<size_t>(y) * width_ * 4], static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch,
                    static_cast<size_t>(width_) * 4);
    SDL_FreeSurface(s);
}

engine::Rect AssetPicture::opaqueBox(const engine::NodeInfo& node, std::uint8_t threshold) const {
    // Starts inside out, so the first matching pixel sets all four edges; x1 still at -1 means
    // none matched.
    int x0 = width_, y0 = height_, x1 = -1, y1 = -1;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (at(x, y)[3] >= threshold) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return {node.box.getMidX(), node.box.getMidY(), 0, 0};
    const float kx = node.box.size.width / width_, ky = node.box.size.height / height_;
    // Pixel rows count down from the top; world y counts up from the bottom.
    return {node.box.getMinX() + x0 * kx, node.box.getMaxY() - (y1 + 1) * ky, (x1 + 1 - x0) * kx, (y1 + 1 - y0) * ky};
}

const std::uint8_t* AssetPicture::under(const engine::NodeInfo& node, float x, float y) const {
    // A point on the right edge gives px equal to width_, one too far, hence the clamp.
    int px = static_cast<int>((x - node.box.getMinX()) / node.box.size.width * width_);
    int py = static_cast<int>((node.box.getMaxY() - y) / node.box.size.height * height_);
    return at(std::clamp(px, 0, width_ - 1), std::clamp(py, 0, height_ - 1));
}

} // namespace testpictures
