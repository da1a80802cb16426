// Hook game: orchard chooser and field, gate badges, the crane base, the hook and the fruits.
#include <cmath>

#include "Generator.h"

namespace assetgen {

void Generator::game303() {
    {
        Image img = meadow(303, hex(0x7ACBF3), hex(0xD8F3FF), hex(0x4FAE4A), hex(0x8FD95F), 320);
        png("game303_gatebg.png", img);
    }
    {
        Image img = sky(800, 480, hex(0x73C6F0), hex(0xCDEFFF));
        // Clouds clear of the plate at the top left, whose numbers must stay easy to read.
        cloud(img, 250, 50, 0.7f);
        cloud(img, 660, 90, 0.8f);
        // A row of orchard trees on the horizon, then the field where the fruits lie.
        for (int i = 0; i < 9; ++i) {
            float x = 20 + i * 95.0f;
            fill(img, circle(x, 196, 40), hex(0x58B352, 0.85f));
            fill(img, circle(x + 30, 206, 30), hex(0x4CA348, 0.85f));
        }
        hills(img, 222, 6, 400, 0.5f, hex(0x9FE07A), hex(0x6BBF55));
        Rng rng(3030);
        for (int i = 0; i < 120; ++i) {
            float x = rng.uniform(0, 800), y = rng.uniform(240, 478);
            fill(img, segment({x, y}, {x + rng.uniform(-3, 3), y - rng.uniform(6, 12)}, 1.4f), hex(0x3F8F3A, 0.45f));
        }
        for (int i = 0; i < 14; ++i) flower(img, rng.uniform(0, 800), rng.uniform(250, 470), 5, hex(0xFFFFFF, 0.8f));
        // A plate behind the clock and the score, whose numbers are white.
        Shape plate = roundRect(108, 62, 162, 106, 24);
        shadow(img, plate, 0, 3, 5, pal::shadow);
        fill(img, plate, hex(0x2F4F7A, 0.72f));
        png("game303_gamebg.png", img);
    }
    {
        Image open(150, 150);
        Shape b = circle(75, 72, 62);
        glossyBody(open, b, hex(0xF2782E));
        fill(open, outline(circle(75, 72, 50), 4), hex(0xFFFFFF, 0.5f));
        fill(open, star(122, 26, 20, 9), hex(0xFFD23F));
        png("game303_gate_open.png", open);
        Image closed(150, 150);
        glossyBody(closed, circle(75, 72, 62), hex(0x9EA3AE));
        drawIcon(closed, icon::padlock(75, 70, 70), hex(0x4A4E57, 0.5f));
        png("game303_gate_close.png", closed);
    }
    {
        Image base(140, 96);
        Shape cabin = roundRect(70, 44, 124, 64, 18);
        glossyBody(base, cabin, pal::yellow);
        fill(base, rect(20, 74, 120, 88), hex(0x6C7A91));
        for (int i = 0; i < 5; ++i) fill(base, circle(28 + i * 21.0f, 81, 6), hex(0x3C4657));
        fill(base, circle(70, 44, 20), hex(0x6C7A91));
        fill(base, circle(70, 44, 12), hex(0xC9D2E0));
        fill(base, circle(70, 44, 4), hex(0x3C4657));
        png("game303_dizuo.png", base);
    }
    {
        // The rope is tied at 65 % of the height from the bottom (the hook's anchor point).
        Image hook(80, 110);
        Rgba metal = hex(0x8E99AB);
        fill(hook, outline(circle(40, 38, 9), 5), darker(metal, 0.2f));
        fill(hook, roundRect(40, 58, 10, 30, 4), vgrad(44, lighter(metal, 0.3f), 74, metal));
        fill(hook, arc(40, 82, 22, 10, 170, 4.5f), darker(metal, 0.1f));
        fill(hook, polygon({{58, 82}, {70, 74}, {66, 92}}), darker(metal, 0.1f));
        fill(hook, polygon({{22, 82}, {10, 74}, {14, 92}}), darker(metal, 0.1f));
        fill(hook, roundRect(40, 72, 30, 10, 5), hex(0xF25C54));
        png("game303_gouzi.png", hook);
    }
    Table t = table("game303.txt", {"kind", "emoji", "chinese", "pinyin", "english", "colour"});
    for (const Row& r : t.rows()) {
        std::string k = std::to_string(r.number("kind"));
        png("game303_" + k + ".png", sticker(r["emoji"], 136, 128));
        Image pts(140, 84);
        place(pts, emojiFit(r["emoji"], 48, 48), 34, 42);
        place(pts, ts_.text(Face::LatinBold, 48, "+1", pal::white, false, 4, darker(r.colour("colour"), 0.15f)), 96, 42);
        png("game303_add_point" + k + ".png", pts);
        sayChinese("game303_" + k + ".mp3", r["chinese"], r["pinyin"]);
    }
    {
        Image img(140, 84);
        place(img, ts_.text(Face::LatinBold, 48, "-10", pal::white, false, 4, hex(0xD8321F)), 70, 42);
        png("game303_remove_point.png", img);
    }
}

} // namespace assetgen
