#pragma once

#include "engine/core/Types.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

// What a child sees after an answer, with or without sound: a burst of stars at a right answer,
// a short shake of a wrongly chosen picture, and after two misses in one round a gentle pulse of
// the right answer. Every play scene with answers uses these, so they look the same everywhere.
namespace feedback {

// The burst's frames: "feedback_star1.png" … "feedback_star<kStarFrames>.png".
constexpr const char* kStarPrefix = "feedback_star";
constexpr int kStarFrames = 5;
constexpr float kStarFrameSeconds = 0.08f;
// The shake: ±kShakeUnits design units sideways over kShakeSeconds, back where it was.
constexpr float kShakeUnits = 6;
constexpr float kShakeSeconds = 0.3f;
// The hint: grows to kHintGrowth of its window scale and back, once, over kHintSeconds.
constexpr float kHintGrowth = 1.15f;
constexpr float kHintSeconds = 0.8f;

// A burst of stars centred at `at` (in `parent`'s space), over everything of the layer; it plays
// once and removes itself. Returns the burst (the scene graph owns it), or nullptr.
engine::Sprite* starBurst(engine::Node* parent, const engine::Vec2& at, const engine::Size& win);
// The same, at the centre of `answer` in its parent.
engine::Sprite* starBurstOn(engine::Node* answer, const engine::Size& win);
// The shake of a wrong pick. A shake still running is left to finish (it ends where it began).
void shake(engine::Node* picture, const engine::Size& win);
// The hint pulse of the right answer, from and back to window scale `scale`.
void hintPulse(engine::Node* answer, const engine::Size& win, float scale = 1);
// Ends a hint pulse still running (a tap's own pulse takes over from the scale it sets).
void stopHint(engine::Node* answer);

// Misses in one round: the second one asks for the hint, once.
class MissCount {
public:
    // Counts a miss; true exactly when it is the round's second.
    bool miss() { return ++misses_ == 2; }
    int misses() const { return misses_; }

private:
    int misses_ = 0;
};

} // namespace feedback
