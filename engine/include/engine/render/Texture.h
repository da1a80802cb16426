#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace engine {

// A decoded picture, ready to draw. Created by the TextureCache (or the label renderer); its
// pixel data lives in the render module. Size is in pixels.
class Texture : public Ref {
public:
    // A texture over a copy of width × height pixels, each 0xAARRGGBB with straight alpha, rows
    // top first; `path` says where they came from. Autoreleased; nullptr for an empty size or
    // when the pixels cannot be held.
    static Texture* createWithPixels(const std::uint32_t* argb, int width, int height, std::string path = "");
    ~Texture() override;
    // Replaces every pixel with width × height new ones in the same layout; drawing shows them
    // from the next frame on. False for a texture without pixels of its own (a render target).
    bool updatePixels(const std::uint32_t* argb);
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
    // Smooth (linear) or crisp (nearest) filtering when scaled.
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    bool isAntiAliased() const { return antiAlias_; }
    // The cache key or file path it came from ("" for generated textures).
    const std::string& getPath() const { return path_; }
    // A number no other texture of this process ever has (addresses are reused, this is not);
    // a new one whenever the pixels are replaced.
    std::uint64_t getSerial() const { return serial_; }

    struct Impl;   // render-module storage (surface and device texture)
    Impl* impl() const { return impl_.get(); }

    // Render module only.
    Texture(std::unique_ptr<Impl> impl, int width, int height, std::string path);

private:
    std::unique_ptr<Impl> impl_;
    int width_ = 0, height_ = 0;
    std::uint64_t serial_ = 0;
    bool antiAlias_ = true;
    std::string path_;
};

} // namespace engine
