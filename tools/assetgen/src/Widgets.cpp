/*
 * Builds icons, buttons, labels and scenery from Shapes, each a distance function (negative
 * inside) paired with a bounding box, and paints them into an Image. The icons are pure geometry
 * scaled by s; colour comes in when drawIcon or another caller fills them. Painting runs from back
 * to front, so the order of the fills decides what stays visible: shadow, side, face, gloss, then
 * icon or text. Text ends in placeText, which also records where the ink lies, using the text
 * frame the picture has at that moment. Since y grows downwards, positive angles turn clockwise.
 */
#include "Widgets.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {
constexpr float kPi = 3.14159265358979f;
float rad(float deg) { return deg * kPi / 180; }
} // namespace

// Expects a0 <= a1, because the sweep is taken as a1 - a0. The box covers the whole ring whatever
// the sweep, so it may be larger than the arc itself. The lambda copies its values, as the Shape
// outlives this call.
Shape arc(float cx, float cy, float r, float a0, float a1, float hw) {
    float sweep = a1 - a0;
    Vec2 e0{cx + r * std::cos(rad(a0)), cy + r * std::sin(rad(a0))};
    Vec2 e1{cx + r * std::cos(rad(a1)), cy + r * std::sin(rad(a1))};
    return {[=](float x, float y) {
                float t = std::atan2(y - cy, x - cx) * 180 / kPi;
                // Measures the angle from a0 and wraps it into 0..360; the 720 keeps the argument
                // of fmod positive, since fmod keeps the sign. For an arc from -55 to 235, the
                // point straight up (-90) becomes 685, then 325, which is beyond the sweep of 290
                // and so lies in the gap.
                t = std::fmod(t - a0 + 720.0f, 360.0f);
                if (t <= sweep) return std::fabs(std::hypot(x - cx, y - cy) - r) - hw;
                // Beyond the sweep the distance to the nearer end point counts, which gives the
                // arc round caps of radius hw.
                return std::min(std::hypot(x - e0.x, y - e0.y), std::hypot(x - e1.x, y - e1.y)) - hw;
            },
            {cx - r - hw, cy - r - hw, cx + r + hw, cy + r + hw}};
}

