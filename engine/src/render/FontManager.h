#pragma once

#include <SDL_ttf.h>

#include <map>
#include <string>
#include <vector>

namespace engine {

// Opens and keeps the fonts labels draw with. A font name is a TTF asset ("fonts/kt.ttf"), a
// name the assets' font map lists, or a system name ("Arial") served by a Debian font. Glyphs a
// font lacks come from the fallbacks: a CJK font (Chinese, pinyin tone marks) and IPA-capable
// fonts, chosen per character. Main thread only.
class FontManager {
public:
    static FontManager& instance();

    struct FontFile {
        std::string path;   // "" when nothing of that name exists
        int index = 0;      // face within a collection (.ttc)
    };
    // The file a font name stands for (before the fallbacks).
    FontFile resolve(const std::string& fontName) const;

    // The fonts used for `fontName` at `pixelSize`, most preferred first: the named font (or the
    // default sans-serif font when the name resolves to nothing), then the fallbacks. Empty only
    // when no font at all can be opened.
    const std::vector<TTF_Font*>& chain(const std::string& fontName, int pixelSize);

    // Characters of `text` (line breaks aside) that no font of the chain draws.
    int countMissingGlyphs(const std::string& fontName, int pixelSize, const std::string& text);

    // Closes every font (teardown).
    void clear();

private:
    FontManager() = default;
    ~FontManager() { clear(); }
    TTF_Font* open(const FontFile& file, int pixelSize);

    std::map<std::string, TTF_Font*> fonts_;                       // path|index|size → font
    std::map<std::string, std::vector<TTF_Font*>> chains_;         // named font's path|index|size → chain
};

// Index of the first font in `chain` that draws `codepoint` (a listed glyph without an outline
// does not count); 0 when none does.
int fontForCodepoint(const std::vector<TTF_Font*>& chain, char32_t codepoint);

// UTF-8 ↔ code points. Malformed bytes decode as U+FFFD.
std::vector<char32_t> decodeUtf8(const std::string& text);
void appendUtf8(std::string& out, char32_t codepoint);

} // namespace engine
