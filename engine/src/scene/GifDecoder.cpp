#include "engine/scene/GifDecoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace engine {

namespace {

enum class Record { Image, End, Broken };

// The rectangle a frame covers on the canvas, already clipped to it.
struct Area {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// Delays of 0 and 1 hundredths are shown as 0.1 s, as browsers do.
int shownDelay(int hundredths) { return hundredths <= 1 ? 10 : hundredths; }

// Disposal 4 is written by some encoders for "restore to previous"; 5 to 7 are undefined and
// treated as "leave in place".
int disposalOf(int mode) {
    if (mode == 4) return DISPOSE_PREVIOUS;
    return mode >= 0 && mode <= DISPOSE_PREVIOUS ? mode : DISPOSAL_UNSPECIFIED;
}

const char* giflibReason(int code) {
    const char* text = GifErrorString(code);
    return text ? text : "unknown error";
}

} // namespace

struct GifDecoder::State {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0, pos = 0;
    GifLimits limits;
    GifFileType* gif = nullptr;

    int width = 0, height = 0;
    bool firstAtOrigin = false;   // the canvas was grown to the first frame, which then sits at (0, 0)
    std::vector<std::uint32_t> canvas;
    std::vector<std::uint32_t> saved;   // what the current "restore to previous" frame covers
    std::vector<GifByteType> line;
    std::array<std::uint32_t, 256> palette{};

    int frame = -1;
    int delay = 10;
    int loopCount = -1;
    bool ended = false;
    bool imagePending = false;   // a frame's descriptor is read, its pixels are not

    // The graphic control extension for the next frame.
    int nextDelay = 0, nextDisposal = DISPOSAL_UNSPECIFIED, nextTransparent = NO_TRANSPARENT_COLOR;
    // The frame on the canvas, for its disposal before the next one.
    int shownDisposal = DISPOSAL_UNSPECIFIED;
    Area shownArea;

    std::string error;
    bool overLimit = false;   // the error is a bound that was passed, not unreadable data

    ~State() { close(); }

    void close() {
        if (!gif) return;
        int ignored = 0;
        DGifCloseFile(gif, &ignored);
        gif = nullptr;
    }

    static int read(GifFileType* file, GifByteType* out, int length) {
        auto* self = static_cast<State*>(file->UserData);
        if (length <= 0) return 0;
        const std::size_t n = std::min(static_cast<std::size_t>(length), self->size - self->pos);
        if (n) std::memcpy(out, self->data + self->pos, n);
        self->pos += n;
        return static_cast<int>(n);
    }

    bool fail(const std::string& reason) {
        if (error.empty()) error = reason;
        return false;
    }
    bool failLimit(const std::string& reason) {
        if (error.empty()) overLimit = true;
        return fail(reason);
    }
    bool failGiflib(const char* what) {
        return fail(std::string(what) + ": " + giflibReason(gif ? gif->Error : D_GIF_ERR_READ_FAILED) +
                    (pos >= size ? " (the data ends early)" : ""));
    }

    // From the first byte: header, screen, up to the first frame's descriptor; an empty canvas.
    bool start() {
        close();
        pos = 0;
        frame = -1;
        delay = 10;
        ended = false;
        imagePending = false;
        error.clear();
        overLimit = false;
        nextDelay = 0;
        nextDisposal = DISPOSAL_UNSPECIFIED;
        nextTransparent = NO_TRANSPARENT_COLOR;
        shownDisposal = DISPOSAL_UNSPECIFIED;
        shownArea = {};

        int code = 0;
        gif = DGifOpen(this, &State::read, &code);
        if (!gif) return fail(std::string("not a GIF: ") + giflibReason(code));
        Record first = readToImage();
        if (first == Record::Broken) return false;
        if (first == Record::End) return fail("the GIF holds no frame");
        imagePending = true;

        // A first frame larger than the declared screen (a common fault of encoders) makes the
        // canvas its size and sits at the origin, as browsers show it.
        width = gif->SWidth;
        height = gif->SHeight;
        firstAtOrigin = gif->Image.Width > width || gif->Image.Height > height;
        if (firstAtOrigin) {
            width = gif->Image.Width;
            height = gif->Image.Height;
        }
        if (width <= 0 || height <= 0) return fail("the GIF's picture is empty");
        const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        if (pixels > limits.maxPixels)
            return failLimit("the GIF's picture of " + std::to_string(width) + " x " + std::to_string(height) +
                        " is too large");
        canvas.assign(pixels, 0);
        return true;
    }

