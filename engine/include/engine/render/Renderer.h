#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Types.h"

namespace engine {

class Texture;

// Draw calls the scene graph makes. Implemented over SDL_Renderer in the render module.
// Coordinates are design units of the frame, origin bottom-left, y up; `transform` maps a node's
// content space to them. The renderer fits the frame into its output.
class Renderer {
public:
    virtual ~Renderer() = default;
    // The frame bracket the Director puts around drawing the running scene: beginFrame clears
    // the frame to black (and the bars around it), endFrame finishes it (shows it in the window, or completes the
    // off-screen picture that screenshots read).
    virtual void beginFrame() = 0;
    virtual void endFrame() = 0;
    // Draws the texture's sub-rectangle `source` (texture pixels, origin top-left) onto the
    // content rectangle (0, 0, size) transformed by `transform`, tinted by colour and opacity.
    virtual void drawTexture(const Texture& texture, const Rect& source, const Size& size,
                             const AffineTransform& transform, const Color4B& tint) = 0;
    virtual void drawSolidRect(const Rect& rect, const AffineTransform& transform, const Color4B& color) = 0;
    virtual void drawLine(const Vec2& from, const Vec2& to, float width, const AffineTransform& transform,
                          const Color4B& color) = 0;
    virtual void drawSolidPolygon(const std::vector<Vec2>& points, const AffineTransform& transform,
                                  const Color4B& color) = 0;
    // Until the matching popClip(), drawing lands only inside `rect` (design units, origin
    // bottom-left) and inside every clip pushed before it. Lists clip their items this way.
    virtual void pushClip(const Rect& rect) = 0;
    virtual void popClip() = 0;
    // The design frame's size.
    virtual Size getSize() const = 0;

    // Unchanged frames. While on (the default), a frame whose draw calls between beginFrame and
    // endFrame are exactly the previous drawn frame's (same textures, rectangles, transforms,
    // colours, clips, in the same order) is neither drawn nor shown again: what is on screen is
    // already that picture. Off: every frame is drawn and shown.
    virtual void setSkipUnchangedFrames(bool /*skip*/) {}
    virtual bool isSkippingUnchangedFrames() const { return false; }
    // The next frame is drawn and shown whatever it contains (the window was uncovered or
    // resized, a transition runs).
    virtual void invalidate() {}
    // Frames drawn and shown so far; skipped frames do not count.
    virtual std::uint64_t framesDrawn() const { return 0; }
};

} // namespace engine
