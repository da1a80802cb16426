/*
 * Turns indexed frames into a GIF through giflib, and reduces full-colour pictures to the palette
 * and indices such frames need. writeGif collects the encoder's output in a string through a write
 * callback and opens the file on disk after the encoder has closed without error, so a failed
 * encoding leaves a file already at that path as it was. quantize does not call writeGif: the
 * caller carries its colours and index arrays over into GifFrameSpec, and has to name index 255 as
 * the frame's transparent one for uncovered pixels to show the canvas.
 */
#include "GifWriter.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <stdexcept>
#include <unordered_map>

namespace assetgen {

namespace {

// A colour table padded with black to a power of two (2..256). The caller frees it.
ColorMapObject* colourMap(const std::vector<Rgb8>& colours) {
    if (colours.empty() || colours.size() > 256) throw std::runtime_error("a GIF colour table holds 1 to 256 colours");
    // GIF tables have power-of-two sizes, the smallest being 2: 5 colours take 8 entries, 200 take
    // 256.
    int size = 2;
    while (size < static_cast<int>(colours.size())) size *= 2;
    std::vector<GifColorType> table(size, GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < colours.size(); ++i) table[i] = {colours[i].r, colours[i].g, colours[i].b};
    ColorMapObject* map = GifMakeMapObject(size, table.data());
    if (!map) throw std::runtime_error("no memory for a GIF colour table");
    return map;
}

// Row order of a frame as stored: top to bottom, or the four interlaced passes.
std::vector<int> storedRows(int height, bool interlace) {
    std::vector<int> rows;
    if (!interlace) {
        for (int y = 0; y < height; ++y) rows.push_back(y);
        return rows;
    }
    // A height of 10 gives 0 8, then 4, then 2 6, then 1 3 5 7 9. giflib does not reorder lines
    // itself, so they must be handed over in this order.
    const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < height; y += step[pass]) rows.push_back(y);
    return rows;
}

// giflib's write callback. UserData is the string given to EGifOpen; returning less than length
// would count as a failed write.
int appendBytes(GifFileType* gif, const GifByteType* bytes, int length) {
    auto* out = static_cast<std::string*>(gif->UserData);
    out->append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    return length;
}

} // namespace

void writeGif(const std::string& path, int width, int height, const std::vector<Rgb8>& colours, int loopCount,
              const std::vector<GifFrameSpec>& frames) {
    // Encoded in memory, then written as every other asset is (with the usual permissions).
    std::string bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, &appendBytes, &error);
    if (!gif) throw std::runtime_error("cannot write " + path + ": " + GifErrorString(error));
    // Reads the reason before closing, because closing frees gif; nothing may use gif afterwards.
    // "?" stands in when giflib itself reported no error, as for a bad frame size.
    auto failed = [&](const char* what) {
        std::string reason = GifErrorString(gif->Error) ? GifErrorString(gif->Error) : "?";
        int ignored = 0;
        EGifCloseFile(gif, &ignored);
        return std::runtime_error(path + ": " + what + ": " + reason);
    };
    // The version goes out together with the screen descriptor, so it has to be chosen before it.
    EGifSetGifVersion(gif, true);
    ColorMapObject* global = colourMap(colours);
    const int put = EGifPutScreenDesc(gif, width, height, 8, 0, global);
    // giflib keeps its own copy of the table, so it can go before the result is checked, which
    // spares the error path.
    GifFreeMapObject(global);
    if (put == GIF_ERROR) throw failed("screen");

    if (loopCount >= 0) {
        // Sub-block number 1, then the count in 16 bits, low byte first: 300 is stored as 44, 1.
        const GifByteType loop[3] = {1, static_cast<GifByteType>(loopCount & 0xFF), static_cast<GifByteType>(loopCount >> 8)};
        if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
            EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_ERROR || EGifPutExtensionBlock(gif, 3, loop) == GIF_ERROR ||
            EGifPutExtensionTrailer(gif) == GIF_ERROR)
            throw failed("looping extension");
    }

    for (const GifFrameSpec& f : frames) {
        // The row copies below rely on this exact size. Signs are tested first, since a negative
        // width would turn huge as size_t.
        if (f.width <= 0 || f.height <= 0 || f.indices.size() != static_cast<std::size_t>(f.width) * f.height)
            throw failed("frame size");
        GraphicsControlBlock gcb;
        gcb.DisposalMode = f.disposal;
        gcb.UserInputFlag = false;
        gcb.DelayTime = f.delay;
        gcb.TransparentColor = f.transparent;
        GifByteType control[4];
        const std::size_t length = EGifGCBToExtension(&gcb, control);
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), control) == GIF_ERROR)
            throw failed("frame control");
        ColorMapObject* local = f.localColours.empty() ? nullptr : colourMap(f.localColours);
        const int desc = EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlace, local);
        if (local) GifFreeMapObject(local);
        if (desc == GIF_ERROR) throw failed("frame header");
        std::vector<GifPixelType> row(f.width);
        for (int y : storedRows(f.height, f.interlace)) {
            // EGifPutLine wants a writable line, so the row is copied out of the const frame.
            std::copy_n(f.indices.begin() + static_cast<std::size_t>(y) * f.width, f.width, row.begin());
            if (EGifPutLine(gif, row.data(), f.width) == GIF_ERROR) throw failed("frame pixels");
        }
    }
    // Closing writes the final bytes through the callback, so the string is complete only after
    // it.
    if (EGifCloseFile(gif, &error) == GIF_ERROR) throw std::runtime_error(path + ": " + GifErrorString(error));
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    if (!file) throw std::runtime_error("cannot write " + path);
}

