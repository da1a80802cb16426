/*
 * Turns UTF-8 strings into pictures with SDL_ttf. A string is split into code points, each is
 * given to the wanted face or the fallback face, and the resulting runs are rendered and joined on
 * one baseline; emoji take a shorter path through the colour font alone. Opened fonts and the
 * answers about glyphs are kept in the Typesetter's maps. The mutex guards FreeType's shared
 * library but not these maps, so one Typesetter must not be used by two threads at once. SDL_ttf
 * has to be initialised before open() and shut down only after the Typesetter is gone.
 */
#include "Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace assetgen {

namespace {

// The first byte gives the length and the top bits, and each following byte adds six bits: E6 B0
// B4 gives 6, then 0x1B0, then 0x6C34 (水). The input must be valid UTF-8, since nothing is
// verified; a sequence cut off at the end only stops early.
std::vector<std::uint32_t> codePoints(const std::string& s) {
    std::vector<std::uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        std::uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

// Rounds to the nearest step, so 0.5 becomes 128; components must lie within 0 to 1. Alpha is left
// at 255 here because run() treats translucent colours after rendering.
SDL_Color toSdl(Rgba c) {
    return {static_cast<Uint8>(c.r * 255 + 0.5f), static_cast<Uint8>(c.g * 255 + 0.5f),
            static_cast<Uint8>(c.b * 255 + 0.5f), 255};
}

} // namespace

// A new face needs a case here and a place in the list in open(), or its absence is noticed only
// when text is drawn.
std::string fontPath(Face face) {
    switch (face) {
    case Face::Cjk: return "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    case Face::LatinBold: return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    case Face::Emoji: return "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
    case Face::Fallback: return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    }
    return {};
}

namespace {
// FreeType's library, which every font shares, takes one opening or closing at a time.
std::mutex fontFiles;
} // namespace

// The map owns the fonts, so pointers handed out by font() end with this object.
Typesetter::~Typesetter() {
    std::lock_guard<std::mutex> lock(fontFiles);
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
}

bool Typesetter::open() {
    for (Face f : {Face::Cjk, Face::LatinBold, Face::Emoji, Face::Fallback}) {
        // These are the sizes and the weight that draws() asks for, and draws() does not check for
        // null, so open() must have succeeded before any text is measured or drawn. Bold and other
        // sizes are opened on demand.
        if (!font(f, f == Face::Emoji ? 109 : 32, false)) {
            std::fprintf(stderr, "assetgen: cannot open font %s: %s\n", fontPath(f).c_str(), TTF_GetError());
            return false;
        }
    }
    return true;
}

// Returns the cached font for this face, size and weight, or opens it. Failure gives null and is
// not remembered, so the next call tries again.
TTF_Font* Typesetter::font(Face face, int size, bool bold) {
    auto key = std::make_tuple(static_cast<int>(face), size, bold);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    std::string path = fontPath(face);
    if (face == Face::Fallback && bold) path = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    TTF_Font* f = nullptr;
    {
        std::lock_guard<std::mutex> lock(fontFiles);
        f = TTF_OpenFontIndex(path.c_str(), size, 0);
    }
    if (!f) return nullptr;
    // The fallback face has a bold file of its own, chosen above; the other faces get their bold
    // from SDL_ttf's style.
    if (bold && face != Face::Fallback) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    fonts_[key] = f;
    return f;
}

bool Typesetter::draws(Face face, std::uint32_t cp) {
    // Blanks have no ink and would fail the test below, which would push them to the fallback face
    // and split the text needlessly.
    if (cp == ' ' || cp == 0x3000 || cp == '\n') return true;
    auto key = std::make_pair(static_cast<int>(face), cp);
    auto it = draws_.find(key);
    if (it != draws_.end()) return it->second;
    TTF_Font* f = font(face, face == Face::Emoji ? 109 : 32, false);
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    // A font may list a character yet hold an empty shape for it. Requiring a box with some width
    // or height sends such characters to the fallback face.
    bool ok = TTF_GlyphIsProvided32(f, cp) && TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &advance) == 0 &&
              (maxx > minx || maxy > miny);
    // Colour bitmap glyphs report no outline metrics: being provided is enough there.
    if (face == Face::Emoji) ok = TTF_GlyphIsProvided32(f, cp) != 0;
    draws_[key] = ok;
    return ok;
}

// Tells beforehand whether each character can be drawn. Emoji must come from the colour font
// itself, while other faces may borrow from the fallback. An empty string counts as covered.
bool Typesetter::covers(Face face, const std::string& utf8) {
    for (std::uint32_t cp : codePoints(utf8))
        if (cp != 0xFE0F && !draws(face, cp) && (face == Face::Emoji || !draws(Face::Fallback, cp))) return false;
    return true;
}

