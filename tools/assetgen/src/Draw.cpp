/*
 * Draws by signed distance: a shape is a function giving the distance from a point to its edge,
 * plus a box that limits which pixels are visited. The builders make basic shapes, and the
 * combinators wrap copies of other shapes' functions into new ones, so nothing is rasterised until
 * a fill. The fills walk the box clipped to the image, turn the distance at the pixel centre into
 * coverage and blend the paint's colour there. A box that is too small therefore cuts a shape off,
 * while one that is too large just costs time. The functions at the end work on finished images
 * instead, placing, scaling or blurring them.
 */
#include "Draw.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265358979f;

Box merge(const Box& a, const Box& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Rises from 0 at e0 to 1 at e1 with a flat slope at both ends; e0 and e1 must differ, because
// their difference is the divisor.
float smoothstep(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

template <typename F>
void forEachPixel(Image& img, const Box& b, F&& f) {
    // Clipping to the image lets shapes hang over its edges. An inverted box, such as that of a
    // polygon without points, gives an empty range and visits no pixel.
    int x0 = std::max(0, static_cast<int>(std::floor(b.x0)));
    int y0 = std::max(0, static_cast<int>(std::floor(b.y0)));
    int x1 = std::min(img.width() - 1, static_cast<int>(std::ceil(b.x1)));
    int y1 = std::min(img.height() - 1, static_cast<int>(std::ceil(b.y1)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) f(x, y, x + 0.5f, y + 0.5f);
}

} // namespace

Paint solid(Rgba c) {
    return [c](float, float) { return c; };
}

// The fraction goes to mix unclamped, so a pixel above y0 passes a negative value; y0 and y1 must
// differ.
Paint vgrad(float y0, Rgba top, float y1, Rgba bottom) {
    return [=](float, float y) { return mix(top, bottom, (y - y0) / (y1 - y0)); };
}

Paint hgrad(float x0, Rgba left, float x1, Rgba right) {
    return [=](float x, float) { return mix(left, right, (x - x0) / (x1 - x0)); };
}

Paint radial(float cx, float cy, float r, Rgba inner, Rgba outer) {
    return [=](float x, float y) { return mix(inner, outer, std::hypot(x - cx, y - cy) / r); };
}

Shape circle(float cx, float cy, float r) {
    return {[=](float x, float y) { return std::hypot(x - cx, y - cy) - r; }, {cx - r, cy - r, cx + r, cy + r}};
}

Shape ellipse(float cx, float cy, float rx, float ry) {
    // Distance approximation that is exact on the axes and good enough for anti-aliasing.
    return {[=](float x, float y) {
                // Scaled so that k0 is 1 on the edge; dividing by k1 brings the result back to
                // pixels. With rx 10 and ry 5, a point 12 right of the centre has k0 1.2 and k1
                // 0.12, giving 1.2 * 0.2 / 0.12 = 2.
                float px = (x - cx) / rx, py = (y - cy) / ry;
                float k0 = std::hypot(px, py);
                float k1 = std::hypot(px / rx, py / ry);
                // At the centre the formula would be 0 / 0; the nearest edge is the smaller radius
                // away.
                if (k1 == 0) return -std::min(rx, ry);
                return k0 * (k0 - 1) / k1;
            },
            {cx - rx, cy - ry, cx + rx, cy + ry}};
}

Shape roundRect(float cx, float cy, float w, float h, float radius) {
    // Limiting the radius to half the shorter side keeps hx and hy from going negative; a larger
    // request ends as a capsule.
    radius = std::min({radius, w / 2, h / 2});
    float hx = w / 2 - radius, hy = h / 2 - radius;
    return {[=](float x, float y) {
                // Measures from an inner box shrunk by the radius. For 40 × 20 with radius 5, hx
                // is 15 and hy 5: a point 25 right of the centre has qx 10 and distance 10 - 5 =
                // 5, and the centre itself gives -5 - 5 = -10.
                float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
                float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
                return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0f) - radius;
            },
            {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2}};
}

Shape rect(float x0, float y0, float x1, float y1) {
    return roundRect((x0 + x1) / 2, (y0 + y1) / 2, x1 - x0, y1 - y0, 0);
}

Shape segment(Vec2 a, Vec2 b, float hw) {
    return {[=](float x, float y) {
                float pax = x - a.x, pay = y - a.y, bax = b.x - a.x, bay = b.y - a.y;
                float len2 = bax * bax + bay * bay;
                // Clamping the projection rounds the ends; when a and b coincide, t stays 0 and
                // the shape is a circle.
                float t = len2 > 0 ? std::clamp((pax * bax + pay * bay) / len2, 0.0f, 1.0f) : 0.0f;
                return std::hypot(pax - bax * t, pay - bay * t) - hw;
            },
            {std::min(a.x, b.x) - hw, std::min(a.y, b.y) - hw, std::max(a.x, b.x) + hw, std::max(a.y, b.y) + hw}};
}

Shape polygon(std::vector<Vec2> v) {
    // Starts inverted so that the first vertex sets all four sides.
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Vec2& p : v) box = merge(box, {p.x, p.y, p.x, p.y});
    return {[v](float x, float y) {
                float d = 1e30f;
                bool inside = false;
                size_t n = v.size();
                for (size_t i = 0, j = n - 1; i < n; j = i++) {
                    float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
                    float wx = x - v[i].x, wy = y - v[i].y;
                    float len2 = ex * ex + ey * ey;
                    float t = len2 > 0 ? std::clamp((wx * ex + wy * ey) / len2, 0.0f, 1.0f) : 0.0f;
                    float bx = wx - ex * t, by = wy - ey * t;
                    d = std::min(d, bx * bx + by * by);
                    // Even-odd test: each edge crossed by a ray to the right flips the state.
                    // Comparing with > at both ends counts a shared vertex once, and it also
                    // ensures ey is not zero before the division.
                    if ((v[i].y > y) != (v[j].y > y) && x < ex * (y - v[i].y) / ey + v[i].x) inside = !inside;
                }
                return inside ? -std::sqrt(d) : std::sqrt(d);
            },
            box};
}

