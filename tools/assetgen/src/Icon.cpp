// The application's icon for desktop menus: a glossy red apple carrying the title letter 果,
// with a stem and a leaf, on a transparent square. Each size is drawn at that size (no scaling
// of a bigger picture), so the small ones stay sharp; the same drawing is also written as SVG
// for desktops that scale icons themselves, the letter as its outline from the font.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "Generator.h"
#include "Text.h"

namespace assetgen {

namespace {

// Desktop icon themes ask for these sizes; the install step puts each one in its hicolor folder.
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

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


// ---- The same icon as SVG, on the 100 × 100 grid.

std::string num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string out = buf;
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
    return out == "-0" ? "0" : out;
}

std::string colour(Rgba c) {
    char buf[8];
    auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", channel(c.r), channel(c.g), channel(c.b));
    return buf;
}

// The outline of one glyph as SVG path data, `em` grid units high, its ink centred on (cx, cy).
struct OutlineWriter {
    std::string d;
    float scale = 1, dx = 0, dy = 0;
    std::string at(const FT_Vector* v) const { return num(dx + v->x * scale) + " " + num(dy - v->y * scale); }
};

std::string glyphPath(const std::string& fontFile, char32_t codepoint, float em, float cx, float cy) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) throw std::runtime_error("FreeType does not start");
    FT_Face face = nullptr;
    std::string d;
    if (FT_New_Face(lib, fontFile.c_str(), 0, &face) == 0 &&
        FT_Load_Char(face, codepoint, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
        face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Outline* outline = &face->glyph->outline;
        FT_BBox box;
        FT_Outline_Get_CBox(outline, &box);
        OutlineWriter w;
        w.scale = em / static_cast<float>(face->units_per_EM);
        w.dx = cx - (box.xMin + box.xMax) / 2.0f * w.scale;
        w.dy = cy + (box.yMin + box.yMax) / 2.0f * w.scale;
        FT_Outline_Funcs funcs{};
        funcs.move_to = [](const FT_Vector* to, void* u) {
            auto* o = static_cast<OutlineWriter*>(u);
            if (!o->d.empty()) o->d += "Z";
            o->d += "M" + o->at(to);
            return 0;
        };
        funcs.line_to = [](const FT_Vector* to, void* u) {
            auto* o = static_cast<OutlineWriter*>(u);
            o->d += "L" + o->at(to);
            return 0;
        };
        funcs.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* u) {
            auto* o = static_cast<OutlineWriter*>(u);
            o->d += "Q" + o->at(c) + " " + o->at(to);
            return 0;
        };
        funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u) {
            auto* o = static_cast<OutlineWriter*>(u);
            o->d += "C" + o->at(c1) + " " + o->at(c2) + " " + o->at(to);
            return 0;
        };
        if (FT_Outline_Decompose(outline, &funcs, &w) == 0 && !w.d.empty()) d = w.d + "Z";
    }
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(lib);
    if (d.empty()) throw std::runtime_error("no outline for the icon's letter in " + fontFile);
    return d;
}

std::string circleTag(float cx, float cy, float r) {
    return "<circle cx=\"" + num(cx) + "\" cy=\"" + num(cy) + "\" r=\"" + num(r) + "\"/>";
}