namespace icon {

Shape arrowRight(float cx, float cy, float s) {
    // The outline is a shaft 0.2 s high with a head 0.56 s high. The offset then grows it by 0.05
    // s on every side, so the tip drawn at 0.34 s reaches 0.39 s.
    return offset(polygon({{cx - 0.34f * s, cy - 0.1f * s},
                           {cx + 0.0f * s, cy - 0.1f * s},
                           {cx + 0.0f * s, cy - 0.28f * s},
                           {cx + 0.34f * s, cy},
                           {cx + 0.0f * s, cy + 0.28f * s},
                           {cx + 0.0f * s, cy + 0.1f * s},
                           {cx - 0.34f * s, cy + 0.1f * s}}),
                  0.05f * s);
}

Shape arrowLeft(float cx, float cy, float s) {
    // The points of arrowRight with the sign of each x offset turned; a change to one arrow needs
    // the same change in the other to keep the pair symmetrical.
    return offset(polygon({{cx + 0.34f * s, cy - 0.1f * s},
                           {cx - 0.0f * s, cy - 0.1f * s},
                           {cx - 0.0f * s, cy - 0.28f * s},
                           {cx - 0.34f * s, cy},
                           {cx - 0.0f * s, cy + 0.28f * s},
                           {cx - 0.0f * s, cy + 0.1f * s},
                           {cx + 0.34f * s, cy + 0.1f * s}}),
                  0.05f * s);
}

Shape arrowUp(float cx, float cy, float s) {
    // The same proportions as the sideways arrows, turned to point up. jump reuses this shape at a
    // smaller size.
    return offset(polygon({{cx - 0.1f * s, cy + 0.34f * s},
                           {cx - 0.1f * s, cy},
                           {cx - 0.28f * s, cy},
                           {cx, cy - 0.34f * s},
                           {cx + 0.28f * s, cy},
                           {cx + 0.1f * s, cy},
                           {cx + 0.1f * s, cy + 0.34f * s}}),
                  0.05f * s);
}

Shape back(float cx, float cy, float s) {
    float w = 0.085f * s;
    float r = 0.2f * s;
    // (ax, ay) is the centre of the bend. Both straight strokes end exactly above and below it at
    // distance r, where the half circle from -90 to 90 begins and ends, so the three parts join
    // smoothly.
    float ax = cx + 0.08f * s, ay = cy + 0.02f * s;
    Shape head = offset(polygon({{cx - 0.36f * s, ay - r},
                                 {cx - 0.12f * s, ay - r - 0.2f * s},
                                 {cx - 0.12f * s, ay - r + 0.2f * s}}),
                        0.03f * s);
    // Starts at -0.14 s, a little inside the head, whose base is at -0.12 s, so that no gap opens
    // between them.
    Shape top = segment({cx - 0.14f * s, ay - r}, {ax, ay - r}, w);
    Shape bend = arc(ax, ay, r, -90, 90, w);
    Shape bottom = segment({ax, ay + r}, {cx - 0.18f * s, ay + r}, w);
    return unite(unite(head, top), unite(bend, bottom));
}

Shape home(float cx, float cy, float s) {
    Shape roof = offset(polygon({{cx - 0.38f * s, cy - 0.02f * s}, {cx, cy - 0.36f * s}, {cx + 0.38f * s, cy - 0.02f * s}}),
                        0.03f * s);
    Shape body = roundRect(cx, cy + 0.15f * s, 0.52f * s, 0.38f * s, 0.04f * s);
    // The door's lower edge lies at 0.22 + 0.13 = 0.35 s, just below the body's at 0.15 + 0.19 =
    // 0.34 s, so subtracting it leaves an opening at the bottom rather than a closed hole.
    Shape door = roundRect(cx, cy + 0.22f * s, 0.14f * s, 0.26f * s, 0.05f * s);
    return subtract(unite(roof, body), door);
}

Shape retry(float cx, float cy, float s) {
    float r = 0.26f * s;
    // Runs clockwise from 20 to 290 degrees, which leaves a quarter of the ring open at the upper
    // right for the arrow head.
    Shape ring = arc(cx, cy, r, 20, 290, 0.085f * s);
    float a = rad(290);
    Vec2 tip{cx + r * std::cos(a), cy + r * std::sin(a)};
    // The arrow head at the ring's open end, pointing along the direction of travel (clockwise).
    Vec2 dir{-std::sin(a), std::cos(a)};
    // n points outwards along the radius and dir along the tangent. The head's base lies across
    // the stroke, 0.75 h to each side of the ring's end, and its point is h further along the
    // tangent.
    Vec2 n{std::cos(a), std::sin(a)};
    float h = 0.22f * s;
    Shape head = offset(polygon({{tip.x + n.x * h * 0.75f, tip.y + n.y * h * 0.75f},
                                 {tip.x - n.x * h * 0.75f, tip.y - n.y * h * 0.75f},
                                 {tip.x + dir.x * h, tip.y + dir.y * h}}),
                        0.02f * s);
    return unite(ring, head);
}

Shape play(float cx, float cy, float s) {
    return offset(polygon({{cx - 0.2f * s, cy - 0.3f * s}, {cx + 0.32f * s, cy}, {cx - 0.2f * s, cy + 0.3f * s}}),
                  0.05f * s);
}

Shape pause(float cx, float cy, float s) {
    return unite(roundRect(cx - 0.14f * s, cy, 0.17f * s, 0.62f * s, 0.06f * s),
                 roundRect(cx + 0.14f * s, cy, 0.17f * s, 0.62f * s, 0.06f * s));
}

Shape speaker(float cx, float cy, float s) {
    // The box reaches to -0.19 s and the cone starts at -0.22 s, so they overlap. The right half
    // stays nearly empty, which lets soundWaves be drawn with the same centre and size.
    Shape box = roundRect(cx - 0.27f * s, cy, 0.16f * s, 0.26f * s, 0.03f * s);
    Shape cone = offset(polygon({{cx - 0.22f * s, cy - 0.12f * s},
                                 {cx + 0.0f * s, cy - 0.3f * s},
                                 {cx + 0.0f * s, cy + 0.3f * s},
                                 {cx - 0.22f * s, cy + 0.12f * s}}),
                        0.025f * s);
    return unite(box, cone);
}

Shape soundWaves(float cx, float cy, float s) {
    // Both arcs share one centre and differ in radius, so the waves run parallel. The last
    // argument is half the stroke, which makes each wave 0.09 s thick.
    return unite(arc(cx + 0.04f * s, cy, 0.16f * s, -45, 45, 0.045f * s),
                 arc(cx + 0.04f * s, cy, 0.3f * s, -48, 48, 0.045f * s));
}

Shape cross(float cx, float cy, float s) {
    float d = 0.24f * s, w = 0.08f * s;
    return unite(segment({cx - d, cy - d}, {cx + d, cy + d}, w), segment({cx - d, cy + d}, {cx + d, cy - d}, w));
}

Shape check(float cx, float cy, float s) {
    float w = 0.085f * s;
    return unite(segment({cx - 0.26f * s, cy + 0.02f * s}, {cx - 0.07f * s, cy + 0.22f * s}, w),
                 segment({cx - 0.07f * s, cy + 0.22f * s}, {cx + 0.28f * s, cy - 0.22f * s}, w));
}

Shape power(float cx, float cy, float s) {
    // The sweep of 290 degrees leaves a gap of 70 centred on the top, from 235 to 305. The bar
    // passes through it, from above the ring down to near its centre.
    return unite(arc(cx, cy + 0.03f * s, 0.27f * s, -55, 235, 0.075f * s),
                 segment({cx, cy - 0.36f * s}, {cx, cy - 0.05f * s}, 0.075f * s));
}

Shape pencil(float cx, float cy, float s) {
    // A pencil lying from bottom-left (tip) to top-right.
    auto rot = [&](float x, float y) {
        // Points are given for a pencil lying flat with its tip at negative x. Turning by -45
        // degrees sends positive x to the upper right of the screen, as y grows downwards.
        float a = rad(-45);
        return Vec2{cx + x * std::cos(a) - y * std::sin(a), cy + x * std::sin(a) + y * std::cos(a)};
    };
    Shape body = polygon({rot(-0.14f * s, -0.1f * s), rot(0.36f * s, -0.1f * s), rot(0.36f * s, 0.1f * s),
                          rot(-0.14f * s, 0.1f * s)});
    Shape tip = polygon({rot(-0.18f * s, -0.1f * s), rot(-0.18f * s, 0.1f * s), rot(-0.38f * s, 0)});
    return offset(unite(body, tip), 0.02f * s);
}

Shape notebook(float cx, float cy, float s) {
    Shape page = roundRect(cx, cy, 0.52f * s, 0.66f * s, 0.06f * s);
    // The lines are cut out of the page, not drawn on it, so the background shows through them
    // when the icon is filled with a single colour.
    Shape lines = unite(unite(rect(cx - 0.16f * s, cy - 0.17f * s, cx + 0.18f * s, cy - 0.12f * s),
                              rect(cx - 0.16f * s, cy - 0.03f * s, cx + 0.18f * s, cy + 0.02f * s)),
                        rect(cx - 0.16f * s, cy + 0.11f * s, cx + 0.1f * s, cy + 0.16f * s));
    Shape spine = rect(cx - 0.26f * s, cy - 0.33f * s, cx - 0.2f * s, cy + 0.33f * s);
    return subtract(page, unite(lines, spine));
}

Shape padlock(float cx, float cy, float s) {
    Shape body = roundRect(cx, cy + 0.12f * s, 0.56f * s, 0.42f * s, 0.07f * s);
    // 180 to 360 is the upper half of the ring, because 270 points up on screen. Its stroke covers
    // 0.11 s to 0.23 s from the middle, exactly the span of the legs, which continue it down into
    // the body.
    Shape shackle = arc(cx, cy - 0.1f * s, 0.17f * s, 180, 360, 0.06f * s);
    Shape legs = unite(rect(cx - 0.23f * s, cy - 0.1f * s, cx - 0.11f * s, cy + 0.0f * s),
                       rect(cx + 0.11f * s, cy - 0.1f * s, cx + 0.23f * s, cy + 0.0f * s));
    Shape hole = unite(circle(cx, cy + 0.08f * s, 0.06f * s), rect(cx - 0.025f * s, cy + 0.08f * s, cx + 0.025f * s, cy + 0.22f * s));
    return subtract(unite(unite(body, shackle), legs), hole);
}

Shape jump(float cx, float cy, float s) {
    // The arrow is shrunk and raised so that it clears the bar: its lower end comes to about 0.25
    // s and the bar begins at 0.295 s.
    return unite(arrowUp(cx, cy - 0.08f * s, s * 0.85f), roundRect(cx, cy + 0.34f * s, 0.5f * s, 0.09f * s, 0.045f * s));
}

} // namespace icon