Shape star(float cx, float cy, float rOuter, float rInner, int n, float rotation) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 2 * n; ++i) {
        // Outer and inner points alternate, 36 degrees apart for n = 5. The -90 puts the first one
        // straight up, since y grows downwards.
        float a = (rotation - 90 + i * 180.0f / n) * kPi / 180;
        float r = i % 2 == 0 ? rOuter : rInner;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return polygon(pts);
}

Shape regular(float cx, float cy, float r, int n, float rotation) {
    std::vector<Vec2> pts;
    for (int i = 0; i < n; ++i) {
        float a = (rotation - 90 + i * 360.0f / n) * kPi / 180;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return polygon(pts);
}

Shape heart(float cx, float cy, float size) {
    // For size 100 the lobes have radius 27 and centres about 23 to each side and 18 up, so the
    // heart spans about 50 to each side, 45 up and 45 down.
    float r = size * 0.27f;
    Shape left = circle(cx - r * 0.85f, cy - size * 0.18f, r);
    Shape right = circle(cx + r * 0.85f, cy - size * 0.18f, r);
    Shape tip = polygon({{cx - size * 0.49f, cy - size * 0.1f},
                         {cx + size * 0.49f, cy - size * 0.1f},
                         {cx, cy + size * 0.45f}});
    return offset(unite(unite(left, right), tip), 0.0f);
}

Shape unite(const Shape& a, const Shape& b) {
    auto fa = a.sdf, fb = b.sdf;
    return {[fa, fb](float x, float y) { return std::min(fa(x, y), fb(x, y)); }, merge(a.box, b.box)};
}

Shape subtract(const Shape& a, const Shape& b) {
    auto fa = a.sdf, fb = b.sdf;
    // Negating b's distance swaps its inside and outside; cutting can't enlarge a, so a's box
    // still holds the result.
    return {[fa, fb](float x, float y) { return std::max(fa(x, y), -fb(x, y)); }, a.box};
}

Shape intersect(const Shape& a, const Shape& b) {
    auto fa = a.sdf, fb = b.sdf;
    Box box{std::max(a.box.x0, b.box.x0), std::max(a.box.y0, b.box.y0), std::min(a.box.x1, b.box.x1),
            std::min(a.box.y1, b.box.y1)};
    return {[fa, fb](float x, float y) { return std::max(fa(x, y), fb(x, y)); }, box};
}

Shape offset(const Shape& s, float d) {
    auto f = s.sdf;
    // A negative d keeps the original box, which still holds the smaller shape.
    return {[f, d](float x, float y) { return f(x, y) - d; }, s.box.grown(std::max(d, 0.0f))};
}

Shape outline(const Shape& s, float w) {
    auto f = s.sdf;
    return {[f, w](float x, float y) { return std::fabs(f(x, y)) - w / 2; }, s.box.grown(w / 2)};
}

Shape translated(const Shape& s, float dx, float dy) {
    auto f = s.sdf;
    return {[f, dx, dy](float x, float y) { return f(x - dx, y - dy); }, s.box.shifted(dx, dy)};
}

void fill(Image& img, const Shape& s, const Paint& paint) {
    forEachPixel(img, s.box.grown(1.5f), [&](int x, int y, float fx, float fy) {
        float d = s.sdf(fx, fy);
        // One-pixel ramp: distance -0.5 gives full coverage, 0 gives half and 0.5 gives none. The
        // 1.5 pixel margin on the box keeps the outer half of that ramp from being cut off.
        float cov = std::clamp(0.5f - d, 0.0f, 1.0f);
        if (cov > 0) img.blend(x, y, paint(fx, fy), cov);
    });
}

void fill(Image& img, const Shape& s, Rgba c) { fill(img, s, solid(c)); }

void fillSoft(Image& img, const Shape& s, Rgba c, float softness) {
    forEachPixel(img, s.box.grown(softness + 1), [&](int x, int y, float fx, float fy) {
        // With softness 8 the fade runs from 4 pixels inside the edge to 4.5 outside. The extra
        // 0.5 keeps the two limits apart when softness is 0.
        float cov = 1 - smoothstep(-softness / 2, softness / 2 + 0.5f, s.sdf(fx, fy));
        if (cov > 0) img.blend(x, y, c, cov);
    });
}

void shadow(Image& img, const Shape& s, float dx, float dy, float softness, Rgba c) {
    // The whole moved shape is painted, not just the part that shows, so call this before filling
    // the shape itself.
    fillSoft(img, translated(s, dx, dy), c, softness);
}

void gloss(Image& img, const Shape& s, float strength) {
    float top = s.box.y0, h = s.box.y1 - s.box.y0;
    // Insets the sheen by 6 % of the height, at least 2 pixels, leaving a rim of the body colour;
    // the intersection then keeps the upper half, where the gradient ends at zero opacity.
    Shape inner = offset(s, -std::max(2.0f, h * 0.06f));
    Shape upper = intersect(inner, rect(s.box.x0 - 2, top - 2, s.box.x1 + 2, top + h * 0.5f));
    fill(img, upper, vgrad(top, withAlpha(hex(0xFFFFFF), strength), top + h * 0.5f, withAlpha(hex(0xFFFFFF), 0)));
}

void place(Image& dst, const Image& src, float cx, float cy, float opacity) {
    dst.composite(src, static_cast<int>(std::lround(cx - src.width() / 2.0f)),
                  static_cast<int>(std::lround(cy - src.height() / 2.0f)), opacity);
}

void placeFit(Image& dst, const Image& src, float cx, float cy, float maxW, float maxH, float opacity) {
    if (src.empty()) return;
    // The smaller ratio wins, and it may also enlarge. A 91 × 120 picture in a 40 × 40 box gets k
    // = 1/3 and becomes 30 × 40.
    float k = std::min(maxW / src.width(), maxH / src.height());
    int w = std::max(1, static_cast<int>(std::lround(src.width() * k)));
    int h = std::max(1, static_cast<int>(std::lround(src.height() * k)));
    dst.compositeScaled(src, cx, cy, w, h, opacity);
}

Image softShadowOf(const Image& src, Rgba c, int radius) {
    // Two box blurs of the alpha give a soft, nearly Gaussian edge.
    int w = src.width() + 4 * radius, h = src.height() + 4 * radius;
    // The margin of 2 * radius on each side holds the spread of two passes of radius pixels each.
    // The result is larger than src but has the same centre, so placing both at one point lines
    // them up.
    std::vector<float> a(static_cast<size_t>(w) * h, 0.0f), t(a.size(), 0.0f);
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) a[(y + 2 * radius) * w + x + 2 * radius] = src.at(x, y)[3];
    auto blur = [&](std::vector<float>& from, std::vector<float>& to, bool horizontal) {
        // Divides by the full window even at the border, so pixels outside count as transparent.
        float k = 1.0f / (2 * radius + 1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float s = 0;
                for (int d = -radius; d <= radius; ++d) {
                    int xx = horizontal ? x + d : x, yy = horizontal ? y : y + d;
                    if (xx >= 0 && yy >= 0 && xx < w && yy < h) s += from[yy * w + xx];
                }
                to[y * w + x] = s * k;
            }
    };
    // The vertical half writes back into a, so the finished alpha is in a and t is scratch space.
    for (int pass = 0; pass < 2; ++pass) {
        blur(a, t, true);
        blur(t, a, false);
    }
    Image out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.blend(x, y, c, a[y * w + x]);
    return out;
}

} // namespace assetgen
