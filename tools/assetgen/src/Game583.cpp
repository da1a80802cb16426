// Memory-card game: level list cards, the card table, card backs and faces, bursts and points.
#include <algorithm>
#include <cmath>

#include "Generator.h"

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265358979f;
// A card picture; at the scene's 0.45 it takes 91.8 × 87.3 of the 96 × 91.2 units between slots.
constexpr int kCardW = 204, kCardH = 194;

Shape scallop(float cx, float cy, float r, int n) {
    Shape s = circle(cx, cy, r * 0.86f);
    for (int i = 0; i < n; ++i) {
        float a = i * 2 * kPi / n;
        s = unite(s, circle(cx + std::cos(a) * r * 0.82f, cy + std::sin(a) * r * 0.82f, r * 0.2f));
    }
    return s;
}

void cardBack(Image& img, float cx, float cy, float w, float h) {
    Shape card = roundRect(cx, cy, w, h, w * 0.12f);
    shadow(img, card, 0, w * 0.016f, w * 0.022f, pal::shadow);
    fill(img, card, hex(0xFFFFFF));
    Shape inner = offset(card, -w * 0.05f);
    fill(img, inner, vgrad(inner.box.y0, hex(0x7FA8FF), inner.box.y1, hex(0x5B6FE0)));
    Shape clip = offset(inner, -2);
    for (int i = -6; i < 10; ++i)
        fill(img, intersect(clip, segment({cx - w + i * w * 0.18f, cy - h}, {cx + i * w * 0.18f, cy + h}, w * 0.025f)), hex(0xFFFFFF, 0.13f));
    fill(img, scallop(cx, cy, w * 0.26f, 10), hex(0xFFD23F));
    fill(img, star(cx, cy + w * 0.01f, w * 0.15f, w * 0.07f), hex(0xFFFFFF));
}

} // namespace

