// How each kind of scene change looks. The Director's TransitionScene decides when it starts and
// ends; this draws one frame of it from its progress.
#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Transition.h"
#include "render/SdlRenderer.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

AffineTransform translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
AffineTransform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
AffineTransform rotation(float degreesClockwise) {
    const float r = degreesClockwise * kPi / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    return {c, -s, s, c, 0, 0};
}
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
std::uint8_t byte(float unit) { return static_cast<std::uint8_t>(std::lround(clamp01(unit) * 255.0f)); }
// Slow start and end.
float ease(float t) { return t * t * (3.0f - 2.0f * t); }

struct Frame {
    Renderer& renderer;
    SdlRenderer* sdl;   // null on a renderer without off-screen pictures
    AffineTransform base;
    std::uint8_t opacity;
    Color3B color;
    float w, h;

    Color4B tint(float brightness = 1, float alpha = 1) const {
        return {static_cast<std::uint8_t>(color.r * clamp01(brightness)),
                static_cast<std::uint8_t>(color.g * clamp01(brightness)),
                static_cast<std::uint8_t>(color.b * clamp01(brightness)),
                static_cast<std::uint8_t>(opacity * clamp01(alpha))};
    }

    void scene(Scene* s, const AffineTransform& local = AffineTransform::identity()) const {
        if (s) s->visit(renderer, base * local, opacity, color);
    }

    // A transform that scales by `s` and turns by `degrees` around the centre, then moves by (dx, dy).
    AffineTransform aroundCentre(float s, float degrees, float dx = 0, float dy = 0) const {
        return translate(w * 0.5f + dx, h * 0.5f + dy) * rotation(degrees) * scaling(s, s) *
               translate(-w * 0.5f, -h * 0.5f);
    }

    // The scene drawn as one picture (slot 0 or 1), or nullptr when that is not possible.
    Texture* capture(Scene* s, int slot) const {
        if (!sdl || !s) return nullptr;
        Texture* target = sdl->sceneTarget(slot);
        if (!target) return nullptr;
        sdl->beginTarget(target);
        s->visit(*sdl, AffineTransform::identity(), 255, Color3B::WHITE);
        sdl->endTarget();
        return target;
    }

    // Part of a captured picture (picture pixels, origin top-left) placed with `local`.
    void piece(const Texture& picture, const Rect& source, const AffineTransform& local, const Color4B& t) const {
        renderer.drawTexture(picture, source, source.size, base * local, t);
    }

    void black(float alpha) const { renderer.drawSolidRect(Rect(0, 0, w, h), base, Color4B{0, 0, 0, byte(alpha)}); }

    // The picture turned by `angle` radians around a vertical line x = axis (or, with
    // `horizontal`, a horizontal line y = axis), in perspective: thin strips become trapezoids.
    // `towardViewer` makes the turning side come closer instead of going away.
    void turned(const Texture& picture, float angle, float axis, bool horizontal, bool towardViewer) const {
        constexpr int strips = 32;
        const float depth = 2.5f * std::max(w, h);
        const float c = std::cos(angle), s = std::sin(angle) * (towardViewer ? -1.0f : 1.0f);
        const float cx = w * 0.5f, cy = h * 0.5f;
        const Color4B t = tint(1.0f - 0.45f * std::fabs(std::sin(angle)));
        const float length = horizontal ? h : w;
        for (int i = 0; i < strips; ++i) {
            // Along the turning direction: scene coordinate a0..a1 of this strip.
            const float a0 = length * static_cast<float>(i) / strips, a1 = length * static_cast<float>(i + 1) / strips;
            auto project = [&](float along, float across) {
                const float u = along - axis;
                const float k = depth / (depth + u * s);
                if (horizontal) return Vec2(cx + (across - cx) * k, cy + (axis + u * c - cy) * k);
                return Vec2(cx + (axis + u * c - cx) * k, cy + (across - cy) * k);
            };
            Vec2 quad[4];
            Rect source;
            if (horizontal) {
                // Strip rows a0..a1 (scene, y up) are picture rows h - a1 .. h - a0.
                source = Rect(0, h - a1, w, a1 - a0);
                quad[0] = project(a0, 0);
                quad[1] = project(a0, w);
                quad[2] = project(a1, w);
                quad[3] = project(a1, 0);
            } else {
                source = Rect(a0, 0, a1 - a0, h);
                quad[0] = project(a0, 0);
                quad[1] = project(a1, 0);
                quad[2] = project(a1, h);
                quad[3] = project(a0, h);
            }
            for (Vec2& p : quad) p = base.apply(p);
            sdl->drawTextureQuad(picture, source, quad, t);
        }
    }
};

