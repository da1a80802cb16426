#pragma once

#include <string>

#include "engine/core/Types.h"
#include "engine/ui/ListView.h"

namespace engine {
class Layout;
class Node;
class Sprite;
} // namespace engine

// What the list level choosers share: one horizontally scrolling list of level buttons, opened
// centred on a remembered level, a back button, and the way back to the game chooser. Each
// chooser adds its own pictures, captions and the scene a level opens.

// The back button "btn_fallback.png" at (93 %, 90 %), window scale 1, added to `layer`.
engine::Sprite* addListChooserBackButton(engine::Node* layer, const engine::Size& win);

// The level list: horizontal, bouncing, 800 × 380 design units at window scale 1, items 10 apart,
// centred at (50 %, 40 %), scroll bar 7 × 7 from its corner; added to `layer` at z-order 0. Its
// selection and scroll events go to the two callbacks.
engine::ListView* addLevelList(engine::Node* layer, const engine::Size& win, engine::ListView::EventCallback onSelected,
                               engine::ListView::ScrollEventCallback onScrolled);

// Appends one level item to `list`: a nine-slice button of `normal` (and `pressed`; "" for none)
// drawn at `scale`, centred in a container of the button's drawn size. Returns the container, to
// which a chooser may add a caption.
engine::Layout* appendLevelItem(engine::ListView* list, const std::string& normal, const std::string& pressed,
                                float scale);

// Scrolls at once so that level `level` (from 1) sits in the middle of the list; a level the list
// does not hold leaves it where it is.
void centreLevel(engine::ListView* list, int level);

// The level (from 1) an end-of-selection event chose, or 0 for any other event.
int chosenLevel(const engine::ListView* list, engine::ListView::EventType type);

// The back action of a list chooser: the click, then the game chooser centred on "savedItemNo"
// (default 1) through a horizontal flip of 1 s.
void leaveListChooser();
