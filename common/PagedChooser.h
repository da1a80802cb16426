#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/core/Types.h"

namespace engine {
class Node;
class Sprite;
} // namespace engine

// What the paged level choosers share: telling a swipe from a tap, the icon slot tables and the
// icons themselves.

// How a touch that began at x `startX` and ended at `endX` (scene coordinates) reads.
enum class ChooserGesture { Tap, SwipeRight, SwipeLeft };

// A horizontal move longer than 20 design units (width/800 × 20) is a swipe, to the right when the
// touch ended right of where it began; anything up to and including 20 units is a tap at the end
// point. The vertical movement plays no part.
ChooserGesture chooserGesture(float startX, float endX, const engine::Size& win);

// One icon slot, in percent of the window width and height.
struct ChooserSlot {
    float xPercent;
    float yPercent;
};

// The window position of `slot` (from 1) in `slots`; a slot outside the table gives (0, 0).
engine::Vec2 chooserSlotPosition(std::span<const ChooserSlot> slots, int slot, const engine::Size& win);

// One chooser icon: a sprite of `file`, centred at `position`, window scale `scale`, anti-aliased,
// tagged `tag`, added to `layer` at z-order 0 and appended to `icons` (the scene graph owns it).
engine::Sprite* addChooserIcon(engine::Node* layer, std::vector<engine::Sprite*>& icons, const std::string& file,
                               const engine::Vec2& position, float scale, int tag, const engine::Size& win);

// A chooser picture (back button, page arrow): `file` at (xPercent %, yPercent %) of the window,
// window scale 1, anti-aliased when `smooth`, added to `layer` at z-order 0.
engine::Sprite* addChooserPicture(engine::Node* layer, const std::string& file, float xPercent, float yPercent,
                                  const engine::Size& win, bool smooth);

// Whether `point` (in the node's parent space) lies in `node`'s bounding box; false for none or a
// hidden node when `visibleOnly`.
bool chooserHit(const engine::Node* node, const engine::Vec2& point, bool visibleOnly = false);

// The first icon in list order whose bounding box holds `point`, or nullptr.
engine::Sprite* firstChooserIconAt(const std::vector<engine::Sprite*>& icons, const engine::Vec2& point);
