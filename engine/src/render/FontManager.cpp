/*
 * Finds font files by name and opens them at a pixel size, giving each request an ordered chain of
 * fonts to search for glyphs. A name is looked up as an asset file, then in the assets' font map,
 * then among system fonts, with a default if all three fail. Fallback fonts follow the named one
 * in the chain. Opened fonts and finished chains are cached until clear, which closes the fonts
 * and so ends the life of any pointer handed out. The UTF-8 helpers at the end turn text into the
 * code points that are looked up, and back.
 */
#include "render/FontManager.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"

#ifdef FP_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace engine {

namespace {

// stat follows symbolic links, so a link to a font file counts as well.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The first of `candidates` that exists.
FontManager::FontFile firstExisting(std::initializer_list<FontManager::FontFile> candidates) {
    for (const auto& c : candidates)
        if (isRegularFile(c.path)) return c;
    // An empty path means "not found" throughout this code.
    return {};
}

#ifdef FP_HAVE_FONTCONFIG
// Fontconfig's file for exactly `family` (its best match is only taken when it is that family:
// fontconfig always answers with some font).
FontManager::FontFile fontconfigFamily(const std::string& family) {
    FontManager::FontFile out;
    if (!FcInit()) return out;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return out;
    // A font may carry several family names, so each name of the match is compared, ignoring case.
    bool sameFamily = false;
    FcChar8* name = nullptr;
    for (int i = 0; !sameFamily && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        sameFamily = FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family.c_str())) == 0;
    FcChar8* file = nullptr;
    int index = 0;
    if (sameFamily && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
        // The file name belongs to the match pattern, so it is copied into the result before the
        // pattern is destroyed.
        out = {reinterpret_cast<const char*>(file), index};
    }
    FcPatternDestroy(match);
    return out;
}
#endif

