/*
 * Builds TMX maps as text and checks that TmxMap::parse reads the same cells from each layer
 * encoding, and that it refuses malformed or oversized maps with an error message. The cells in
 * kCells are the common reference: bytesOf turns them into bytes, zlibPacked can compress those,
 * base64 makes them text, and layer and map wrap the result in XML. The last test goes through
 * TmxMap::load instead, with files in a TempDir and the shared FileUtils search paths, which it
 * clears when done.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "TempDir.h"
#include "engine/services/FileUtils.h"
#include "engine/services/TmxMap.h"

using engine::TmxMap;

namespace {

// A 3 x 2 layer, top row first: 25 at (0,0), 37 flipped horizontally at (2,0), 1 flipped in
// all three ways at (1,1).
const std::vector<std::uint32_t> kCells = {25, 0, 0x80000000u | 37, 0, 0xE0000000u | 1, 30};

// Writes each cell as four bytes, lowest first, whatever the byte order of the machine. The
// flipped 37 is 0x80000025 and becomes 25 00 00 80 in hex; the six cells of kCells give 24 bytes.
std::string bytesOf(const std::vector<std::uint32_t>& gids) {
    std::string out;
    for (auto g : gids) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((g >> (8 * i)) & 0xFF));
    }
    return out;
}

// Standard base64 with '=' padding: three bytes form 24 bits, which are cut into four 6-bit
// indexes into the alphabet. The bytes 25, 0, 0 give the indexes 6, 16, 0, 0 and so "GQAA".
std::string base64(const std::string& bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Written as i + 2 because size() - 2 would wrap to a huge number for inputs shorter than two
    // bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts matter: where char is signed, a byte such as 0x80 would be negative and its
        // sign bits would spill over the other bytes.
        unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                     static_cast<unsigned char>(bytes[i + 2]);
        for (int k = 3; k >= 0; --k) out.push_back(alphabet[(n >> (6 * k)) & 63]);
    }
    // One byte left over gives two characters and "==", two give three characters and "=". The 24
    // bytes of kCells need no padding; the 20-byte cut used further down leaves two bytes over.
    if (i < bytes.size()) {
        unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out.push_back(alphabet[(n >> 18) & 63]);
        out.push_back(alphabet[(n >> 12) & 63]);
        out += i + 1 < bytes.size() ? std::string(1, alphabet[(n >> 6) & 63]) : "=";
        out += "=";
    }
    return out;
}

// compressBound gives the room needed in the worst case. compress takes size as the capacity and
// changes it to the length really used, so the string must be cut to it or zero bytes would trail
// the stream.
std::string zlibPacked(const std::string& bytes) {
    uLongf size = compressBound(bytes.size());
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
    out.resize(size);
    return out;
}

// mapAttributes replaces the default size as a whole, so a case can leave out the width or give a
// zero or negative one. Both arguments go in unescaped.
std::string map(const std::string& layers, const std::string& mapAttributes = R"(width="3" height="2")") {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" )" + mapAttributes +
           R"( tilewidth="40" tileheight="40" infinite="0" nextlayerid="2" nextobjectid="1">
 <tileset firstgid="1" source="tiles.tsx"/>
)" + layers + "\n</map>\n";
}

// The layer is always declared 3 x 2, so the data must hold exactly six cells to be accepted. With
// empty dataAttributes there is no encoding, and the cells are given as tile elements.
std::string layer(const std::string& dataAttributes, const std::string& data, const char* name = "blocks") {
    return std::string(R"( <layer id="1" name=")") + name + R"(" width="3" height="2"><data )" + dataAttributes +
           ">" + data + "</data></layer>";
}

} // namespace

TEST(TmxMap, ReadsEveryEncodingTheSame) {
    const std::string raw = bytesOf(kCells);
    // The same six cells in four forms. In decimal, the flipped 37 is 2147483648 + 37 =
    // 2147483685, and 1 with all three flags is 3758096384 + 1 = 3758096385. A tile element
    // without a gid stands for an empty cell.
    const std::string encodings[] = {
        layer(R"(encoding="csv")", "\n25,0,2147483685,\n0,3758096385,30\n"),
        layer(R"(encoding="base64")", "\n   " + base64(raw) + "\n  "),
        layer(R"(encoding="base64" compression="zlib")", base64(zlibPacked(raw))),
        layer("", R"(<tile gid="25"/><tile/><tile gid="2147483685"/><tile/><tile gid="3758096385"/><tile gid="30"/>)"),
    };
    for (const auto& data : encodings) {
        SCOPED_TRACE(data);
        std::string error;
        // The layer "other" comes first and is full of 1s, so a lookup that ignored the name would
        // read 1 where 25 is expected.
        auto tmx = TmxMap::parse(map(layer(R"(encoding="csv")", "1,1,1,1,1,1", "other") + data), &error);
        ASSERT_TRUE(tmx) << error;
        EXPECT_EQ(tmx->getColumns(), 3);
        EXPECT_EQ(tmx->getRows(), 2);
        EXPECT_EQ(tmx->getTileWidth(), 40);
        EXPECT_EQ(tmx->getTileHeight(), 40);
        const auto* blocks = tmx->getLayer("blocks");
        ASSERT_NE(blocks, nullptr);
        EXPECT_EQ(blocks->getColumns(), 3);
        EXPECT_EQ(blocks->getRows(), 2);
        // Row 0 is the top row.
        EXPECT_EQ(blocks->getTileGIDAt(0, 0), 25u);
        EXPECT_EQ(blocks->getTileGIDAt(1, 0), 0u);
        // The stored cell is 0x80000025. The flip bits are stripped from the GID and reported
        // separately by getTileFlagsAt, so the GID can be used as a tile number directly.
        EXPECT_EQ(blocks->getTileGIDAt(2, 0), 37u);
        EXPECT_EQ(blocks->getTileFlagsAt(2, 0), 0x80000000u);
        EXPECT_EQ(blocks->getTileGIDAt(1, 1), 1u);
        EXPECT_EQ(blocks->getTileGIDAt(2, 1), 30u);
        // Outside the layer: empty.
        EXPECT_EQ(blocks->getTileGIDAt(3, 0), 0u);
        // A negative row must be caught before it is turned into an index, which would lie before
        // the first cell.
        EXPECT_EQ(blocks->getTileGIDAt(0, -1), 0u);
        EXPECT_EQ(tmx->getLayer("missing"), nullptr);
    }
}

// `count` zlib layers of 1024 × 1024 empty cells: each small on disk, four MiB once inflated.
static std::string manyBigLayers(int count) {
    // 4u << 20 is 4194304 bytes, four for each of the 1048576 cells. Being static, it is
    // compressed once and shared by every call.
    static const std::string packed = base64(zlibPacked(std::string(4u << 20, '\0')));
    std::string layers;
    for (int i = 0; i < count; ++i)
        layers += R"(<layer name="l)" + std::to_string(i) +
                  R"(" width="1024" height="1024"><data encoding="base64" compression="zlib">)" + packed +
                  "</data></layer>";
    // The map itself stays at 3 x 2 while its layers are much larger: a layer's size is its own
    // and need not match the map's.
    return map(layers);
}

TEST(TmxMap, MalformedMapsGiveNoMap) {
    // The largest map allowed still loads.
    EXPECT_TRUE(TmxMap::parse(manyBigLayers(4)));

    const std::string raw = bytesOf(kCells);
    const std::string packed = zlibPacked(raw);
    struct Case {
        const char* what;
        std::string xml;
    };
    // The size limits are tested from both sides. Four layers of 1048576 cells, 4194304 in all,
    // load above, while a fifth is too many; a single layer of 1024 x 1025 is 1049600 cells, just
    // over its own limit. The data must also fit the layer exactly: 20 raw bytes are five cells
    // instead of six, raw + raw is twelve, and 4294967296 is one more than 32 bits can hold.
    const Case cases[] = {
        {"not XML", "<map width="},
        {"wrong root", "<tileset/>"},
        {"no map size", map(layer(R"(encoding="csv")", "1,1,1,1,1,1"), R"(height="2")")},
        {"zero map size", map(layer(R"(encoding="csv")", "1,1,1,1,1,1"), R"(width="0" height="2")")},
        {"negative map size", map(layer(R"(encoding="csv")", "1,1,1,1,1,1"), R"(width="-3" height="2")")},
        {"huge layer", map(R"(<layer name="blocks" width="100000" height="100000"><data encoding="csv">1</data></layer>)")},
        {"layer above a million cells", map(R"(<layer name="blocks" width="1024" height="1025"><data encoding="csv">1</data></layer>)")},
        {"layers above four million cells in all", manyBigLayers(5)},
        {"layer without data", map(R"(<layer name="blocks" width="3" height="2"/>)")},
        {"CSV too short", map(layer(R"(encoding="csv")", "1,2,3,4,5"))},
        {"CSV too long", map(layer(R"(encoding="csv")", "1,2,3,4,5,6,7"))},
        {"CSV with a word", map(layer(R"(encoding="csv")", "1,2,x,4,5,6"))},
        {"CSV with a negative", map(layer(R"(encoding="csv")", "1,2,-3,4,5,6"))},
        {"CSV beyond 32 bits", map(layer(R"(encoding="csv")", "1,2,4294967296,4,5,6"))},
        {"base64 with a stray byte", map(layer(R"(encoding="base64")", "AAAA*AAA"))},
        {"base64 too short", map(layer(R"(encoding="base64")", base64(raw.substr(0, 20))))},
        {"zlib truncated", map(layer(R"(encoding="base64" compression="zlib")", base64(packed.substr(0, packed.size() / 2))))},
        {"zlib of the wrong size", map(layer(R"(encoding="base64" compression="zlib")", base64(zlibPacked(raw + raw))))},
        {"not zlib at all", map(layer(R"(encoding="base64" compression="zlib")", base64(raw)))},
        {"unknown compression", map(layer(R"(encoding="base64" compression="zstd")", base64(raw)))},
        {"unknown encoding", map(layer(R"(encoding="hex")", "00"))},
        {"infinite", map("", R"(width="3" height="2" infinite="1")")},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that each case has to supply its own message.
        std::string error;
        EXPECT_FALSE(TmxMap::parse(c.xml, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(TmxMap, LoadsFromAFileAndReportsAMissingOne) {
    TempDir dir;
    dir.write("game410_gate1.tmx", map(layer(R"(encoding="csv")", "25,0,0,0,0,37")));
    dir.write("broken.tmx", "<map");
    engine::FileUtils::getInstance()->setSearchPaths({dir.path()});

    auto tmx = TmxMap::load("game410_gate1.tmx");
    ASSERT_TRUE(tmx);
    // The sixth and last CSV value is column 2 of row 1, as 1 * 3 + 2 = 5 counted from zero.
    EXPECT_EQ(tmx->getLayer("blocks")->getTileGIDAt(2, 1), 37u);
    EXPECT_TRUE(TmxMap::load(dir.file("game410_gate1.tmx")));   // a full path works too

    // The first file exists but does not parse, the second was never written. Either way load
    // returns nothing and reports it in exactly one line.
    for (const char* name : {"broken.tmx", "game410_gate2.tmx"}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(TmxMap::load(name)) << name;
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    // The search paths outlive this test but the directory does not.
    engine::FileUtils::getInstance()->setSearchPaths({});
}