Quantized quantize(const std::vector<Image>& pictures) {
    // Straight 8-bit colour of a premultiplied pixel; coverage below one half is transparent.
    auto colourAt = [](const float* p, Rgb8& out) {
        // Testing coverage first also keeps the division below away from zero. A channel of 0.25
        // at coverage 0.5 becomes 128.
        if (p[3] < 0.5f) return false;
        auto channel = [&](float v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v / p[3] * 255), 0L, 255L)); };
        out = {channel(p[0]), channel(p[1]), channel(p[2])};
        return true;
    };
    // Five bits a channel in 15 bits, red highest: (255, 128, 0) gives 31, 16, 0 and so 32256.
    auto key = [](Rgb8 c) { return (c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3); };

    // An ordered map, so that the stable sort below leaves equal counts in key order and the
    // palette is the same on every run.
    std::map<int, long> counts;
    for (const Image& img : pictures)
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                Rgb8 c;
                if (colourAt(img.at(x, y), c)) ++counts[key(c)];
            }
    std::vector<std::pair<int, long>> ranked(counts.begin(), counts.end());
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    // Leaves at most indices 0 to 254, keeping 255 free for transparency.
    if (ranked.size() > Quantized::kTransparent) ranked.resize(Quantized::kTransparent);

    Quantized q;
    for (const auto& [k, n] : ranked) {
        (void)n;
        // Repeats the top bits in the low ones so the range reaches both ends: 31 becomes 255, 16
        // becomes 132, 0 stays 0.
        auto expand = [](int v) { return static_cast<std::uint8_t>(v << 3 | v >> 2); };
        q.colours.push_back({expand(k >> 10 & 31), expand(k >> 5 & 31), expand(k & 31)});
    }
    if (q.colours.empty()) q.colours.push_back({0, 0, 0});
    q.colours.resize(256);

    std::unordered_map<int, std::uint8_t> nearest;
    // Keeps the black padding out of the search. With 255 ranked colours the padding is entry 255
    // itself, and a dark pixel matched to it would turn transparent.
    const int used = static_cast<int>(std::max<std::size_t>(1, ranked.size()));
    for (const Image& img : pictures) {
        std::vector<std::uint8_t> out(static_cast<std::size_t>(img.width()) * img.height(), Quantized::kTransparent);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                Rgb8 c;
                if (!colourAt(img.at(x, y), c)) continue;
                // The search runs once per key; later pixels with that key, in this or a following
                // picture, reuse the answer.
                auto [it, fresh] = nearest.try_emplace(key(c), 0);
                if (fresh) {
                    long best = -1;
                    for (int i = 0; i < used; ++i) {
                        const Rgb8& p = q.colours[i];
                        const long d = (p.r - c.r) * (p.r - c.r) + (p.g - c.g) * (p.g - c.g) + (p.b - c.b) * (p.b - c.b);
                        // The strict comparison lets the lower index, the more used colour, win a
                        // tie.
                        if (best < 0 || d < best) {
                            best = d;
                            it->second = static_cast<std::uint8_t>(i);
                        }
                    }
                }
                out[static_cast<std::size_t>(y) * img.width() + x] = it->second;
            }
        q.indices.push_back(std::move(out));
    }
    return q;
}

} // namespace assetgen
