#pragma once

#include "engine/core/Types.h"

namespace engine {

// The design frame the scenes lay out on, shown in a window of any size: scaled uniformly to the
// largest size that fits and centred, so nothing is stretched; the rest of the window is bars.
// Window coordinates have their origin at the top-left with y down (pixels, or the units of the
// window's mouse events); design coordinates have theirs at the bottom-left with y up. Drawing,
// mouse and touch input and the automation driver all go through this one mapping.
struct Letterbox {
    Size design;
    Size window;
    float scale = 1;   // window units per design unit
    Vec2 offset;       // window position of the frame's top-left corner

    static Letterbox fit(const Size& design, const Size& window);

    Vec2 toWindow(const Vec2& designPoint) const;
    Vec2 toDesign(const Vec2& windowPoint) const;
    // True when the window point lies on the frame (edges included) and not on a bar.
    bool onFrame(const Vec2& windowPoint) const;
    // The frame in window coordinates (origin top-left).
    Rect frame() const { return Rect(offset.x, offset.y, design.width * scale, design.height * scale); }
};

} // namespace engine
