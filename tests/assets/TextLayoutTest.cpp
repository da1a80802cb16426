// The texts set in the generated pictures stay inside what they are written on (the picture, a
// label's card, a badge) with room to spare: no tone mark on a border, no character cut.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Manifest.h"

namespace fp_assets_test {
namespace {

struct Placed {
    std::string picture, text;
    float x0, y0, x1, y1;       // the glyphs' ink
    float fx0, fy0, fx1, fy1;   // what they have to stay inside
};

std::vector<Placed> readLayout(const std::string& path) {
    std::vector<Placed> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream cells(line);
        Placed p;
        std::string cell;
        std::getline(cells, p.picture, '\t');
        float* numbers[] = {&p.x0, &p.y0, &p.x1, &p.y1, &p.fx0, &p.fy0, &p.fx1, &p.fy1};
        for (float* n : numbers) {
            std::getline(cells, cell, '\t');
            *n = std::stof(cell);
        }
        std::getline(cells, p.text);
        out.push_back(p);
    }
    return out;
}

// The most opaque pixel's alpha (0..255) inside a box of a picture read back from its file.
int mostOpaque(SDL_Surface* s, int x0, int y0, int x1, int y1) {
    int best = 0;
    const auto* px = static_cast<const Uint8*>(s->pixels);
    for (int y = std::max(0, y0); y < std::min(s->h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(s->w, x1); ++x) best = std::max<int>(best, px[y * s->pitch + x * 4 + 3]);
    return best;
}

TEST(TextLayout, EveryTextStaysInsideWhatItIsWrittenOnWithAMargin) {
#ifndef FP_TEXT_LAYOUT
    GTEST_SKIP() << "this build reuses another build's assets: no layout of their texts";
#else
    const std::vector<Placed> layout = readLayout(FP_TEXT_LAYOUT);
    ASSERT_GT(layout.size(), 100u) << FP_TEXT_LAYOUT;
    std::map<std::string, SDL_Surface*> pictures;
    std::vector<std::string> bad;
    for (const Placed& p : layout) {
        SDL_Surface*& s = pictures[p.picture];
        if (!s) {
            SDL_Surface* loaded = IMG_Load((assetsDir() + p.picture).c_str());
            ASSERT_NE(loaded, nullptr) << p.picture;
            s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
        const std::string where = p.picture + " \"" + p.text + "\"";
        // Ink in the picture where the text was set: it was not painted over.
        if (mostOpaque(s, static_cast<int>(p.x0), static_cast<int>(p.y0), static_cast<int>(p.x1),
                       static_cast<int>(p.y1)) < 128)
            bad.push_back(where + ": no ink where it was set");
        // A margin of 5 % of the frame's height, at least 2 pixels, on every side.
        const float margin = std::max(2.0f, 0.05f * (p.fy1 - p.fy0));
        const float fx0 = std::max(p.fx0, 0.0f), fy0 = std::max(p.fy0, 0.0f);
        const float fx1 = std::min(p.fx1, static_cast<float>(s->w)), fy1 = std::min(p.fy1, static_cast<float>(s->h));
        std::ostringstream sides;
        if (p.x0 < fx0 + margin) sides << " left " << p.x0 - fx0;
        if (p.y0 < fy0 + margin) sides << " top " << p.y0 - fy0;
        if (p.x1 > fx1 - margin) sides << " right " << fx1 - p.x1;
        if (p.y1 > fy1 - margin) sides << " bottom " << fy1 - p.y1;
        if (!sides.str().empty()) bad.push_back(where + ": closer than " + std::to_string(margin) + " px to the" + sides.str());
    }
    for (auto& [name, s] : pictures) SDL_FreeSurface(s);
    std::string all;
    for (const std::string& b : bad) all += b + "\n";
    EXPECT_TRUE(bad.empty()) << bad.size() << " texts too close to their edges:\n" << all;
#endif
}

} // namespace
} // namespace fp_assets_test
