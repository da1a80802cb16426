#pragma once

#include <vector>

#include "engine/scene/Node.h"

namespace engine {

// Lines and shapes in the node's own space, kept until clear().
class DrawNode : public Node {
public:
    static DrawNode* create();
    bool init() override;
    const char* getTypeName() const override { return "DrawNode"; }

    void setLineWidth(float width) { lineWidth_ = width; }
    float getLineWidth() const { return lineWidth_; }
    // A line of the current line width.
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
    // A line of the given width.
    void drawSegment(const Vec2& from, const Vec2& to, float width, const Color4F& color);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawDot(const Vec2& centre, float radius, const Color4F& color);
    void drawSolidPolygon(const std::vector<Vec2>& points, const Color4F& color);
    void clear();
    bool isEmpty() const { return shapes_.empty(); }

    void draw(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity,
              const Color3B& color) override;

private:
    struct Shape {
        enum class Kind { Line, Rect, Dot, Polygon } kind;
        std::vector<Vec2> points;
        float width = 1;
        Color4F color;
    };
    std::vector<Shape> shapes_;
    float lineWidth_ = 1;
};

} // namespace engine