void Generator::game583() {
    {
        Image img = sky(800, 480, hex(0xB9A6FF), hex(0xF3C7FF));
        confetti(img, 583, 40, {pal::white, pal::yellow, pal::pink}, 4, 9, 0.45f);
        hills(img, 430, 14, 260, 1.0f, hex(0xA98CF0), hex(0x8A6CE0));
        png("game583_gatebg.png", img);
    }
    // The card table: a felt board under the whole slot grid of the last level (eight columns at
    // 8-92 % of the width, four rows at 10-67 % of the height, cards of kCardW × kCardH at the
    // scene's 0.45), with a margin all round. The board runs off the bottom edge, where the lowest
    // row stands close to the window's edge.
    {
        Image img = sky(800, 480, hex(0x6D7BE8), hex(0x9D86EE));
        confetti(img, 5830, 36, {pal::white}, 2, 4, 0.35f);
        const float gridTop = 480 - (480 * 0.67f + kCardH * 0.45f / 2);   // picture rows, y down
        Shape board = roundRect(400, (gridTop - 26 + 560) / 2, 792, 560 - (gridTop - 26), 20);
        shadow(img, board, 0, 5, 10, pal::shadow);
        fill(img, board, vgrad(board.box.y0, hex(0x3E9E5A), 480, hex(0x2F8049)));
        Shape felt = offset(board, -6);
        fill(img, felt, vgrad(felt.box.y0, hex(0xDDF5E3), 480, hex(0xC9EDD5)));
        fill(img, outline(offset(felt, -2.5f), 1.6f), hex(0x5CC66B, 0.55f));
        png("game583_gamebg.png", img);
    }
    // Level list items (shown at 0.75); the caption is written by the scene at 42 % from the top.
    for (bool pressed : {false, true}) {
        Image img(220, 300);
        Shape card = roundRect(110, 146, 196, 272, 30);
        if (pressed) fillSoft(img, offset(card, 6), hex(0xFFE066, 0.9f), 8);
        glossyBody(img, card, pressed ? darker(pal::purple, 0.1f) : pal::purple, pressed);
        float dy = pressed ? 6 : 0;
        fill(img, roundRect(110, 126 + dy, 172, 84, 24), hex(0xFFFFFF, pressed ? 0.85f : 1.0f));
        fill(img, star(110, 50 + dy, 26, 12), hex(0xFFD23F));
        cardBack(img, 82, 222 + dy, 50, 64);
        cardBack(img, 138, 222 + dy, 50, 64);
        png(pressed ? "game583_gate_itembg_light.png" : "game583_gate_itembg.png", img);
    }
    // How many cards each level deals (2 × level + 2), as small cards a child can count or just
    // see grow: shown on the level's item, over its lower part (the scene places it).
    for (int level = 1; level <= 15; ++level) {
        const int cards = 2 * level + 2;
        const int columns = cards <= 8 ? cards / 2 : cards <= 16 ? 4 : 8;
        const int rows = (cards + columns - 1) / columns;
        Image img(176, 90);
        Shape plate = roundRect(88, 44, 168, 80, 18);
        fill(img, plate, hex(0xFFFFFF));
        const float cellW = std::min(34.0f, 152.0f / columns), cellH = std::min(40.0f, 68.0f / rows);
        const float w = std::min(cellW - 3, (cellH - 3) * 0.78f), h = w / 0.78f;
        const float left = 88 - cellW * (columns - 1) / 2, top = 44 - cellH * (rows - 1) / 2;
        for (int i = 0; i < cards; ++i) {
            const float x = left + (i % columns) * cellW, y = top + (i / columns) * cellH;
            if (w >= 20) {
                cardBack(img, x, y, w, h);
            } else {
                Shape card = roundRect(x, y, w, h, w * 0.18f);
                fill(img, card, hex(0x5B6FE0));
                fill(img, offset(card, -1.2f), vgrad(y - h / 2, hex(0x8FB2FF), y + h / 2, hex(0x6A7DE8)));
            }
        }
        png("game583_gate_cards_" + std::to_string(level) + ".png", img);
    }
    {
        Image badge(160, 160);
        Shape s = scallop(80, 78, 72, 12);
        shadow(badge, s, 0, 4, 6, pal::shadow);
        fill(badge, s, vgrad(6, hex(0xFFB34D), 150, hex(0xF2781E)));
        fill(badge, outline(circle(80, 78, 52), 5), hex(0xFFFFFF, 0.6f));
        png("game583_game_gatebg.png", badge);
    }
    // Cards: as large as the slot grid allows at the scene's 0.45 (columns 96 and rows 91.2 units
    // apart) with a gap between neighbours; the card itself leaves room for its shadow.
    const float cx = kCardW / 2.0f, cy = kCardH / 2.0f - 2, w = kCardW - 8, h = kCardH - 12;
    {
        Image back(kCardW, kCardH);
        cardBack(back, cx, cy, w, h);
        png("game583_1_closed.png", back);
    }
    Table t = table("game583.txt", {"value", "emoji", "colour"});
    for (const Row& r : t.rows()) {
        Image face(kCardW, kCardH);
        Shape card = roundRect(cx, cy, w, h, w * 0.12f);
        shadow(face, card, 0, 3, 4, pal::shadow);
        fill(face, card, hex(0xFFFFFF));
        Shape inner = offset(card, -w * 0.05f);
        fill(face, inner, radial(cx, cy - 8, w * 0.6f, lighter(r.colour("colour"), 0.5f), r.colour("colour")));
        // A face-up card is drawn mirrored (it keeps the half turn of its flip), so the picture
        // is mirrored here to show the right way round.
        place(face, emojiFit(r["emoji"], static_cast<int>(w * 0.74f), static_cast<int>(h * 0.74f)).flippedX(), cx, cy);
        png("game583_1_" + std::to_string(r.number("value")) + ".png", face);
    }
    // Burst when a pair is found: a ring of stars that opens and fades (7 frames).
    for (int f = 1; f <= 7; ++f) {
        Image img(200, 200);
        float p = f / 7.0f;
        float fade = f <= 4 ? 1.0f : 1.0f - (f - 4) / 4.0f;
        fillSoft(img, circle(100, 100, 20 + 40 * p), hex(0xFFF3A0, 0.6f * fade * (1 - p)), 20);
        fill(img, outline(circle(100, 100, 25 + 60 * p), 6 * (1 - p) + 1), hex(0xFFFFFF, 0.8f * fade));
        Rgba cols[] = {pal::yellow, pal::pink, pal::blue, pal::green, pal::orange};
        for (int i = 0; i < 8; ++i) {
            float a = i * kPi / 4 + p * 0.8f;
            float d = 20 + 70 * p;
            fill(img, star(100 + std::cos(a) * d, 100 + std::sin(a) * d, 14 * (1.1f - p * 0.5f), 6 * (1.1f - p * 0.5f), 5, f * 15.0f),
                 withAlpha(cols[i % 5], fade));
        }
        png("game583_hit" + std::to_string(f) + ".png", img);
    }
    // Points that fly away: "+1" with a star, a heart or a flower.
    for (int k = 1; k <= 3; ++k) {
        Image img(130, 84);
        Rgba c = k == 1 ? pal::orange : k == 2 ? pal::pink : pal::green;
        if (k == 1) fill(img, star(30, 42, 26, 12), hex(0xFFD23F));
        if (k == 2) fill(img, heart(30, 44, 48), hex(0xFF6FA8));
        if (k == 3) flower(img, 30, 42, 24, hex(0xFFFFFF));
        Image txt = ts_.text(Face::LatinBold, 50, "+1", pal::white, false, 4, darker(c, 0.2f));
        place(img, txt, 88, 42);
        png("game583_add_point" + std::to_string(k) + ".png", img);
    }
    {
        Image img(130, 84);
        place(img, ts_.text(Face::LatinBold, 50, "-1", pal::white, false, 4, hex(0x6C7A91)), 65, 42);
        png("game583_remove_point.png", img);
    }
}

} // namespace assetgen
