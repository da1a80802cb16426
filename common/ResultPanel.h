#pragma once

#include "engine/core/Types.h"

namespace engine {
class Node;
class Sprite;
} // namespace engine

// The result panel that ends a level: an optional backdrop over the field, a picture saying won,
// lost or (won the last level) finished, and the main-menu, retry and (won, not the last level)
// next buttons in one row. One panel serves every game that has one; a ResultPanelDef says what
// differs. The game keeps the buttons and acts on their taps.

struct ResultPanelDef {
    // Over the whole field, window scale 1 (nullptr for none); centred on the window's middle, or
    // `onGrid` on its (50 %, 50 %) grid point (a hair above the middle: 480 / 100 × 50 in floats).
    struct Backdrop {
        const char* picture;
        bool onGrid;
    } backdrop;
    // Played when the panel shows (after the backdrop); nullptr for silence.
    struct Sounds {
        const char* won;
        const char* lost;
    } sounds;
    // The picture for a won level, a lost one and the last level won, where it stands (percent of
    // the window) and its window scale.
    struct Picture {
        const char* won;
        const char* lost;
        const char* finished;
        float xPercent, yPercent, scale;
    } picture;
    // The three buttons in a row at `yPercent` high, at x `mainX`, `retryX`, `nextX` % across,
    // window scale 1.
    struct Buttons {
        const char* main;
        const char* retry;
        const char* next;
        float yPercent, mainX, retryX, nextX;
    } buttons;
    // The z-order of the pictures and of the buttons on the layer, and anti-aliasing for all.
    int pictureZ;
    int buttonsZ;
    bool smooth;
};

struct ResultButtons {
    engine::Sprite* main = nullptr;
    engine::Sprite* retry = nullptr;
    engine::Sprite* next = nullptr;   // none unless won and not the last level
};

// Adds the panel to `layer`, laid out on `area` (the window's design size) and shifted by
// `-scroll` (for a layer that scrolls under the screen; (0, 0) for one that does not).
ResultButtons showResultPanel(const ResultPanelDef& def, engine::Node* layer, const engine::Size& area,
                              const engine::Vec2& scroll, bool won, bool lastLevel);
