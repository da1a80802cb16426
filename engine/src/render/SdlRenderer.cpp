/*
 * Draws content-space pictures, quads, rectangles, lines and polygons through SDL, between
 * beginFrame and endFrame. While recording_ holds, the public draw and clip calls only append to
 * current_; endFrame then compares that list with previous_ and either shows nothing new, redraws
 * the damaged rectangles, or replays the whole list. Otherwise the same calls go straight to the
 * methods ending in Now, which the replay uses as well. Content has its origin at the bottom left
 * with y up; scale_ and offset_ turn it into pixels with y down, for the output or for the
 * off-screen picture on top of targetStack_. Starting an off-screen picture ends recording for
 * that frame.
 */
#include "render/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/render/TextureCache.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "render/TextureImpl.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// Bounds of the kept scaled copies: how many, how many pixels in all, and how many frames one
// stays unused before it goes.
constexpr std::size_t kMaxScaledCopies = 256;
constexpr std::size_t kMaxScaledPixels = 4u << 20;   // 16 MiB of ARGB
// Counted in drawn frames, so a still screen does not age the copies. endFrame sweeps every 40 of
// them, so an idle copy goes 161 to 200 frames after its last use, or sooner when the pixel bound
// is passed.
constexpr std::uint64_t kScaledCopyIdleFrames = 160;

// Edges may touch: a rectangle ending exactly at w or h is still inside.
bool inside(const SDL_Rect& r, int w, int h) { return r.x >= 0 && r.y >= 0 && r.x + r.w <= w && r.y + r.h <= h; }

SDL_Color sdlColor(const Color4B& c) { return {c.r, c.g, c.b, c.a}; }

// std::lround, inline (the library call showed in the cost of every picture drawn): halves away
// from zero. In double, v ± 0.5 is exact for every float, so the result is lround's.
inline int roundToInt(float v) {
    // The clamp keeps the cast within int, and also the differences edgesToRect takes: at most
    // 2,000,000,000. Halves: 2.5 becomes 3.0 and gives 3, -2.5 gives -3, while 2.4 becomes 2.9 and
    // gives 2.
    double d = v;
    if (d > 1e9) d = 1e9;
    else if (d < -1e9) d = -1e9;
    return static_cast<int>(d + std::copysign(0.5, d));
}

// The colour and alpha modulation of a picture's device texture, set only where it changes.
inline void modulate(Texture::Impl& impl, const Color4B& tint) {
    // A mirror of what the device texture was last given. Setting a colour or alpha on impl.device
    // by another way would leave it stale, and a change needed later would be skipped.
    SDL_Color& m = impl.modulation;
    if (m.r != tint.r || m.g != tint.g || m.b != tint.b) {
        SDL_SetTextureColorMod(impl.device, tint.r, tint.g, tint.b);
        m.r = tint.r;
        m.g = tint.g;
        m.b = tint.b;
    }
    if (m.a != tint.a) {
        SDL_SetTextureAlphaMod(impl.device, tint.a);
        m.a = tint.a;
    }
}

// Rounded edges, so neighbouring pictures share their border pixels exactly.
SDL_Rect edgesToRect(float left, float top, float right, float bottom) {
    // Edges are rounded, never widths: 10.4 to 20.6 gives x 10, width 11, and its neighbour 20.6
    // to 30.4 starts at 21 with width 9. Rounding the first width, 10.2, to 10 would leave column
    // 20 uncovered. Reversed edges give a negative size, which callers have to expect.
    const int x0 = roundToInt(left), y0 = roundToInt(top);
    const int x1 = roundToInt(right), y1 = roundToInt(bottom);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The tolerance grows with `scale`, the summed sizes of the matrix entries, so the answer does not
// depend on how large the picture is drawn. A product of two entries is held against scale *
// scale.
bool nearZero(float v, float scale) { return std::fabs(v) <= 1e-5f * scale; }

// An SDL stream that appends everything written to a string, so an encoder's output can be
// checked and written to disk in one piece.
Sint64 memorySize(SDL_RWops* rw) { return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size()); }
// Writes only append, so the current position and the end are the same: the string's length. A
// real move, even RW_SEEK_SET to 0, is refused with -1.
Sint64 memorySeek(SDL_RWops* rw, Sint64 offset, int whence) {
    // Only "where am I" is answered; the encoders here write straight through.
    return offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END) ? memorySize(rw) : -1;
}
size_t memoryRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
// Takes size * count bytes but answers in items, as SDL expects: 10 items of 4 bytes append 40
// bytes and return 10.
size_t memoryWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    static_cast<std::string*>(rw->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
    return count;
}
// Frees the stream only; the string belongs to whoever called memoryWriter.
int memoryClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

// The stream keeps a pointer to `out`, so the string must outlive it. Null when SDL cannot
// allocate the stream; otherwise it has to be closed once, which ends in memoryClose.
SDL_RWops* memoryWriter(std::string& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->size = memorySize;
    rw->seek = memorySeek;
    rw->read = memoryRead;
    rw->write = memoryWrite;
    rw->close = memoryClose;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    return rw;
}

} // namespace

// Takes over `renderer`, which the destructor destroys. The reserved sizes spare allocations while
// ordinary frames are drawn; they are no limits, except that scaledCopies_ is held to its bound by
// drawScaledCopy.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Size designSize, bool present, Color3B barColor)
    : sdl_(renderer), size_(designSize), present_(present), barColor_(barColor) {
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    vertices_.reserve(64);
    indices_.reserve(96);
    targetStack_.reserve(4);
    clips_.reserve(8);
    scaledCopies_.reserve(kMaxScaledCopies);
    SDL_RendererInfo info;
    softwareScaling_ = SDL_GetRendererInfo(sdl_, &info) == 0 && std::strcmp(info.name, "software") == 0;
    // SDL's software renderer draws into a surface that keeps its pixels (the window's surface or
    // an off-screen one); a GPU renderer's back buffer is undefined after each present.
    keepsPixels_ = softwareScaling_;
    window_ = present_ ? SDL_RenderGetWindow(sdl_) : nullptr;
    // A partial frame is shown by handing its rectangles to the window. With no window to hand
    // them to, frames that must be presented are drawn whole.
    if (present_ && !window_) keepsPixels_ = false;
    damage_.reserve(64);
    clipScratch_.reserve(16);
    // For the window bench only: every changed frame drawn whole, to hold against drawing the
    // damage.
    if (const char* whole = std::getenv("FRUITPLAY_BENCH_WHOLE_FRAMES"); whole && std::strcmp(whole, "1") == 0)
        damageTracking_ = false;
    // For the start-up bench only: the program ends as soon as its first frame is shown.
    if (const char* first = std::getenv("FRUITPLAY_BENCH_FIRST_FRAME"); first && std::strcmp(first, "exit") == 0)
        exitAfterFirstFrame_ = present_;
    // A provisional view, so the mapping is usable at once; beginFrame replaces it with one fitted
    // to the real output.
    view_ = Letterbox::fit(size_, size_);
    applyMapping();
}

SdlRenderer::~SdlRenderer() {
    for (ScaledCopy& copy : scaledCopies_) SDL_DestroyTexture(copy.texture);
    for (Texture*& t : targets_) {
        if (t) t->release();
        t = nullptr;
    }
    // Every texture goes before the renderer it was made with: SDL_DestroyRenderer frees the
    // textures still left, and a pointer kept to one of them would dangle.
    releaseDeviceTextures(sdl_);
    SDL_DestroyRenderer(sdl_);
}

