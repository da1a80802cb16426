#include "engine/core/Letterbox.h"

#include <algorithm>

namespace engine {

Letterbox Letterbox::fit(const Size& design, const Size& window) {
    Letterbox box;
    box.design = design;
    box.window = window;
    if (design.width <= 0 || design.height <= 0 || window.width <= 0 || window.height <= 0) {
        box.scale = 0;   // nothing shows, every point is off the frame
        return box;
    }
    box.scale = std::min(window.width / design.width, window.height / design.height);
    box.offset = Vec2((window.width - design.width * box.scale) * 0.5f, (window.height - design.height * box.scale) * 0.5f);
    return box;
}

Vec2 Letterbox::toWindow(const Vec2& p) const {
    return Vec2(offset.x + p.x * scale, offset.y + (design.height - p.y) * scale);
}

Vec2 Letterbox::toDesign(const Vec2& p) const {
    if (scale <= 0) return Vec2(-1, -1);
    return Vec2((p.x - offset.x) / scale, design.height - (p.y - offset.y) / scale);
}

bool Letterbox::onFrame(const Vec2& windowPoint) const {
    if (scale <= 0) return false;
    // A little slack, so a design point on the frame's edge that went to the window and back
    // still counts as on the frame.
    const Vec2 d = toDesign(windowPoint);
    constexpr float slack = 1e-3f;
    return d.x >= -slack && d.x <= design.width + slack && d.y >= -slack && d.y <= design.height + slack;
}

} // namespace engine