    // Reads records up to the next frame's descriptor, taking in the extensions on the way.
    Record readToImage() {
        for (;;) {
            GifRecordType type = UNDEFINED_RECORD_TYPE;
            if (DGifGetRecordType(gif, &type) == GIF_ERROR) {
                failGiflib("cannot read the next block");
                return Record::Broken;
            }
            switch (type) {
            case IMAGE_DESC_RECORD_TYPE:
                if (DGifGetImageDesc(gif) == GIF_ERROR) {
                    failGiflib("cannot read a frame's header");
                    return Record::Broken;
                }
                return Record::Image;
            case EXTENSION_RECORD_TYPE:
                if (!readExtension()) return Record::Broken;
                break;
            case TERMINATE_RECORD_TYPE:
                return Record::End;
            default:
                fail("unknown block in the GIF");
                return Record::Broken;
            }
        }
    }

    bool readExtension() {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return failGiflib("cannot read an extension");
        bool looping = false;
        if (block && code == GRAPHICS_EXT_FUNC_CODE) {
            GraphicsControlBlock gcb;
            if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) {
                nextDelay = gcb.DelayTime;
                nextDisposal = disposalOf(gcb.DisposalMode);
                nextTransparent = gcb.TransparentColor;
            }
        } else if (block && code == APPLICATION_EXT_FUNC_CODE && block[0] == 11) {
            looping = std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0 || std::memcmp(block + 1, "ANIMEXTS1.0", 11) == 0;
        }
        while (block) {
            if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return failGiflib("cannot read an extension");
            if (looping && block && block[0] >= 3 && block[1] == 1) {
                loopCount = block[2] | (block[3] << 8);
                looping = false;
            }
        }
        return true;
    }

    void clearArea(const Area& a) {
        for (int y = a.y0; y < a.y1; ++y)
            std::fill(canvas.begin() + y * width + a.x0, canvas.begin() + y * width + a.x1, 0u);
    }

    // Copies the area out of the canvas (into `saved`) or back into it.
    void keepArea(const Area& a) {
        const int w = a.x1 - a.x0;
        saved.resize(static_cast<std::size_t>(w) * (a.y1 - a.y0));
        for (int y = a.y0; y < a.y1; ++y)
            std::copy_n(canvas.begin() + y * width + a.x0, w, saved.begin() + (y - a.y0) * w);
    }
    void restoreArea(const Area& a) {
        const int w = a.x1 - a.x0;
        for (int y = a.y0; y < a.y1; ++y)
            std::copy_n(saved.begin() + (y - a.y0) * w, w, canvas.begin() + y * width + a.x0);
    }

    // Decodes the frame whose descriptor was just read, composing it onto the canvas unless
    // only checking.
    bool readImage(bool compose) {
        const GifImageDesc& image = gif->Image;
        if (static_cast<std::size_t>(frame + 1) >= limits.maxFrames)
            return failLimit("the GIF has more than " + std::to_string(limits.maxFrames) + " frames");
        const int w = image.Width, h = image.Height;
        if (w < 0 || h < 0 || static_cast<std::size_t>(w) * static_cast<std::size_t>(h) > limits.maxPixels)
            return failLimit("a frame of " + std::to_string(w) + " x " + std::to_string(h) + " is too large");
        const bool atOrigin = firstAtOrigin && frame < 0;
        const int left = atOrigin ? 0 : image.Left, top = atOrigin ? 0 : image.Top;
        Area area{std::min(left, width), std::min(top, height), std::min(left + w, width), std::min(top + h, height)};

        if (compose) {
            if (shownDisposal == DISPOSE_BACKGROUND && !shownArea.empty()) clearArea(shownArea);
            if (shownDisposal == DISPOSE_PREVIOUS && !shownArea.empty()) restoreArea(shownArea);
            if (nextDisposal == DISPOSE_PREVIOUS && !area.empty()) keepArea(area);
            // Indices without a colour (beyond the map, the transparent one) leave the canvas as it is.
            palette.fill(0);
            const ColorMapObject* map = image.ColorMap ? image.ColorMap : gif->SColorMap;
            if (map) {
                const int colours = std::min(map->ColorCount, 256);
                for (int i = 0; i < colours; ++i) {
                    const GifColorType& c = map->Colors[i];
                    palette[i] = 0xFF000000u | (std::uint32_t(c.Red) << 16) | (std::uint32_t(c.Green) << 8) | c.Blue;
                }
            }
            if (nextTransparent >= 0 && nextTransparent < 256) palette[nextTransparent] = 0;
        }

        if (w == 0 || h == 0) {
            // Nothing to draw; its compressed data still has to be read past.
            int codeSize = 0;
            GifByteType* block = nullptr;
            if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR) return failGiflib("cannot read a frame");
            while (block)
                if (DGifGetCodeNext(gif, &block) == GIF_ERROR) return failGiflib("cannot read a frame");
        } else {
            line.resize(w);
            // Interlaced rows come in four passes: every 8th from 0, every 8th from 4, every 4th
            // from 2, every 2nd from 1.
            static constexpr int passStart[4] = {0, 4, 2, 1}, passStep[4] = {8, 8, 4, 2};
            int pass = 0, row = 0;
            for (int i = 0; i < h; ++i) {
                if (DGifGetLine(gif, line.data(), w) == GIF_ERROR) return failGiflib("cannot read a frame");
                int y = i;
                if (image.Interlace) {
                    while (row >= h && pass < 3) row = passStart[++pass];
                    y = row;
                    row += passStep[pass];
                }
                y += top;
                if (!compose || y < area.y0 || y >= area.y1) continue;
                std::uint32_t* out = canvas.data() + static_cast<std::size_t>(y) * width;
                for (int x = area.x0; x < area.x1; ++x)
                    if (const std::uint32_t c = palette[line[x - left]]) out[x] = c;
            }
        }