// Null means the renderer's own output. Only SDL's target changes here; where drawing follows,
// applyMapping and applyClip must follow too, since scale, offset and clip depend on the target.
void SdlRenderer::setTarget(SDL_Texture* target) {
    if (SDL_GetRenderTarget(sdl_) != target) SDL_SetRenderTarget(sdl_, target);
}

// Sets the content-to-pixel mapping from the top of targetStack_. A level without a texture draws
// on the output and so uses the window's view. An off-screen picture has no bars, hence no offset:
// 800 by 600 at density 1.5 makes 1200 by 900 pixels.
void SdlRenderer::applyMapping() {
    if (targetStack_.empty() || !targetStack_.back().texture) {
        scale_ = view_.scale;
        offset_ = view_.offset;
        pixels_ = view_.window;
    } else {
        scale_ = targetStack_.back().density;
        offset_ = Vec2();
        pixels_ = Size(size_.width * scale_, size_.height * scale_);
    }
}

// Turns y over, so the rectangle's upper edge getMaxY() becomes the top row. With height 600,
// scale 1 and no offset, y 100 and height 50 give rows 450 to 500.
SDL_Rect SdlRenderer::toSdlRect(const Rect& r) const {
    return edgesToRect(offset_.x + r.getMinX() * scale_, offset_.y + (size_.height - r.getMaxY()) * scale_,
                       offset_.x + r.getMaxX() * scale_, offset_.y + (size_.height - r.getMinY()) * scale_);
}

void SdlRenderer::applyClip() {
    SDL_Rect clip;
    // Clips below clipBase() were pushed for an enclosing target and are in that target's pixels,
    // so they must not cut this one.
    if (clips_.size() > clipBase()) {
        clip = clips_.back();
    } else if (targetStack_.empty()) {
        // The output: only the frame, never the bars.
        clip = toSdlRect(Rect(0, 0, size_.width, size_.height));
    } else {
        SDL_RenderSetClipRect(sdl_, nullptr);
        return;
    }
    // While damage is drawn, every clip is also cut to the damaged rectangle. When nothing
    // remains, an empty rectangle is set and not null, because null would switch clipping off.
    if (damaging_ && !SDL_IntersectRect(&clip, &damageRect_, &clip)) clip = SDL_Rect{0, 0, 0, 0};
    SDL_RenderSetClipRect(sdl_, &clip);
}

void SdlRenderer::beginFrame() {
    targetStack_.clear();
    clips_.clear();
    current_.clear();
    int w = 0, h = 0;
    // Without a usable output size the design size stands in, so the fit below gets positive
    // dimensions to work with.
    if (SDL_GetRendererOutputSize(sdl_, &w, &h) != 0 || w <= 0 || h <= 0) {
        w = static_cast<int>(size_.width);
        h = static_cast<int>(size_.height);
    }
    view_ = Letterbox::fit(size_, Size(static_cast<float>(w), static_cast<float>(h)));
    // A frame fitted anew (the window was resized) is drawn whatever it holds.
    if (view_.scale != drawnView_.scale || !(view_.offset == drawnView_.offset) || !(view_.window == drawnView_.window))
        invalid_ = true;
    applyMapping();
    // When frames are not recorded, the output has to be cleared now, before the first draw call;
    // when they are, endFrame decides whether anything is cleared at all.
    recording_ = skipUnchanged_;
    if (!recording_) startDrawing();
}

void SdlRenderer::startDrawing() {
    setTarget(nullptr);
    applyMapping();
    // Noted where pixels are really drawn with this view, since beginFrame compares the next fit
    // with what the output shows.
    drawnView_ = view_;
    // The whole output black, or with bars: in the bars' colour (a clear ignores the clip), then
    // the frame black.
    const SDL_Rect frame = toSdlRect(Rect(0, 0, size_.width, size_.height));
    // Bars exist when the frame leaves part of the output free: a frame of 1440 by 1080 at x 240
    // in an output of 1920 by 1080 has them on both sides. Without bars one black clear does for
    // everything.
    const bool bars = frame.x > 0 || frame.y > 0 || frame.w < pixels_.width || frame.h < pixels_.height;
    SDL_RenderSetClipRect(sdl_, nullptr);
    if (bars) SDL_SetRenderDrawColor(sdl_, barColor_.r, barColor_.g, barColor_.b, 255);
    else SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
    applyClip();
    if (bars) {
        SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
        SDL_RenderFillRect(sdl_, &frame);
    }
}

// Ends the frame by the cheapest way that gives the right picture. Damage drawing needs an output
// that keeps its pixels, a previous recorded frame, an unchanged view and a damaged area of at
// most half the output; failing one of these, the list is replayed over a cleared output.
void SdlRenderer::endFrame() {
    bool partial = false;
    if (recording_) {
        recording_ = false;
        // Leaves before the counters and the presentation, so such a frame is not counted and
        // previous_ stays the list of what is shown.
        if (!invalid_ && havePrevious_ && current_ == previous_) return;   // the picture shown is this one
        const bool tracking = damageTracking_ && keepsPixels_;
        if (tracking) {
            applyMapping();
            // Measured even when this frame will be drawn whole: after the swap below, these boxes
            // are the old side of the next frame's comparison.
            measure(current_);
            partial = !invalid_ && havePrevious_ && findDamage();
        }
        if (partial) {
            drawDamage();
            // Set when a picture was scaled by SDL under a damage clip, where its pixels may
            // differ from those of a whole drawing. startDrawing then clears everything, so the
            // partial result does not show through.
            if (damageInexact_) partial = false;   // drawn whole after all, below
        }
        if (!partial) {
            startDrawing();
            replay(current_);
        }
        // The list just drawn becomes the one to compare with, without copying it. The other list
        // is emptied by the next beginFrame.
        std::swap(current_, previous_);
        havePrevious_ = true;
    } else {
        havePrevious_ = false;   // drawn straight: nothing to compare the next frame with
    }
    invalid_ = false;
    ++framesDrawn_;
    if (partial) ++partialFramesDrawn_;
    if (++frameNumber_ % 40 == 0) dropOldScaledCopies();
    targetStack_.clear();
    clips_.clear();
    setTarget(nullptr);
    applyMapping();
    applyClip();
    if (partial) {
        // Drawing may still be queued in SDL; it must reach the surface before rectangles of that
        // surface are copied to the window.
        SDL_RenderFlush(sdl_);
        // With no damage left, the calls differed only where nothing shows, and the window is left
        // alone. If SDL cannot update the rectangles, the whole surface is presented instead.
        if (window_ && !damage_.empty() &&
            SDL_UpdateWindowSurfaceRects(window_, damage_.data(), static_cast<int>(damage_.size())) != 0)
            SDL_RenderPresent(sdl_);
        return;
    }
    if (present_) SDL_RenderPresent(sdl_);
    else SDL_RenderFlush(sdl_);
    // Ends the process on the spot: no destructors run, so the teardown in ~SdlRenderer does not
    // take place.
    if (exitAfterFirstFrame_) std::_Exit(0);
}

