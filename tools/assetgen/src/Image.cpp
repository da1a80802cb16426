/*
 * Keeps pictures as rows of premultiplied float pixels and offers the drawing, resampling,
 * measuring and PNG steps that work on them. The pixels live in the object, but its text marks sit
 * in a per-thread table keyed by the object's address, so copying, moving, assigning and
 * destroying a picture must each update that table. Drawing goes through blend for single colours
 * and composite for whole pictures; composite and resized also carry the marks along. Most
 * transformations build a new picture and leave their source alone. Colours must stay at or below
 * alpha, which the steps that could break this restore by clamping.
 */
#include "Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

namespace assetgen {

namespace {

// The text marks of the pictures alive on this thread (a generator part draws and writes its
// pictures on one thread); most pictures hold no text and have no entry.
struct Marks {
    std::vector<TextMark> marks;
    // Tells a frame that was set from the zeros below; without it textFrame falls back to the
    // whole picture.
    bool framed = false;
    float frame[4] = {0, 0, 0, 0};
};
// Keyed by address, so an entry must go when its picture does. Marks added on one thread are not
// seen from another.
thread_local std::unordered_map<const Image*, Marks> tMarks;

// Looks up without inserting, unlike operator[], so asking about a picture without text creates no
// entry. The pointer holds until that entry is erased; adding other entries does not move it.
const Marks* marksOf(const Image* img) {
    if (tMarks.empty()) return nullptr;
    auto it = tMarks.find(img);
    return it == tMarks.end() ? nullptr : &it->second;
}

// Adds the marks of `src` to `dst`, scaled by (kx, ky) and moved by (dx, dy).
void carryMarks(const Image& src, Image& dst, float kx, float ky, float dx, float dy) {
    const Marks* m = marksOf(&src);
    // Carrying a picture's marks onto itself would grow the vector while the loop walks it.
    if (!m || &src == &dst) return;
    // Each mark is taken by value, so the source keeps its own coordinates. With kx = 0.5 and dx =
    // 10, an x0 of 40 becomes 30.
    for (TextMark t : m->marks) {
        t.x0 = t.x0 * kx + dx, t.x1 = t.x1 * kx + dx, t.fx0 = t.fx0 * kx + dx, t.fx1 = t.fx1 * kx + dx;
        t.y0 = t.y0 * ky + dy, t.y1 = t.y1 * ky + dy, t.fy0 = t.fy0 * ky + dy, t.fy1 = t.fy1 * ky + dy;
        dst.addTextMark(t);
    }
}

} // namespace

// Bits above the lowest 24 are ignored. 0xFF8000 gives r = 1, g = 128/255 (about 0.502) and b = 0.
Rgba hex(std::uint32_t rgb, float alpha) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
}

Rgba mix(Rgba a, Rgba b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgba withAlpha(Rgba c, float alpha) { return {c.r, c.g, c.b, alpha}; }
Rgba darker(Rgba c, float f) { return {c.r * (1 - f), c.g * (1 - f), c.b * (1 - f), c.a}; }
Rgba lighter(Rgba c, float f) { return {c.r + (1 - c.r) * f, c.g + (1 - c.g) * f, c.b + (1 - c.b) * f, c.a}; }

// Negative sizes become 0, giving an empty picture. The cast comes first so that the product is
// computed as size_t, not int; the zero fill makes every pixel transparent.
Image::Image(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)),
      px_(static_cast<size_t>(width_) * height_ * 4, 0.0f) {}

Image::Image(const Image& other) : width_(other.width_), height_(other.height_), px_(other.px_) {
    if (const Marks* m = marksOf(&other)) tMarks[this] = *m;
}

Image::Image(Image&& other) noexcept
    : width_(other.width_), height_(other.height_), px_(std::move(other.px_)) {
    // The pixels have gone, so the size must be zero too, or loops over the moved-from picture
    // would read past its vector.
    other.width_ = other.height_ = 0;
    if (!tMarks.empty()) {
        auto it = tMarks.find(&other);
        if (it != tMarks.end()) {
            // The marks are taken out before the new entry is inserted, since an insertion may
            // rehash the table and invalidate the iterator.
            Marks moved = std::move(it->second);
            tMarks.erase(it);
            tMarks[this] = std::move(moved);
        }
    }
}

Image& Image::operator=(const Image& other) {
    if (this == &other) return *this;
    width_ = other.width_;
    height_ = other.height_;
    px_ = other.px_;
    // Erased even when the other picture has no marks; otherwise the old text would stay attached
    // to the new pixels.
    tMarks.erase(this);
    if (const Marks* m = marksOf(&other)) tMarks[this] = *m;
    return *this;
}

