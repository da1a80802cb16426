// Object-naming game: a toy shelf with eight objects per gate and their name labels.
#include "Generator.h"

namespace assetgen {

namespace {

// Where things stand on the 800 × 480 grid (y down, as the pictures are drawn). Objects are
// shown at (x, 240) and (x, 80) from the bottom, their names 80 above them; an object picture is
// 116 × 108 and its sticker stands on the picture's bottom edge, at most kObjectH tall. A name
// shows 14 units under its given place, so that it sits in the room between its object and the
// shelf above (the lower row's) or the top of the wall (the upper row's).
constexpr int kObjectW = 116, kObjectH = 108, kStickerH = 88;
constexpr int kNameW = 176, kNameH = 88, kNameDrop = 14;
constexpr float kUpperShelfTop = 480 - 190, kLowerShelfTop = 480 - 30;

// A shelf board seen a little from above: its top face, then its front edge.
void plank(Image& img, float x0, float x1, float top) {
    Shape face = roundRect((x0 + x1) / 2, top + 4, x1 - x0, 8, 4);
    shadow(img, face, 0, 6, 5, hex(0x5A3A1A, 0.3f));
    fill(img, face, vgrad(top, hex(0xEDB877), top + 8, hex(0xD89A57)));
    fill(img, rect(x0 + 3, top + 7, x1 - 3, top + 11), vgrad(top + 7, hex(0xB57638), top + 11, hex(0x8A5428)));
}

} // namespace

void Generator::game662() {
    {
        Image img = sky(800, 480, hex(0xFFF1CC), hex(0xFFE0B8));
        for (int y = 0; y < 480; y += 40)
            for (int x = (y / 40) % 2 * 40; x < 800; x += 80) fill(img, circle(x + 20.0f, y + 20.0f, 5), hex(0xFFFFFF, 0.5f));
        fill(img, rect(0, 0, 800, 20), hex(0xF7A031, 0.5f));
        for (int x = 0; x < 800; x += 40) fill(img, polygon({{x + 0.0f, 20}, {x + 40.0f, 20}, {x + 20.0f, 40}}), hex(0xF7A031, 0.5f));
        plank(img, 80, 720, kUpperShelfTop);
        plank(img, 80, 720, kLowerShelfTop);
        png("game662_gamebg.png", img);
    }
    png("game662_btn_prev.png", roundButton(88, pal::orange, icon::arrowLeft));
    png("game662_btn_next.png", roundButton(88, pal::orange, icon::arrowRight));

    const Rgba gateColours[] = {hex(0xF25C54), hex(0x5CC66B), hex(0xF7A031), hex(0x3FA9F5),
                                hex(0x9B7BF2), hex(0xFF7EB6), hex(0x33BFB3), hex(0xE0A414)};
    Table t = table("game662.txt", {"gate", "n", "emoji", "chinese", "pinyin", "english"});
    for (const Row& r : t.rows()) {
        int gate = r.number("gate"), n = r.number("n");
        std::string base = "game662_" + std::to_string(gate) + "_";
        Image object(kObjectW, kObjectH);
        Image s = sticker(r["emoji"], kObjectW, kStickerH).trimmed(0);
        place(object, s, kObjectW / 2.0f, kObjectH - 1 - s.height() / 2.0f);
        png(base + std::to_string(n) + ".png", object);
        // Pinyin at 20 px (about 15 units from tone mark to baseline), characters at 25 px.
        Image name(kNameW, kNameH);
        place(name, nameLabel(ts_, kNameW, 66, gateColours[(gate - 1) % 8], r["chinese"], Face::Cjk, spaced(r["pinyin"]), 25, 20),
              kNameW / 2.0f, kNameH / 2.0f + kNameDrop);
        png(base + std::to_string(n + 1) + ".png", name);
        sayChinese(base + std::to_string(n) + ".mp3", r["chinese"], r["pinyin"]);
    }
}

} // namespace assetgen