// s is the face at rest. The side and the shadow fall below s.box, and a pressed face moves down
// too, so callers must leave room under the shape.
void glossyBody(Image& img, const Shape& s, Rgba base, bool pressed) {
    float h = s.box.y1 - s.box.y0;
    // The height of the button's side: 7 pixels for a shape 100 high, and at least 2 for small
    // ones.
    float depth = std::max(2.0f, h * 0.07f);
    if (!pressed) shadow(img, s, 0, depth * 1.3f, depth * 1.6f, pal::shadow);
    // At rest the side sticks out below the face by depth. Pressed, the side moves by 0.35 depth
    // and the face by 0.7, so the dark strip shows above the face instead and the button looks
    // sunk.
    fill(img, translated(s, 0, pressed ? depth * 0.35f : depth), darker(base, 0.3f));
    Shape face = pressed ? translated(s, 0, depth * 0.7f) : s;
    Rgba top = pressed ? darker(base, 0.08f) : lighter(base, 0.25f);
    Rgba bottom = pressed ? darker(base, 0.2f) : darker(base, 0.04f);
    fill(img, face, vgrad(face.box.y0, top, face.box.y1, bottom));
    fill(img, outline(offset(face, -1.0f), 2.0f), withAlpha(lighter(base, 0.5f), pressed ? 0.15f : 0.35f));
    gloss(img, face, pressed ? 0.18f : 0.38f);
}