Image& Image::operator=(Image&& other) noexcept {
    if (this == &other) return *this;
    width_ = other.width_;
    height_ = other.height_;
    px_ = std::move(other.px_);
    other.width_ = other.height_ = 0;
    if (!tMarks.empty()) {
        tMarks.erase(this);
        auto it = tMarks.find(&other);
        if (it != tMarks.end()) {
            Marks moved = std::move(it->second);
            tMarks.erase(it);
            tMarks[this] = std::move(moved);
        }
    }
    return *this;
}

Image::~Image() {
    // A later picture may be built at this same address and would inherit a leftover entry.
    if (!tMarks.empty()) tMarks.erase(this);
}

std::vector<TextMark> Image::textMarks() const {
    const Marks* m = marksOf(this);
    return m ? m->marks : std::vector<TextMark>{};
}

void Image::addTextMark(const TextMark& mark) { tMarks[this].marks.push_back(mark); }

void Image::setTextFrame(float x0, float y0, float x1, float y1) {
    Marks& m = tMarks[this];
    m.framed = true;
    m.frame[0] = x0, m.frame[1] = y0, m.frame[2] = x1, m.frame[3] = y1;
}

void Image::textFrame(float& x0, float& y0, float& x1, float& y1) const {
    const Marks* m = marksOf(this);
    if (m && m->framed) {
        x0 = m->frame[0], y0 = m->frame[1], x1 = m->frame[2], y1 = m->frame[3];
    } else {
        x0 = 0, y0 = 0, x1 = static_cast<float>(width_), y1 = static_cast<float>(height_);
    }
}

void Image::blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    if (a <= 0) return;
    float* p = at(x, y);
    float k = 1 - a;
    p[0] = c.r * a + p[0] * k;
    p[1] = c.g * a + p[1] * k;
    p[2] = c.b * a + p[2] * k;
    p[3] = a + p[3] * k;
}

void Image::composite(const Image& src, int dx, int dy, float opacity) {
    // Marks are moved whatever the clipping or opacity below, so text placed partly outside keeps
    // its full box.
    carryMarks(src, *this, 1, 1, static_cast<float>(dx), static_cast<float>(dy));
    // Clips to the overlap of both pictures. With dx = -3 the loop starts at x = 0 and reads
    // source column 3; without an overlap the ranges are empty and nothing is drawn.
    int x0 = std::max(0, dx), y0 = std::max(0, dy);
    int x1 = std::min(width_, dx + src.width_), y1 = std::min(height_, dy + src.height_);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const float* s = src.at(x - dx, y - dy);
            float sa = s[3] * opacity;
            if (sa <= 0) continue;
            float* p = at(x, y);
            float k = 1 - sa;
            // The source is already premultiplied, so its colour is scaled by the opacity alone,
            // not by its alpha again.
            p[0] = s[0] * opacity + p[0] * k;
            p[1] = s[1] * opacity + p[1] * k;
            p[2] = s[2] * opacity + p[2] * k;
            p[3] = sa + p[3] * k;
        }
    }
}

void Image::compositeScaled(const Image& src, float cx, float cy, int w, int h, float opacity) {
    if (src.empty() || w <= 0 || h <= 0) return;
    // The same size is copied as it is, because the filter softens even at scale 1: the centre
    // sample would weigh only about 0.89.
    Image scaled = (w == src.width_ && h == src.height_) ? src : src.resized(w, h);
    // Turns the centre into a top-left corner in whole pixels: cx = 48 and w = 33 give 31.5,
    // rounded to 32.
    composite(scaled, static_cast<int>(std::lround(cx - w / 2.0f)), static_cast<int>(std::lround(cy - h / 2.0f)),
              opacity);
}

namespace {

// Cubic filter weight at distance x, zero from 2 on. It dips below zero in the outer part (about
// -0.035 at 1.5), which keeps edges crisp but lets results overshoot, hence the clamps at the end
// of resized.
float mitchell(float x) {
    constexpr float B = 1.0f / 3.0f, C = 1.0f / 3.0f;
    x = std::fabs(x);
    if (x < 1)
        return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B)) / 6;
    if (x < 2)
        return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x + (8 * B + 24 * C)) / 6;
    return 0;
}

struct Tap {
    // May be negative, and the taps may run past the last source index; resized clamps each index
    // when it reads.
    int first;
    std::vector<float> weights;
};