namespace {

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
bool isEmpty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }
// The smallest rectangle covering both. Neither may be empty: a {0, 0, 0, 0} would stretch the
// result to the output's corner.
SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}
// Strict comparisons: rectangles that merely share an edge, such as columns 0 to 10 and 10 to 20,
// have no pixel in common and do not overlap.
bool overlap(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// Pixels the points can touch, with a margin for SDL's own rounding of rotated and triangle
// drawing.
SDL_Rect pixelBounds(const SDL_FPoint* p, int n) {
    // Needs at least one point. Points from x 10.2 to 20.7 give 10 - 3 = 7 and 21 + 3 = 24, so x 7
    // and width 17. The clamp to 1e8 keeps far-off points within int, margin and width included.
    float x0 = p[0].x, y0 = p[0].y, x1 = p[0].x, y1 = p[0].y;
    for (int i = 1; i < n; ++i) {
        x0 = std::min(x0, p[i].x);
        y0 = std::min(y0, p[i].y);
        x1 = std::max(x1, p[i].x);
        y1 = std::max(y1, p[i].y);
    }
    const auto clampInt = [](float v) { return static_cast<int>(std::max(-1e8f, std::min(1e8f, v))); };
    const int l = clampInt(std::floor(x0)) - 3, t = clampInt(std::floor(y0)) - 3;
    const int r = clampInt(std::ceil(x1)) + 3, b = clampInt(std::ceil(y1)) + 3;
    return {l, t, r - l, b - t};
}

} // namespace

// Works out which pixels a recorded call can touch, without drawing. `box` is what shows within
// the clip and the output, empty when the call draws nothing. `whole` marks calls whose pixels may
// depend on the clip they are drawn under, so that mergeDamage never lets a damaged rectangle cut
// through them. The cases must follow the Now methods: a box too small here leaves old pixels on
// the screen.
SdlRenderer::CommandBox SdlRenderer::commandBox(const DrawCommand& c, const Vec2* points, const SDL_Rect& clip) const {
    using Kind = DrawCommand::Kind;
    SDL_Rect box{0, 0, 0, 0};
    bool whole = false;
    SDL_FPoint corners[4];
    // For up to four points. Without a transform they are already in content space and only need
    // mapping to pixels.
    const auto transformed = [&](const Vec2* p, int n, const AffineTransform* t) {
        for (int i = 0; i < n; ++i) corners[i] = toSdl(t ? t->apply(p[i]) : p[i]);
        box = pixelBounds(corners, n);
        whole = true;
    };
    switch (c.kind) {
    case Kind::Texture: {
        // The choices drawTextureNow makes, in the same order.
        const Size& size = c.size;
        const Rect& source = c.rect;
        if (size.width <= 0 || size.height <= 0 || source.size.width <= 0 || source.size.height <= 0 || c.color.a == 0)
            break;
        const float density = c.texture->impl() ? c.texture->impl()->density : 1.0f;
        const SDL_Rect src = edgesToRect(source.getMinX() * density, source.getMinY() * density,
                                         source.getMaxX() * density, source.getMaxY() * density);
        const AffineTransform& t = c.transform;
        const auto copied = [&](const SDL_Rect& dst) {
            box = dst;
            // SDL's scaling chooses its source pixels from the clip; a kept scaled copy does not.
            whole = (dst.w != src.w || dst.h != src.h) && !(c.antiAlias && softwareScaling_);
        };
        if (t.b == 0 && t.c == 0 && t.a > 0 && t.d > 0) {
            const float left = offset_.x + scale_ * t.tx, right = left + scale_ * t.a * size.width;
            const float bottom = offset_.y + scale_ * (size_.height - t.ty);
            const float top = bottom - scale_ * t.d * size.height;
            copied(edgesToRect(left, top, right, bottom));
            break;
        }
        const AffineTransform m{scale_ * t.a, -scale_ * t.b, scale_ * t.c, -scale_ * t.d,
                                offset_.x + scale_ * t.tx, offset_.y + scale_ * (size_.height - t.ty)};
        const float scale = std::fabs(m.a) + std::fabs(m.b) + std::fabs(m.c) + std::fabs(m.d);
        // m.d is negative for an upright picture, because the matrix above turned y over.
        if (nearZero(m.b, scale) && nearZero(m.c, scale) && m.a > 0 && m.d < 0) {
            copied(edgesToRect(m.tx, m.ty + m.d * size.height, m.tx + m.a * size.width, m.ty));
            break;
        }
        const Vec2 quad[4] = {Vec2(0, 0), Vec2(size.width, 0), Vec2(size.width, size.height), Vec2(0, size.height)};
        transformed(quad, 4, &t);
        break;
    }
    case Kind::Quad:
        transformed(points, 4, nullptr);
        break;
    // An upright fill gives each pixel the same colour under any clip, so `whole` stays false; a
    // turned one is drawn as triangles and gets the margin.
    case Kind::SolidRect: {
        const AffineTransform& t = c.transform;
        if (c.color.a == 0 || c.rect.size.width == 0 || c.rect.size.height == 0) break;
        const float scale = std::fabs(t.a) + std::fabs(t.b) + std::fabs(t.c) + std::fabs(t.d);
        if (nearZero(t.b, scale) && nearZero(t.c, scale)) {
            box = toSdlRect(t.applyToRect(c.rect));
            break;
        }
        const Rect& r = c.rect;
        const Vec2 quad[4] = {{r.getMinX(), r.getMinY()}, {r.getMaxX(), r.getMinY()},
                              {r.getMaxX(), r.getMaxY()}, {r.getMinX(), r.getMaxY()}};
        transformed(quad, 4, &t);
        break;
    }
    case Kind::Line: {
        const Vec2 d = points[1] - points[0];
        const float length = d.length();
        if (length <= 0 || c.width <= 0) break;
        const Vec2 n = Vec2(-d.y, d.x) * (c.width * 0.5f / length);
        const Vec2 quad[4] = {points[0] - n, points[1] - n, points[1] + n, points[0] + n};
        transformed(quad, 4, &c.transform);
        break;
    }
    case Kind::Polygon:
        if (c.count < 3) break;
        // A polygon can have more points than `corners` holds, so each point is bounded alone and
        // the boxes are united.
        for (std::uint32_t i = 0; i < c.count; ++i) {
            const SDL_FPoint p = toSdl(c.transform.apply(points[i]));
            const SDL_FPoint one[1] = {p};
            const SDL_Rect b = pixelBounds(one, 1);
            box = i == 0 ? b : unite(box, b);
        }
        whole = true;
        break;
    // No pixels of their own. A changed clip is noticed through the calls drawn under it, whose
    // recorded clip then differs.
    case Kind::PushClip:
    case Kind::PopClip:
        break;
    }
    CommandBox out{clip, {0, 0, 0, 0}, whole};
    const SDL_Rect output{0, 0, static_cast<int>(pixels_.width), static_cast<int>(pixels_.height)};
    SDL_Rect inClip;
    // Cut to the clip first, then to the output: a scaled picture half off the screen needs
    // redrawing only where it shows.
    if (!isEmpty(box) && SDL_IntersectRect(&box, &clip, &inClip)) SDL_IntersectRect(&inClip, &output, &out.box);
    if (isEmpty(out.box)) out.box = SDL_Rect{0, 0, 0, 0};
    return out;
}

