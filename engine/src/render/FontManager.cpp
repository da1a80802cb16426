#include "render/FontManager.h"

#include <sys/stat.h>

#include <algorithm>

#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"

namespace engine {

namespace {

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The first of `candidates` that exists.
FontManager::FontFile firstExisting(std::initializer_list<FontManager::FontFile> candidates) {
    for (const auto& c : candidates)
        if (isRegularFile(c.path)) return c;
    return {};
}

const FontManager::FontFile& sansSerif() {
    static const FontManager::FontFile f =
        firstExisting({{"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", 0},
                       {"/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", 0},
                       {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0}});
    return f;
}

// Debian fonts standing in for the system font names the program uses.
FontManager::FontFile systemFont(const std::string& name) {
    if (name == "Marker Felt") {
        FontManager::FontFile f = firstExisting({{"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 0}});
        if (!f.path.empty()) return f;
    }
    if (name == "Arial" || name == "Helvetica" || name == "Marker Felt" || name == "sans-serif") return sansSerif();
    return {};
}

// After the named font: Chinese (and pinyin tone marks), then IPA letters and everything else.
const std::vector<FontManager::FontFile>& fallbackFonts() {
    static const std::vector<FontManager::FontFile> list = [] {
        std::vector<FontManager::FontFile> out;
        for (const FontManager::FontFile& f : {FontManager::FontFile{"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0},
                                               FontManager::FontFile{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0},
                                               sansSerif()})
            if (isRegularFile(f.path)) out.push_back(f);
        return out;
    }();
    return list;
}

std::string fontKey(const FontManager::FontFile& f, int size) {
    return f.path + '|' + std::to_string(f.index) + '|' + std::to_string(size);
}

} // namespace

FontManager& FontManager::instance() {
    static FontManager manager;
    return manager;
}

FontManager::FontFile FontManager::resolve(const std::string& fontName) const {
    FileUtils* files = FileUtils::getInstance();
    const std::string asset = files->fullPathForFilename(fontName);
    if (isRegularFile(asset)) return {asset, 0};
    return systemFont(fontName);
}

TTF_Font* FontManager::open(const FontFile& file, int pixelSize) {
    if (file.path.empty()) return nullptr;
    const std::string key = fontKey(file, pixelSize);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        logOnce("ttf.init", "Label", "cannot start SDL_ttf: %s", TTF_GetError());
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), pixelSize, file.index);
    if (!font) logOnce("font:" + file.path, "Label", "cannot open font %s: %s", file.path.c_str(), TTF_GetError());
    fonts_[key] = font;   // a failure is remembered too
    return font;
}

const std::vector<TTF_Font*>& FontManager::chain(const std::string& fontName, int pixelSize) {
    // Resolved every time (asset paths can change between runs); chains are kept by file.
    FontFile named = resolve(fontName);
    if (named.path.empty()) {
        logOnce("fontname:" + fontName, "Label", "no font named %s; using the default", fontName.c_str());
        named = sansSerif();
    }
    const std::string key = fontKey(named, pixelSize);
    auto it = chains_.find(key);
    if (it != chains_.end()) return it->second;

    std::vector<TTF_Font*> fonts;
    if (TTF_Font* f = open(named, pixelSize)) fonts.push_back(f);
    for (const FontFile& fallback : fallbackFonts()) {
        TTF_Font* f = open(fallback, pixelSize);
        if (f && std::find(fonts.begin(), fonts.end(), f) == fonts.end()) fonts.push_back(f);
    }
    if (fonts.empty()) logOnce("fonts.none", "Label", "no font can be opened; labels stay empty");
    return chains_.emplace(key, std::move(fonts)).first->second;
}

namespace {

bool drawsGlyph(TTF_Font* font, char32_t codepoint) {
    if (!TTF_GlyphIsProvided32(font, codepoint)) return false;
    // Blank characters draw nothing by design.
    if (codepoint <= 0x20 || codepoint == 0xA0 || (codepoint >= 0x2000 && codepoint <= 0x200F) ||
        codepoint == 0x3000 || codepoint == 0xFEFF)
        return true;
    // Some fonts list a glyph that has no outline (WenQuanYi Micro Hei's ǎ ǐ ǒ ǔ): only an
    // advance. Such a glyph is left to the next font of the chain.
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, codepoint, &minX, &maxX, &minY, &maxY, &advance) != 0) return false;
    return maxX > minX || maxY > minY;
}

} // namespace

int FontManager::countMissingGlyphs(const std::string& fontName, int pixelSize, const std::string& text) {
    const std::vector<TTF_Font*>& fonts = chain(fontName, pixelSize);
    int missing = 0;
    for (char32_t cp : decodeUtf8(text)) {
        if (cp == '\n' || cp == '\r') continue;
        bool found = false;
        for (TTF_Font* f : fonts)
            if (drawsGlyph(f, cp)) {
                found = true;
                break;
            }
        if (!found) ++missing;
    }
    return missing;
}

void FontManager::clear() {
    chains_.clear();
    for (auto& entry : fonts_)
        if (entry.second) TTF_CloseFont(entry.second);
    fonts_.clear();
}

int fontForCodepoint(const std::vector<TTF_Font*>& chain, char32_t codepoint) {
    for (std::size_t i = 0; i < chain.size(); ++i)
        if (drawsGlyph(chain[i], codepoint)) return static_cast<int>(i);
    return 0;
}

std::vector<char32_t> decodeUtf8(const std::string& text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char lead = s[i];
        std::size_t extra;
        char32_t cp;
        if (lead < 0x80) { extra = 0; cp = lead; }
        else if ((lead >> 5) == 0x6) { extra = 1; cp = lead & 0x1F; }
        else if ((lead >> 4) == 0xE) { extra = 2; cp = lead & 0x0F; }
        else if ((lead >> 3) == 0x1E) { extra = 3; cp = lead & 0x07; }
        else { out.push_back(0xFFFD); ++i; continue; }
        bool ok = i + extra < n;
        for (std::size_t k = 1; ok && k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (!ok) { out.push_back(0xFFFD); ++i; continue; }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace engine