void drawIcon(Image& img, const Shape& s, Rgba shadowColour, Rgba colour) {
    float h = s.box.y1 - s.box.y0;
    shadow(img, s, 0, std::max(1.5f, h * 0.05f), std::max(1.5f, h * 0.06f), shadowColour);
    fill(img, s, colour);
}

Image roundButton(int size, Rgba base, const std::function<Shape(float, float, float)>& iconShape, bool pressed) {
    Image img(size, size);
    float margin = size * 0.08f;
    float r = size / 2.0f - margin;
    // Raised a little to leave room for the side and the shadow. With size 100 the margin is 8 and
    // r is 42, so the circle spans 4.4 to 88.4 vertically.
    float cx = size / 2.0f, cy = size / 2.0f - margin * 0.45f;
    glossyBody(img, circle(cx, cy, r), base, pressed);
    // Repeats the face shift of glossyBody for a shape 2 r high, so the icon moves with the
    // pressed face. Change both together; with r = 42 the shift is about 4.1 pixels.
    float dy = pressed ? std::max(2.0f, 2 * r * 0.07f) * 0.7f : 0.0f;
    drawIcon(img, iconShape(cx, cy + dy, r * 1.25f), withAlpha(darker(base, 0.5f), 0.55f));
    return img;
}

Image pillButton(Typesetter& ts, int w, int h, Rgba base, const std::string& text, Face face, bool pressed) {
    Image img(w, h);
    float margin = h * 0.1f;
    float bw = w - 2 * margin, bh = h - 2.3f * margin;
    float cx = w / 2.0f, cy = h / 2.0f - margin * 0.5f;
    glossyBody(img, roundRect(cx, cy, bw, bh, bh / 2), base, pressed);
    // The same shift as in glossyBody, here for the pill's height bh, to keep the text on the
    // pressed face.
    float dy = pressed ? std::max(2.0f, bh * 0.07f) * 0.7f : 0.0f;
    // The width allowed is shorter than the pill by 0.6 bh, which keeps the text out of the round
    // ends. Bold is passed because the text is drawn bold and must be measured that way.
    int size = ts.fitSize(face, static_cast<int>(bh * 0.56f), text, static_cast<int>(bw - bh * 0.6f), true);
    drawText(img, ts, face, size, text, cx, cy + dy, pal::white, 1e9f, true, std::max(2, size / 14),
             darker(base, 0.4f));
    return img;
}

