// strings.plist holds every key the scenes read, the fruit cards carry real data, books.plist
// has its dictionary, and every text is drawn by the fonts its labels use (no blank glyphs).
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "Manifest.h"
#include "engine/services/FileUtils.h"

namespace fp_assets_test {
namespace {

engine::ValueMap stringsPlist() { return engine::FileUtils::getInstance()->getValueMapFromFile(assetsDir() + "strings.plist"); }

TEST(Strings, StringsPlistHoldsEveryKeyTheScenesRead) {
    engine::ValueMap table = stringsPlist();
    ASSERT_FALSE(table.empty()) << "strings.plist is missing or not a dictionary";
    std::vector<std::string> missing;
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
        size_t pieces = 1;
        for (char c : py) pieces += c == '-';
        size_t chars = utf8Chars(cn).size();
        if (pieces != chars) bad.push_back("card " + id + ": " + py + " has " + std::to_string(pieces) + " pieces for " + cn);
        // The card cuts the name into 3-byte pieces and lays out one to three of them.
        if (chars < 1 || chars > 3 || cn.size() != 3 * chars) bad.push_back("card " + id + ": " + cn + " is not 1-3 Chinese characters");
        if (yb.empty() || yb.find_first_of("[]/") != std::string::npos) bad.push_back("card " + id + ": phonetic \"" + yb + "\"");
        if (en.empty()) bad.push_back("card " + id + ": no English name");
    }
    EXPECT_TRUE(bad.empty()) << joinLines(bad);
}

TEST(Strings, BooksPlistHasANonEmptyDict) {
    engine::ValueMap books = engine::FileUtils::getInstance()->getValueMapFromFile(assetsDir() + "books.plist");
    ASSERT_TRUE(books.count("dict"));
    EXPECT_FALSE(books["dict"].asValueMap().empty());
}

// The font map of the assets: a name's font, the default and the fallback chain.
struct FontMap {
    std::map<std::string, std::string> named;
    std::vector<std::string> fallback;

    static FontMap load() {
        FontMap m;
        std::ifstream in(assetsDir() + "fonts/fonts.txt");
        std::string line;
        auto trim = [](std::string s) {
            s.erase(0, s.find_first_not_of(' '));
            s.erase(s.find_last_not_of(' ') + 1);
            return s;
        };
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            size_t eq = line.find('=');
            if (eq == std::string::npos) continue;
            std::string key = trim(line.substr(0, eq)), file = trim(line.substr(eq + 1));
            if (key == "fallback") m.fallback.push_back(file);
            else m.named[key] = file;
        }
        return m;
    }
};

TTF_Font* openFont(const std::string& spec, int size) {
    std::string file = spec;
    int face = 0;
    if (size_t hash = spec.find('#'); hash != std::string::npos) {
        file = spec.substr(0, hash);
        face = std::stoi(spec.substr(hash + 1));
    }
    return TTF_OpenFontIndex((assetsDir() + "fonts/" + file).c_str(), size, face);
}

bool drawsGlyph(TTF_Font* f, std::uint32_t cp) {
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    return TTF_GlyphIsProvided32(f, cp) && TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &advance) == 0 &&
           (maxx > minx || maxy > miny);
}

TEST(Fonts, TheFontMapNamesEverySystemFontAndEveryFileExists) {
    FontMap m = FontMap::load();
    ASSERT_FALSE(m.fallback.empty()) << "fonts/fonts.txt has no fallback fonts";
    ASSERT_EQ(TTF_Init(), 0);
    for (const ManifestEntry& e : loadManifest()) {
        if (e.kind == "fontname") {
            EXPECT_TRUE(m.named.count(e.name)) << e.name << " is not in fonts/fonts.txt";
        }
    }
    std::vector<std::string> files = m.fallback;
    for (const auto& [name, file] : m.named) files.push_back(file);
    for (const std::string& f : files) {
        TTF_Font* font = openFont(f, 20);
        EXPECT_NE(font, nullptr) << f;
        if (font) TTF_CloseFont(font);
    }
    TTF_Quit();
}

TEST(Fonts, EveryTextIsDrawnWithInkByEachFontChainItsLabelsUse) {
    FontMap m = FontMap::load();
    ASSERT_EQ(TTF_Init(), 0);
    // Label fonts of the scenes: the system font "Arial" and the two font files.
    std::map<std::string, std::vector<TTF_Font*>> chains;
    for (const std::string& first : {m.named["Arial"], std::string("huawenyuanti.ttf"), std::string("kt.ttf")}) {
        std::vector<TTF_Font*>& chain = chains[first];
        chain.push_back(openFont(first, 24));
        for (const std::string& f : m.fallback) chain.push_back(openFont(f, 24));
        for (TTF_Font* f : chain) ASSERT_NE(f, nullptr) << first;
    }
    std::vector<std::string> blank;
    for (const auto& [key, value] : stringsPlist()) {
        for (const std::string& ch : utf8Chars(value.asString())) {
            std::uint32_t cp = codePoint(ch);
            if (cp == ' ' || cp == '\n') continue;
            for (const auto& [first, chain] : chains) {
                bool drawn = false;
                for (TTF_Font* f : chain) drawn = drawn || drawsGlyph(f, cp);
                if (!drawn) blank.push_back(key + ": \"" + ch + "\" with " + first);
            }
        }
    }
    for (auto& [first, chain] : chains)
        for (TTF_Font* f : chain) TTF_CloseFont(f);
    TTF_Quit();
    EXPECT_TRUE(blank.empty()) << blank.size() << " characters no font of the chain draws:\n" << joinLines(blank);
}

} // namespace
} // namespace fp_assets_test
