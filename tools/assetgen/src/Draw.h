#pragma once

#include <functional>
#include <vector>

#include "Image.h"

namespace assetgen {

struct Vec2 {
    float x = 0, y = 0;
};

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Box grown(float d) const { return {x0 - d, y0 - d, x1 + d, y1 + d}; }
    Box shifted(float dx, float dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
};

// A shape as a signed distance (in pixels, negative inside) plus a box that holds it.
struct Shape {
    std::function<float(float, float)> sdf;
    Box box;
};

// Colour of a filled pixel at (x, y).
using Paint = std::function<Rgba(float, float)>;

Paint solid(Rgba c);
// Linear gradient from `top` at y0 to `bottom` at y1.
Paint vgrad(float y0, Rgba top, float y1, Rgba bottom);
// Linear gradient along x.
Paint hgrad(float x0, Rgba left, float x1, Rgba right);
Paint radial(float cx, float cy, float r, Rgba inner, Rgba outer);

Shape circle(float cx, float cy, float r);
Shape ellipse(float cx, float cy, float rx, float ry);
Shape roundRect(float cx, float cy, float w, float h, float radius);
Shape rect(float x0, float y0, float x1, float y1);
// A capsule around the segment a–b.
Shape segment(Vec2 a, Vec2 b, float halfWidth);
Shape polygon(std::vector<Vec2> points);
// A star with n points; rotation in degrees (0: a point straight up).
Shape star(float cx, float cy, float rOuter, float rInner, int n = 5, float rotation = 0);
// A heart whose bounding box is about size × size.
Shape heart(float cx, float cy, float size);
// Regular polygon through n vertices (rotation as for star).
Shape regular(float cx, float cy, float r, int n, float rotation = 0);

Shape unite(const Shape& a, const Shape& b);
Shape subtract(const Shape& a, const Shape& b);
Shape intersect(const Shape& a, const Shape& b);
// Grows (d > 0) or shrinks the shape.
Shape offset(const Shape& s, float d);
// The outline band of width w centred on the shape's edge.
Shape outline(const Shape& s, float w);
Shape translated(const Shape& s, float dx, float dy);

// Anti-aliased fill.
void fill(Image& img, const Shape& s, const Paint& paint);
void fill(Image& img, const Shape& s, Rgba c);
// A soft fill whose edge fades over `softness` pixels (shadows, glows).
void fillSoft(Image& img, const Shape& s, Rgba c, float softness);
// A drop shadow: the shape moved by (dx, dy), softened, in colour c.
void shadow(Image& img, const Shape& s, float dx, float dy, float softness, Rgba c);
// A glossy highlight on the upper part of a shape (a white sheen fading downwards).
void gloss(Image& img, const Shape& s, float strength = 0.35f);

// Places `src` (not scaled) centred at (cx, cy).
void place(Image& dst, const Image& src, float cx, float cy, float opacity = 1.0f);
// Places `src` scaled to fit inside maxW × maxH (keeping its proportions), centred at (cx, cy).
void placeFit(Image& dst, const Image& src, float cx, float cy, float maxW, float maxH, float opacity = 1.0f);
// Blurred copy of the alpha of `src` in colour c (for soft shadows under glyphs and emoji).
Image softShadowOf(const Image& src, Rgba c, int radius);

} // namespace assetgen
