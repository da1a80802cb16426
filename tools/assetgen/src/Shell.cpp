// Pictures of the shell: loading, menu, chooser, dialogs, comment scene and the shared pieces
// the loading scene preloads.
#include <algorithm>
#include <cmath>

#include "Generator.h"

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265358979f;

// Everything hangs on groundY, the trunk's foot, with y growing downwards, and scales with k. The
// trunk is painted first so the crown hides its top. The crown's three circles reach from groundY
// - 132 * k to groundY - 44 * k, and its gradient uses exactly these ends: move a circle and the
// gradient must follow.
void tree(Image& img, float x, float groundY, float k, Rgba fruit) {
    fill(img, roundRect(x, groundY - 30 * k, 16 * k, 64 * k, 6 * k), vgrad(groundY - 60 * k, hex(0xA8703F), groundY, hex(0x7A4B25)));
    Shape crown = unite(unite(circle(x - 26 * k, groundY - 72 * k, 28 * k), circle(x + 26 * k, groundY - 74 * k, 28 * k)),
                        circle(x, groundY - 98 * k, 34 * k));
    shadow(img, crown, 0, 5 * k, 6 * k, hex(0x2E6B2A, 0.3f));
    fill(img, crown, vgrad(groundY - 132 * k, hex(0x8EDB6A), groundY - 44 * k, hex(0x3F9F45)));
    // Seeding from the position gives each tree its own fruit and the same fruit on every run: the
    // tree at 70, 360 gets seed 850. The sum must not be negative, as converting a negative float
    // to an unsigned type is undefined.
    Rng rng(static_cast<std::uint32_t>(x * 7 + groundY));
    for (int i = 0; i < 6; ++i) {
        float fx = x + rng.uniform(-40, 40) * k, fy = groundY - rng.uniform(60, 118) * k;
        // The distance is negative inside the crown, so a fruit is kept only if its centre lies at
        // least 6 * k inside. With a radius of 7 * k it can still poke out by about 1 * k.
        // Rejected places are not drawn again, so a tree carries at most six fruits.
        if (crown.sdf(fx, fy) > -6 * k) continue;
        fill(img, circle(fx, fy, 7 * k), radial(fx - 2 * k, fy - 2 * k, 9 * k, lighter(fruit, 0.4f), fruit));
    }
}

// Rays of light from a point, alternating transparent wedges.
void rays(Image& img, float cx, float cy, int n, Rgba c) {
    for (int i = 0; i < n; ++i) {
        // The circle is cut into 2 * n equal wedges and the even ones are filled. With n = 18 each
        // is 10 degrees wide: 0 to 10, 20 to 30 and so on.
        float a0 = (i * 2) * kPi / n, a1 = (i * 2 + 1) * kPi / n;
        // The far edge of a wedge is a straight line, so it has to lie off the canvas. From 400,
        // 280 the farthest corner of an 800 × 480 picture is about 488 units away, well within
        // 1200.
        float R = 1200;
        fill(img, polygon({{cx, cy}, {cx + R * std::cos(a0), cy + R * std::sin(a0)}, {cx + R * std::cos(a1), cy + R * std::sin(a1)}}), c);
    }
}

} // namespace

