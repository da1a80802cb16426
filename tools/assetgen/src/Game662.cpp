// Object-naming game: a toy shelf with eight objects per gate and their name labels.
#include "Generator.h"

namespace assetgen {

namespace {

void plank(Image& img, float x0, float x1, float y) {
    Shape top = roundRect((x0 + x1) / 2, y, x1 - x0, 16, 6);
    shadow(img, top, 0, 6, 8, hex(0x5A3A1A, 0.3f));
    fill(img, top, vgrad(y - 8, hex(0xE3A867), y + 8, hex(0xB57638)));
    fill(img, rect(x0 + 6, y + 8, x1 - 6, y + 14), hex(0x8A5428, 0.55f));
}

} // namespace

void Generator::game662() {
    {
        Image img = sky(800, 480, hex(0xFFF1CC), hex(0xFFE0B8));
        for (int y = 0; y < 480; y += 40)
            for (int x = (y / 40) % 2 * 40; x < 800; x += 80) fill(img, circle(x + 20.0f, y + 20.0f, 5), hex(0xFFFFFF, 0.5f));
        fill(img, rect(0, 0, 800, 20), hex(0xF7A031, 0.5f));
        for (int x = 0; x < 800; x += 40) fill(img, polygon({{x + 0.0f, 20}, {x + 40.0f, 20}, {x + 20.0f, 40}}), hex(0xF7A031, 0.5f));
        plank(img, 80, 720, 296);
        plank(img, 80, 720, 456);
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
        png(base + std::to_string(n) + ".png", sticker(r["emoji"], 116, 108));
        png(base + std::to_string(n + 1) + ".png",
            nameLabel(ts_, 148, 64, gateColours[(gate - 1) % 8], r["chinese"], Face::Cjk, spaced(r["pinyin"])));
        sayChinese(base + std::to_string(n) + ".mp3", r["chinese"], r["pinyin"]);
    }
}

} // namespace assetgen
