#pragma once

#include <SDL_ttf.h>

#include <map>
#include <string>
#include <vector>

namespace engine {

// Opens and keeps the fonts labels draw with. A font name is looked up as a font asset
// ("fonts/kt.ttf"), then in the assets' font map (fonts/fonts.map: "NAME = FONT",
// "default = FONT", "fallback = FONT", where FONT is FILE[#FACE] relative to its folder or
// "system: FAMILY", an installed font), then among the system fonts standing in for system
// names ("Arial"). Glyphs a font lacks come from the fallbacks — a CJK font (Chinese, pinyin
// tone marks), then IPA-capable fonts — chosen per character. Main thread only.
class FontManager {
public:
    static FontManager& instance();

    struct FontFile {
        std::string path;   // "" when nothing of that name exists
        int index = 0;      // face within a collection (.ttc)
    };
    // The file a font name stands for (before the fallbacks).
    FontFile resolve(const std::string& fontName);

    // The fonts used for `fontName` at `pixelSize`, most preferred first: the named font (or the
    // default sans-serif font when the name resolves to nothing), then the fallbacks. Empty only
    // when no font at all can be opened.
    const std::vector<TTF_Font*>& chain(const std::string& fontName, int pixelSize);

    // Characters of `text` (line breaks aside) that no font of the chain draws.
    int countMissingGlyphs(const std::string& fontName, int pixelSize, const std::string& text);

    // Closes every font (teardown).
    void clear();

private:
    struct FontMap {
        std::map<std::string, FontFile> names;
        FontFile defaultFont;
        std::vector<FontFile> fallbacks;
    };

    FontManager() = default;
    ~FontManager() { clear(); }
    TTF_Font* open(const FontFile& file, int pixelSize);
    // The assets' font map, read again when the asset path leads to another one.
    const FontMap& fontMap();

    std::map<std::string, TTF_Font*> fonts_;                       // path|index|size → font
    std::map<std::string, std::vector<TTF_Font*>> chains_;         // the fonts' path|index|size → chain
    std::string mapPath_;
    FontMap map_;
};

// The file of an installed font family ("WenQuanYi Micro Hei"): Debian's file for the families the
// program uses, else fontconfig's font of exactly that family; an empty path when it is not
// installed. Answers are kept for the life of the process.
FontManager::FontFile systemFontFamily(const std::string& family);

// True when `font` draws `codepoint`: it provides the glyph and, unless the character is blank,
// the glyph has an outline.
bool hasGlyph(TTF_Font* font, char32_t codepoint);

// Index of the first font in `chain` that has a glyph for `codepoint`; 0 when none has.
int fontForCodepoint(const std::vector<TTF_Font*>& chain, char32_t codepoint);

// UTF-8 ↔ code points. Malformed bytes decode as U+FFFD.
std::vector<char32_t> decodeUtf8(const std::string& text);
void appendUtf8(std::string& out, char32_t codepoint);

} // namespace engine
