#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/automation/HeadlessDriver.h"

namespace testpictures {

// A generated picture read back from the assets folder, as straight RGBA bytes, so that a test
// can look at what a node shows: where its drawn (opaque) part lies, what colour a point has.
class AssetPicture {
public:
    explicit AssetPicture(const std::string& name);   // empty when the file does not load
    bool empty() const { return width_ == 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    // R, G, B, A of the pixel at (x, y), (0, 0) being the top-left pixel.
    const std::uint8_t* at(int x, int y) const { return &rgba_[(static_cast<size_t>(y) * width_ + x) * 4]; }

    // The world box of the pixels with alpha ≥ `threshold` when the picture is shown as `node`
    // (unrotated: the picture fills the node's box).
    engine::Rect opaqueBox(const engine::NodeInfo& node, std::uint8_t threshold = 128) const;
    // The pixel under a world point when the picture is shown as `node`, clamped to the picture.
    const std::uint8_t* under(const engine::NodeInfo& node, float x, float y) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> rgba_;
};

} // namespace testpictures