void drawText(Image& img, Typesetter& ts, Face face, int size, const std::string& text, float cx, float cy,
              Rgba colour, float maxWidth, bool bold, int outline, Rgba outlineColour) {
    if (text.empty()) return;
    // The default width of 1e9 stands for no limit and skips the measuring, as pillButton wants
    // after fitting the text itself. The minimum means a size is only ever reduced.
    if (maxWidth < 1e8f) size = std::min(size, ts.fitSize(face, size, text, static_cast<int>(maxWidth), bold));
    Image t = ts.text(face, size, text, colour, bold, outline, outlineColour);
    placeText(img, t, cx, cy, text);
}

void placeText(Image& img, const Image& t, float cx, float cy, const std::string& text) {
    place(img, t, cx, cy);
    int x0, y0, x1, y1;
    // A picture without visible pixels gets no mark, as there is no ink to describe.
    if (!t.contentBounds(x0, y0, x1, y1)) return;
    const float left = std::lround(cx - t.width() / 2.0f), top = std::lround(cy - t.height() / 2.0f);
    TextMark mark;
    // The bounds include their last pixel and the mark ends just after it, hence the + 1: ink in
    // columns 3 to 10 gives a width of 8.
    mark.x0 = left + x0, mark.y0 = top + y0, mark.x1 = left + x1 + 1, mark.y1 = top + y1 + 1;
    // Copies the frame that applies now, so setTextFrame has to be called before the text is
    // placed.
    img.textFrame(mark.fx0, mark.fy0, mark.fx1, mark.fy1);
    mark.text = text;
    img.addTextMark(mark);
}

