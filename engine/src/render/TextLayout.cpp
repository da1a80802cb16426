/*
 * Turns UTF-8 text into positioned lines and then into a picture. layoutText decodes the text,
 * picks a font per character, splits it into line ranges, and lets Shaper turn each range into
 * runs of one font. The ranges are settled first, using the same makeRuns that later builds the
 * runs, so measured and final widths agree. renderTextBlock then draws those runs through
 * blendOver. Runs hold only an index into the font chain, so both steps must be given the same
 * chain.
 */
#include "render/TextLayout.h"

#include <algorithm>

#include "render/FontManager.h"

namespace engine {

namespace {

bool isCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Punctuation that must not start a line: it stays with the character before it.
bool isClosingPunctuation(char32_t c) {
    switch (c) {
    case 0x3001: case 0x3002: case 0xFF0C: case 0xFF0E: case 0xFF01: case 0xFF1F: case 0xFF1B: case 0xFF1A:
    case 0xFF09: case 0x300D: case 0x300F: case 0x300B: case 0x3009: case 0x3011: case 0x201D: case 0x2019:
    case ',': case '.': case '!': case '?': case ';': case ':': case ')':
        return true;
    default:
        return false;
    }
}

// 0x3000, the ideographic space, also lies inside isCjk's first range, so layoutText has to test
// isSpace before isCjk.
bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// Holds references to the chain and the text, so both must outlive it. fontOf needs one entry per
// character of the text before makeRuns is called.
struct Shaper {
    const std::vector<TTF_Font*>& chain;
    const std::vector<char32_t>& text;
    std::vector<int> fontOf;   // per character

    // A run that cannot be measured counts as 0 wide, so the run after it starts at the same x.
    int runWidth(int font, const std::string& utf8) const {
        int w = 0, h = 0;
        if (utf8.empty() || TTF_SizeUTF8(chain[static_cast<std::size_t>(font)], utf8.c_str(), &w, &h) != 0) return 0;
        return w;
    }

    // Runs of [begin, end), positioned from x = 0; returns the total width.
    int makeRuns(std::size_t begin, std::size_t end, std::vector<TextRun>* runs) const {
        // Each stretch of equal fontOf values is measured as one string rather than summed per
        // character, so kerning inside it counts. With fonts 0, 0, 1 and run widths of 18 and 10,
        // the runs start at x = 0 and 18 and the result is 28. Passing null for `runs` only
        // measures.
        int x = 0;
        std::size_t i = begin;
        while (i < end) {
            const int font = fontOf[i];
            std::string utf8;
            std::size_t j = i;
            for (; j < end && fontOf[j] == font; ++j) appendUtf8(utf8, text[j] == '\t' ? U' ' : text[j]);
            const int w = runWidth(font, utf8);
            if (runs) runs->push_back(TextRun{font, std::move(utf8), x});
            x += w;
            i = j;
        }
        return x;
    }
};

} // namespace

TextBlock layoutText(const std::vector<TTF_Font*>& chain, const std::string& utf8, int wrapWidth) {
    TextBlock block;
    if (chain.empty() || utf8.empty()) return block;
    const std::vector<char32_t> text = decodeUtf8(utf8);
    Shaper shaper{chain, text, {}};
    shaper.fontOf.reserve(text.size());
    std::vector<bool> used(chain.size(), false);
    for (char32_t c : text) {
        // Line breaks get index 0 just to keep fontOf in step with the text. They are not marked
        // as used, so they have no say in the line metrics.
        const int f = (c == '\n' || c == '\r') ? 0 : fontForCodepoint(chain, c);
        shaper.fontOf.push_back(f);
        if (c != '\n' && c != '\r') used[static_cast<std::size_t>(f)] = true;
    }

    // Line ranges [begin, end) of the text.
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    std::size_t paragraph = 0;
    // Runs one step past the last character so that the end of the text closes the final
    // paragraph. "a\nb" gives [0,1) and [2,3); "a\n" gives [0,1) and the empty [2,2), so a
    // trailing break adds an empty line.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\n') continue;
        std::size_t end = i;
        // Drops the "\r" of a "\r\n" pair, or one that ends the text. The check against
        // `paragraph` keeps this from reaching back into the previous line.
        if (end > paragraph && text[end - 1] == '\r') --end;
        if (wrapWidth <= 0) {
            lines.emplace_back(paragraph, end);
        } else {
            // Greedy filling by breakable pieces: words, single CJK characters, spaces.
            std::size_t lineBegin = paragraph, lineEnd = paragraph;   // lineEnd: end of the last piece kept
            std::size_t p = paragraph;
            while (p < end) {
                std::size_t q = p + 1;
                // lineEnd is left alone here, so trailing spaces fall outside the line unless
                // another piece follows on it. Spaces at the very start of a paragraph stay,
                // because lineBegin still points at them.
                if (isSpace(text[p])) {
                    while (q < end && isSpace(text[q])) ++q;
                    p = q;   // spaces never start a wrap; they are dropped at a line end
                    continue;
                }
                // A word runs up to the next space or CJK character. A CJK character is a piece by
                // itself, and closing punctuation right after either one is added to the piece.
                if (!isCjk(text[p]))
                    while (q < end && !isSpace(text[q]) && !isCjk(text[q])) ++q;
                while (q < end && isClosingPunctuation(text[q])) ++q;
                // Breaks before this piece only if the line already holds one; otherwise an empty
                // line would come out. The whole line is measured again each time, since runs and
                // kerning can span pieces. The new line starts at p, which leaves out the spaces
                // in between.
                if (lineEnd > lineBegin && shaper.makeRuns(lineBegin, q, nullptr) > wrapWidth) {
                    lines.emplace_back(lineBegin, lineEnd);
                    lineBegin = p;
                }
                // A piece wider than the whole line is cut between characters.
                while (shaper.makeRuns(lineBegin, q, nullptr) > wrapWidth && q - lineBegin > 1) {
                    // At least one character is taken even if it alone is too wide, so every pass
                    // moves forward. With characters 30 wide and wrapWidth 100, a 7-character word
                    // is cut after 3 (90 fits, 120 does not), again after 3, and the last one
                    // stays open for what follows.
                    std::size_t cut = lineBegin + 1;
                    while (cut + 1 <= q && shaper.makeRuns(lineBegin, cut + 1, nullptr) <= wrapWidth) ++cut;
                    if (cut >= q) break;
                    lines.emplace_back(lineBegin, cut);
                    lineBegin = cut;
                }
                lineEnd = q;
                p = q;
            }
            // An empty or all-space paragraph still yields a line here, with no width, so blank
            // lines keep their height.
            lines.emplace_back(lineBegin, lineEnd > lineBegin ? lineEnd : lineBegin);
        }
        paragraph = i + 1;
    }