// Gives each command one box at the same index, a pairing findDamage and drawDamage rely on.
// Expects the output's mapping to be set. An empty clip stack means the frame, as in applyClip;
// off-screen targets need no case here, because beginTarget ends recording.
void SdlRenderer::measure(DrawList& list) {
    // The clips as pushClipNow and applyClip set them.
    using Kind = DrawCommand::Kind;
    const SDL_Rect frame = toSdlRect(Rect(0, 0, size_.width, size_.height));
    clipScratch_.clear();
    list.boxes.clear();
    for (const DrawCommand& c : list.commands) {
        if (c.kind == Kind::PushClip) {
            SDL_Rect r = toSdlRect(c.rect);
            if (r.w < 0) r.w = 0;
            if (r.h < 0) r.h = 0;
            if (!clipScratch_.empty()) {
                SDL_Rect both;
                if (SDL_IntersectRect(&clipScratch_.back(), &r, &both)) r = both;
                else r = SDL_Rect{0, 0, 0, 0};
            }
            clipScratch_.push_back(r);
        } else if (c.kind == Kind::PopClip && !clipScratch_.empty()) {
            clipScratch_.pop_back();
        }
        const SDL_Rect clip = clipScratch_.empty() ? frame : clipScratch_.back();
        list.boxes.push_back(commandBox(c, list.points.data() + c.first, clip));
    }
}

// Empty rectangles stay out, as unite must not meet them.
void SdlRenderer::addDamage(const SDL_Rect& r) {
    if (!isEmpty(r)) damage_.push_back(r);
}

// Leaves rectangles that do not overlap, so no pixel is drawn for two of them. The loop ends
// because each change either removes a rectangle or widens one to a box of the list, and those are
// finite.
void SdlRenderer::mergeDamage() {
    // Overlapping rectangles become one, and a call to be drawn whole widens every rectangle it
    // reaches to all of it; until nothing changes.
    constexpr std::size_t kMaxRects = 16;
    bool changed = true;
    while (changed) {
        changed = false;
        for (std::size_t i = 0; i < damage_.size(); ++i) {
            for (std::size_t j = i + 1; j < damage_.size();) {
                if (overlap(damage_[i], damage_[j])) {
                    damage_[i] = unite(damage_[i], damage_[j]);
                    // The last rectangle takes the freed place, so j stays where it is and that
                    // one is tested next.
                    damage_[j] = damage_.back();
                    damage_.pop_back();
                    changed = true;
                } else {
                    ++j;
                }
            }
        }
        // Each rectangle costs a walk through the whole command list in drawDamage, so beyond 16 a
        // single one around them all replaces them.
        if (damage_.size() > kMaxRects) {
            for (std::size_t i = 1; i < damage_.size(); ++i) damage_[0] = unite(damage_[0], damage_[i]);
            damage_.resize(1);
        }
        // Only the new list's boxes count, since only its calls will be drawn. Damage in columns 0
        // to 50 that meets a scaled picture in 40 to 140 grows to 0 to 140, and may now overlap
        // another rectangle, hence the next round.
        for (const CommandBox& b : current_.boxes) {
            if (!b.whole || isEmpty(b.box)) continue;
            for (SDL_Rect& r : damage_) {
                if (overlap(r, b.box) && !contains(r, b.box)) {
                    r = unite(r, b.box);
                    changed = true;
                }
            }
        }
    }
}

// Fills damage_ with the areas where the two lists differ. False means the frame has to be drawn
// whole: one of the lists was not measured, or the damage is too large.
bool SdlRenderer::findDamage() {
    damage_.clear();
    const DrawList& a = previous_;
    const DrawList& b = current_;
    if (a.boxes.size() != a.commands.size() || b.boxes.size() != b.commands.size()) return false;
    // The order matters: sameDrawCall has compared the point counts before std::equal runs, so the
    // second range is long enough. The clips are compared as well, because an equal call under
    // another clip shows other pixels.
    const auto same = [&](std::size_t i, std::size_t j) {
        const DrawCommand& x = a.commands[i];
        const DrawCommand& y = b.commands[j];
        return sameRect(a.boxes[i].clip, b.boxes[j].clip) && sameDrawCall(x, y) &&
               std::equal(a.points.begin() + x.first, a.points.begin() + x.first + x.count, b.points.begin() + y.first);
    };
    const std::size_t n = a.commands.size(), m = b.commands.size();
    if (n == m) {
        // Call by call: where neither the old nor the new call of a place differs, every pixel
        // sees the same calls in the same order.
        for (std::size_t i = 0; i < n; ++i) {
            if (same(i, i)) continue;
            addDamage(a.boxes[i].box);
            addDamage(b.boxes[i].box);
        }
    } else {
        // Calls were added or removed, so only the common beginning and end are matched. Old A B C
        // D against new A B X C D gives front 2 and back 2, and only X is damage. Testing back +
        // front keeps a call from being counted at both ends.
        std::size_t front = 0, back = 0;
        while (front < n && front < m && same(front, front)) ++front;
        while (back + front < n && back + front < m && same(n - 1 - back, m - 1 - back)) ++back;
        for (std::size_t i = front; i + back < n; ++i) addDamage(a.boxes[i].box);
        for (std::size_t j = front; j + back < m; ++j) addDamage(b.boxes[j].box);
    }
    mergeDamage();
    long long area = 0;
    // The merged rectangles are disjoint, so the sum is the true area; long long keeps it from
    // overflowing. In an output of 1000 by 500, up to 250,000 damaged pixels are drawn as damage.
    for (const SDL_Rect& r : damage_) area += static_cast<long long>(r.w) * r.h;
    // Most of the frame: drawing it whole costs about the same and shows it in one piece.
    return area * 2 <= static_cast<long long>(pixels_.width) * static_cast<long long>(pixels_.height);
}

// Builds each damaged rectangle anew from its background up, replaying in order the calls whose
// boxes reach it. Needs the boxes from measure and the rectangles from findDamage. damaging_ makes
// applyClip hold every call to damageRect_ in the meantime.
void SdlRenderer::drawDamage() {
    using Kind = DrawCommand::Kind;
    setTarget(nullptr);
    applyMapping();
    drawnView_ = view_;
    const SDL_Rect frame = toSdlRect(Rect(0, 0, size_.width, size_.height));
    const bool bars = frame.x > 0 || frame.y > 0 || frame.w < pixels_.width || frame.h < pixels_.height;
    damaging_ = true;
    damageInexact_ = false;
    for (const SDL_Rect& r : damage_) {
        damageRect_ = r;
        // Every rectangle replays the list from its start, so it has to start with no clips in
        // force.
        clips_.clear();
        // Cleared as startDrawing clears the whole output: bars' colour, the frame black. An
        // opaque colour blended gives the pixels of a clear, and SDL's blending fill writes a
        // small rectangle faster than its clear, which is made for whole surfaces.
        SDL_RenderSetClipRect(sdl_, &r);
        if (bars) SDL_SetRenderDrawColor(sdl_, barColor_.r, barColor_.g, barColor_.b, 255);
        else SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
        SDL_RenderFillRect(sdl_, &r);
        applyClip();
        if (bars) {
            SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
            SDL_RenderFillRect(sdl_, &frame);
        }
        for (std::size_t i = 0; i < current_.commands.size(); ++i) {
            const DrawCommand& c = current_.commands[i];
            const SDL_Rect& box = current_.boxes[i].box;
            // Clip calls run whether or not anything under them is drawn, so pushes and pops stay
            // paired for the calls that follow.
            if (c.kind == Kind::PushClip) pushClipNow(c.rect);
            else if (c.kind == Kind::PopClip) popClipNow();
            else if (!isEmpty(box) && overlap(box, r)) replayOne(c, current_.points.data() + c.first);
        }
    }
    // Must be off before the next applyClip, or later drawing would stay confined to the last
    // rectangle.
    damaging_ = false;
    clips_.clear();
}