std::string appleIconSvg() {
    const Rgba red = hex(0xE8413B);
    const Rgba leafGreen = hex(0x4FB54A);
    // The body's lobes as in appleBody(), cut by the dimple.
    const std::string lobes = circleTag(37, 48, 29) + circleTag(63, 48, 29) + circleTag(41, 68, 24) + circleTag(59, 68, 24);
    const float depth = (92 - 19) * 0.07f;
    // The leaf: the lens between two circles of radius 16 through its base and tip.
    const float bx = 53, by = 15, tx = 78, ty = 5, r = 16;
    const std::string leaf = "M" + num(bx) + " " + num(by) + "A" + num(r) + " " + num(r) + " 0 0 1 " + num(tx) + " " +
                             num(ty) + "A" + num(r) + " " + num(r) + " 0 0 1 " + num(bx) + " " + num(by) + "Z";
    const std::string letter = glyphPath(fontPath(Face::Cjk), U'果', 46, 50, 57);

    std::string svg;
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" viewBox=\"0 0 100 100\">\n";
    svg += "<defs>\n";
    svg += "<mask id=\"dimple\" maskUnits=\"userSpaceOnUse\" x=\"0\" y=\"0\" width=\"100\" height=\"110\">"
           "<rect x=\"0\" y=\"0\" width=\"100\" height=\"110\" fill=\"#fff\"/><circle cx=\"50\" cy=\"19\" r=\"7\" fill=\"#000\"/></mask>\n";
    svg += "<linearGradient id=\"face\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"19\" x2=\"0\" y2=\"92\">"
           "<stop offset=\"0\" stop-color=\"" + colour(lighter(red, 0.25f)) + "\"/>"
           "<stop offset=\"1\" stop-color=\"" + colour(darker(red, 0.04f)) + "\"/></linearGradient>\n";
    svg += "<linearGradient id=\"leaf\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"" + num(ty - 3) + "\" x2=\"0\" y2=\"" +
           num(by + 3) + "\"><stop offset=\"0\" stop-color=\"" + colour(lighter(leafGreen, 0.3f)) +
           "\"/><stop offset=\"1\" stop-color=\"" + colour(darker(leafGreen, 0.15f)) + "\"/></linearGradient>\n";
    svg += "<radialGradient id=\"gloss\" cx=\"0.5\" cy=\"0.5\" r=\"0.5\"><stop offset=\"0\" stop-color=\"#fff\" stop-opacity=\"0.55\"/>"
           "<stop offset=\"1\" stop-color=\"#fff\" stop-opacity=\"0\"/></radialGradient>\n";
    svg += "<filter id=\"soft\" x=\"-20%\" y=\"-20%\" width=\"140%\" height=\"140%\"><feGaussianBlur stdDeviation=\"1.6\"/></filter>\n";
    svg += "<path id=\"letter\" d=\"" + letter + "\"/>\n";
    svg += "</defs>\n";
    svg += "<g transform=\"translate(2 2) scale(0.94)\">\n";
    // Stem behind the body.
    svg += "<path d=\"M50 25L53 7\" stroke=\"" + colour(hex(0x7A4B25)) + "\" stroke-width=\"2.8\" stroke-linecap=\"round\" fill=\"none\"/>\n";
    // Shadow, the darker rim below, the face with its gradient and a highlight.
    svg += "<g mask=\"url(#dimple)\">\n";
    svg += "<g fill=\"#000\" fill-opacity=\"0.25\" filter=\"url(#soft)\" transform=\"translate(0 " + num(depth * 1.3f) + ")\">" + lobes + "</g>\n";
    svg += "<g fill=\"" + colour(darker(red, 0.3f)) + "\" transform=\"translate(0 " + num(depth) + ")\">" + lobes + "</g>\n";
    svg += "<g fill=\"url(#face)\">" + lobes + "</g>\n";
    svg += "<ellipse cx=\"36\" cy=\"36\" rx=\"16\" ry=\"10\" transform=\"rotate(-30 36 36)\" fill=\"url(#gloss)\"/>\n";
    svg += "</g>\n";
    svg += "<path d=\"" + leaf + "\" fill=\"url(#leaf)\"/>\n";
    svg += "<path d=\"M" + num(bx) + " " + num(by) + "L" + num((bx + tx * 3) / 4) + " " + num((by + ty * 3) / 4) +
           "\" stroke=\"#fff\" stroke-opacity=\"0.45\" stroke-width=\"0.7\" stroke-linecap=\"round\"/>\n";
    // The title letter, white with a dark red border.
    svg += "<use href=\"#letter\" fill=\"#000\" fill-opacity=\"0.25\" transform=\"translate(1 2)\" filter=\"url(#soft)\"/>\n";
    svg += "<use href=\"#letter\" fill=\"" + colour(darker(red, 0.45f)) + "\" stroke=\"" + colour(darker(red, 0.45f)) +
           "\" stroke-width=\"" + num(2 * 2.6f + 1.2f) + "\" stroke-linejoin=\"round\"/>\n";
    svg += "<use href=\"#letter\" fill=\"#fff\" stroke=\"#fff\" stroke-width=\"1.2\" stroke-linejoin=\"round\"/>\n";
    svg += "</g>\n</svg>\n";
    return svg;
}

} // namespace

void Generator::icons() {
    for (int side : kIconSizes) png("icons/" + std::to_string(side) + ".png", appleIcon(ts_, side));
    textFile("icons/scalable.svg", appleIconSvg());
}

} // namespace assetgen