// Filter taps of one axis: for each output index the first source index and its weights.
std::vector<Tap> makeTaps(int srcLen, int dstLen) {
    std::vector<Tap> taps(dstLen);
    float scale = static_cast<float>(srcLen) / dstLen;
    // When shrinking, the filter widens with the scale so that every source pixel counts; when
    // enlarging it keeps its natural width.
    float stretch = std::max(scale, 1.0f);
    float support = 2 * stretch;
    for (int i = 0; i < dstLen; ++i) {
        // Maps pixel centres, not corners. Going from 8 to 4 pixels, output 0 is centred at 0.5 *
        // 2 - 0.5 = 0.5 with support 4, so its taps run from -4 to 5.
        float centre = (i + 0.5f) * scale - 0.5f;
        int first = static_cast<int>(std::floor(centre - support));
        int last = static_cast<int>(std::ceil(centre + support));
        Tap& t = taps[i];
        t.first = first;
        float sum = 0;
        for (int j = first; j <= last; ++j) {
            float w = mitchell((j - centre) / stretch);
            t.weights.push_back(w);
            sum += w;
        }
        // Weights sampled at discrete points need not sum to 1; dividing by the sum keeps flat
        // areas at their brightness.
        if (sum != 0)
            for (float& w : t.weights) w /= sum;
    }
    return taps;
}

} // namespace

// Filters rows into a picture of the new width and old height, then columns into the result, so
// the tap counts of the axes add up instead of multiplying. An empty source or target size yields
// a transparent picture of the size asked for.
Image Image::resized(int w, int h) const {
    if (empty() || w <= 0 || h <= 0) return Image(std::max(w, 0), std::max(h, 0));
    std::vector<Tap> tx = makeTaps(width_, w), ty = makeTaps(height_, h);
    Image mid(w, height_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < w; ++x) {
            float acc[4] = {0, 0, 0, 0};
            const Tap& t = tx[x];
            for (size_t k = 0; k < t.weights.size(); ++k) {
                // Repeats the edge pixel beyond the border, so edges do not fade towards
                // transparent.
                int sx = std::clamp(t.first + static_cast<int>(k), 0, width_ - 1);
                const float* s = at(sx, y);
                for (int c = 0; c < 4; ++c) acc[c] += s[c] * t.weights[k];
            }
            std::copy(acc, acc + 4, mid.at(x, y));
        }
    }
    Image out(w, h);
    for (int y = 0; y < h; ++y) {
        const Tap& t = ty[y];
        for (int x = 0; x < w; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < t.weights.size(); ++k) {
                int sy = std::clamp(t.first + static_cast<int>(k), 0, height_ - 1);
                const float* s = mid.at(x, sy);
                for (int c = 0; c < 4; ++c) acc[c] += s[c] * t.weights[k];
            }
            // Only the final result is clamped, so the first pass keeps its overshoot. Alpha goes
            // first because it is the upper limit for the colours.
            float a = std::clamp(acc[3], 0.0f, 1.0f);
            float* p = out.at(x, y);
            for (int c = 0; c < 3; ++c) p[c] = std::clamp(acc[c], 0.0f, a);
            p[3] = a;
        }
    }
    carryMarks(*this, out, static_cast<float>(w) / width_, static_cast<float>(h) / height_, 0, 0);
    return out;
}

Image Image::cropped(int x, int y, int w, int h) const {
    Image out(w, h);
    // Drawing at the negated corner does the clipping, so the rectangle may reach outside the
    // source: those parts stay transparent. Marks shift along.
    out.composite(*this, -x, -y);
    return out;
}

Image Image::flippedX() const {
    Image out(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) std::copy(at(x, y), at(x, y) + 4, out.at(width_ - 1 - x, y));
    return out;
}

// The colour's own alpha multiplies in as well, so c.a = 0.5 halves every pixel's alpha. The
// result carries no text marks.
Image Image::tinted(Rgba c) const {
    Image out(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            float a = at(x, y)[3] * c.a;
            float* p = out.at(x, y);
            p[0] = c.r * a;
            p[1] = c.g * a;
            p[2] = c.b * a;
            p[3] = a;
        }
    return out;
}

Image Image::shaded(float f) const {
    Image out = *this;
    // For f above 1 the colour is capped at alpha: 0.4 at alpha 0.5 with f = 1.5 would be 0.6 and
    // becomes 0.5.
    for (size_t i = 0; i < out.px_.size(); i += 4)
        for (int c = 0; c < 3; ++c) out.px_[i + c] = std::min(out.px_[i + c] * f, out.px_[i + 3]);
    return out;
}

bool Image::contentBounds(int& x0, int& y0, int& x1, int& y1, float threshold) const {
    // Starts inverted, so the first hit sets all four bounds. They are inclusive, and x1 still
    // being -1 means nothing was found.
    x0 = width_;
    y0 = height_;
    x1 = -1;
    y1 = -1;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (at(x, y)[3] > threshold) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    return x1 >= 0;
}