// Pictures are compared by serial, not by address, so the previous frame's texture pointers are
// never followed. `first` is left out because findDamage matches calls at shifted places in the
// two point arrays; the points themselves are for the caller to compare.
bool SdlRenderer::sameDrawCall(const DrawCommand& a, const DrawCommand& b) {
    const AffineTransform& m = a.transform;
    const AffineTransform& n = b.transform;
    return a.kind == b.kind && a.serial == b.serial && a.antiAlias == b.antiAlias && a.rect == b.rect &&
           a.size == b.size && m.a == n.a && m.b == n.b && m.c == n.c && m.d == n.d && m.tx == n.tx &&
           m.ty == n.ty && a.color == b.color && a.width == b.width && a.count == b.count;
}

bool SdlRenderer::DrawList::operator==(const DrawList& other) const {
    if (commands.size() != other.commands.size() || points != other.points) return false;
    for (std::size_t i = 0; i < commands.size(); ++i)
        if (!sameDrawCall(commands[i], other.commands[i]) || commands[i].first != other.commands[i].first) return false;
    return true;
}

// Copies the points into the list's shared array, so the caller's own may go. The returned
// reference holds only until the next command is recorded, which may move them all.
SdlRenderer::DrawCommand& SdlRenderer::record(DrawCommand::Kind kind, const Vec2* points, std::size_t count) {
    DrawCommand& c = current_.commands.emplace_back();
    c.kind = kind;
    c.first = static_cast<std::uint32_t>(current_.points.size());
    c.count = static_cast<std::uint32_t>(count);
    current_.points.insert(current_.points.end(), points, points + count);
    return c;
}

SdlRenderer::DrawCommand& SdlRenderer::recordPicture(DrawCommand::Kind kind, const Texture& texture, const Rect& source,
                                                      const Color4B& tint, const Vec2* points, std::size_t count) {
    DrawCommand& c = record(kind, points, count);
    c.texture = &texture;
    c.serial = texture.getSerial();
    c.antiAlias = texture.isAntiAliased();
    c.rect = source;
    c.color = tint;
    return c;
}

// Switches a recording frame to direct drawing: what was written down goes to the output now, and
// later calls draw at once. havePrevious_ falls because the complete frame will not be in any
// list. Does nothing when already drawing directly.
void SdlRenderer::drawRecordedNow() {
    if (!recording_) return;
    recording_ = false;
    havePrevious_ = false;
    startDrawing();
    replay(current_);   // clips written down and not yet popped are in force again afterwards
}

void SdlRenderer::replay(const DrawList& list) {
    for (const DrawCommand& c : list.commands) replayOne(c, list.points.data() + c.first);
}

void SdlRenderer::replayOne(const DrawCommand& c, const Vec2* points) {
    using Kind = DrawCommand::Kind;
    switch (c.kind) {
    case Kind::Texture:
        drawTextureNow(*c.texture, c.rect, c.size, c.transform, c.color);
        break;
    case Kind::Quad:
        drawTextureQuadNow(*c.texture, c.rect, points, c.color);
        break;
    case Kind::SolidRect:
        drawSolidRectNow(c.rect, c.transform, c.color);
        break;
    case Kind::Line:
        drawLineNow(points[0], points[1], c.width, c.transform, c.color);
        break;
    case Kind::Polygon:
        fillGeometry(points, static_cast<int>(c.count), c.transform, c.color);
        break;
    case Kind::PushClip:
        pushClipNow(c.rect);
        break;
    case Kind::PopClip:
        popClipNow();
        break;
    }
}

void SdlRenderer::pushClip(const Rect& rect) {
    if (recording_) {
        record(DrawCommand::Kind::PushClip, nullptr, 0).rect = rect;
        return;
    }
    pushClipNow(rect);
}

void SdlRenderer::popClip() {
    if (recording_) {
        record(DrawCommand::Kind::PopClip, nullptr, 0);
        return;
    }
    popClipNow();
}

// Each entry is already cut by the one below it on the same target, so the top alone is the clip
// in force. An empty result is pushed all the same, since a popClip will follow for it.
void SdlRenderer::pushClipNow(const Rect& rect) {
    SDL_Rect r = toSdlRect(rect);
    if (r.w < 0) r.w = 0;
    if (r.h < 0) r.h = 0;
    if (clips_.size() > clipBase()) {
        SDL_Rect both;
        if (SDL_IntersectRect(&clips_.back(), &r, &both)) r = both;
        else r = SDL_Rect{0, 0, 0, 0};   // nothing shows
    }
    clips_.push_back(r);
    applyClip();
}

void SdlRenderer::popClipNow() {
    // A pop too many is ignored and cannot remove a clip of the enclosing target.
    if (clips_.size() > clipBase()) clips_.pop_back();
    applyClip();
}

