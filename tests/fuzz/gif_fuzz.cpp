// The GIF decoder on arbitrary bytes, both ways the sprites use it: everything at once, and frame
// by frame. Either gives frames of the canvas's size or an error, and both agree on the frames.
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzCheck.h"
#include "engine/scene/GifDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Limits just above the generator's samples (320 × 240, 100 frames) keep every input quick;
    // the bounds themselves are part of what is tested.
    engine::GifLimits limits;
    limits.maxPixels = 320u * 240u;
    limits.maxFrames = 128;
    limits.maxFrameBytes = 40u << 20;

    std::string error;
    auto animation = engine::decodeGif(data, size, error, limits);
    if (!animation) {
        FUZZ_CHECK(!error.empty());
    } else {
        FUZZ_CHECK(!animation->frames.empty() && animation->frames.size() <= limits.maxFrames);
        const std::size_t pixels = static_cast<std::size_t>(animation->width) * animation->height;
        FUZZ_CHECK(pixels > 0 && pixels <= limits.maxPixels);
        for (const auto& frame : animation->frames) FUZZ_CHECK(frame.pixels.size() == pixels);
    }

    engine::GifDecoder decoder;
    if (!decoder.open(data, size, limits)) {
        FUZZ_CHECK(!decoder.error().empty());
        return 0;
    }
    std::size_t index = 0;
    while (index < limits.maxFrames && decoder.next()) {
        if (animation && index < animation->frames.size()) {
            const auto& expected = animation->frames[index].pixels;
            FUZZ_CHECK(std::memcmp(decoder.pixels(), expected.data(), expected.size() * sizeof expected[0]) == 0);
        }
        ++index;
    }
    if (animation) FUZZ_CHECK(index == animation->frames.size());
    return 0;
}
