/*
 * Shapes are recorded once and replayed on each draw: the draw methods append to shapes_, and
 * draw() walks that list in order, so later shapes cover earlier ones, until clear() empties it.
 * Points are stored as given; the transform, opacity and colour handed to draw() are applied only
 * there, so moving or fading the node needs no shape rebuilt.
 */
#include "engine/scene/DrawNode.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"

namespace engine {

namespace {

// Clamping first keeps the result within a byte: 1.7 counts as 1, and 0.5 with a node value of 255
// gives 127.5, rounded to 128.
std::uint8_t channel(float unit, std::uint8_t node) {
    const float v = std::clamp(unit, 0.0f, 1.0f) * static_cast<float>(node);
    return static_cast<std::uint8_t>(std::lround(v));
}

Color4B mix(const Color4F& c, std::uint8_t opacity, const Color3B& color) {
    return {channel(c.r, color.r), channel(c.g, color.g), channel(c.b, color.b), channel(c.a, opacity)};
}

} // namespace

DrawNode* DrawNode::create() { return createAutoreleased<DrawNode>(); }

bool DrawNode::init() { return Node::init(); }

// The width is stored with the shape, so changing lineWidth_ later leaves lines already added as
// they are.
void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
    drawSegment(from, to, lineWidth_, color);
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float width, const Color4F& color) {
    shapes_.push_back(Shape{Shape::Kind::Line, {from, to}, width, color});
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    shapes_.push_back(Shape{Shape::Kind::Rect, {origin, destination}, 0, color});
}

void DrawNode::drawDot(const Vec2& centre, float radius, const Color4F& color) {
    // Kept as a polygon, so drawing it costs no work per frame.
    constexpr int segments = 32;
    std::vector<Vec2> points;
    points.reserve(segments);
    for (int i = 0; i < segments; ++i) {
        // Dividing by the full count leaves the last point one step, 11.25 degrees, short of the
        // first instead of on top of it.
        const float a = 2.0f * 3.14159265358979f * static_cast<float>(i) / segments;
        points.emplace_back(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a));
    }
    shapes_.push_back(Shape{Shape::Kind::Dot, std::move(points), 0, color});
}

void DrawNode::drawSolidPolygon(const std::vector<Vec2>& points, const Color4F& color) {
    shapes_.push_back(Shape{Shape::Kind::Polygon, points, 0, color});
}

void DrawNode::clear() { shapes_.clear(); }

void DrawNode::draw(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity,
                    const Color3B& color) {
    for (const Shape& s : shapes_) {
        const Color4B c = mix(s.color, opacity, color);
        switch (s.kind) {
        case Shape::Kind::Line:
            renderer.drawLine(s.points[0], s.points[1], s.width, transform, c);
            break;
        case Shape::Kind::Rect: {
            // The corners may come in either order: (5, 1) and (2, 4) give the origin (2, 1) and a
            // size of 3 x 3.
            const Vec2& a = s.points[0];
            const Vec2& b = s.points[1];
            renderer.drawSolidRect(Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)),
                                   transform, c);
            break;
        }
        case Shape::Kind::Dot:
        case Shape::Kind::Polygon:
            renderer.drawSolidPolygon(s.points, transform, c);
            break;
        }
    }
}

} // namespace engine