// The picture's SDL texture, made on first use and then kept in its impl. Null when there are no
// pixels or SDL cannot make one, and callers then draw nothing.
SDL_Texture* SdlRenderer::deviceTexture(const Texture& texture) {
    Texture::Impl* impl = texture.impl();
    if (!impl) return nullptr;
    // SDL textures work only with the renderer that made them, so one belonging to another
    // renderer does not count.
    if (impl->device && impl->owner == sdl_) return impl->device;
    SDL_Surface* pixels = impl->pixels();
    if (!pixels) return nullptr;
    SDL_Texture* device = SDL_CreateTextureFromSurface(sdl_, pixels);
    if (!device) {
        logOnce("render.texture", "render", "cannot make a device texture: %s", SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(device, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(device, texture.isAntiAliased() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    impl->adoptDevice(device, sdl_);
    return device;
}

void SdlRenderer::drawTexture(const Texture& texture, const Rect& source, const Size& size,
                              const AffineTransform& transform, const Color4B& tint) {
    if (recording_) {
        DrawCommand& c = recordPicture(DrawCommand::Kind::Texture, texture, source, tint, nullptr, 0);
        c.size = size;
        c.transform = transform;
        return;
    }
    drawTextureNow(texture, source, size, transform, tint);
}

// Tries the ways to draw from the cheapest on: a plain copy for an upright picture, SDL's rotated
// copy when it is only turned and scaled, and textured triangles for mirrored or skewed ones.
// commandBox repeats these choices, so a change here needs the same change there.
void SdlRenderer::drawTextureNow(const Texture& texture, const Rect& source, const Size& size,
                                 const AffineTransform& transform, const Color4B& tint) {
    if (size.width <= 0 || size.height <= 0 || source.size.width <= 0 || source.size.height <= 0 || tint.a == 0)
        return;
    // Source rectangles are in the texture's own units; density is its pixels per unit. At density
    // 2, a source from 10 to 20 reads pixels 20 to 40.
    const float density = texture.impl() ? texture.impl()->density : 1.0f;
    if (transform.b == 0 && transform.c == 0 && transform.a > 0 && transform.d > 0) {
        // Only moved and scaled, the common case: what the general path below does for it, in
        // fewer steps (the same bounds, the same rounding).
        const float left = offset_.x + scale_ * transform.tx, right = left + scale_ * transform.a * size.width;
        // With scale 2, height 600, no offset and ty 50, the bottom is row 1100; a picture 25 high
        // at d = 1 then has its top at row 1050.
        const float bottom = offset_.y + scale_ * (size_.height - transform.ty);
        const float top = bottom - scale_ * transform.d * size.height;
        // Tested before a device texture is asked for, so a picture outside the target is not
        // uploaded for nothing.
        if (right < 0 || left > pixels_.width || bottom < 0 || top > pixels_.height) return;
        Texture::Impl* impl = texture.impl();
        SDL_Texture* device = impl && impl->device && impl->owner == sdl_ ? impl->device : deviceTexture(texture);
        if (!device) return;
        modulate(*texture.impl(), tint);
        const SDL_Rect src = edgesToRect(source.getMinX() * density, source.getMinY() * density,
                                         source.getMaxX() * density, source.getMaxY() * density);
        const SDL_Rect dst = edgesToRect(left, top, right, bottom);
        // Here SDL would scale in software at every copy; drawScaledCopy does it once and keeps
        // the result. When it declines, the plain copy below still draws the picture.
        if ((dst.w != src.w || dst.h != src.h) && texture.isAntiAliased() && softwareScaling_) {
            if (drawScaledCopy(texture, src, dst, tint)) return;
            damageInexact_ |= damaging_;   // SDL scales it, choosing its pixels by the clip
        }
        SDL_RenderCopy(sdl_, device, &src, &dst);
        return;
    }
    // Content space → pixels of the current target.
    const AffineTransform m{scale_ * transform.a, -scale_ * transform.b, scale_ * transform.c, -scale_ * transform.d,
                            offset_.x + scale_ * transform.tx, offset_.y + scale_ * (size_.height - transform.ty)};
    const Rect bounds = m.applyToRect(Rect(0, 0, size.width, size.height));
    if (bounds.getMaxX() < 0 || bounds.getMinX() > pixels_.width || bounds.getMaxY() < 0 ||
        bounds.getMinY() > pixels_.height)
        return;
    SDL_Texture* device = deviceTexture(texture);
    if (!device) return;

    const float scale = std::fabs(m.a) + std::fabs(m.b) + std::fabs(m.c) + std::fabs(m.d);
    const SDL_Rect src = edgesToRect(source.getMinX() * density, source.getMinY() * density,
                                     source.getMaxX() * density, source.getMaxY() * density);

    if (nearZero(m.b, scale) && nearZero(m.c, scale) && m.a > 0 && m.d < 0) {
        // Axis-aligned: a plain copy. Content (0, h) is the picture's top-left corner.
        modulate(*texture.impl(), tint);
        const SDL_Rect dst = edgesToRect(m.tx, m.ty + m.d * size.height, m.tx + m.a * size.width, m.ty);
        if ((dst.w != src.w || dst.h != src.h) && texture.isAntiAliased() && softwareScaling_) {
            if (drawScaledCopy(texture, src, dst, tint)) return;
            damageInexact_ |= damaging_;
        }
        SDL_RenderCopy(sdl_, device, &src, &dst);
        return;
    }
    // The sign tells mirrored from not: with y turned over, an unmirrored picture has a negative
    // determinant. A quarter turn (a 0, b 1, c -1, d 0) at scale 1 gives m = {0, -1, -1, 0}: the
    // columns' product is 0 and det is -1, so it takes the branch below.
    const float det = m.a * m.d - m.b * m.c;
    if (nearZero(m.a * m.c + m.b * m.d, scale * scale) && det < 0) {
        // Rotation and scale only: columns stay perpendicular, no mirror.
        const float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
        // SDL turns clockwise for positive angles. The quarter turn above gives atan2(-1, 0), that
        // is -90 degrees, which is counter-clockwise on the screen.
        const float angle = std::atan2(m.b, m.a) * 180.0f / kPi;
        const Vec2 centre = m.apply(Vec2(size.width * 0.5f, size.height * 0.5f));
        const float w = sx * size.width, h = sy * size.height;
        const SDL_FRect dst{centre.x - w * 0.5f, centre.y - h * 0.5f, std::round(w), std::round(h)};
        const SDL_FPoint pivot{dst.w * 0.5f, dst.h * 0.5f};
        modulate(*texture.impl(), tint);
        SDL_RenderCopyExF(sdl_, device, &src, &dst, angle, &pivot, SDL_FLIP_NONE);
        return;
    }
    // Bottom left, bottom right, top right, top left: the order drawTextureQuadNow pairs with its
    // texture coordinates.
    const Vec2 corners[4] = {transform.apply(Vec2(0, 0)), transform.apply(Vec2(size.width, 0)),
                             transform.apply(Vec2(size.width, size.height)), transform.apply(Vec2(0, size.height))};
    drawTextureQuadNow(texture, source, corners, tint);
}

// Draws the picture from a copy scaled earlier, or makes that copy. True means done, also when
// nothing shows; false means nothing was drawn and the caller has to let SDL scale. The caller
// must hold a texture with an impl.
bool SdlRenderer::drawScaledCopy(const Texture& texture, const SDL_Rect& source, const SDL_Rect& target,
                                 const Color4B& tint) {
    SDL_Surface* pixels = texture.impl()->pixels();
    if (!pixels || source.w <= 0 || source.h <= 0 || target.w <= 0 || target.h <= 0 ||
        !inside(source, pixels->w, pixels->h) || target.w > 0xFFFF || target.h > 0xFFFF)
        return false;
    const int w = static_cast<int>(pixels_.width), h = static_cast<int>(pixels_.height);
    SDL_Rect from = source, to = target;
    if (inside(target, w, h)) {
        // SDL scales only the part inside the clip, choosing it in floating point and rounding:
        // the same part is chosen here.
        SDL_Rect clip{0, 0, w, h};
        if (clips_.size() > clipBase() && !SDL_IntersectRect(&clips_.back(), &clip, &clip)) return true;
        // Example: a source 100 wide at 0, a target 200 wide at x 50 and a clip from 100 to 400.
        // sw is 2 and dx0 is -50, so sx0 moves to 25 and dx0 to 0. The result reads 75 columns
        // from 25 and fills 150 from x 100, still at scale 2.
        const double sw = static_cast<double>(target.w) / source.w, sh = static_cast<double>(target.h) / source.h;
        double sx0 = source.x, sy0 = source.y, sx1 = source.x + source.w, sy1 = source.y + source.h;
        double dx0 = target.x - clip.x, dy0 = target.y - clip.y;
        double dx1 = dx0 + target.w, dy1 = dy0 + target.h;
        if (dx0 < 0) { sx0 -= dx0 / sw; dx0 = 0; }
        if (dx1 > clip.w) { sx1 -= (dx1 - clip.w) / sw; dx1 = clip.w; }
        if (dy0 < 0) { sy0 -= dy0 / sh; dy0 = 0; }
        if (dy1 > clip.h) { sy1 -= (dy1 - clip.h) / sh; dy1 = clip.h; }
        from = {static_cast<int>(SDL_round(sx0)), static_cast<int>(SDL_round(sy0)),
                static_cast<int>(SDL_round(sx1 - sx0)), static_cast<int>(SDL_round(sy1 - sy0))};
        to = {static_cast<int>(SDL_round(dx0 + clip.x)), static_cast<int>(SDL_round(dy0 + clip.y)),
              static_cast<int>(SDL_round(dx1 - dx0)), static_cast<int>(SDL_round(dy1 - dy0))};
        const SDL_Rect whole{0, 0, pixels->w, pixels->h};
        // Rounding start and size separately can reach a pixel past the picture, so the part is
        // cut back to it.
        SDL_IntersectRect(&whole, &from, &from);
        if (!SDL_IntersectRect(&clip, &to, &to) || from.w <= 0 || from.h <= 0) return true;   // nothing shows
    }
    // Otherwise SDL scales the whole picture, then copies what is inside: so does this.

    const std::uint64_t serial = texture.getSerial();
    ScaledCopy* copy = nullptr;
    // The key holds no position, so a moving picture reuses its copy, and no tint, which is
    // applied when the copy is drawn. Another visible part or another size is another copy.
    for (ScaledCopy& c : scaledCopies_) {
        if (c.serial == serial && c.w == to.w && c.h == to.h && c.source.x == from.x && c.source.y == from.y &&
            c.source.w == from.w && c.source.h == from.h) {
            copy = &c;
            break;
        }
    }
    if (!copy) {
        // When full, nothing is thrown out here; SDL scales the picture until a sweep makes room.
        if (scaledCopies_.size() >= kMaxScaledCopies) return false;
        SDL_Texture* scaled = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, to.w, to.h);
        if (!scaled) return false;
        void* data = nullptr;
        int pitch = 0;
        bool ok = SDL_LockTexture(scaled, nullptr, &data, &pitch) == 0;
        if (ok) {
            // Wraps the locked texture memory, so the stretch writes straight into the texture.
            // Freeing this surface leaves the pixels alone, and it has to go before the unlock
            // ends access to them.
            SDL_Surface* out = SDL_CreateRGBSurfaceWithFormatFrom(data, to.w, to.h, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
            ok = out && SDL_SoftStretchLinear(pixels, &from, out, nullptr) == 0;
            if (out) SDL_FreeSurface(out);
            SDL_UnlockTexture(scaled);
        }
        if (!ok) {
            SDL_DestroyTexture(scaled);
            return false;
        }
        SDL_SetTextureBlendMode(scaled, SDL_BLENDMODE_BLEND);
        scaledCopies_.push_back(ScaledCopy{serial, from, to.w, to.h, scaled, frameNumber_});
        // Counted in pixels: a copy of 1024 by 1024 adds 1,048,576, so four such copies fill the
        // bound and a fifth starts the dropping.
        scaledPixels_ += static_cast<std::size_t>(to.w) * static_cast<std::size_t>(to.h);
        if (scaledPixels_ > kMaxScaledPixels) dropOldScaledCopies();
        // Dropped at once (larger than all the room there is): SDL scales this one.
        if (scaledCopies_.empty() || scaledCopies_.back().texture != scaled) return false;
        // Taken only now, because push_back and dropping can both move the elements.
        copy = &scaledCopies_.back();
    }
    copy->lastUsed = frameNumber_;
    SDL_SetTextureColorMod(copy->texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(copy->texture, tint.a);
    SDL_RenderCopy(sdl_, copy->texture, nullptr, &to);
    return true;
}

void SdlRenderer::dropOldScaledCopies() {
    // Unused ones first; then, while they hold too many pixels, the longest unused.
    const auto drop = [&](auto&& unwanted) {
        // std::remove_if asks about each element exactly once, so each texture is destroyed once
        // and its pixels are subtracted once.
        auto end = std::remove_if(scaledCopies_.begin(), scaledCopies_.end(), [&](const ScaledCopy& c) {
            if (!unwanted(c)) return false;
            SDL_DestroyTexture(c.texture);
            scaledPixels_ -= static_cast<std::size_t>(c.w) * static_cast<std::size_t>(c.h);
            return true;
        });
        scaledCopies_.erase(end, scaledCopies_.end());
    };
    drop([&](const ScaledCopy& c) { return frameNumber_ - c.lastUsed > kScaledCopyIdleFrames; });
    // Copies last used in the same frame share a number and go together. That can include the one
    // just made, which drawScaledCopy checks for.
    while (scaledPixels_ > kMaxScaledPixels && !scaledCopies_.empty()) {
        const std::uint64_t oldest =
            std::min_element(scaledCopies_.begin(), scaledCopies_.end(), [](const ScaledCopy& a, const ScaledCopy& b) {
                return a.lastUsed < b.lastUsed;
            })->lastUsed;
        drop([&](const ScaledCopy& c) { return c.lastUsed == oldest; });
    }
}

void SdlRenderer::drawTextureQuad(const Texture& texture, const Rect& source, const Vec2 corners[4],
                                  const Color4B& tint) {
    if (recording_) {
        recordPicture(DrawCommand::Kind::Quad, texture, source, tint, corners, 4);
        return;
    }
    drawTextureQuadNow(texture, source, corners, tint);
}

void SdlRenderer::drawTextureQuadNow(const Texture& texture, const Rect& source, const Vec2 corners[4],
                                     const Color4B& tint) {
    SDL_Texture* device = deviceTexture(texture);
    if (!device || tint.a == 0) return;
    const float tw = static_cast<float>(texture.getPixelsWide()), th = static_cast<float>(texture.getPixelsHigh());
    if (tw <= 0 || th <= 0) return;
    // Vertex colours carry the tint; the texture's own modulation stays neutral.
    modulate(*texture.impl(), Color4B{255, 255, 255, 255});
    // Texture coordinates are fractions of the texture's size: a source from 32 to 64 in a width
    // of 128 gives 0.25 to 0.5.
    const float u0 = source.getMinX() / tw, u1 = source.getMaxX() / tw;
    const float v0 = source.getMinY() / th, v1 = source.getMaxY() / th;   // v0 = top row
    // The corners come bottom left first and counter-clockwise, while v grows downwards, so the
    // first two take the lower edge v1.
    const SDL_FPoint uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    const SDL_Color colour = sdlColor(tint);
    vertices_.clear();
    for (int i = 0; i < 4; ++i) vertices_.push_back(SDL_Vertex{toSdl(corners[i]), colour, uv[i]});
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    static const int quad[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(sdl_, device, vertices_.data(), 4, quad, 6);
}

// Fills a convex outline with one colour; the lines, turned rectangles and polygons end here.
// vertices_ and indices_ are scratch space reused by each call, so nothing in them outlasts it.
void SdlRenderer::fillGeometry(const Vec2* points, int count, const AffineTransform& transform,
                               const Color4B& color) {
    if (count < 3 || color.a == 0) return;
    const SDL_Color colour = sdlColor(color);
    vertices_.clear();
    indices_.clear();
    for (int i = 0; i < count; ++i) vertices_.push_back(SDL_Vertex{toSdl(transform.apply(points[i])), colour, {0, 0}});
    // Five points give the triangles 0-1-2, 0-2-3 and 0-3-4. An outline with a dent would be
    // filled beyond its edge.
    for (int i = 1; i + 1 < count; ++i) {   // a fan: the shapes drawn are convex
        indices_.push_back(0);
        indices_.push_back(i);
        indices_.push_back(i + 1);
    }
    SDL_RenderGeometry(sdl_, nullptr, vertices_.data(), count, indices_.data(), static_cast<int>(indices_.size()));
}

void SdlRenderer::drawSolidRect(const Rect& rect, const AffineTransform& transform, const Color4B& color) {
    if (recording_) {
        DrawCommand& c = record(DrawCommand::Kind::SolidRect, nullptr, 0);
        c.rect = rect;
        c.transform = transform;
        c.color = color;
        return;
    }
    drawSolidRectNow(rect, transform, color);
}

void SdlRenderer::drawSolidRectNow(const Rect& rect, const AffineTransform& transform, const Color4B& color) {
    if (color.a == 0 || rect.size.width == 0 || rect.size.height == 0) return;
    const float scale = std::fabs(transform.a) + std::fabs(transform.b) + std::fabs(transform.c) + std::fabs(transform.d);
    // Upright rectangles go through toSdlRect, so their edges round like those of pictures and the
    // two meet without a seam. Others become two triangles with unrounded corners.
    if (nearZero(transform.b, scale) && nearZero(transform.c, scale)) {
        const SDL_Rect dst = toSdlRect(transform.applyToRect(rect));
        SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRect(sdl_, &dst);
        return;
    }
    const Vec2 corners[4] = {{rect.getMinX(), rect.getMinY()}, {rect.getMaxX(), rect.getMinY()},
                             {rect.getMaxX(), rect.getMaxY()}, {rect.getMinX(), rect.getMaxY()}};
    fillGeometry(corners, 4, transform, color);
}

void SdlRenderer::drawLine(const Vec2& from, const Vec2& to, float width, const AffineTransform& transform,
                           const Color4B& color) {
    if (recording_) {
        const Vec2 ends[2] = {from, to};
        DrawCommand& c = record(DrawCommand::Kind::Line, ends, 2);
        c.width = width;
        c.transform = transform;
        c.color = color;
        return;
    }
    drawLineNow(from, to, width, transform, color);
}

void SdlRenderer::drawLineNow(const Vec2& from, const Vec2& to, float width, const AffineTransform& transform,
                              const Color4B& color) {
    const Vec2 d = to - from;
    const float length = d.length();
    // A line without length has no direction, and the division below would be by zero.
    if (length <= 0 || width <= 0) return;
    // Half the width, at right angles to the line: from (0, 0) to (10, 0) with width 2, n is (0,
    // 1) and the corners lie at y -1 and 1. Built before the transform, so the width scales and
    // turns with the content.
    const Vec2 n = Vec2(-d.y, d.x) * (width * 0.5f / length);
    const Vec2 corners[4] = {from - n, to - n, to + n, from + n};
    fillGeometry(corners, 4, transform, color);
}

// The points must outline a convex shape, in order. Fewer than three draw nothing.
void SdlRenderer::drawSolidPolygon(const std::vector<Vec2>& points, const AffineTransform& transform,
                                   const Color4B& color) {
    if (recording_) {
        DrawCommand& c = record(DrawCommand::Kind::Polygon, points.data(), points.size());
        c.transform = transform;
        c.color = color;
        return;
    }
    fillGeometry(points.data(), static_cast<int>(points.size()), transform, color);
}

// One of two off-screen pictures, made on first request and kept while the density stays the same.
// targets_ keeps ownership, and after a change of density the next request releases the old
// picture, so a pointer from before must not be used again. Null for another slot, or when SDL
// cannot provide a target.
Texture* SdlRenderer::sceneTarget(int slot) {
    if (slot < 0 || slot > 1) return nullptr;
    // At the output's resolution, so a scene change looks as sharp as the scenes themselves.
    const float density = view_.scale > 0 ? view_.scale : 1.0f;
    if (targets_[slot]) {
        if (targets_[slot]->impl()->density == density) return targets_[slot];
        targets_[slot]->release();   // the window changed size
        targets_[slot] = nullptr;
    }
    if (!SDL_RenderTargetSupported(sdl_)) return nullptr;
    const int w = static_cast<int>(size_.width), h = static_cast<int>(size_.height);
    // At density 1.25, a design size of 800 by 600 gets 1000 by 750 pixels. The texture still
    // reports w and h in content units. At least one pixel each way, since SDL makes no texture of
    // size zero.
    const int pw = std::max(1, static_cast<int>(std::lround(size_.width * density)));
    const int ph = std::max(1, static_cast<int>(std::lround(size_.height * density)));
    SDL_Texture* device = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, pw, ph);
    if (!device) {
        logOnce("render.target", "render", "cannot make an off-screen picture: %s", SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(device, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(device, SDL_ScaleModeLinear);
    auto impl = std::make_unique<Texture::Impl>();
    // With a device of this renderer in place, deviceTexture returns it directly and never asks
    // for pixels, which this impl is not given.
    impl->adoptDevice(device, sdl_);
    impl->density = density;
    targets_[slot] = new Texture(std::move(impl), w, h, "");
    return targets_[slot];
}

// Sends drawing to `target` until the matching endTarget; null opens a level on the output itself.
// Recorded calls belong to the output and must be drawn before the switch. The level is pushed
// before the three calls that follow, because applyMapping and applyClip read it. The clear covers
// the whole target in opaque black.
void SdlRenderer::beginTarget(Texture* target) {
    drawRecordedNow();
    SDL_Texture* device = target ? target->impl()->device : nullptr;
    targetStack_.push_back(TargetLevel{device, clips_.size(), target ? target->impl()->density : 1.0f});
    setTarget(device);
    applyMapping();
    applyClip();
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
}

void SdlRenderer::endTarget() {
    if (targetStack_.empty()) return;
    // Drops clips the target's drawing left open, so the enclosing level continues with just those
    // it had.
    clips_.resize(targetStack_.back().clipBase);
    targetStack_.pop_back();
    setTarget(targetStack_.empty() ? nullptr : targetStack_.back().texture);
    applyMapping();
    applyClip();
}

// Reads the output, not the current off-screen picture, as w * h values of 32 bits without alpha,
// top row first. The target in use is set again on success and failure alike.
bool SdlRenderer::readPixels(std::vector<std::uint32_t>& out) {
    SDL_Texture* previous = SDL_GetRenderTarget(sdl_);
    setTarget(nullptr);
    int w = 0, h = 0;
    bool ok = SDL_GetRendererOutputSize(sdl_, &w, &h) == 0 && w > 0 && h > 0;
    if (ok) {
        out.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        ok = SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGB888, out.data(), w * 4) == 0;
    }
    setTarget(previous);
    return ok;
}

bool SdlRenderer::writePng(const std::string& path) {
    SDL_Texture* previous = SDL_GetRenderTarget(sdl_);
    setTarget(nullptr);
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(sdl_, &w, &h) != 0 || w <= 0 || h <= 0) {
        w = static_cast<int>(size_.width);
        h = static_cast<int>(size_.height);
    }
    // The frame is opaque: read it without alpha, so the file is plain RGB.
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    bool ok = shot && SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGB888, shot->pixels, shot->pitch) == 0;
    setTarget(previous);
    // Encoded in memory first, then written so that a full disk or a bad path is noticed and no
    // half-written picture is left under the name.
    std::string png, why;
    if (ok) {
        SDL_RWops* out = memoryWriter(png);
        // The 1 makes the encoder close the stream, which frees it through memoryClose; `png` then
        // holds the finished file.
        ok = out && IMG_SavePNG_RW(shot, out, 1) == 0;
        if (!ok) why = SDL_GetError();
    } else {
        why = SDL_GetError();
    }
    if (ok) ok = FileUtils::writeFileAtomically(path, png, &why);
    if (!ok) log("render", "cannot write %s: %s", path.c_str(), why.c_str());
    if (shot) SDL_FreeSurface(shot);
    return ok;
}

} // namespace engine