Image Typesetter::text(Face face, int size, const std::string& utf8, Rgba color, bool bold, int outline,
                       Rgba outlineColor) {
    // Cut the text into runs of one face each: the face asked for, or the fallback face.
    std::vector<std::pair<Face, std::string>> runs;
    std::vector<std::uint32_t> cps = codePoints(utf8);
    size_t byte = 0;
    for (std::uint32_t cp : cps) {
        // Works out the bytes the character took in utf8, so that byte keeps pace with the code
        // points: 0x6C34 took 3.
        size_t n = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
        Face f = draws(face, cp) ? face : Face::Fallback;
        if (f == Face::Fallback && !draws(Face::Fallback, cp))
            throw std::runtime_error("a glyph of \"" + utf8 + "\" is missing from " + fontPath(face) + " and " +
                                     fontPath(Face::Fallback));
        if (runs.empty() || runs.back().first != f) runs.emplace_back(f, "");
        runs.back().second += utf8.substr(byte, n);
        byte += n;
    }
    // A single run needs no joining. Empty text has no run and falls through to a picture 2 *
    // outline wide and 0 high.
    if (runs.size() == 1) return run(face, size, utf8, color, bold, outline, outlineColor);
    // Set the runs side by side on a common baseline.
    int ascent = 0, below = 0, width = 0;
    std::vector<Image> images;
    std::vector<int> ascents;
    for (const auto& [f, t] : runs) {
        TTF_Font* tf = font(f, size, bold);
        images.push_back(run(f, size, t, color, bold, outline, outlineColor));
        // An outline adds its width above the glyphs too, which lowers the baseline within the
        // picture by that much.
        ascents.push_back(TTF_FontAscent(tf) + outline);
        ascent = std::max(ascent, ascents.back());
        below = std::max(below, images.back().height() - ascents.back());
        // Neighbours overlap by their outline margins, or gaps would open between runs. With
        // outline 4 and widths 50 and 40, the steps are 42 and 32, and the result is 74 + 8 = 82
        // wide.
        width += images.back().width() - 2 * outline;
    }
    Image out(width + 2 * outline, ascent + below);
    int x = 0;
    for (size_t i = 0; i < images.size(); ++i) {
        // Runs with a smaller ascent move down: with ascents of 40 and 34 the second starts 6
        // lower, and the baselines meet.
        out.composite(images[i], x, ascent - ascents[i]);
        x += images[i].width() - 2 * outline;
    }
    return out;
}

Image Typesetter::run(Face face, int size, const std::string& utf8, Rgba color, bool bold, int outline,
                      Rgba outlineColor) {
    TTF_Font* f = font(face, size, bold);
    if (!f) throw std::runtime_error("cannot open " + fontPath(face));
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, utf8.c_str(), toSdl(color));
    if (!s) throw std::runtime_error(std::string("cannot render text: ") + TTF_GetError());
    Image glyphs = Image::fromSurface(s);
    SDL_FreeSurface(s);
    if (color.a < 1) glyphs = glyphs.tinted(color);
    if (outline <= 0) return glyphs;

    {
        std::lock_guard<std::mutex> lock(fontFiles);   // may make the font's stroker
        TTF_SetFontOutline(f, outline);
    }
    SDL_Surface* o = TTF_RenderUTF8_Blended(f, utf8.c_str(), toSdl(outlineColor));
    // The font is cached and shared by later calls, so the outline is reset at once, before the
    // check that may throw.
    TTF_SetFontOutline(f, 0);
    if (!o) throw std::runtime_error(std::string("cannot render text outline: ") + TTF_GetError());
    Image out = Image::fromSurface(o);
    SDL_FreeSurface(o);
    if (outlineColor.a < 1) out = out.tinted(outlineColor);
    // The outlined picture has a margin of outline on each side, so the fill is shifted by that
    // much to sit in its middle.
    out.composite(glyphs, outline, outline);
    return out;
}

// Tries sizes downwards and returns the first whose width fits. 8 is the floor and comes back
// unmeasured, so the text may still be too wide. Only the given face is measured, without any
// outline. Each size tried stays open in the cache: going from 52 to 40 opens up to 13 fonts.
int Typesetter::fitSize(Face face, int maxSize, const std::string& utf8, int maxWidth, bool bold) {
    for (int size = maxSize; size > 8; --size) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font(face, size, bold), utf8.c_str(), &w, &h) == 0 && w <= maxWidth) return size;
    }
    return 8;
}

Image Typesetter::emoji(const std::string& utf8) {
    std::string clean;
    for (size_t i = 0; i < utf8.size(); ++i) {
        // Drop U+FE0F (variation selector 16, EF B8 8F): the colour font needs no selector.
        if (i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i]) == 0xEF &&
            static_cast<unsigned char>(utf8[i + 1]) == 0xB8 && static_cast<unsigned char>(utf8[i + 2]) == 0x8F) {
            // Together with the loop's own step this passes all three bytes.
            i += 2;
            continue;
        }
        clean += utf8[i];
    }
    if (!covers(Face::Emoji, clean)) throw std::runtime_error("emoji \"" + utf8 + "\" is missing from the emoji font");
    // Rendered at one fixed size, so scaling to the wanted size is left to the caller.
    SDL_Surface* s = TTF_RenderUTF8_Blended(font(Face::Emoji, 109, false), clean.c_str(), {255, 255, 255, 255});
    if (!s) throw std::runtime_error(std::string("cannot render emoji: ") + TTF_GetError());
    Image img = Image::fromSurface(s);
    SDL_FreeSurface(s);
    return img.trimmed(0);
}

} // namespace assetgen