// Where Debian's font packages put the families the program asks for (fonts-wqy-microhei,
// fonts-liberation2, fonts-dejavu-core): found without asking fontconfig.
FontManager::FontFile debianFamily(const std::string& family) {
    if (family == "WenQuanYi Micro Hei") return firstExisting({{"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0}});
    if (family == "Liberation Sans")
        return firstExisting({{"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", 0},
                              {"/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", 0}});
    if (family == "DejaVu Sans") return firstExisting({{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0}});
    return {};
}

// Looked up once per process: Liberation Sans, or DejaVu Sans when that is absent. The path is
// empty if neither is installed.
const FontManager::FontFile& sansSerif() {
    static const FontManager::FontFile f = [] {
        FontManager::FontFile file = systemFontFamily("Liberation Sans");
        return file.path.empty() ? systemFontFamily("DejaVu Sans") : file;
    }();
    return f;
}

// System fonts standing in for the system font names the program uses, when the assets bring
// no font map.
FontManager::FontFile systemFont(const std::string& name) {
    if (name == "Marker Felt") return systemFontFamily("DejaVu Sans");
    if (name == "Arial" || name == "Helvetica" || name == "sans-serif") return sansSerif();
    return {};
}

// After the named font: Chinese (and pinyin tone marks), then IPA letters and everything else.
const std::vector<FontManager::FontFile>& systemFallbacks() {
    // Built on first use and kept for the whole process; families that are not installed are
    // skipped, so the list may be empty.
    static const std::vector<FontManager::FontFile> list = [] {
        std::vector<FontManager::FontFile> out;
        for (const FontManager::FontFile& f :
             {systemFontFamily("WenQuanYi Micro Hei"), systemFontFamily("DejaVu Sans"), sansSerif()})
            if (isRegularFile(f.path)) out.push_back(f);
        return out;
    }();
    return list;
}

// Face index and size are part of the key because each combination is opened as a font of its own,
// for example /a/b.ttc|1|24.
std::string fontKey(const FontManager::FontFile& f, int size) {
    return f.path + '|' + std::to_string(f.index) + '|' + std::to_string(size);
}

// Stripping the carriage return lets map files with Windows line ends be read; getline has already
// taken the newline.
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// "FILE[#FACE]" relative to `dir`, or "system: FAMILY"; empty when there is no such font.
FontManager::FontFile mapEntry(const std::string& dir, const std::string& value) {
    if (value.rfind("system:", 0) == 0) return systemFontFamily(trim(value.substr(7)));
    FontManager::FontFile f;
    std::string file = value;
    const auto hash = value.rfind('#');
    // The last # separates the face number, so kai.ttc#1 means face 1 of kai.ttc. Text that is not
    // a number gives face 0.
    if (hash != std::string::npos) {
        file = trim(value.substr(0, hash));
        f.index = std::atoi(value.c_str() + hash + 1);
    }
    // Any value containing two dots in a row is refused, so an entry cannot climb out of the map's
    // directory.
    if (file.empty() || file.find("..") != std::string::npos) return {};
    f.path = dir + file;
    if (!isRegularFile(f.path)) return {};
    return f;
}

// Blank characters draw nothing by design.
bool isBlank(char32_t c) {
    return c <= 0x20 || c == 0xA0 || (c >= 0x2000 && c <= 0x200F) || c == 0x202F || c == 0x205F || c == 0x3000 ||
           c == 0xFEFF;
}

} // namespace

// Results are cached for the whole process, misses included, so a font installed later is not
// noticed. The known Debian paths are tried first; fontconfig is asked only if they give nothing
// and it was built in.
FontManager::FontFile systemFontFamily(const std::string& family) {
    static std::map<std::string, FontManager::FontFile> found;
    auto it = found.find(family);
    if (it != found.end()) return it->second;
    FontManager::FontFile f = debianFamily(family);
#ifdef FP_HAVE_FONTCONFIG
    if (f.path.empty()) f = fontconfigFamily(family);
#endif
    if (!isRegularFile(f.path)) f = {};
    return found.emplace(family, f).first->second;
}

// True only if the font can really draw the character. Blanks are accepted as soon as the font
// lists them, since their empty outline would fail the box test below.
bool hasGlyph(TTF_Font* font, char32_t c) {
    if (!TTF_GlyphIsProvided32(font, c)) return false;
    if (isBlank(c)) return true;
    // Some fonts list a glyph that has no outline, only an advance (WenQuanYi Micro Hei's
    // ǎ ǐ ǒ ǔ ǚ); such a glyph is left to the next font of the chain.
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, c, &minx, &maxx, &miny, &maxy, &advance) != 0) return false;
    // An empty box, such as 0 to 0 both ways, means there is no outline.
    return maxx > minx || maxy > miny;
}

FontManager& FontManager::instance() {
    static FontManager manager;
    return manager;
}

// The map is parsed again only when the path it resolves to changes; edits to a file at the same
// path go unseen. The reference is to a member that a later call may refill.
const FontManager::FontMap& FontManager::fontMap() {
    const std::string path = FileUtils::getInstance()->fullPathForFilename("fonts/fonts.map");
    if (path == mapPath_) return map_;
    mapPath_ = path;
    map_ = FontMap{};
    if (path.empty()) return map_;
    // Keeps the trailing slash, so /a/fonts/fonts.map gives /a/fonts/ and entries can simply be
    // appended.
    const std::string dir = path.substr(0, path.rfind('/') + 1);
    std::istringstream lines(FileUtils::getInstance()->getStringFromFile(path));
    std::string line;
    while (std::getline(lines, line)) {
        line = trim(line);
        const auto eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
        const std::string key = trim(line.substr(0, eq));
        const FontFile file = mapEntry(dir, trim(line.substr(eq + 1)));
        if (file.path.empty()) continue;
        // The keys default and fallback are reserved. Repeated fallback lines add up in file
        // order, while for default or a font name the last usable line wins.
        if (key == "default") map_.defaultFont = file;
        else if (key == "fallback") map_.fallbacks.push_back(file);
        else map_.names[key] = file;
    }
    return map_;
}

// An asset file wins over a map entry, and a map entry over the built-in system names. An empty
// result leaves the choice of default to chain.
FontManager::FontFile FontManager::resolve(const std::string& fontName) {
    const std::string asset = FileUtils::getInstance()->fullPathForFilename(fontName);
    if (isRegularFile(asset)) return {asset, 0};
    const FontMap& map = fontMap();
    auto it = map.names.find(fontName);
    if (it != map.names.end()) return it->second;
    return systemFont(fontName);
}

