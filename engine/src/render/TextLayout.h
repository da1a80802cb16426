#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <vector>

#include "engine/scene/Label.h"

namespace engine {

// Text broken into lines, each line into runs of one font.
struct TextRun {
    int font = 0;       // index into the font chain
    std::string utf8;
    int x = 0;          // from the line's left edge, pixels
};
struct TextLine {
    std::vector<TextRun> runs;
    int width = 0;
};
struct TextBlock {
    std::vector<TextLine> lines;
    int width = 0, height = 0;      // of the text itself
    int lineHeight = 0, ascent = 0;
};

// Lays `text` out with the fonts of `chain` (each character in the first font that has it).
// Lines end at "\n" and, when wrapWidth > 0, wrap between words or CJK characters (a word
// longer than the line is cut between characters).
TextBlock layoutText(const std::vector<TTF_Font*>& chain, const std::string& text, int wrapWidth);

// The block drawn in white on a transparent width × height picture (ARGB8888), aligned inside
// it. nullptr when the picture would be empty.
SDL_Surface* renderTextBlock(const std::vector<TTF_Font*>& chain, const TextBlock& block, int width, int height,
                             TextHAlignment hAlign, TextVAlignment vAlign);

} // namespace engine
