#pragma once

#include <string>

#include "engine/core/Types.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

// The effect helpers the scene classes carry. Each scene's member functions forward here with
// their own window size (and, for rotate, their own period), so the behaviour has one home.
namespace effects {

// Frames "<prefix>1.png" … "<prefix><count>.png".
// Percent form: frame 1 from the texture cache by name, at (x %, y %), window scale `scale`,
// z-order 3; plays once, then removes itself.
void runAnimOnce(engine::Node* scene, const engine::Size& win, const std::string& prefix, int count, int xPercent,
                 int yPercent, float scale, float frameDelay);
// Point form: frame 1 loaded now, at (x, y) in points, anti-aliased, z-order `z`. Returns the
// picture (the scene owns it), or nullptr.
engine::Sprite* runAnimOnceAt(engine::Node* scene, const engine::Size& win, const std::string& prefix, int count,
                              float x, float y, float scale, float frameDelay, int z = 2);
// Percent form placement, restoring the first frame after each pass, forever.
void runAnimRepeatForever(engine::Node* scene, const engine::Size& win, const std::string& prefix, int count,
                          int xPercent, int yPercent, float scale, float frameDelay);
// A score picture `file` anchored at its bottom centre at `from`, window scale `scale`,
// anti-aliased: it rises `rise` points over 1 s, flies to `to` in 0.5 s and removes itself.
void flyPoints(engine::Node* scene, const engine::Size& win, const std::string& file, const engine::Vec2& from,
               float rise, const engine::Vec2& to, float scale);
// Two blinks per second, forever.
void blink(engine::Node* node);
// 180° per `period` seconds, forever.
void rotate(engine::Node* node, float period);
// Grows by 1.1 over 0.6 s and back over 0.6 s, forever.
void scaleBigToSmallRepeat(engine::Node* node);
// Sets window scale `factor`, then one quick pulse (1.2 over 0.05 s and back).
void scaleOnce(engine::Node* node, float factor, const engine::Size& win);
// The quick pulse alone.
void scaleOnce(engine::Node* node);
// a + rand() mod (b - a + 1).
int range_random(int a, int b);

} // namespace effects