// The returned font belongs to fonts_ and must not be closed by the caller. A failed SDL_ttf start
// is not remembered, so the next call tries again.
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
    // A null entry stops the same file and size from being tried again until clear is called.
    fonts_[key] = font;   // a failure is remembered too
    return font;
}

// The fonts are borrowed and are valid until clear. The chain can be empty if nothing opens, and
// that result is cached as well.
const std::vector<TTF_Font*>& FontManager::chain(const std::string& fontName, int pixelSize) {
    // Resolved every time (the asset path can change between runs); chains are kept by file.
    FontFile named = resolve(fontName);
    const FontMap& map = fontMap();
    if (named.path.empty()) {
        logOnce("fontname:" + fontName, "Label", "no font named %s; using the default", fontName.c_str());
        named = map.defaultFont.path.empty() ? sansSerif() : map.defaultFont;
    }
    const std::vector<FontFile>& fallbacks = map.fallbacks.empty() ? systemFallbacks() : map.fallbacks;
    // The key names every file in the chain, so two font names that resolve to the same files
    // share one chain, and a changed asset path or map leads to a new one.
    std::string key = fontKey(named, pixelSize);
    for (const FontFile& f : fallbacks) key += '+' + fontKey(f, pixelSize);
    auto it = chains_.find(key);
    if (it != chains_.end()) return it->second;

    std::vector<TTF_Font*> fonts;
    if (TTF_Font* f = open(named, pixelSize)) fonts.push_back(f);
    for (const FontFile& fallback : fallbacks) {
        TTF_Font* f = open(fallback, pixelSize);
        // The named font may also be a fallback, as Arial is when it resolves to the sans-serif
        // font. open returns the same pointer for the same file, face and size, so comparing
        // pointers finds the duplicate.
        if (f && std::find(fonts.begin(), fonts.end(), f) == fonts.end()) fonts.push_back(f);
    }
    if (fonts.empty()) logOnce("fonts.none", "Label", "no font can be opened; labels stay empty");
    return chains_.emplace(key, std::move(fonts)).first->second;
}

// Counts occurrences, not distinct characters: a missing character used twice counts twice. Line
// breaks are skipped as they are never drawn, and with an empty chain everything else is missing.
int FontManager::countMissingGlyphs(const std::string& fontName, int pixelSize, const std::string& text) {
    const std::vector<TTF_Font*>& fonts = chain(fontName, pixelSize);
    int missing = 0;
    for (char32_t cp : decodeUtf8(text)) {
        if (cp == '\n' || cp == '\r') continue;
        bool found = false;
        for (TTF_Font* f : fonts)
            if (hasGlyph(f, cp)) {
                found = true;
                break;
            }
        if (!found) ++missing;
    }
    return missing;
}

void FontManager::clear() {
    // Chains hold pointers to the fonts closed below, so they go first.
    chains_.clear();
    for (auto& entry : fonts_)
        if (entry.second) TTF_CloseFont(entry.second);
    fonts_.clear();
}

// Returns 0 both when the first font has the glyph and when none has, so an unknown character is
// left to the first font. An empty chain also gives 0, so check for that before indexing.
int fontForCodepoint(const std::vector<TTF_Font*>& chain, char32_t codepoint) {
    for (std::size_t i = 0; i < chain.size(); ++i)
        if (hasGlyph(chain[i], codepoint)) return static_cast<int>(i);
    return 0;
}

// Never fails: a byte that cannot be decoded becomes U+FFFD and decoding resumes at the next byte.
// A sequence cut off after E4 B8 therefore gives two replacement characters.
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
        // The last continuation byte must lie inside the text, which also keeps the loop below
        // within bounds.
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

// The reverse of decoding, with the length chosen by the size of the value: U+01CE takes two
// bytes, C7 8E, and U+4E2D takes three, E4 B8 AD. Text already in out is kept.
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