    // Line metrics from every font the text uses (the first font when only line breaks).
    if (std::none_of(used.begin(), used.end(), [](bool u) { return u; })) used[0] = true;
    int ascent = 0, descent = 0, skip = 0;
    for (std::size_t f = 0; f < chain.size(); ++f) {
        if (!used[f]) continue;
        ascent = std::max(ascent, TTF_FontAscent(chain[f]));
        // SDL_ttf reports the descent as a negative number below the baseline, hence the sign
        // change.
        descent = std::max(descent, -TTF_FontDescent(chain[f]));
        skip = std::max(skip, TTF_FontLineSkip(chain[f]));
    }
    block.ascent = ascent;
    // Mixed fonts can need more room than any single line skip: ascent 20, descent 6 and skip 24
    // give 26.
    block.lineHeight = std::max(skip, ascent + descent);
    for (const auto& [b, e] : lines) {
        TextLine line;
        line.width = shaper.makeRuns(b, e, &line.runs);
        block.width = std::max(block.width, line.width);
        block.lines.push_back(std::move(line));
    }
    block.height = block.lineHeight * static_cast<int>(block.lines.size());
    return block;
}

namespace {

// Straight-alpha "over" of an ARGB8888 picture onto another at (x, y), clipped.
void blendOver(SDL_Surface* dst, const SDL_Surface* src, int x, int y) {
    for (int sy = 0; sy < src->h; ++sy) {
        const int dy = y + sy;
        if (dy < 0 || dy >= dst->h) continue;
        // Rows are found through the pitch, in bytes, because a surface's rows may be padded
        // beyond w * 4.
        const auto* srow = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + sy * src->pitch);
        auto* drow = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + dy * dst->pitch);
        for (int sx = 0; sx < src->w; ++sx) {
            const int dx = x + sx;
            if (dx < 0 || dx >= dst->w) continue;
            const Uint32 s = srow[sx];
            const Uint32 sa = s >> 24;
            if (sa == 0) continue;
            const Uint32 d = drow[dx];
            const Uint32 da = d >> 24;
            // An opaque source pixel hides what is below, and an empty destination has nothing to
            // mix in, so both are plain copies.
            if (sa == 255 || da == 0) {
                drow[dx] = s;
                continue;
            }
            const Uint32 outA = sa + da * (255 - sa) / 255;
            auto channel = [&](int shift) {
                const Uint32 sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
                return ((sc * sa + dc * da * (255 - sa) / 255) / outA) << shift;
            };
            drow[dx] = (outA << 24) | channel(16) | channel(8) | channel(0);
        }
    }
}

} // namespace

SDL_Surface* renderTextBlock(const std::vector<TTF_Font*>& chain, const TextBlock& block, int width, int height,
                             TextHAlignment hAlign, TextVAlignment vAlign) {
    if (width <= 0 || height <= 0 || block.lines.empty()) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    SDL_FillRect(out, nullptr, 0);
    int top = 0;
    // A block taller than the picture gets a negative top and is clipped: centring 60 in 40 gives
    // -10, losing 10 pixels at each end.
    if (vAlign == TextVAlignment::CENTER) top = (height - block.height) / 2;
    else if (vAlign == TextVAlignment::BOTTOM) top = height - block.height;
    const SDL_Color white{255, 255, 255, 255};
    for (std::size_t i = 0; i < block.lines.size(); ++i) {
        const TextLine& line = block.lines[i];
        const int lineTop = top + static_cast<int>(i) * block.lineHeight;
        if (lineTop >= height || lineTop + block.lineHeight <= 0) continue;
        int left = 0;
        if (hAlign == TextHAlignment::CENTER) left = (width - line.width) / 2;
        else if (hAlign == TextHAlignment::RIGHT) left = width - line.width;
        for (const TextRun& run : line.runs) {
            TTF_Font* font = chain[static_cast<std::size_t>(run.font)];
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, run.utf8.c_str(), white);
            if (!glyphs) continue;
            SDL_Surface* argb = glyphs->format->format == SDL_PIXELFORMAT_ARGB8888
                                    ? glyphs
                                    : SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
            if (argb) {
                SDL_LockSurface(argb);
                // Puts all fonts of a line on one baseline. With a block ascent of 20, a font
                // whose ascent is 14 is drawn 6 pixels lower.
                blendOver(out, argb, left + run.x, lineTop + block.ascent - TTF_FontAscent(font));
                SDL_UnlockSurface(argb);
            }
            // argb may be the same surface as glyphs, which must be freed only once. If the
            // conversion failed, glyphs still has to be freed.
            if (argb != glyphs && argb) SDL_FreeSurface(argb);
            SDL_FreeSurface(glyphs);
        }
    }
    return out;
}

} // namespace engine
