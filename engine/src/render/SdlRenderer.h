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
// Between beginFrame and endFrame the draw calls are first written down as a list; endFrame
// compares the list with the previous drawn frame's and, when they differ (or the frame was
// fitted anew into a resized output), draws it and shows the result (unchanged frames cost a
// visit of the scene and a comparison). Drawing into an
// off-screen picture (scene transitions) draws the frame at once instead.
//
// Where the output keeps its pixels from one frame to the next (SDL's software renderer, on a
// window's surface or an off-screen one), a changed frame is drawn only where it differs from
// the last: the draw calls are compared one by one with the last drawn frame's, the pixels each
// changed call covered or covers are the damage, and only those rectangles are cleared, drawn
// again (every call that reaches them, clipped to them) and, in a window, shown
// (SDL_UpdateWindowSurfaceRects). A call whose pixels depend on the clip SDL is given (scaled by
// SDL, rotated, triangles) is drawn whole or not at all, so the pixels are always those of a full
// drawing. When the damage covers most of the frame (a transition, a list scrolling) the whole
// frame is drawn, as on a GPU renderer, whose output is not kept between frames.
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
    void setSkipUnchangedFrames(bool skip) override { skipUnchanged_ = skip; }
    bool isSkippingUnchangedFrames() const override { return skipUnchanged_; }
    void invalidate() override { invalid_ = true; }
    std::uint64_t framesDrawn() const override { return framesDrawn_; }

    // Drawing only the damaged rectangles of a changed frame (on by default where the output keeps
    // its pixels); off, every changed frame is drawn whole. Frames drawn so far in part.
    void setDamageTracking(bool on) { damageTracking_ = on; }
    std::uint64_t partialFramesDrawn() const { return partialFramesDrawn_; }
    // The output's pixels as 32-bit RGB, row by row (false if SDL cannot read them).
    bool readPixels(std::vector<std::uint32_t>& out);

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

    // Scaled copies of smooth-filtered pictures kept for drawing them at another size (software
    // renderer only).
    std::size_t keptScaledCopies() const { return scaledCopies_.size(); }

    // The device texture of a picture on this renderer, made on first use; nullptr on failure.
    SDL_Texture* deviceTexture(const Texture& texture);

private:
    // One draw call as the scene made it. `texture` is valid only during the frame it was written
    // in; comparisons use the texture's serial number.
    struct DrawCommand {
        enum class Kind : std::uint8_t { Texture, Quad, SolidRect, Line, Polygon, PushClip, PopClip };
        Kind kind = Kind::Texture;
        bool antiAlias = false;
        const Texture* texture = nullptr;
        std::uint64_t serial = 0;
        Rect rect;                  // texture source, solid rectangle or clip
        Size size;                  // texture content size
        AffineTransform transform;
        Color4B color;
        float width = 0;            // line width
        std::uint32_t first = 0, count = 0;   // points_ of a quad, line or polygon
    };
    // Where a draw call lands in the output's pixels: the clip in force when it is drawn and its
    // box inside it (empty for clips). `whole` when its pixels depend on the clip SDL is given,
    // so it may be drawn only with all of its box inside the rectangle drawn again.
    struct CommandBox {
        SDL_Rect clip;
        SDL_Rect box;
        bool whole;
    };
    struct DrawList {
        std::vector<DrawCommand> commands;
        std::vector<Vec2> points;
        std::vector<CommandBox> boxes;   // filled when the list is drawn, one per command
        void clear() {
            commands.clear();
            points.clear();
            boxes.clear();
        }
        bool operator==(const DrawList& other) const;
    };

    // A picture's draw call written down: which picture (and its serial), the part of it, the tint.
    DrawCommand& recordPicture(DrawCommand::Kind kind, const Texture& texture, const Rect& source, const Color4B& tint,
                               const Vec2* points, std::size_t count);
    DrawCommand& record(DrawCommand::Kind kind, const Vec2* points, std::size_t count);
    // Ends writing down the frame: what was written is drawn now and drawing goes straight on.
    void drawRecordedNow();
    void startDrawing();
    void replay(const DrawList& list);
    void replayOne(const DrawCommand& c, const Vec2* points);
    // Two calls alike in all but where their points are kept.
    static bool sameDrawCall(const DrawCommand& a, const DrawCommand& b);
    // The boxes of `list`'s commands in the output as it is fitted now.
    void measure(DrawList& list);
    CommandBox commandBox(const DrawCommand& c, const Vec2* points, const SDL_Rect& clip) const;
    // The damage between previous_ and current_ (both measured) into damage_; false when the
    // frame is better drawn whole.
    bool findDamage();
    void addDamage(const SDL_Rect& r);
    void mergeDamage();
    // Draws current_ again inside each damage_ rectangle only, shows those rectangles.
    void drawDamage();
    void drawTextureNow(const Texture& texture, const Rect& source, const Size& size, const AffineTransform& transform,
                        const Color4B& tint);
    void drawTextureQuadNow(const Texture& texture, const Rect& source, const Vec2 corners[4], const Color4B& tint);
    void drawSolidRectNow(const Rect& rect, const AffineTransform& transform, const Color4B& color);
    void drawLineNow(const Vec2& from, const Vec2& to, float width, const AffineTransform& transform,
                     const Color4B& color);
    void pushClipNow(const Rect& rect);
    void popClipNow();
    // Software renderer only: a smooth-filtered picture drawn at another size is drawn from a
    // kept copy scaled to that size, exactly as SDL would scale it on the spot (which costs a
    // temporary picture, and the scaling, on every copy). False when the copy is not possible
    // and SDL must scale.
    bool drawScaledCopy(const Texture& texture, const SDL_Rect& source, const SDL_Rect& target, const Color4B& tint);
    void dropOldScaledCopies();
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
    Letterbox drawnView_;                     // ... when the output was last drawn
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

    // Kept scaled copies, by picture, source rectangle and size; dropped when unused for a while
    // or when they hold too many pixels.
    struct ScaledCopy {
        std::uint64_t serial;
        SDL_Rect source;
        int w, h;
        SDL_Texture* texture;
        std::uint64_t lastUsed;   // frame number
    };
    bool softwareScaling_ = false;   // the renderer is SDL's software one
    std::vector<ScaledCopy> scaledCopies_;
    std::size_t scaledPixels_ = 0;
    std::uint64_t frameNumber_ = 0;

    bool damageTracking_ = true;
    bool exitAfterFirstFrame_ = false;
    bool keepsPixels_ = false;         // the output keeps its pixels between frames
    SDL_Window* window_ = nullptr;     // the window whose surface the output is, if any
    bool damaging_ = false;            // drawing inside damageRect_ only
    bool damageInexact_ = false;       // a call drawn while damaging_ could not be drawn exactly
    SDL_Rect damageRect_{0, 0, 0, 0};
    std::vector<SDL_Rect> damage_;
    std::vector<SDL_Rect> clipScratch_;
    std::uint64_t partialFramesDrawn_ = 0;

    bool skipUnchanged_ = true;
    bool recording_ = false;     // between beginFrame and endFrame, nothing drawn yet
    bool invalid_ = true;        // the next frame is drawn whatever it holds
    bool havePrevious_ = false;  // previous_ holds the last drawn frame's whole list
    DrawList current_, previous_;
    std::uint64_t framesDrawn_ = 0;
};

} // namespace engine
