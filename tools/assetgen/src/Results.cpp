// Result panels shared by the memory-card game and the hook game.
#include "Generator.h"

namespace assetgen {

namespace {

// Every measure derives from w and h. The notched tails go first, so the body covers their inner
// ends: for cx = 345, w = 420 and h = 96 the left tail runs from x = 87 to about 164, while the
// body starts at 135.
void ribbon(Image& img, Typesetter& ts, float cx, float cy, float w, float h, Rgba c, const std::string& text) {
    Shape tailL = polygon({{cx - w / 2 - h * 0.5f, cy + h * 0.15f}, {cx - w / 2 + h * 0.3f, cy + h * 0.15f},
                           {cx - w / 2 + h * 0.3f, cy + h * 0.75f}, {cx - w / 2 - h * 0.5f, cy + h * 0.75f},
                           {cx - w / 2 - h * 0.25f, cy + h * 0.45f}});
    Shape tailR = polygon({{cx + w / 2 + h * 0.5f, cy + h * 0.15f}, {cx + w / 2 - h * 0.3f, cy + h * 0.15f},
                           {cx + w / 2 - h * 0.3f, cy + h * 0.75f}, {cx + w / 2 + h * 0.5f, cy + h * 0.75f},
                           {cx + w / 2 + h * 0.25f, cy + h * 0.45f}});
    fill(img, tailL, darker(c, 0.3f));
    fill(img, tailR, darker(c, 0.3f));
    glossyBody(img, roundRect(cx, cy, w, h, h * 0.3f), c);
    drawText(img, ts, Face::Cjk, static_cast<int>(h * 0.55f), text, cx, cy, pal::white, w * 0.85f, true,
             std::max(2, static_cast<int>(h * 0.05f)), darker(c, 0.45f));
}

// Draws three stars from left to right, the first `lit` of them gold and the rest grey; 0 leaves
// all grey. The middle one is larger and higher: for r = 40 the centres are 92 apart, and the
// middle star has radius 46 and sits 14 up.
void stars(Image& img, float cx, float cy, float r, int lit) {
    for (int i = 0; i < 3; ++i) {
        float x = cx + (i - 1) * r * 2.3f, y = cy + (i == 1 ? -r * 0.35f : 0);
        float rr = i == 1 ? r * 1.15f : r;
        Shape s = offset(star(x, y, rr, rr * 0.5f), rr * 0.06f);
        // The shadow must come before the fill, or it would darken the star itself.
        shadow(img, s, 0, rr * 0.1f, rr * 0.12f, pal::shadow);
        bool on = i < lit;
        fill(img, s, on ? radial(x - rr * 0.3f, y - rr * 0.3f, rr * 1.4f, hex(0xFFF5A0), hex(0xFFB01F))
                        : radial(x, y, rr, hex(0xE4E0DA), hex(0xB9B2A8)));
        fill(img, outline(s, rr * 0.08f), on ? hex(0xE08A00) : hex(0x9A938A));
    }
}

} // namespace

void Generator::resultPanels() {
    struct Spec {
        const char* name;
        const char* title;
        Rgba colour;
        int stars;
        // Null means no stickers beside the stars.
        const char* emoji;
    };
    const Spec specs[] = {
        {"resultbg_success.png", "太棒了！", pal::orange, 3, nullptr},
        {"resultbg_finish.png", "全部完成！", pal::red, 3, "🏆"},
        // A level lost may have scored nothing: no star is lit.
        {"resultbg_fail.png", "再接再厉！", pal::blue, 0, nullptr},
    };
    for (const Spec& s : specs) {
        // Shown at about 0.6: the lower half stays free for the three buttons.
        Image img(690, 450);
        // Painted back to front: the ribbon overlaps the panel's top edge, so it has to follow the
        // panel.
        panel(img, 345, 240, 640, 390, 56, hex(0xFFF6E0), s.colour, 14);
        ribbon(img, ts_, 345, 70, 420, 96, s.colour, words(s.title));
        stars(img, 345, 184, 40, s.stars);
        if (s.emoji) {
            // The two stickers mirror each other around x = 345, each 239 away.
            place(img, sticker(s.emoji, 96, 96), 106, 176);
            place(img, sticker(s.emoji, 96, 96), 584, 176);
        }
        png(s.name, img);
    }
    // The platformer's own success panel (shown at scale 1).
    {
        Image img(440, 320);
        panel(img, 220, 172, 410, 280, 40, hex(0xFFF6E0), pal::green, 10);
        ribbon(img, ts_, 220, 48, 260, 64, pal::green, words("过关啦！"));
        stars(img, 220, 118, 24, 3);
        png("game410_game_success.png", img);
    }
}

} // namespace assetgen