// Each block builds its own pictures and hands them to png() under the name they are loaded by, so
// blocks can be changed apart from one another. Within a picture later fills cover earlier ones,
// which makes the order of the calls part of the drawing. The random generators made here start
// from constants or the frame number, so their layouts can be repeated.
void Generator::shell() {
    // Main menu: a sunny orchard.
    {
        Image img = sky(800, 480, hex(0x6CC8F2), hex(0xD4F2FF));
        // A soft rainbow behind the title letters.
        const std::uint32_t bands[] = {0xFF6B6B, 0xFFA94D, 0xFFE066, 0x8CE99A, 0x74C0FC, 0xB197FC};
        for (int i = 0; i < 6; ++i) {
            // Radii step inwards by 13, from 290 to 225. The opacity is 0.5 down to y = 230, 0.25
            // at y = 275 and zero from y = 320, just above the arcs' centre at 330.
            Rgba c = hex(bands[i]);
            // The feet fade into the hills.
            fill(img, arc(400, 330, 290 - i * 13.0f, 180, 360, 6.8f),
                 [c](float, float y) { return withAlpha(c, 0.5f * std::clamp((320 - y) / 90, 0.0f, 1.0f)); });
        }
        cloud(img, 120, 300, 0.9f);
        cloud(img, 330, 40, 0.6f);
        cloud(img, 690, 300, 0.8f);
        // Painted from back to front: the far hills go over the rainbow's feet, the near hills
        // over the far ones, then the trees and flowers.
        hills(img, 330, 18, 300, 1.2f, hex(0xA5E36F), hex(0x6CC05A));
        hills(img, 385, 14, 240, 4.0f, hex(0x8FD95F), hex(0x4FAE4A));
        tree(img, 70, 360, 1.0f, hex(0xE5483B));
        tree(img, 200, 352, 0.8f, hex(0xF28B1E));
        tree(img, 610, 356, 0.85f, hex(0xE8C21E));
        tree(img, 735, 362, 1.05f, hex(0xE23A5A));
        Rng rng(7);
        for (int i = 0; i < 26; ++i) {
            float x = rng.uniform(10, 790), y = rng.uniform(400, 470);
            // Keeps the upper middle of the meadow free of flowers. A skipped flower has used up
            // two random numbers but not the third for its size, so changing these limits also
            // moves the flowers that come after it.
            if (x > 260 && x < 540 && y < 440) continue;
            flower(img, x, y, rng.uniform(5, 8), std::vector<Rgba>{pal::pink, pal::white, pal::yellow, pal::purple}[i % 4]);
        }
        png("menubg.png", img);
    }
    // Game chooser: warm sunburst.
    {
        Image img = sky(800, 480, hex(0xFFE9A8), hex(0xFFC36B));
        rays(img, 400, 280, 18, hex(0xFFFFFF, 0.16f));
        confetti(img, 11, 60, {pal::red, pal::blue, pal::green, pal::purple, pal::pink, pal::white}, 3, 7, 0.55f);
        // Both ends have the same colour and differ only in opacity, so the band starts at y = 440
        // without a visible edge.
        fill(img, rect(0, 440, 800, 480), vgrad(440, hex(0xF29A3A, 0.0f), 480, hex(0xF29A3A, 0.5f)));
        png("gatebg.png", img);
    }
    // Comment scene: soft lilac with hearts and bubbles.
    {
        Image img = sky(800, 480, hex(0xE9DEFF), hex(0xFFE3F1));
        Rng rng(21);
        for (int i = 0; i < 22; ++i) {
            // The initialisers run from left to right, so each shape takes its three numbers in a
            // fixed order; swapping them changes the whole scene. Centres may fall on the border,
            // where the canvas cuts the shape.
            float x = rng.uniform(0, 800), y = rng.uniform(0, 480), r = rng.uniform(8, 26);
            if (i % 2) fill(img, heart(x, y, r * 2), hex(0xFF8FC0, 0.28f));
            else fill(img, outline(circle(x, y, r), 3), hex(0xFFFFFF, 0.6f));
        }
        png("comment_bg.png", img);
    }
    // Shared overlays: a dim layer behind result panels and dialogs.
    {
        Image img(800, 480);
        fill(img, rect(0, 0, 800, 480), hex(0x1B1030, 0.5f));
        png("resultbg.png", img);
        Image black(800, 480);
        fill(black, rect(0, 0, 800, 480), hex(0x000000, 0.55f));
        png("yszc_blackbg.png", black);
    }
    // Title letters: 水 果 乐 园 on bright badges.
    {
        const char* chars[] = {"水", "果", "乐", "园"};
        Rgba colours[] = {hex(0x3FA9F5), hex(0xF25C54), hex(0x5CC66B), hex(0xF7A031)};
        for (int i = 0; i < 4; ++i) {
            Image img(220, 220);
            Shape badge = circle(110, 104, 96);
            glossyBody(img, badge, colours[i]);
            fill(img, outline(circle(110, 104, 82), 5), hex(0xFFFFFF, 0.55f));
            Image t = ts_.text(Face::Cjk, 128, chars[i], pal::white, true, 7, darker(colours[i], 0.45f));
            // The shadow must go down before the letter. It sits 2 units right of and 6 below the
            // letter's centre, which is also the badge's centre.
            place(img, softShadowOf(t, hex(0x000000, 0.25f), 3), 112, 110);
            place(img, t, 110, 104);
            sparkle(img, 168, 48, 16, hex(0xFFFFFF, 0.95f));
            png("title_" + std::to_string(i + 1) + ".png", img);
        }
    }
    // Twinkling star: grows, shines, fades.
    {
        // Both tables are indexed by frame. The third is the peak: 30 units from a centre that has
        // 32 to the edge, at full opacity, and the only one with the white sparkle.
        float sizes[] = {12, 24, 30, 18};
        float alphas[] = {0.7f, 1.0f, 1.0f, 0.6f};
        for (int i = 0; i < 4; ++i) {
            Image img(64, 64);
            fillSoft(img, circle(32, 32, sizes[i] * 0.6f), hex(0xFFF3A0, 0.5f * alphas[i]), sizes[i] * 0.6f);
            fill(img, star(32, 32, sizes[i], sizes[i] * 0.45f, 5, i * 12.0f), radial(32, 28, sizes[i], hex(0xFFFBD0, alphas[i]), hex(0xFFC928, alphas[i])));
            if (i == 2) sparkle(img, 32, 32, 31, hex(0xFFFFFF, 0.8f));
            png("star_ani" + std::to_string(i + 1) + ".png", img);
        }
    }
    // Explosion: a burst of colour that opens and fades (3 frames).
    {
        for (int f = 1; f <= 3; ++f) {
            Image img(240, 240);
            // The burst's scale is 0.75, 1.05 and 1.35 for the three frames; only the last one is
            // faded.
            float k = 0.45f + 0.3f * f;
            float fade = f == 3 ? 0.65f : 1.0f;
            fillSoft(img, circle(120, 120, 60 * k), hex(0xFFF1A8, 0.7f * fade), 30 * k);
            fill(img, star(120, 120, 100 * k, 55 * k, 9, f * 10.0f), hex(0xFFB627, 0.9f * fade));
            // Nine points stand 40 degrees apart, so the extra 20 puts the tips of the inner star
            // between those of the outer one.
            fill(img, star(120, 120, 70 * k, 38 * k, 9, f * 10.0f + 20), hex(0xFFE45C, fade));
            if (f < 3) fill(img, circle(120, 120, 28 * k), hex(0xFFFFFF, 0.9f));
            else fill(img, outline(circle(120, 120, 70), 10), hex(0xFFFFFF, 0.5f));
            Rng rng(100 + f);
            Rgba cols[] = {pal::red, pal::blue, pal::green, pal::purple, pal::pink};
            for (int i = 0; i < 10; ++i) {
                // Ten sparks stand 36 degrees apart, at a random distance that grows with k: about
                // 43 to 69 units in the first frame. With five colours, opposite sparks share one,
                // as i and i + 5 are half a turn apart.
                float a = i * 2 * kPi / 10 + f * 0.3f, d = (50 + rng.uniform(0, 30)) * k;
                sparkle(img, 120 + std::cos(a) * d * 1.15f, 120 + std::sin(a) * d * 1.15f, 10 * k, withAlpha(cols[i % 5], fade));
            }
            png("bigboom_" + std::to_string(f) + ".png", img);
        }
    }
    // Stars of a right answer, in the explosion's colours: a warm glow and a ring of stars that
    // fly out and fade (5 frames).
    for (int f = 1; f <= 5; ++f) {
        Image img(240, 240);
        float p = f / 5.0f;
        // Frames 1 to 3 are fully opaque, frame 4 has about 0.67 and frame 5 about 0.33, so the
        // last frame is still faintly visible.
        float fade = f <= 3 ? 1.0f : 1.0f - (f - 3) / 3.0f;
        fillSoft(img, circle(120, 120, 30 + 30 * p), hex(0xFFF1A8, 0.6f * fade * (1.2f - p)), 28);
        fill(img, star(120, 120, 44 * (1.1f - 0.6f * p), 20 * (1.1f - 0.6f * p), 5, f * 14.0f), hex(0xFFE45C, fade));
        Rgba cols[] = {hex(0xFFB627), pal::red, pal::blue, pal::green, pal::purple, pal::pink};
        for (int i = 0; i < 8; ++i) {
            // As p goes from 0.2 to 1, the ring widens from 44 to 100 units while its stars shrink
            // from about 18 to 11. The outermost reach is thus about 111, inside the 120 units
            // between centre and edge; larger values would be cut off.
            float a = i * 2 * kPi / 8 + p * 0.5f, d = 30 + 70 * p, r = 17 * (1.15f - 0.5f * p);
            fill(img, star(120 + std::cos(a) * d, 120 + std::sin(a) * d, r, r * 0.45f, 5, f * 20.0f + i * 9),
                 withAlpha(cols[i % 6], fade));
        }
        for (int i = 0; i < 8; ++i) {
            // The half step places the sparkles between the stars. They turn more slowly and stay
            // nearer the centre, at 30 to 70 units, so they seem to trail behind the ring.
            float a = (i + 0.5f) * 2 * kPi / 8 + p * 0.3f, d = 20 + 50 * p;
            sparkle(img, 120 + std::cos(a) * d, 120 + std::sin(a) * d, 8 * (1.2f - p), hex(0xFFFFFF, 0.9f * fade));
        }
        png("feedback_star" + std::to_string(f) + ".png", img);
    }
    // Fog puffs (decoration frames).
    for (int f = 1; f <= 4; ++f) {
        Image img(300, 160);
        // A seed for each frame scatters the seven puffs anew. From frame 1 to 4 their size factor
        // rises from 0.8 to 1.1 and their opacity from 0.4 to 0.55.
        Rng rng(300 + f);
        for (int i = 0; i < 7; ++i)
            fillSoft(img, circle(rng.uniform(70, 230), rng.uniform(60, 100), rng.uniform(30, 50) * (0.7f + 0.1f * f)),
                     hex(0xFFFFFF, 0.35f + 0.05f * f), 22);
        png("fog_" + std::to_string(f) + ".png", img);
    }
    // Sunshine: rays around a bright centre.
    {
        Image img(300, 300);
        for (int i = 0; i < 16; ++i) {
            // Each ray is a thin triangle, about 7 units wide at radius 40 and pointed at 148,
            // just inside the 150-unit half width. Strong and weak rays alternate.
            float a = i * 2 * kPi / 16;
            fill(img, polygon({{150 + std::cos(a - 0.09f) * 40, 150 + std::sin(a - 0.09f) * 40},
                               {150 + std::cos(a) * 148, 150 + std::sin(a) * 148},
                               {150 + std::cos(a + 0.09f) * 40, 150 + std::sin(a + 0.09f) * 40}}),
                 hex(0xFFE066, i % 2 ? 0.55f : 0.85f));
        }
        // Painted after the rays, since its radius of 60 has to cover their blunt inner ends at
        // 40.
        fillSoft(img, circle(150, 150, 60), hex(0xFFF6B0, 0.8f), 40);
        png("sunshine.png", img);
    }
    // Progress bar and its track.
    {
        Image bg(420, 44);
        Shape track = roundRect(210, 22, 410, 34, 17);
        shadow(bg, track, 0, 2, 3, pal::shadow);
        fill(bg, track, hex(0x8A5A2E));
        // Shrinking the track by 4 leaves the brown as a rim around an inner area of 402 × 26. The
        // 400 × 26 bar below fits into it at the same scale, so change the sizes together.
        fill(bg, offset(track, -4), hex(0xFFF1D6));
        png("progessbg.png", bg);
        Image bar(400, 26);
        Shape fillShape = roundRect(200, 13, 398, 24, 12);
        fill(bar, fillShape, vgrad(0, hex(0x9BE77B), 26, hex(0x3FAE48)));
        gloss(bar, fillShape, 0.45f);
        png("progess.png", bar);
    }
    // Page dots.
    {
        Image dot(40, 40);
        // One unit larger and two lower than the dot, so it shows as a thin shadow at the bottom
        // and sides.
        fill(dot, circle(20, 21, 14), hex(0x000000, 0.15f));
        fill(dot, circle(20, 19, 13), hex(0xFFFFFF));
        fill(dot, outline(circle(20, 19, 13), 3), hex(0xC9B9A6));
        png("ball.png", dot);
        Image sel(40, 40);
        fillSoft(sel, circle(20, 20, 17), hex(0xFFE066, 0.6f), 6);
        fill(sel, circle(20, 20, 14), radial(16, 15, 18, hex(0xFFF3A0), hex(0xF7A031)));
        fill(sel, outline(circle(20, 20, 14), 3), hex(0xFFFFFF));
        png("ball_selected.png", sel);
        Image sel2(40, 40);
        fill(sel2, circle(20, 20, 16), radial(15, 14, 20, hex(0xFFB3A8), hex(0xF25C54)));
        fill(sel2, outline(circle(20, 20, 16), 3), hex(0xFFFFFF));
        fill(sel2, star(20, 21, 9, 4, 5), hex(0xFFFFFF));
        png("ball_selected2.png", sel2);
    }
    // HUD icons: clock and target. The hook game centres each icon only 24 units left of the
    // centre of its number, so the icon is drawn in the left part of a wider picture and the
    // transparent rest lies under the number.
    {
        // The face is centred at x = 30, which is 30 units left of the middle of the 120-unit
        // picture. With the game's 24 units that puts it 54 left of the number's centre at scale
        // 1. The target below uses the same place.
        Image clock(120, 80);
        fill(clock, circle(15, 20, 7), hex(0xF25C54));
        fill(clock, circle(45, 20, 7), hex(0xF25C54));
        Shape face = circle(30, 44, 23);
        shadow(clock, face, 0, 3, 4, pal::shadow);
        fill(clock, face, hex(0xF25C54));
        fill(clock, circle(30, 44, 18), hex(0xFFFFFF));
        fill(clock, segment({30, 44}, {30, 32}, 3), pal::ink);
        fill(clock, segment({30, 44}, {39, 49}, 3), pal::ink);
        fill(clock, circle(30, 44, 3.5f), hex(0xF7A031));
        png("game_time.png", clock);
        Image target(120, 80);
        Shape t = circle(30, 40, 25);
        shadow(target, t, 0, 3, 4, pal::shadow);
        fill(target, t, hex(0xF25C54));
        // The rings are full discs laid on one another, so they must be drawn from the largest to
        // the smallest.
        fill(target, circle(30, 40, 19), hex(0xFFFFFF));
        fill(target, circle(30, 40, 13), hex(0xF25C54));
        fill(target, circle(30, 40, 7), hex(0xFFFFFF));
        fill(target, circle(30, 40, 3.5f), hex(0xF25C54));
        png("game_target.png", target);
        Image gate(180, 80);
        glossyBody(gate, roundRect(90, 38, 168, 62, 31), pal::purple);
        drawText(gate, ts_, Face::Cjk, 34, words("关卡"), 90, 38, pal::white, 150, true, 3, darker(pal::purple, 0.4f));
        png("game_gate.png", gate);
        Image top(800, 64);
        // The strip fades downwards to y = 56, a brighter line of 4 units closes it, and the last
        // 4 rows stay empty.
        fill(top, rect(0, 0, 800, 56), vgrad(0, hex(0xFFFFFF, 0.55f), 56, hex(0xFFFFFF, 0.25f)));
        fill(top, rect(0, 56, 800, 60), hex(0xFFFFFF, 0.7f));
        png("game_top.png", top);
    }
}

} // namespace assetgen
