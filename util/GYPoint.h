#pragma once

// A point of the 800 × 480 design grid with y measured down from the top edge.
class GYPoint {
public:
    GYPoint(int x, int y) : x_(x), y_(y) {}
    int getGl_X() const { return x_; }
    // The engine's upward y.
    int getGl_Y() const { return 480 - y_; }

private:
    int x_;
    int y_;
};
