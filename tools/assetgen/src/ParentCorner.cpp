// The parent corner's pictures: its button in the menu, the children's animal avatars, the
// corner's background, the calm picture of the rest screen and the tick on a finished level card.
#include <cmath>

#include "Generator.h"

namespace assetgen {

namespace {

// A grown-up and a child side by side, as silhouettes.
Shape family(float cx, float cy, float s) {
    Shape adult = unite(circle(cx - 0.17f * s, cy - 0.24f * s, 0.13f * s),
                        roundRect(cx - 0.17f * s, cy + 0.14f * s, 0.3f * s, 0.46f * s, 0.12f * s));
    Shape child = unite(circle(cx + 0.2f * s, cy - 0.02f * s, 0.1f * s),
                        roundRect(cx + 0.2f * s, cy + 0.25f * s, 0.24f * s, 0.3f * s, 0.1f * s));
    return unite(adult, child);
}

} // namespace

void Generator::parentCorner() {
    png("btn_parent.png", roundButton(72, pal::teal, family));

    // Eight animals on discs of their own colour.
    const char* const animals[] = {"🐱", "🐶", "🐰", "🐼", "🐻", "🦊", "🐯", "🐵"};
    const std::uint32_t discs[] = {0xFFD6A5, 0xCDE7FF, 0xFFD1E8, 0xD8F3DC, 0xF1E0C5, 0xFFE1C2, 0xFFF1B8, 0xE4D9FF};
    for (int i = 0; i < 8; ++i) {
        Image img(160, 160);
        shadow(img, circle(80, 82, 74), 0, 4, 6, pal::shadow);
        fill(img, circle(80, 80, 74), radial(70, 60, 90, hex(0xFFFFFF), hex(discs[i])));
        fill(img, outline(circle(80, 80, 74), 3), hex(discs[i] & 0xBFBFBF | 0x202020));
        placeFit(img, ts_.emoji(animals[i]), 80, 84, 108, 108);
        png("avatar_" + std::to_string(i + 1) + ".png", img);
    }

    // The corner: a quiet cream page with a soft teal band at the top for its tabs.
    {
        Image img = sky(800, 480, hex(0xFFFDF6), hex(0xF3EBDD));
        fill(img, rect(0, 0, 800, 64), vgrad(0, hex(0x7FD6CC), 64, hex(0x4FBFB3)));
        png("parent_bg.png", img);
    }

    // The rest screen: dusk, a moon, a few stars and a sleeping cat on a hill.
    {
        Image img = sky(800, 480, hex(0x2E3A6E), hex(0x8A7FC2));
        Rng rng(5);
        for (int i = 0; i < 40; ++i) {
            const float x = rng.uniform(10, 790), y = rng.uniform(10, 260), r = rng.uniform(2, 5);
            fill(img, star(x, y, r, r * 0.45f, 5, rng.uniform(0, 70)), hex(0xFFF6C8, rng.uniform(0.5f, 0.95f)));
        }
        fill(img, subtract(circle(640, 110, 62), circle(668, 92, 56)), radial(620, 110, 70, hex(0xFFF8D6), hex(0xFFE08A)));
        hills(img, 400, 16, 320, 0.7f, hex(0x5B5F9E), hex(0x3F4479));
        placeFit(img, ts_.emoji("😴"), 400, 350, 120, 120);
        cloud(img, 180, 160, 0.7f, 0.35f);
        png("rest_bg.png", img);
    }

    // The mark of a finished level: a gold star with a white tick.
    {
        Image img(64, 64);
        shadow(img, star(32, 33, 30, 15, 5), 0, 2, 3, pal::shadow);
        fill(img, star(32, 32, 30, 15, 5), radial(30, 26, 32, hex(0xFFF3A0), hex(0xFFB627)));
        fill(img, icon::check(32, 34, 26), pal::white);
        png("level_done.png", img);
    }
}

} // namespace assetgen
