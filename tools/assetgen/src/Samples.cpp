// Sample GIFs for the engine's animated sprites: a small one with known pixels for the tests, a
// spinning fruit as real encoders write them (cropped frames, transparency, clear-to-background)
// and a larger one for the benchmark. They go to samples/, which is not installed.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "Draw.h"
#include "Generator.h"
#include "GifWriter.h"

namespace assetgen {

namespace {

// The frame's indices inside (x0, y0)–(x1, y1) of a width-wide picture.
std::vector<std::uint8_t> cropIndices(const std::vector<std::uint8_t>& all, int width, int x0, int y0, int x1, int y1) {
    std::vector<std::uint8_t> out;
    for (int y = y0; y < y1; ++y)
        out.insert(out.end(), all.begin() + y * width + x0, all.begin() + y * width + x1);
    return out;
}

GifFrameSpec frameAt(int left, int top, int width, int height, std::vector<std::uint8_t> indices, int delay,
                     int disposal, int transparent = -1) {
    GifFrameSpec f;
    f.left = left, f.top = top, f.width = width, f.height = height;
    f.indices = std::move(indices);
    f.delay = delay;
    f.disposal = disposal;
    f.transparent = transparent;
    return f;
}

int scaled(int size, float factor) { return static_cast<int>(std::lround(size * factor)); }

} // namespace

void Generator::gif(const std::string& name, int width, int height, const std::vector<Rgb8>& colours, int loopCount,
                    const std::vector<GifFrameSpec>& frames) {
    std::filesystem::path p = std::filesystem::path(outDir_) / name;
    std::filesystem::create_directories(p.parent_path());
    writeGif(p.string(), width, height, colours, loopCount, frames);
}

void Generator::samples() {
    // samples/compose.gif, 16 × 16, two passes (loop count 1). The tests know every pixel:
    //   0  (0,0)   16×16 red, 0.2 s, keep
    //   1  (4,4)   8×8 interlaced, rows blue/yellow from its top, its top-left pixel transparent,
    //              0.1 s (written as 0), clear to background
    //   2  (2,2)   4×4 green, 0.1 s (written as 1), restore previous
    //   3  (12,12) 4×4 white from its own colour table, 0.25 s, unspecified disposal
    {
        enum { kBlack, kRed, kGreen, kBlue, kYellow, kWhite, kMagenta };
        const std::vector<Rgb8> colours = {{0, 0, 0},     {255, 0, 0},     {0, 255, 0},  {0, 0, 255},
                                           {255, 255, 0}, {255, 255, 255}, {255, 0, 255}};
        std::vector<GifFrameSpec> frames(4);
        frames[0] = frameAt(0, 0, 16, 16, std::vector<std::uint8_t>(256, kRed), 20, 1);
        frames[1] = frameAt(4, 4, 8, 8, {}, 0, 2, kMagenta);
        frames[1].interlace = true;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) frames[1].indices.push_back(x == 0 && y == 0 ? kMagenta : y % 2 ? kYellow : kBlue);
        frames[2] = frameAt(2, 2, 4, 4, std::vector<std::uint8_t>(16, kGreen), 1, 3);
        frames[3] = frameAt(12, 12, 4, 4, std::vector<std::uint8_t>(16, 0), 25, 0);
        frames[3].localColours = {{255, 255, 255}, {0, 255, 255}};
        gif("samples/compose.gif", 16, 16, colours, 1, frames);
    }

    // samples/spinning_apple.gif: 96 × 96, twelve turns of 30°, 0.08 s each, looping forever.
    Image apple = ts_.emoji("🍎");
    const float fit = 66.0f / static_cast<float>(std::max(apple.width(), apple.height()));
    {
        std::vector<Image> turns;
        for (int k = 0; k < 12; ++k) {
            Image turned = apple.rotated(30.0f * k);
            Image img(96, 96);
            img.compositeScaled(turned, 48, 48, scaled(turned.width(), fit), scaled(turned.height(), fit));
            turns.push_back(std::move(img));
        }
        Quantized q = quantize(turns);
        std::vector<GifFrameSpec> frames;
        for (const auto& all : q.indices) {
            int x0 = 96, y0 = 96, x1 = 0, y1 = 0;
            for (int y = 0; y < 96; ++y)
                for (int x = 0; x < 96; ++x)
                    if (all[y * 96 + x] != Quantized::kTransparent) {
                        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
                    }
            frames.push_back(frameAt(x0, y0, x1 - x0, y1 - y0, cropIndices(all, 96, x0, y0, x1, y1), 8, 2, Quantized::kTransparent));
        }
        gif("samples/spinning_apple.gif", 96, 96, q.colours, 0, frames);
    }

    // samples/meadow_100.gif: 320 × 240, 100 whole frames of an apple rolling over a meadow,
    // 0.04 s each, looping forever.
    {
        const Image meadowSmall =
            meadow(1000, hex(0x79CFF5), hex(0xCFF0FF), hex(0x5DB84F), hex(0x8BD66A), 300).resized(320, 240);
        std::vector<Image> pictures;
        for (int k = 0; k < 100; ++k) {
            Image img = meadowSmall;
            Image turned = apple.rotated(7.2f * k);
            const float x = -30.0f + 380.0f * k / 100.0f;
            img.compositeScaled(turned, x, 170, scaled(turned.width(), fit), scaled(turned.height(), fit));
            pictures.push_back(std::move(img));
        }
        Quantized q = quantize(pictures);
        std::vector<GifFrameSpec> frames;
        for (auto& all : q.indices) frames.push_back(frameAt(0, 0, 320, 240, std::move(all), 4, 1));
        gif("samples/meadow_100.gif", 320, 240, q.colours, 0, frames);
    }
}

} // namespace assetgen
