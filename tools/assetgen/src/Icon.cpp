// The application's icon for desktop menus: a glossy red apple carrying the title letter 果,
// with a stem and a leaf, on a transparent square. Each size is drawn at that size (no scaling
// of a bigger picture), so the small ones stay sharp.
#include <algorithm>
#include <cmath>

#include "Generator.h"

namespace assetgen {

namespace {

// Desktop icon themes ask for these sizes; the install step puts each one in its hicolor folder.
constexpr int kIconSizes[] = {48, 128, 256, 512};

// Where the drawing goes: a 100 × 100 grid mapped into the icon with a small margin, so the
// shadow under the apple is not cut off.
struct Grid {
    float k, m;
    explicit Grid(int side) : k(side * 0.94f / 100), m(side * 0.02f) {}
    float x(float gx) const { return m + gx * k; }
    float y(float gy) const { return m + gy * k; }
    Vec2 at(float gx, float gy) const { return {x(gx), y(gy)}; }
    Shape circle(float gx, float gy, float r) const { return assetgen::circle(x(gx), y(gy), r * k); }
};

// The apple's body: two wide lobes above, two smaller below, and the dimple where the stem grows.
Shape appleBody(const Grid& g) {
    Shape top = unite(g.circle(37, 48, 29), g.circle(63, 48, 29));
    Shape bottom = unite(g.circle(41, 68, 24), g.circle(59, 68, 24));
    return subtract(unite(top, bottom), g.circle(50, 19, 7));
}

// A leaf: the lens between two circles of radius r whose edges meet at a and b.
Shape leafBetween(Vec2 a, Vec2 b, float r) {
    float dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    float mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
    float h = std::sqrt(std::max(0.0f, r * r - len * len / 4));
    float nx = -dy / len * h, ny = dx / len * h;
    return intersect(circle(mx + nx, my + ny, r), circle(mx - nx, my - ny, r));
}

Image appleIcon(Typesetter& ts, int side) {
    Grid g(side);
    const float k = g.k;
    Image img(side, side);
    const Rgba red = hex(0xE8413B);
    const Rgba leafGreen = hex(0x4FB54A);

    // Stem behind the body, the leaf growing from it.
    fill(img, segment(g.at(50, 25), g.at(53, 7), std::max(0.8f, 2.8f * k)), hex(0x7A4B25));
    glossyBody(img, appleBody(g), red);
    Vec2 base = g.at(53, 15), tip = g.at(78, 5);
    Shape leaf = leafBetween(base, tip, 16 * k);
    shadow(img, leaf, 0, 1.2f * k, 1.5f * k, hex(0x1E5E1C, 0.35f));
    fill(img, leaf, vgrad(tip.y - 3 * k, lighter(leafGreen, 0.3f), base.y + 3 * k, darker(leafGreen, 0.15f)));
    if (side >= 128) fill(img, segment(base, {(base.x + tip.x * 3) / 4, (base.y + tip.y * 3) / 4}, 0.7f * k), hex(0xFFFFFF, 0.45f));

    // The title letter, white with a dark red border, as on the menu's badges.
    int size = std::max(8, static_cast<int>(std::lround(46 * k)));
    int border = std::max(1, static_cast<int>(std::lround(2.6f * k)));
    Image letter = ts.text(Face::Cjk, size, "果", pal::white, true, border, darker(red, 0.45f));
    if (side >= 128) place(img, softShadowOf(letter, hex(0x000000, 0.25f), std::max(1, static_cast<int>(k))), g.x(51), g.y(59));
    place(img, letter, g.x(50), g.y(57));
    return img;
}

} // namespace

void Generator::icons() {
    for (int side : kIconSizes) png("icons/" + std::to_string(side) + ".png", appleIcon(ts_, side));
}

} // namespace assetgen