Image nameLabel(Typesetter& ts, int w, int h, Rgba accent, const std::string& big, Face bigFace,
                const std::string& small, int bigSize, int smallSize) {
    Image img(w, h);
    float m = std::max(4.0f, h * 0.08f);
    // The card leaves 0.8 m free above and 1.4 m below, where the shadow falls.
    Shape card = roundRect(w / 2.0f, h / 2.0f - m * 0.3f, w - 2 * m, h - 2.2f * m, (h - 2 * m) * 0.3f);
    shadow(img, card, 0, m * 0.6f, m, pal::shadow);
    fill(img, card, accent);
    const float rim = std::max(2.5f, h * 0.045f);
    Shape inner = offset(card, -rim);
    fill(img, inner, vgrad(inner.box.y0, lighter(accent, 0.93f), inner.box.y1, lighter(accent, 0.8f)));
    // The text stays inside the rim.
    img.setTextFrame(card.box.x0 + rim, card.box.y0 + rim, card.box.x1 - rim, card.box.y1 - rim);
    Rgba textColour = mix(darker(accent, 0.55f), pal::ink, 0.35f);
    float innerW = inner.box.x1 - inner.box.x0 - h * 0.25f;
    float cy = h / 2.0f - m * 0.3f;
    if (small.empty()) {
        drawText(img, ts, bigFace, static_cast<int>(h * 0.5f), big, w / 2.0f, cy, textColour, innerW, bigFace != Face::Cjk);
    } else if (bigSize > 0 && smallSize > 0) {
        // The two lines at the sizes asked for, stacked by their ink with a small gap and centred
        // on the card; where they would come closer than a margin to the card's border (the
        // tone marks above, the characters' feet below) both are set smaller until they fit.
        const float innerH = card.box.y1 - card.box.y0 - 2 * rim;
        // Keeps 7% of the inner height, but at least 3 pixels, free above and below: 100 pixels
        // leave 86 for both lines and the gap.
        const float room = innerH - 2 * std::max(3.0f, innerH * 0.07f);
        Image top, bottom;
        float gap = 0, height = 0;
        // Tries scales from 1 down to about 0.52. If none fits, the lines of the last try are
        // placed as they are.
        for (float k = 1; k > 0.5f; k -= 0.04f) {
            const int s = std::max(8, static_cast<int>(smallSize * k)), b = std::max(8, static_cast<int>(bigSize * k));
            // fitSize may reduce one line further for its width, independently of the other.
            // Trimming removes the empty border, so the heights added up below are those of the
            // ink.
            top = ts.text(Face::Cjk, std::min(s, ts.fitSize(Face::Cjk, s, small, static_cast<int>(innerW))), small,
                          mix(darker(accent, 0.4f), pal::ink, 0.3f))
                      .trimmed(0);
            bottom = ts.text(bigFace, std::min(b, ts.fitSize(bigFace, b, big, static_cast<int>(innerW), bigFace != Face::Cjk)),
                             big, textColour, bigFace != Face::Cjk)
                         .trimmed(0);
            gap = 0.12f * s;
            height = top.height() + gap + bottom.height();
            if (height <= room) break;
        }
        // The upper line touches the top of the block and the lower one its bottom. With heights
        // 20 and 40 and a gap of 3, the block is 63 high and the centres lie at cy - 21.5 and cy +
        // 11.5.
        placeText(img, top, w / 2.0f, cy - height / 2 + top.height() / 2.0f, small);
        placeText(img, bottom, w / 2.0f, cy + height / 2 - bottom.height() / 2.0f, big);
    } else {
        // Also reached when only one of the two sizes is given; both then follow from the card. An
        // inner height of 100 gives sizes of at most 27 and 50, centred 26 and 66 below its top.
        float ih = inner.box.y1 - inner.box.y0;
        drawText(img, ts, Face::Cjk, static_cast<int>(ih * 0.27f), small, w / 2.0f, inner.box.y0 + ih * 0.26f,
                 mix(darker(accent, 0.4f), pal::ink, 0.3f), innerW, false);
        drawText(img, ts, bigFace, static_cast<int>(ih * 0.5f), big, w / 2.0f, inner.box.y0 + ih * 0.66f, textColour,
                 innerW, bigFace != Face::Cjk);
    }
    return img;
}

void panel(Image& img, float cx, float cy, float w, float h, float radius, Rgba face, Rgba border, float bw) {
    Shape outer = roundRect(cx, cy, w, h, radius);
    shadow(img, outer, 0, h * 0.025f + 2, h * 0.04f + 3, pal::shadow);
    // Fills the whole panel in the border colour; the smaller inner shape painted over it leaves a
    // band bw wide.
    fill(img, outer, vgrad(outer.box.y0, lighter(border, 0.15f), outer.box.y1, darker(border, 0.1f)));
    Shape inner = offset(outer, -bw);
    fill(img, inner, vgrad(inner.box.y0, lighter(face, 0.4f), inner.box.y1, face));
}

Image sky(int w, int h, Rgba top, Rgba bottom) {
    Image img(w, h);
    fill(img, rect(0, 0, static_cast<float>(w), static_cast<float>(h)), vgrad(0, top, static_cast<float>(h), bottom));
    return img;
}

