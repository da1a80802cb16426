/*
 * Turns TMX text into a TmxMap with a flat list of tile layers. load finds and reads the file;
 * parse checks the root element, then readLayers walks the tree and readLayerData picks the
 * decoder for each layer. Failures travel upward as empty or false results with a message, which
 * load logs, and no partly read map is returned. Sizes are checked before data is decoded, so
 * compressed data cannot expand beyond the declared cell count.
 */
#include "engine/services/TmxMap.h"

#include <array>
#include <charconv>
#include <cstring>
#include <optional>

#include <pugixml.hpp>
#include <zlib.h>

#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"

namespace engine {

namespace {

// Bounds that keep a hostile map from asking for gigabytes: a layer of at most 1024 × 1024 cells
// and all layers together at most four such layers (the program's maps have a few hundred cells).
constexpr long long kMaxCells = 1 << 20;
constexpr long long kMaxMapCells = 4 * kMaxCells;
// The root counts as depth 0, so 32 nested groups pass and a 33rd is refused, which bounds the
// recursion of readLayers.
constexpr int kMaxGroupDepth = 32;

using Gids = std::vector<std::uint32_t>;

// Succeeds only when the whole attribute is a decimal number above 0: "12" passes, while "12px",
// "-3", "0" and a number too large for int fail. A missing attribute reads as empty text and fails
// too. out may be overwritten even when the result is false.
bool positiveAttribute(const pugi::xml_node& node, const char* name, int& out) {
    auto attr = node.attribute(name);
    const char* text = attr.value();
    std::size_t length = std::strlen(text);
    auto r = std::from_chars(text, text + length, out);
    return attr && r.ec == std::errc() && r.ptr == text + length && out > 0;
}

// A number that does not fit 32 bits fails like a stray letter. The count may come out below cells
// or one above it; readLayers compares it.
std::optional<Gids> readCsv(const char* text, std::size_t cells, std::string& error) {
    Gids gids;
    gids.reserve(cells);
    const char* p = text;
    const char* end = text + std::strlen(text);
    auto skipSpace = [&] { while (p < end && std::strchr(" \t\r\n", *p)) ++p; };
    skipSpace();
    while (p < end) {
        std::uint32_t gid = 0;
        auto r = std::from_chars(p, end, gid);
        if (r.ec != std::errc()) {
            error = "CSV layer data holds something that is not a tile number";
            return std::nullopt;
        }
        gids.push_back(gid);
        p = r.ptr;
        skipSpace();
        if (p < end) {
            if (*p != ',') {
                error = "CSV layer data is not comma-separated";
                return std::nullopt;
            }
            ++p;
            skipSpace();
        }
        // One number too many already proves the size wrong, so the rest is not read.
        if (gids.size() > cells) break;
    }
    return gids;
}

// Collects 6 bits per character and emits a byte once 8 are there. Padding is accepted but not
// required.
std::optional<std::string> decodeBase64(const char* text) {
    static const auto table = [] {
        std::array<signed char, 256> t{};
        t.fill(-1);
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
        return t;
    }();
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    bool padding = false;
    for (const char* p = text; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (std::strchr(" \t\r\n", c)) continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        if (padding || table[c] < 0) return std::nullopt;   // data after padding, or a stray byte
        // For "TWFu", T is 19 and W is 22, so buffer is 1238 with 12 bits; shifting right by 4
        // gives 77, the letter M, and 4 bits stay for the next byte. The 0xFF mask cuts off bits
        // already used.
        buffer = (buffer << 6) | static_cast<unsigned>(table[c]);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

// Inflates zlib or gzip data that must come out at exactly `expected` bytes.
std::optional<std::string> inflateExactly(const std::string& packed, std::size_t expected) {
    std::string out(expected, '\0');
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return std::nullopt;   // 15 + 32: zlib or gzip header
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    int status = inflate(&stream, Z_FINISH);
    // Both tests are needed: data that would expand further fills the buffer before the stream
    // ends, and shorter data ends with total_out below expected.
    bool ok = status == Z_STREAM_END && stream.total_out == expected;
    inflateEnd(&stream);
    if (!ok) return std::nullopt;
    return out;
}

// Accepts tile child elements when no encoding is given, CSV text, or base64 holding 4 bytes per
// cell, optionally packed with zlib or gzip. The first two forms can return a wrong number of
// cells, which the caller must check.
std::optional<Gids> readLayerData(const pugi::xml_node& data, std::size_t cells, std::string& error) {
    std::string encoding = data.attribute("encoding").value();
    std::string compression = data.attribute("compression").value();
    if (data.child("chunk")) {
        error = "infinite maps (chunked layer data) are not supported";
        return std::nullopt;
    }
    if (encoding.empty()) {
        if (!compression.empty()) {
            error = "compressed layer data must be base64-encoded";
            return std::nullopt;
        }
        Gids gids;
        for (auto tile : data.children("tile")) {
            // Stops one past the expected count, enough for readLayers to see the mismatch.
            if (gids.size() > cells) break;
            gids.push_back(tile.attribute("gid").as_uint(0));
        }
        return gids;
    }
    if (encoding == "csv") {
        if (!compression.empty()) {
            error = "CSV layer data cannot be compressed";
            return std::nullopt;
        }
        return readCsv(data.text().get(), cells, error);
    }
    if (encoding != "base64") {
        error = "unknown layer encoding \"" + encoding + "\"";
        return std::nullopt;
    }
    auto bytes = decodeBase64(data.text().get());
    if (!bytes) {
        error = "layer data is not valid base64";
        return std::nullopt;
    }
    if (compression == "zlib" || compression == "gzip") {
        bytes = inflateExactly(*bytes, cells * 4);
        if (!bytes) {
            error = "compressed layer data does not inflate to the layer's size";
            return std::nullopt;
        }
    } else if (!compression.empty()) {
        error = "unsupported layer compression \"" + compression + "\"";
        return std::nullopt;
    }
    // The loop below reads exactly 4 bytes per cell, and uncompressed data has not been measured
    // until here.
    if (bytes->size() != cells * 4) {
        error = "layer data holds " + std::to_string(bytes->size() / 4) + " tiles";
        return std::nullopt;
    }
    Gids gids(cells);
    const auto* b = reinterpret_cast<const unsigned char*>(bytes->data());
    // The bytes 05 00 00 80 give 0x80000005. The top byte is widened to unsigned first, because
    // 0x80 shifted by 24 does not fit a signed int.
    for (std::size_t i = 0; i < cells; ++i) {
        // Little-endian 32-bit numbers.
        gids[i] = b[4 * i] | (b[4 * i + 1] << 8) | (b[4 * i + 2] << 16) | (static_cast<std::uint32_t>(b[4 * i + 3]) << 24);
    }
    return gids;
}

// Appends the layers below parent in document order, so groups leave no trace in the result. The
// whole recursion shares mapCells, which makes the total limit hold across groups. On failure
// layers may keep earlier entries; parse then discards the map.
bool readLayers(const pugi::xml_node& parent, int depth, std::vector<TmxLayer>& layers, long long& mapCells,
                std::string& error) {
    if (depth > kMaxGroupDepth) {
        error = "layer groups nested too deeply";
        return false;
    }
    for (auto node : parent.children()) {
        if (!std::strcmp(node.name(), "group")) {
            if (!readLayers(node, depth + 1, layers, mapCells, error)) return false;
            continue;
        }
        if (std::strcmp(node.name(), "layer") != 0) continue;
        std::string name = node.attribute("name").value();
        int columns = 0, rows = 0;
        // The product is taken in 64 bits, as two large int values would overflow before the
        // comparison.
        if (!positiveAttribute(node, "width", columns) || !positiveAttribute(node, "height", rows) ||
            static_cast<long long>(columns) * rows > kMaxCells) {
            error = "layer \"" + name + "\" has no valid size (at most " + std::to_string(kMaxCells) + " cells)";
            return false;
        }
        // Counted before anything is decoded or inflated.
        mapCells += static_cast<long long>(columns) * rows;
        if (mapCells > kMaxMapCells) {
            error = "the layers hold more than " + std::to_string(kMaxMapCells) + " cells in all";
            return false;
        }
        auto data = node.child("data");
        if (!data) {
            error = "layer \"" + name + "\" has no data";
            return false;
        }
        std::size_t cells = static_cast<std::size_t>(columns) * rows;
        auto gids = readLayerData(data, cells, error);
        if (!gids) {
            error = "layer \"" + name + "\": " + error;
            return false;
        }
        if (gids->size() != cells) {
            error = "layer \"" + name + "\" holds " + std::to_string(gids->size()) + " tiles instead of " +
                    std::to_string(cells);
            return false;
        }
        layers.emplace_back(std::move(name), columns, rows, std::move(*gids));
    }
    return true;
}

} // namespace

// error may be null and is written only on failure.
std::unique_ptr<TmxMap> TmxMap::parse(const std::string& xml, std::string* error) {
    std::string why;
    pugi::xml_document doc;
    auto parsed = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
    auto fail = [&](std::string reason) -> std::unique_ptr<TmxMap> {
        if (error) *error = std::move(reason);
        return nullptr;
    };
    if (!parsed) return fail(std::string("XML error at byte ") + std::to_string(parsed.offset) + ": " + parsed.description());
    auto root = doc.child("map");
    if (!root) return fail("the root element is not <map>");
    if (root.attribute("infinite").as_int(0) != 0) return fail("infinite maps are not supported");

    std::unique_ptr<TmxMap> map(new TmxMap());
    if (!positiveAttribute(root, "width", map->columns_) || !positiveAttribute(root, "height", map->rows_) ||
        !positiveAttribute(root, "tilewidth", map->tileWidth_) || !positiveAttribute(root, "tileheight", map->tileHeight_))
        return fail("the map's width, height, tilewidth and tileheight must be positive numbers");
    long long mapCells = 0;
    if (!readLayers(root, 0, map->layers_, mapCells, why)) return fail(why);
    return map;
}

// When names repeat, the first layer in document order wins; no match gives null. The pointer
// refers into the map's own vector and must not be used after the map is gone.
const TmxLayer* TmxMap::getLayer(const std::string& name) const {
    for (const auto& layer : layers_) {
        if (layer.getName() == name) return &layer;
    }
    return nullptr;
}

std::unique_ptr<TmxMap> TmxMap::load(const std::string& nameOrPath) {
    auto* files = FileUtils::getInstance();
    std::string path = files->fullPathForFilename(nameOrPath);
    if (path.empty()) {
        log("TmxMap", "%s: not found", nameOrPath.c_str());
        return nullptr;
    }
    std::string error;
    auto map = parse(files->getStringFromFile(path), &error);
    if (!map) log("TmxMap", "%s: %s", path.c_str(), error.c_str());
    return map;
}

} // namespace engine