void drawFadeDown(const Frame& f, Scene* in, Scene* out, float t) {
    f.scene(in);
    Texture* picture = f.capture(out, 0);
    if (!picture) {
        if (t < 0.5f) f.scene(out);
        return;
    }
    // Rows of tiles fade in turn, the top row first.
    constexpr int cols = 16, rows = 12;
    constexpr float fade = 0.35f;
    const float tw = f.w / cols, th = f.h / rows;
    for (int r = 0; r < rows; ++r) {
        const float start = (1.0f - fade) * static_cast<float>(r) / rows;
        const float alpha = 1.0f - clamp01((t - start) / fade);
        if (alpha <= 0) continue;
        for (int c = 0; c < cols; ++c) {
            const Rect source(c * tw, r * th, tw, th);
            f.piece(*picture, source, translate(c * tw, f.h - (r + 1) * th), f.tint(1, alpha));
        }
    }
}

void drawSplit(const Frame& f, Scene* in, Scene* out, float t, bool columns) {
    f.scene(in);
    Texture* picture = f.capture(out, 0);
    if (!picture) {
        if (t < 0.5f) f.scene(out);
        return;
    }
    constexpr int parts = 3;
    const float move = ease(t);
    for (int i = 0; i < parts; ++i) {
        const float sign = (i % 2 == 0) ? 1.0f : -1.0f;
        if (columns) {
            const float pw = f.w / parts;
            f.piece(*picture, Rect(i * pw, 0, pw, f.h), translate(i * pw, sign * move * f.h), f.tint());
        } else {
            const float ph = f.h / parts;   // row i counted from the top
            f.piece(*picture, Rect(0, i * ph, f.w, ph), translate(sign * move * f.w, f.h - (i + 1) * ph), f.tint());
        }
    }
}

void drawFlip(const Frame& f, Scene* in, Scene* out, float t, bool horizontalAxis) {
    const bool first = t < 0.5f;
    Scene* shown = first ? out : in;
    const float angle = first ? t * kPi : (t - 1.0f) * kPi;   // 0 → 90°, then -90° → 0
    Texture* picture = f.capture(shown, 0);
    if (!picture) {
        const float k = std::fabs(std::cos(angle));
        f.scene(shown, horizontalAxis ? translate(0, f.h * 0.5f) * scaling(1, k) * translate(0, -f.h * 0.5f)
                                      : translate(f.w * 0.5f, 0) * scaling(k, 1) * translate(-f.w * 0.5f, 0));
        return;
    }
    f.turned(*picture, angle, horizontalAxis ? f.h * 0.5f : f.w * 0.5f, horizontalAxis, false);
}

void drawPageTurn(const Frame& f, Scene* in, Scene* out, float t, bool forward) {
    // Forward: the old page lifts from the right and turns over its left edge, uncovering the
    // new one. Backward: the new page comes back down over the old one.
    Scene* below = forward ? in : out;
    Scene* page = forward ? out : in;
    f.scene(below);
    Texture* picture = f.capture(page, 0);
    const float angle = (forward ? ease(t) : 1.0f - ease(t)) * kPi * 0.5f;
    if (!picture) {
        if (forward ? t < 0.5f : t >= 0.5f) f.scene(page, scaling(std::cos(angle), 1));
        return;
    }
    if (angle < kPi * 0.5f - 1e-3f) f.turned(*picture, angle, 0, false, true);
}