Image Image::trimmed(int margin) const {
    int x0, y0, x1, y1;
    if (!contentBounds(x0, y0, x1, y1)) return *this;
    // The 1 is there because the bounds are inclusive: columns 10 to 19 with margin 2 give a crop
    // 14 wide starting at 8. A margin past the edge is filled with transparency.
    return cropped(x0 - margin, y0 - margin, x1 - x0 + 1 + 2 * margin, y1 - y0 + 1 + 2 * margin);
}

Image Image::rotated(float degrees) const {
    if (degrees == 0 || empty()) return *this;
    float a = degrees * 3.14159265358979f / 180, c = std::cos(a), s = std::sin(a);
    // Bounding box of the turned rectangle, rounded up: 100 × 100 at 30° needs 86.6 + 50 = 136.6,
    // so 137.
    int w = static_cast<int>(std::ceil(std::fabs(width_ * c) + std::fabs(height_ * s)));
    int h = static_cast<int>(std::ceil(std::fabs(width_ * s) + std::fabs(height_ * c)));
    Image out(w, h);
    float cx = w / 2.0f, cy = h / 2.0f, sx0 = width_ / 2.0f, sy0 = height_ / 2.0f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Inverse rotation of the pixel centre into the source.
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            float sx = dx * c + dy * s + sx0 - 0.5f, sy = -dx * s + dy * c + sy0 - 0.5f;
            int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
            float fx = sx - ix, fy = sy - iy;
            float acc[4] = {0, 0, 0, 0};
            // The low bit of k picks the left or right neighbour, the high bit the upper or lower.
            // Neighbours outside the source add nothing, which gives the turned edges a soft
            // border.
            for (int k = 0; k < 4; ++k) {
                int px = ix + (k & 1), py = iy + (k >> 1);
                if (px < 0 || py < 0 || px >= width_ || py >= height_) continue;
                float wgt = ((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy);
                const float* p = at(px, py);
                for (int ch = 0; ch < 4; ++ch) acc[ch] += p[ch] * wgt;
            }
            std::copy(acc, acc + 4, out.at(x, y));
        }
    return out;
}

Image Image::dilated(int radius, Rgba c) const {
    int w = width_ + 2 * radius, h = height_ + 2 * radius;
    Image out(w, h);
    std::vector<std::pair<int, int>> disc;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (dx * dx + dy * dy <= radius * radius + radius) disc.push_back({dx, dy});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float m = 0;
            for (auto [dx, dy] : disc) {
                // Subtracting the radius turns a canvas position into a source position, as the
                // canvas starts that much further up and left.
                int sx = x - radius + dx, sy = y - radius + dy;
                if (sx < 0 || sy < 0 || sx >= width_ || sy >= height_) continue;
                m = std::max(m, at(sx, sy)[3]);
                if (m >= 1) break;
            }
            out.blend(x, y, c, m);
        }
    return out;
}

bool Image::savePng(const std::string& path) const {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    for (int y = 0; y < height_; ++y) {
        // Rows are stepped by pitch, which may be larger than 4 * width.
        auto* row = static_cast<std::uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        for (int x = 0; x < width_; ++x) {
            const float* p = at(x, y);
            float a = std::clamp(p[3], 0.0f, 1.0f);
            std::uint8_t* o = row + x * 4;
            std::uint8_t a8 = static_cast<std::uint8_t>(std::lround(a * 255));
            for (int c = 0; c < 3; ++c)
                o[c] = a8 == 0 ? 0 : static_cast<std::uint8_t>(std::lround(std::clamp(p[c] / a, 0.0f, 1.0f) * 255));
            o[3] = a8;
        }
    }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// The caller keeps ownership of its surface; only the converted copy is freed here. A null surface
// or failed conversion gives an empty picture.
Image Image::fromSurface(SDL_Surface* surface) {
    if (!surface) return {};
    SDL_Surface* s = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!s) return {};
    Image out(s->w, s->h);
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            const std::uint8_t* i = row + x * 4;
            float a = i[3] / 255.0f;
            float* p = out.at(x, y);
            p[0] = i[0] / 255.0f * a;
            p[1] = i[1] / 255.0f * a;
            p[2] = i[2] / 255.0f * a;
            p[3] = a;
        }
    }
    SDL_FreeSurface(s);
    return out;
}

Image Image::loadPng(const std::string& path) {
    SDL_Surface* s = IMG_Load(path.c_str());
    // A failed load passes null on and so comes back as an empty picture, which callers can test
    // with empty().
    Image out = fromSurface(s);
    if (s) SDL_FreeSurface(s);
    return out;
}

} // namespace assetgen
