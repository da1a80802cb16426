// Drag-and-match game: meadow chooser and play field, objects, silhouettes and name labels.
#include "Generator.h"

namespace assetgen {

// Draws both backgrounds, then writes four pictures and two voice files for each row. A repeated n
// overwrites the earlier row's pictures and then throws in sayChinese, because its voice file name
// is already taken.
void Generator::game515() {
    {
        Image img = meadow(515, hex(0x79CFF5), hex(0xCFF0FF), hex(0x5DB84F), hex(0x8BD66A), 300);
        // Two rows of four spots, 200 apart across and 120 apart down; each gets a ground shadow
        // 50 below its centre and a soft white disc.
        const float xs[] = {104, 304, 504, 704}, ys[] = {216, 336};
        for (float y : ys)
            for (float x : xs) {
                fill(img, ellipse(x, y + 50, 56, 12), hex(0x2E6B2A, 0.25f));
                fillSoft(img, circle(x, y, 64), hex(0xFFFFFF, 0.45f), 8);
            }
        png("game515_gatebg.png", img);
    }
    {
        Image img = meadow(5150, hex(0x8AD7F7), hex(0xE0F6FF), hex(0x5DB84F), hex(0x8BD66A), 330);
        // Centred on (400, 240), so the board covers x 40 to 760 and y 155 to 325.
        Shape board = roundRect(400, 240, 720, 170, 40);
        shadow(img, board, 0, 6, 10, pal::shadow);
        fill(img, board, hex(0xFFF8E8, 0.93f));
        fill(img, outline(offset(board, -8), 4), hex(0xF7A031, 0.45f));
        fill(img, ellipse(400, 452, 90, 16), hex(0x2E6B2A, 0.25f));
        png("game515_gamebg.png", img);
    }
    Table t = table("game515.txt", {"n", "emoji", "chinese", "pinyin", "english", "colour"});
    const Rgba shadowColour = hex(0x463A63);
    for (const Row& r : t.rows()) {
        std::string n = std::to_string(r.number("n"));
        png("game515_obj_" + n + ".png", sticker(r["emoji"], 136, 128));
        // Same emoji and same 136 × 128 box as the sticker above; both are built on stickerCanvas,
        // so an unrotated sticker covers its silhouette exactly.
        png("game515_objbg_" + n + ".png", silhouette(r["emoji"], 136, 128, shadowColour));
        // Pinyin at 22 px over the characters at 44 px, as large as the card holds.
        png("game515_objcn_" + n + ".png",
            nameLabel(ts_, 220, 92, r.colour("colour"), r["chinese"], Face::Cjk, spaced(r["pinyin"]), 44, 22));
        png("game515_objen_" + n + ".png", nameLabel(ts_, 220, 80, r.colour("colour"), r["english"], Face::LatinBold));
        sayChinese("game515_objcn_" + n + ".mp3", r["chinese"], r["pinyin"]);
        say("game515_objen_" + n + ".mp3", "en", r["english"]);
    }
}

} // namespace assetgen