void hills(Image& img, float baseY, float amplitude, float wavelength, float phase, Rgba top, Rgba bottom) {
    float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    auto surface = [=](float x) {
        // The second, weaker wave has a different period, so the hills don't simply repeat.
        // Together they rise at most 1.35 amplitudes above baseY, within the 1.5 that the box
        // allows.
        return baseY + amplitude * std::sin(x / wavelength * 2 * kPi + phase) +
               amplitude * 0.35f * std::sin(x / wavelength * 5.3f + phase * 1.7f);
    };
    // Negative below the surface, so the ground is filled down to the picture's lower edge. This
    // is the vertical distance, not the shortest one to the curve.
    Shape s{[surface](float x, float y) { return surface(x) - y; }, {0, baseY - amplitude * 1.5f, w, h}};
    fill(img, s, vgrad(baseY - amplitude, top, h, bottom));
}

void cloud(Image& img, float cx, float cy, float k, float opacity) {
    Shape c = unite(unite(circle(cx - 34 * k, cy + 6 * k, 24 * k), circle(cx, cy - 8 * k, 34 * k)),
                    unite(circle(cx + 36 * k, cy + 4 * k, 26 * k), roundRect(cx, cy + 14 * k, 120 * k, 34 * k, 17 * k)));
    shadow(img, c, 0, 5 * k, 8 * k, hex(0x5A86B8, 0.18f * opacity));
    fill(img, c, vgrad(cy - 40 * k, hex(0xFFFFFF, opacity), cy + 30 * k, hex(0xE6F1FB, opacity)));
}

void sun(Image& img, float cx, float cy, float r) {
    fillSoft(img, circle(cx, cy, r * 1.5f), hex(0xFFE98A, 0.35f), r * 0.8f);
    // The rays go over the glow and under the disc, which hides their centre and leaves the points
    // showing.
    fill(img, star(cx, cy, r * 1.45f, r * 1.05f, 12, 0), hex(0xFFD23F, 0.9f));
    fill(img, circle(cx, cy, r), radial(cx - r * 0.3f, cy - r * 0.3f, r * 1.3f, hex(0xFFF6A8), hex(0xFFB627)));
}

// The same seed and arguments give the same picture, and a larger count only adds pieces after the
// existing ones. Adding, removing or reordering a draw from rng changes the pieces that follow.
// colours must not be empty, since its size is the divisor when picking one.
void confetti(Image& img, std::uint32_t seed, int count, const std::vector<Rgba>& colours, float minR, float maxR,
              float opacity) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        float x = rng.uniform(0, static_cast<float>(img.width()));
        float y = rng.uniform(0, static_cast<float>(img.height()));
        float r = rng.uniform(minR, maxR);
        Rgba c = withAlpha(colours[rng.next() % colours.size()], opacity);
        switch (rng.next() % 3) {
        case 0: fill(img, circle(x, y, r), c); break;
        case 1: fill(img, star(x, y, r * 1.3f, r * 0.6f, 5, rng.uniform(0, 72)), c); break;
        default: fill(img, roundRect(x, y, r * 2, r * 0.9f, r * 0.4f), c); break;
        }
    }
}

void sparkle(Image& img, float cx, float cy, float r, Rgba c) {
    fillSoft(img, circle(cx, cy, r * 0.45f), withAlpha(c, c.a * 0.45f), r * 0.5f);
    fill(img, star(cx, cy, r, r * 0.22f, 4, 0), c);
}

void flower(Image& img, float cx, float cy, float r, Rgba petal) {
    for (int i = 0; i < 5; ++i) {
        float a = rad(-90 + i * 72.0f);
        // Five petals 72 degrees apart, starting at the top. Centred at 0.55 r with radius 0.45 r,
        // they reach exactly r.
        fill(img, circle(cx + std::cos(a) * r * 0.55f, cy + std::sin(a) * r * 0.55f, r * 0.45f), petal);
    }
    fill(img, circle(cx, cy, r * 0.32f), hex(0xFFD23F));
}

Image predistort(const Image& display, float sx, float sy) {
    // sx and sy must not be zero. A picture 300 wide with sx = 1.5 is stored 200 wide and appears
    // 300 wide again when scaled.
    return display.resized(static_cast<int>(std::lround(display.width() / sx)),
                           static_cast<int>(std::lround(display.height() / sy)));
}

} // namespace assetgen
