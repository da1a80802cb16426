#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Draw.h"
#include "Text.h"

namespace assetgen {

// The app's palette: warm, saturated, friendly.
namespace pal {
inline const Rgba ink = hex(0x4A3426);      // dark brown text
inline const Rgba red = hex(0xF25C54);
inline const Rgba orange = hex(0xF7A031);
inline const Rgba yellow = hex(0xFFD23F);
inline const Rgba green = hex(0x5CC66B);
inline const Rgba teal = hex(0x33BFB3);
inline const Rgba blue = hex(0x4DA3FF);
inline const Rgba purple = hex(0x9B7BF2);
inline const Rgba pink = hex(0xFF7EB6);
inline const Rgba cream = hex(0xFFF7E6);
inline const Rgba white = hex(0xFFFFFF);
inline const Rgba grey = hex(0xA7A9B4);
inline const Rgba shadow = hex(0x2B1D3A, 0.35f);
} // namespace pal

// Small deterministic generator for scattered decorations.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : s_(seed ? seed : 1) {}
    std::uint32_t next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    float uniform(float lo, float hi) { return lo + (hi - lo) * (next() % 100000) / 100000.0f; }
    int range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<std::uint32_t>(hi - lo + 1)); }

private:
    std::uint32_t s_;
};

// Icon shapes, each fitting a square of side s centred at (cx, cy).
namespace icon {
Shape arrowLeft(float cx, float cy, float s);
Shape arrowRight(float cx, float cy, float s);
Shape arrowUp(float cx, float cy, float s);
Shape back(float cx, float cy, float s);  // a curved "return" arrow
Shape home(float cx, float cy, float s);
Shape retry(float cx, float cy, float s);
Shape play(float cx, float cy, float s);
Shape pause(float cx, float cy, float s);
Shape speaker(float cx, float cy, float s);
Shape soundWaves(float cx, float cy, float s);
Shape cross(float cx, float cy, float s);
Shape check(float cx, float cy, float s);
Shape power(float cx, float cy, float s);
Shape pencil(float cx, float cy, float s);
Shape notebook(float cx, float cy, float s);
Shape padlock(float cx, float cy, float s);
Shape jump(float cx, float cy, float s);  // an up arrow over a bar
} // namespace icon

// An arc of a ring (angles in degrees, 0 = right, clockwise on screen).
Shape arc(float cx, float cy, float r, float a0, float a1, float halfWidth);

// A glossy round button of side `size` in colour `base` with a white icon.
Image roundButton(int size, Rgba base, const std::function<Shape(float cx, float cy, float s)>& iconShape,
                  bool pressed = false);
// A glossy pill button with a line of text (Chinese or Latin).
Image pillButton(Typesetter& ts, int w, int h, Rgba base, const std::string& text, Face face = Face::Cjk,
                 bool pressed = false);
// Draws a glossy body (rim, gradient face, gloss) for any shape into img.
void glossyBody(Image& img, const Shape& s, Rgba base, bool pressed = false);
// A white icon with a soft dark shadow.
void drawIcon(Image& img, const Shape& s, Rgba shadowColour, Rgba colour = pal::white);
// A line of text placed centred at (cx, cy), fitted to maxWidth.
void drawText(Image& img, Typesetter& ts, Face face, int size, const std::string& text, float cx, float cy,
              Rgba colour, float maxWidth = 1e9f, bool bold = false, int outline = 0, Rgba outlineColour = {});
// `t` (a line of text set by the typesetter) centred at (cx, cy), its ink noted as a text mark
// of `img` (inside the frame set for img, or the picture).
void placeText(Image& img, const Image& t, float cx, float cy, const std::string& text);
// A name label: rounded card in a light tint of `accent`, with up to two lines (small line above).
// The lines' sizes follow from h unless both are given (pixels).
Image nameLabel(Typesetter& ts, int w, int h, Rgba accent, const std::string& big, Face bigFace,
                const std::string& small = "", int bigSize = 0, int smallSize = 0);
// A rounded panel with a soft shadow, cream face and coloured border.
void panel(Image& img, float cx, float cy, float w, float h, float radius, Rgba face, Rgba border,
           float borderWidth);

// Background pieces.
Image sky(int w, int h, Rgba top, Rgba bottom);
void hills(Image& img, float baseY, float amplitude, float wavelength, float phase, Rgba top, Rgba bottom);
void cloud(Image& img, float cx, float cy, float scale, float opacity = 0.95f);
void sun(Image& img, float cx, float cy, float r);
void confetti(Image& img, std::uint32_t seed, int count, const std::vector<Rgba>& colours, float minR, float maxR,
              float opacity);
void sparkle(Image& img, float cx, float cy, float r, Rgba c);
void flower(Image& img, float cx, float cy, float r, Rgba petal);

// A picture drawn as it should look on screen, stretched by 1/sx × 1/sy so that a scene that
// shows it at the non-uniform scale (sx, sy) shows it undistorted.
Image predistort(const Image& display, float sx, float sy);

} // namespace assetgen