        ++frame;
        delay = shownDelay(nextDelay);
        shownDisposal = nextDisposal;
        shownArea = area;
        nextDelay = 0;
        nextDisposal = DISPOSAL_UNSPECIFIED;
        nextTransparent = NO_TRANSPARENT_COLOR;
        return true;
    }

    bool next(bool compose) {
        if (!error.empty() || ended || !gif) return false;
        if (!imagePending) {
            Record r = readToImage();
            if (r == Record::Broken) return endAtBrokenTail();
            if (r == Record::End) {
                ended = true;
                return false;
            }
        }
        imagePending = false;
        return readImage(compose) || endAtBrokenTail();
    }

    // What follows a complete frame cannot be read: the trailer is missing, junk follows the
    // last frame, or a frame is cut short. Browsers show every complete frame, and so does this
    // decoder: the GIF ends after the last one. Without a complete frame, or past a limit, it
    // stays an error.
    bool endAtBrokenTail() {
        if (frame >= 0 && !overLimit) {
            error.clear();
            ended = true;
        }
        return false;
    }
};

GifDecoder::GifDecoder() : s_(std::make_unique<State>()) {}
GifDecoder::~GifDecoder() = default;

bool GifDecoder::open(const std::uint8_t* data, std::size_t size, const GifLimits& limits) {
    s_ = std::make_unique<State>();
    s_->data = data;
    s_->size = data ? size : 0;
    s_->limits = limits;
    return s_->start();
}

bool GifDecoder::next() { return s_->next(true); }

bool GifDecoder::rewind() { return s_->data && s_->start(); }

bool GifDecoder::scan(std::vector<int>& delays) {
    delays.clear();
    if (!rewind()) return false;
    while (s_->next(false)) delays.push_back(s_->delay);
    if (!s_->error.empty()) return false;
    return rewind();
}

bool GifDecoder::atEnd() const { return s_->ended; }
int GifDecoder::width() const { return s_->width; }
int GifDecoder::height() const { return s_->height; }
const std::uint32_t* GifDecoder::pixels() const { return s_->canvas.data(); }
int GifDecoder::frameIndex() const { return s_->frame; }
int GifDecoder::delay() const { return s_->delay; }
int GifDecoder::loopCount() const { return s_->loopCount; }
const std::string& GifDecoder::error() const { return s_->error; }

std::optional<GifAnimation> decodeGif(const std::uint8_t* data, std::size_t size, std::string& error,
                                      const GifLimits& limits) {
    GifDecoder decoder;
    if (!decoder.open(data, size, limits)) {
        error = decoder.error();
        return std::nullopt;
    }
    GifAnimation animation;
    animation.width = decoder.width();
    animation.height = decoder.height();
    const std::size_t pixels = static_cast<std::size_t>(animation.width) * animation.height;
    while (decoder.next()) {
        if ((animation.frames.size() + 1) * pixels * sizeof(std::uint32_t) > limits.maxFrameBytes) {
            error = "the GIF's frames take more than " + std::to_string(limits.maxFrameBytes >> 20) + " MiB";
            return std::nullopt;
        }
        animation.frames.push_back({std::vector<std::uint32_t>(decoder.pixels(), decoder.pixels() + pixels), decoder.delay()});
    }
    if (!decoder.error().empty()) {
        error = decoder.error();
        return std::nullopt;
    }
    animation.loopCount = decoder.loopCount();
    return animation;
}

} // namespace engine
