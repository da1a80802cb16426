// Fruit-card study: card frame, caption panels, buttons, thumbnails and the 32 card pictures.
#include <cmath>

#include "Generator.h"

namespace assetgen {

namespace {

Shape soundOn(float cx, float cy, float s) {
    return unite(icon::speaker(cx - 0.06f * s, cy, s), icon::soundWaves(cx - 0.02f * s, cy, s));
}

void leaf(Image& img, float cx, float cy, float size, float angle, Rgba c) {
    float a = angle * 3.14159f / 180;
    auto at = [&](float x, float y) { return Vec2{cx + x * std::cos(a) - y * std::sin(a), cy + x * std::sin(a) + y * std::cos(a)}; };
    Shape l = intersect(circle(at(0, -size * 0.35f).x, at(0, -size * 0.35f).y, size * 0.6f),
                        circle(at(0, size * 0.35f).x, at(0, size * 0.35f).y, size * 0.6f));
    fill(img, l, c);
    fill(img, segment(at(-size * 0.5f, 0), at(size * 0.5f, 0), 1.2f), darker(c, 0.25f));
}

} // namespace

Table Generator::fruitCards() const {
    return table("game619.txt", {"n", "emoji", "chinese", "pinyin", "ipa", "english", "colour", "call", "callpinyin"});
}

void Generator::game619() {
    {
        Image img = sky(800, 480, hex(0xD9F7D2), hex(0xFFF4C9));
        Rng rng(619);
        for (int i = 0; i < 18; ++i)
            leaf(img, rng.uniform(0, 800), rng.uniform(0, 330), rng.uniform(18, 34), rng.uniform(0, 180), hex(0x7BCB6A, 0.35f));
        Shape band = rect(0, 352, 800, 480);
        fill(img, band, vgrad(352, hex(0xE8B67A), 480, hex(0xC98B4C)));
        fill(img, rect(0, 352, 800, 360), hex(0xFFFFFF, 0.5f));
        png("game619_gamebg.png", img);
    }
    // Picture frame: 330 × 260 on screen at 0.95 × 0.68.
    {
        Image d(660, 520);
        Shape frame = roundRect(330, 256, 636, 496, 56);
        shadow(d, frame, 0, 8, 12, pal::shadow);
        fill(d, frame, vgrad(8, hex(0xFFB85C), 504, hex(0xF08A2C)));
        Shape inner = offset(frame, -22);
        fill(d, inner, radial(330, 236, 340, hex(0xFFFFFF), hex(0xFFF0D2)));
        for (int i = 0; i < 16; ++i) {
            float a = i * 3.14159f / 8;
            fill(d, intersect(inner, polygon({{330, 256}, {330 + 700 * std::cos(a), 256 + 700 * std::sin(a)},
                                               {330 + 700 * std::cos(a + 0.2f), 256 + 700 * std::sin(a + 0.2f)}})),
                 hex(0xFFD89A, 0.25f));
        }
        for (int i = 0; i < 4; ++i) {
            float x = i % 2 ? 600 : 60, y = i / 2 ? 456 : 56;
            fill(d, star(x, y, 26, 12), hex(0xFFFFFF, 0.95f));
        }
        png("game619_top_bg1.png", d.resized(347, 382));
    }
    // Caption panel, shown at 0.65 × 0.45 centred on the names (77 % of the width): it holds the
    // widest name row (three characters, 503-728 units; "watermelon") and the tallest (pinyin over
    // characters, 111 units) with room inside its border, and reaches right past the speaker at
    // 95 %, so it is drawn 126 units left and 175 right of its centre, 65 up and down.
    {
        const float k = 2;   // drawing pixels per screen unit
        const float left = 126, right = 175, half = 65, room = 5;
        Image d(static_cast<int>(2 * (right + room) * k), static_cast<int>(2 * (half + room) * k));
        const float cx = d.width() / 2.0f, cy = d.height() / 2.0f - 1.5f * k;
        Shape p = roundRect(cx + (right - left) / 2 * k, cy, (left + right) * k, 2 * half * k, 20 * k);
        shadow(d, p, 0, 2.5f * k, 4 * k, pal::shadow);
        fill(d, p, vgrad(p.box.y0, hex(0x8ED36E), p.box.y1, hex(0x5CB84E)));
        Shape inner = offset(p, -5 * k);
        fill(d, inner, vgrad(inner.box.y0, hex(0xFFFFFF), inner.box.y1, hex(0xFFFBEA)));
        // A soft seat for the speaker button (95 %, 138 units right of the centre).
        fill(d, circle(cx + 138 * k, cy, 27 * k), hex(0xEAF6DF));
        png("game619_bottom_bg1.png", predistort(d, 0.65f * k, 0.45f * k));
    }
    png("game619_btn_back.png", roundButton(140, pal::orange, icon::back));
    png("game619_btn_prev.png", roundButton(140, pal::green, icon::arrowLeft));
    png("game619_btn_next.png", roundButton(140, pal::green, icon::arrowRight));
    png("game619_btn_play.png", roundButton(140, pal::blue, icon::play));
    png("game619_btn_pause.png", roundButton(140, pal::orange, icon::pause));
    png("game619_btn_write.png", roundButton(140, pal::purple, icon::pencil));
    png("game619_btn_writerecord.png", roundButton(140, pal::teal, icon::notebook));
    {
        // The speaker beside the names, drawn smaller inside its canvas (the tap area stays): a
        // third character at 87 % then keeps a clear gap to it.
        Image img(160, 160);
        place(img, roundButton(124, pal::orange, soundOn), 80, 80);
        png("game619_btn_sound.png", img);
    }
    // Thumbnail tiles of the list (shown at 0.75), normal and pressed.
    for (bool pressed : {false, true}) {
        Image img(128, 160);
        Shape tile = roundRect(64, 78, 116, 148, 22);
        if (pressed) fillSoft(img, offset(tile, 4), hex(0xFFD23F, 0.95f), 6);
        shadow(img, tile, 0, pressed ? 1 : 4, 5, pal::shadow);
        Shape body = pressed ? translated(tile, 0, 3) : tile;
        fill(img, body, pressed ? hex(0xF7A031) : hex(0xFFFFFF));
        Shape inner = offset(body, -6);
        fill(img, inner, pressed ? vgrad(inner.box.y0, hex(0xFFE9B0), inner.box.y1, hex(0xFFD27A))
                                 : vgrad(inner.box.y0, hex(0xFFFFFF), inner.box.y1, hex(0xFFF3DA)));
        png(pressed ? "game619_listbg_light.png" : "game619_listbg.png", img);
    }
    Table t = fruitCards();
    for (const Row& r : t.rows()) {
        std::string n = std::to_string(r.number("n"));
        png("game619_obj_" + n + ".png", sticker(r["emoji"], 300, 300));
        sayChinese("game619_objcn_" + n + ".mp3", r["chinese"], r["pinyin"]);
        say("game619_objen_" + n + ".mp3", "en", r["english"]);
        sayChinese("game619_objcall_" + n + ".mp3", r["call"], r["callpinyin"]);
    }
}

} // namespace assetgen
