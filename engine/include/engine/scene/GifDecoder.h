#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Bounds that keep hostile GIFs (huge declared sizes, endless frames) from taking unbounded
// memory or time. The defaults take any GIF a person would show.
struct GifLimits {
    // Canvas and every frame, in pixels (width × height).
    std::size_t maxPixels = 4096u * 4096u;
    // Frames in one GIF.
    std::size_t maxFrames = 10000;
    // decodeGif: every composed frame together, in bytes (4 per pixel).
    std::size_t maxFrameBytes = 256u << 20;
};

// Pixels are 0xAARRGGBB with straight alpha (always 0 or 255 in a GIF), rows top first.
struct GifFrame {
    std::vector<std::uint32_t> pixels;   // width × height of the canvas
    int delay = 10;                      // hundredths of a second (0 and 1 are read as 10)
};

struct GifAnimation {
    int width = 0, height = 0;
    // From the looping extension: 0 loops forever, n plays n more times after the first pass;
    // -1 when the GIF has none (it plays once).
    int loopCount = -1;
    std::vector<GifFrame> frames;
};

// Every frame of a GIF in memory, composed as browsers show it: the canvas starts transparent;
// each frame lands at its offset, clipped to the canvas, its transparent index leaving what is
// below; before the next frame its disposal applies (0 and 1 keep it, 2 clears its rectangle,
// 3 puts back what was there before it). A first frame larger than the declared screen makes
// the canvas that size. Whatever cannot be read after a complete frame (a missing trailer, junk
// after the last frame, a frame cut short) ends the GIF there, keeping every complete frame.
// Pure: reads only `data`. nullopt and a one-line reason in `error` for data that is not a GIF,
// holds no complete frame, or goes beyond `limits`.
std::optional<GifAnimation> decodeGif(const std::uint8_t* data, std::size_t size, std::string& error,
                                      const GifLimits& limits = {});

// Frame by frame over a GIF in memory, holding one canvas (plus the part a "restore to
// previous" frame covers) whatever the number of frames. The caller keeps the bytes alive and
// unchanged while the decoder reads them.
class GifDecoder {
public:
    GifDecoder();
    ~GifDecoder();
    GifDecoder(const GifDecoder&) = delete;
    GifDecoder& operator=(const GifDecoder&) = delete;

    // Reads the header, up to the first frame. False (and error()) when the data is not a GIF,
    // has no frame, or its canvas goes beyond the limits.
    bool open(const std::uint8_t* data, std::size_t size, const GifLimits& limits = {});
    // Composes the next frame onto the canvas. False at the end of the GIF (atEnd()) — which
    // is also where unreadable data after a complete frame leaves it (the canvas may then hold
    // part of the frame that was cut short) — or on a broken first frame or a passed limit
    // (error() says why; the canvas then holds a partial frame).
    bool next();
    // Back to the start: the canvas is cleared and next() gives the first frame again.
    bool rewind();
    // Reads every remaining frame without composing it, to learn the complete frames' delays
    // and the loop count; then rewinds. False (and error()) where next() would fail.
    bool scan(std::vector<int>& delays);

    bool atEnd() const;
    int width() const;
    int height() const;
    // The canvas (width × height pixels) as the last frame left it.
    const std::uint32_t* pixels() const;
    // Index of the frame on the canvas, -1 before the first.
    int frameIndex() const;
    // Delay of the frame on the canvas, in hundredths of a second (0 and 1 read as 10).
    int delay() const;
    // The looping extension as far as read (see GifAnimation::loopCount).
    int loopCount() const;
    const std::string& error() const;

    struct State;

private:
    std::unique_ptr<State> s_;
};

} // namespace engine
