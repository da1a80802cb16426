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
    // Over the whole field, window scale 1, or nullptr for none; centred on the window's middle,
    // or on its (50 %, 50 %) grid point (a hair above the middle: 480 / 100 × 50 in floats).
    const char* backdrop;
    bool backdropOnGrid;
    // Played when the panel shows (after the backdrop), or nullptr for silence.
    const char* wonSound;
    const char* lostSound;
    // The picture for a won level, a lost one and the last level won, at `pictureAt` and
    // `pictureScale`.
    const char* wonPicture;
    const char* lostPicture;
    const char* finishedPicture;
    float pictureXPercent;
    float pictureYPercent;
    float pictureScale;
    // The three buttons at `buttonsY` % high, at x `mainX`, `retryX`, `nextX` % across, window scale 1.
    const char* mainButton;
    const char* retryButton;
    const char* nextButton;
    float buttonsYPercent;
    float mainXPercent;
    float retryXPercent;
    float nextXPercent;
    // The pictures' z-order on the layer; the buttons take `buttonsZ`.
    int pictureZ;
    int buttonsZ;
    // Anti-aliased pictures.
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
