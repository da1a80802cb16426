#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/core/Letterbox.h"
#include "engine/render/Renderer.h"

namespace engine {

class Texture;

// The scene graph's renderer over an SDL_Renderer. The scenes draw in design units (origin
// bottom-left, y up) on a frame of the design size; each frame is drawn straight into the output
// (window or off-screen surface) at its own resolution, scaled uniformly to fit and centred
// (Letterbox), with the bars around it in one calm colour. Nothing a scene draws reaches a bar.
//
// Pictures are drawn with SDL_RenderCopy when the transform keeps them axis-aligned, with
// SDL_RenderCopyEx when it only rotates and scales them, and as two textured triangles
// (SDL_RenderGeometry) for anything else (skew, mirror). Main thread only.
class SdlRenderer final : public Renderer {
public:
    // Takes over `renderer`. `designSize` is the frame the scenes lay out on. With `present`,
    // endFrame shows the frame in the window; without it the output is an off-screen surface.
    // The output's size is read at every beginFrame, so a resized window simply refits.
    SdlRenderer(SDL_Renderer* renderer, Size designSize, bool present, Color3B barColor);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void beginFrame() override;
    void endFrame() override;
    void drawTexture(const Texture& texture, const Rect& source, const Size& size,
                     const AffineTransform& transform, const Color4B& tint) override;
    void drawSolidRect(const Rect& rect, const AffineTransform& transform, const Color4B& color) override;
    void drawLine(const Vec2& from, const Vec2& to, float width, const AffineTransform& transform,
                  const Color4B& color) override;
    void drawSolidPolygon(const std::vector<Vec2>& points, const AffineTransform& transform,
                          const Color4B& color) override;
    void pushClip(const Rect& rect) override;
    void popClip() override;
    Size getSize() const override { return size_; }

    SDL_Renderer* sdl() const { return sdl_; }
    // Where the frame sat in the output at the last beginFrame.
    const Letterbox& letterbox() const { return view_; }

    // Draws `source` of the texture onto an arbitrary quadrilateral given in scene coordinates
    // (corners in the order bottom-left, bottom-right, top-right, top-left of the picture).
    void drawTextureQuad(const Texture& texture, const Rect& source, const Vec2 corners[4], const Color4B& tint);

    // Off-screen pictures of the frame for drawing a whole scene as one picture (scene
    // transitions): the design size in texture units, the frame's output resolution in pixels.
    // Slots 0 and 1; owned by the renderer. nullptr if targets are unsupported.
    Texture* sceneTarget(int slot);
    // Drawing goes into `target` (cleared to opaque black) until the matching endTarget().
    void beginTarget(Texture* target);
    void endTarget();

    // Writes the output (the frame and its bars) as a PNG.
    bool writePng(const std::string& path);

    // The device texture of a picture on this renderer, made on first use; nullptr on failure.
    SDL_Texture* deviceTexture(const Texture& texture);

private:
    void setTarget(SDL_Texture* target);
    // Clips pushed while drawing into the current target (each target has its own).
    std::size_t clipBase() const { return targetStack_.empty() ? 0 : targetStack_.back().clipBase; }
    void applyClip();
    // Scene → pixel mapping of the current target: the letterbox for the output, the target's
    // density for an off-screen picture.
    void applyMapping();
    void fillGeometry(const Vec2* points, int count, const AffineTransform& transform, const Color4B& color);
    SDL_FPoint toSdl(const Vec2& p) const { return {offset_.x + p.x * scale_, offset_.y + (size_.height - p.y) * scale_}; }
    // A scene rectangle in pixels of the current target, edges rounded.
    SDL_Rect toSdlRect(const Rect& sceneRect) const;

    SDL_Renderer* sdl_ = nullptr;
    Size size_;                               // the design frame
    bool present_ = false;
    Color3B barColor_;
    Letterbox view_;                          // the frame in the output
    float scale_ = 1;                         // current target: pixels per design unit
    Vec2 offset_;                             // current target: pixel position of the frame's top-left
    Size pixels_;                             // current target: its size in pixels
    Texture* targets_[2] = {nullptr, nullptr};
    struct TargetLevel {
        SDL_Texture* texture;
        std::size_t clipBase;
        float density;
    };
    std::vector<TargetLevel> targetStack_;
    std::vector<SDL_Rect> clips_;
    std::vector<SDL_Vertex> vertices_;        // scratch, reused so drawing does not allocate
    std::vector<int> indices_;
};

} // namespace engine