void drawJumpZoom(const Frame& f, Scene* in, Scene* out, float t) {
    const float jumpHeight = f.h * 0.25f;
    if (t < 0.5f) {
        const float s = 1.0f - 0.5f * ease(clamp01(t / 0.25f));
        const float p = clamp01((t - 0.25f) / 0.25f);
        f.scene(out, f.aroundCentre(s, 0, -f.w * p, jumpHeight * std::sin(kPi * p)));
    } else {
        const float p = clamp01((t - 0.5f) / 0.25f);
        const float s = 0.5f + 0.5f * ease(clamp01((t - 0.75f) / 0.25f));
        f.scene(in, f.aroundCentre(s, 0, f.w * (1.0f - p), jumpHeight * std::sin(kPi * p)));
    }
}

void drawRotoZoom(const Frame& f, Scene* in, Scene* out, float t) {
    const bool first = t < 0.5f;
    const float p = first ? t / 0.5f : (t - 0.5f) / 0.5f;
    const float s = first ? 1.0f - p : p;
    const float degrees = first ? 720.0f * p : -720.0f * (1.0f - p);
    if (s <= 0.001f) return;
    Scene* shown = first ? out : in;
    // One picture turned, rather than every node of the scene.
    if (Texture* picture = f.capture(shown, 0)) {
        f.piece(*picture, Rect(0, 0, f.w, f.h), f.aroundCentre(s, degrees), f.tint());
    } else {
        f.scene(shown, f.aroundCentre(s, degrees));
    }
}

} // namespace

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentTransform, std::uint8_t parentOpacity,
                            const Color3B& parentColor) {
    if (!isVisible()) return;
    const Size size = renderer.getSize();
    const Frame f{renderer, dynamic_cast<SdlRenderer*>(&renderer), parentTransform, parentOpacity, parentColor,
                  size.width, size.height};
    Scene* in = getInScene();
    Scene* out = getOutScene();
    const float t = clamp01(getProgress());
    const float w = size.width;

    switch (getKind()) {
    case TransitionKind::None:
        f.scene(t < 1.0f && out ? out : in);
        break;
    case TransitionKind::Fade:
        if (t < 0.5f) {
            f.scene(out);
            f.black(t * 2.0f);
        } else {
            f.scene(in);
            f.black((1.0f - t) * 2.0f);
        }
        break;
    case TransitionKind::FadeDown:
        drawFadeDown(f, in, out, t);
        break;
    case TransitionKind::FlipX:
        drawFlip(f, in, out, t, false);
        break;
    case TransitionKind::FlipY:
        drawFlip(f, in, out, t, true);
        break;
    case TransitionKind::SlideInL:   // the new scene pushes the old one out to the right
        f.scene(out, translate(w * ease(t), 0));
        f.scene(in, translate(-w * (1.0f - ease(t)), 0));
        break;
    case TransitionKind::SlideInR:
        f.scene(out, translate(-w * ease(t), 0));
        f.scene(in, translate(w * (1.0f - ease(t)), 0));
        break;
    case TransitionKind::MoveInL:    // the new scene moves in over the old one
        f.scene(out);
        f.scene(in, translate(-w * (1.0f - ease(t)), 0));
        break;
    case TransitionKind::MoveInR:
        f.scene(out);
        f.scene(in, translate(w * (1.0f - ease(t)), 0));
        break;
    case TransitionKind::SplitCols:
        drawSplit(f, in, out, t, true);
        break;
    case TransitionKind::SplitRows:
        drawSplit(f, in, out, t, false);
        break;
    case TransitionKind::JumpZoom:
        drawJumpZoom(f, in, out, t);
        break;
    case TransitionKind::RotoZoom:
        drawRotoZoom(f, in, out, t);
        break;
    case TransitionKind::PageTurnForward:
        drawPageTurn(f, in, out, t, true);
        break;
    case TransitionKind::PageTurnBackward:
        drawPageTurn(f, in, out, t, false);
        break;
    }
}

} // namespace engine
