// strings.plist holds every key the scenes read, the fruit cards carry real data, books.plist
// has its dictionary, and every text is drawn by the fonts its labels use (no blank glyphs).
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "Manifest.h"
#include "engine/services/FileUtils.h"
#include "render/FontManager.h"

namespace fp_assets_test {
namespace {

// Hands each caller its own map, so a test can use operator[], which adds an entry for a key that
// is absent, without another test seeing it.
engine::ValueMap stringsPlist() { return engine::FileUtils::getInstance()->getValueMapFromFile(assetsDir() + "strings.plist"); }

TEST(Strings, StringsPlistHoldsEveryKeyTheScenesRead) {
    engine::ValueMap table = stringsPlist();
    ASSERT_FALSE(table.empty()) << "strings.plist is missing or not a dictionary";
    std::vector<std::string> missing;
    // Collects the failing keys instead of stopping at the first, so one run names them all. A key
    // with an empty text counts as missing too.
    for (const ManifestEntry& e : loadManifest()) {
        if (e.kind != "key") continue;
        auto it = table.find(e.name);
        if (it == table.end() || it->second.asString().empty()) missing.push_back(e.name);
    }
    EXPECT_TRUE(missing.empty()) << missing.size() << " keys missing or empty:\n" << joinLines(missing);
}

TEST(Strings, EveryFruitCardHasOnePinyinPiecePerCharacterAndPlainData) {
    engine::ValueMap table = stringsPlist();
    std::vector<std::string> bad;
    for (int n = 1; n <= 32; ++n) {
        std::string id = std::to_string(n);
        std::string py = table["game619_objpy_" + id].asString(), cn = table["game619_objcn_" + id].asString();
        std::string yb = table["game619_objyb_" + id].asString(), en = table["game619_objen_" + id].asString();
        // Starts at 1 because hyphens separate pieces: one hyphen means two pieces, which fits a
        // two-character name such as 苹果.
        size_t pieces = 1;
        for (char c : py) pieces += c == '-';
        // Counts characters, not bytes. 苹果 gives 2 here and 6 from cn.size(), which fits 3 * chars
        // below; a Latin letter in the name takes one byte and breaks that equality.
        size_t chars = utf8Chars(cn).size();
        if (pieces != chars) bad.push_back("card " + id + ": " + py + " has " + std::to_string(pieces) + " pieces for " + cn);
        // The card cuts the name into 3-byte pieces and lays out one to three of them.
        if (chars < 1 || chars > 3 || cn.size() != 3 * chars) bad.push_back("card " + id + ": " + cn + " is not 1-3 Chinese characters");
        // The phonetic has to be stored bare: a bracket or slash anywhere in it is reported.
        if (yb.empty() || yb.find_first_of("[]/") != std::string::npos) bad.push_back("card " + id + ": phonetic \"" + yb + "\"");
        if (en.empty()) bad.push_back("card " + id + ": no English name");
    }
    EXPECT_TRUE(bad.empty()) << joinLines(bad);
}

TEST(Strings, BooksPlistHasANonEmptyDict) {
    engine::ValueMap books = engine::FileUtils::getInstance()->getValueMapFromFile(assetsDir() + "books.plist");
    // Must come before the operator[] below, which would itself add an absent "dict".
    ASSERT_TRUE(books.count("dict"));
    EXPECT_FALSE(books["dict"].asValueMap().empty());
}

// The fonts as the program finds them: the engine's font lookup with the assets as its search path.
engine::FontManager& programFonts() {
    // Changes the search path of the shared FileUtils, and the change outlives the call. It is set
    // before the font manager is fetched, so the manager's file lookups already go to the assets.
    engine::FileUtils::getInstance()->setSearchPaths({assetsDir()});
    return engine::FontManager::instance();
}

// The font names the labels ask for (the manifest's fontname entries).
std::vector<std::string> labelFontNames() {
    std::vector<std::string> names;
    for (const ManifestEntry& e : loadManifest())
        if (e.kind == "fontname") names.push_back(e.name);
    return names;
}

TEST(Fonts, TheAssetsHoldNoFontFile) {
    std::vector<std::string> found;
    // This constructor throws if the folder can't be opened, so a missing assets folder fails the
    // test rather than passing with nothing found.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(assetsDir())) {
        std::string ext = entry.path().extension().string();
        // Lower-cased so that ".TTF" is caught as well. The cast to unsigned char is needed
        // because std::tolower is undefined for negative char values.
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".ttf" || ext == ".ttc" || ext == ".otf" || ext == ".woff" || ext == ".woff2")
            found.push_back(entry.path().string());
    }
    EXPECT_TRUE(found.empty()) << joinLines(found);
}

TEST(Fonts, EveryNameTheLabelsGiveIsMappedToAnInstalledFont) {
    engine::FontManager& fonts = programFonts();
    std::string map;
    {
        // Read as plain text, so the entries themselves are checked, apart from what resolve()
        // answers.
        std::ifstream in(assetsDir() + "fonts/fonts.map");
        map.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The leading newline ties the match to the start of a line, so the entry can't be the very
    // first line of the file.
    ASSERT_NE(map.find("\nfallback = "), std::string::npos) << "fonts/fonts.map has no fallback fonts";
    std::vector<std::string> names = labelFontNames();
    // Keeps the loop below from passing on an empty or nearly empty list of names.
    ASSERT_GE(names.size(), 4u);
    std::set<std::string> chineseFiles;
    for (const std::string& name : names) {
        // With the newline in front and " = " behind, a longer name that merely contains this one
        // doesn't match.
        EXPECT_NE(map.find("\n" + name + " = "), std::string::npos) << name << " is not in fonts/fonts.map";
        const engine::FontManager::FontFile f = fonts.resolve(name);
        EXPECT_FALSE(f.path.empty()) << name << " resolves to no installed font";
        // rfind with position 0 tests only the start of the string, so this fails exactly when the
        // path begins with the assets folder.
        EXPECT_EQ(f.path.rfind(assetsDir(), 0), std::string::npos) << name << " is a file among the assets: " << f.path;
        EXPECT_FALSE(fonts.chain(name, 20).empty()) << name;
        // Path and index together identify the font: the same file with two different indexes
        // would count as two entries and fail the check below.
        if (name.rfind("fonts/", 0) == 0) chineseFiles.insert(f.path + "#" + std::to_string(f.index));
    }
    // The Chinese font files the scenes name are one system font.
    EXPECT_EQ(chineseFiles.size(), 1u) << joinLines({chineseFiles.begin(), chineseFiles.end()});
}

TEST(Fonts, EveryTextIsDrawnWithInkByEachFontChainItsLabelsUse) {
    engine::FontManager& fonts = programFonts();
    std::vector<std::string> blank;
    for (const std::string& name : labelFontNames()) {
        for (const auto& [key, value] : stringsPlist()) {
            // The whole text is tried first, and only one with a missing glyph is split, to name
            // the characters at fault. A character that occurs twice in a text is listed twice.
            if (fonts.countMissingGlyphs(name, 24, value.asString()) == 0) continue;
            for (const std::string& ch : utf8Chars(value.asString()))
                if (fonts.countMissingGlyphs(name, 24, ch) != 0) blank.push_back(key + ": \"" + ch + "\" with " + name);
        }
    }
    EXPECT_TRUE(blank.empty()) << blank.size() << " characters no font of the chain draws:\n" << joinLines(blank);
}

} // namespace
} // namespace fp_assets_test
