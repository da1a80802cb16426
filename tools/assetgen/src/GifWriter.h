#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Image.h"

namespace assetgen {

struct Rgb8 {
    std::uint8_t r = 0, g = 0, b = 0;
};

// One frame as it is stored: its rectangle on the canvas and one colour index per pixel.
struct GifFrameSpec {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<std::uint8_t> indices;   // width × height, rows top first
    int delay = 10;                      // hundredths of a second
    int disposal = 0;                    // 0 unspecified, 1 keep, 2 clear to background, 3 restore previous
    int transparent = -1;                // the index that leaves the canvas as it is, or -1
    bool interlace = false;              // stored in the four interlaced passes
    std::vector<Rgb8> localColours;      // empty: the global colours
};

// Writes a GIF89a through giflib. loopCount: -1 no looping extension, 0 forever, n more passes.
// Colour tables are padded to a power of two. Throws std::runtime_error.
void writeGif(const std::string& path, int width, int height, const std::vector<Rgb8>& colours, int loopCount,
              const std::vector<GifFrameSpec>& frames);

// Pictures reduced to one shared palette: the 255 most used colours (at 5 bits a channel, ties
// broken by colour), each pixel mapped to the nearest; pixels less than half covered take the
// transparent index 255. Deterministic.
struct Quantized {
    static constexpr int kTransparent = 255;
    std::vector<Rgb8> colours;                         // 256 entries, the last unused
    std::vector<std::vector<std::uint8_t>> indices;    // per picture, width × height
};
Quantized quantize(const std::vector<Image>& pictures);

} // namespace assetgen
