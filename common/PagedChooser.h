#pragma once

#include <span>
#include <string>
#include <vector>

#include "app/SceneSupport.h"
#include "engine/core/Director.h"
#include "engine/core/Types.h"
#include "engine/scene/Transition.h"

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

// The first icon in list order whose bounding box holds `point`, or nullptr.
engine::Sprite* firstChooserIconAt(const std::vector<engine::Sprite*>& icons, const engine::Vec2& point);

// The page before `current`, wrapping from the first page to the last (`pageCount`).
inline int previousChooserPage(int current, int pageCount) { return current < 2 ? pageCount : current - 1; }
// The page after `current`, wrapping from the last page to the first.
inline int nextChooserPage(int current, int pageCount) { return current < pageCount ? current + 1 : 1; }

// A page change of chooser class `Chooser`: the click, then a new chooser on `page` comes in through
// `kind` over 1 s, its music left playing (the class's isChaneBgMusic is cleared).
template <typename Chooser>
void openChooserPage(int page, engine::TransitionKind kind) {
    playClick();
    Chooser::curentPageNo = page;
    Chooser::isChaneBgMusic = false;
    engine::Director::getInstance()->replaceScene(Chooser::createScene(page, false), kind, 1.0f);
}

// A chooser's back action: the click, then the game chooser centred on "savedItemNo" through a
// horizontal flip of 1 s.
void backToGameChooser();
