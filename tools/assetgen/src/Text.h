#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "Image.h"

typedef struct _TTF_Font TTF_Font;

namespace assetgen {

// The Debian fonts the pictures are set in.
enum class Face {
    Cjk,        // WenQuanYi Micro Hei: Chinese, pinyin tone marks, Latin
    LatinBold,  // DejaVu Sans Bold: English words on labels and buttons
    Emoji,      // Noto Color Emoji (bitmap strike at 109)
    Fallback,   // DejaVu Sans: glyphs the other faces lack or leave blank (pinyin ǎ ǐ ǒ ǔ, IPA)
};

std::string fontPath(Face face);

// Renders text and emoji glyphs into pictures. A glyph the face lacks, or has without any
// outline (WenQuanYi Micro Hei maps ǎ ǐ ǒ ǔ ǚ to empty glyphs), is taken from the fallback face;
// a glyph neither has is an error (no tofu boxes and no blank letters in the assets).
class Typesetter {
public:
    Typesetter() = default;
    ~Typesetter();
    Typesetter(const Typesetter&) = delete;
    Typesetter& operator=(const Typesetter&) = delete;

    // Opens the fonts; false (with a message on stderr) when a font file is missing.
    bool open();

    // One line of text. `outline` > 0 puts a border of that many pixels in `outlineColor`
    // around the glyphs. `bold` emboldens the glyphs.
    Image text(Face face, int size, const std::string& utf8, Rgba color, bool bold = false, int outline = 0,
               Rgba outlineColor = {});
    // The largest size (at most maxSize) at which the line fits into maxWidth pixels.
    int fitSize(Face face, int maxSize, const std::string& utf8, int maxWidth, bool bold = false);
    // A colour emoji (one or more code points), cropped to its visible pixels.
    Image emoji(const std::string& utf8);

    // True when every code point is drawn by the face or, for text faces, by the fallback face.
    bool covers(Face face, const std::string& utf8);
    // True when the face draws the code point (a provided glyph with ink, or white space).
    bool draws(Face face, std::uint32_t cp);

private:
    TTF_Font* font(Face face, int size, bool bold);
    Image run(Face face, int size, const std::string& utf8, Rgba color, bool bold, int outline, Rgba outlineColor);
    std::map<std::tuple<int, int, bool>, TTF_Font*> fonts_;
    std::map<std::pair<int, std::uint32_t>, bool> draws_;
};

} // namespace assetgen
