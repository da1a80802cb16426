/*
 * Draws the visible reply to an answer: a frame animation for stars, and tagged move or scale
 * actions on the node itself. The tags let a later call find what an earlier one started, so a
 * second shake is dropped while a second hint replaces the first.
 */
#include "app/AnswerFeedback.h"

#include "app/SceneEffects.h"
#include "app/SceneSupport.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"

using namespace engine;

namespace feedback {

namespace {

// Above every picture a play scene lays out (they use z-orders up to 3).
constexpr int kBurstZ = 8;
constexpr float kBurstScale = 0.55f;
constexpr int kShakeTag = 0x5a4e;
constexpr int kHintTag = 0x4e17;

} // namespace

Sprite* starBurst(Node* parent, const Vec2& at, const Size& win) {
    if (!parent) return nullptr;
    return effects::runAnimOnceAt(parent, win, kStarPrefix, kStarFrames, at.x, at.y, kBurstScale, kStarFrameSeconds,
                                  kBurstZ);
}

Sprite* starBurstOn(Node* answer, const Size& win) {
    if (!answer || !answer->getParent()) return nullptr;
    const Rect box = answer->getBoundingBox();
    return starBurst(answer->getParent(), Vec2(box.getMidX(), box.getMidY()), win);
}

void shake(Node* picture, const Size& win) {
    if (!picture || picture->getActionByTag(kShakeTag)) return;
    // Read after the tag check, so this is the resting position; taken in the middle of a shake it
    // would be an offset point, and the picture would end there.
    const Vec2 home = picture->getPosition();
    const float dx = kShakeUnits * win.width / 800.0f;
    // The four moves take 1, 2, 2 and 1 parts of six: 0.05, 0.1, 0.1 and 0.05 seconds. The middle
    // ones cover twice the distance, so the speed stays even.
    const float quarter = kShakeSeconds / 6;
    auto* shaking = Sequence::create(MoveTo::create(quarter, Vec2(home.x + dx, home.y)),
                                     MoveTo::create(2 * quarter, Vec2(home.x - dx, home.y)),
                                     MoveTo::create(2 * quarter, Vec2(home.x + dx, home.y)),
                                     MoveTo::create(quarter, home));
    shaking->setTag(kShakeTag);
    picture->runAction(shaking);
}

void hintPulse(Node* answer, const Size& win, float scale) {
    if (!answer) return;
    // A stopped pulse can leave the answer part-grown. ScaleTo aims at absolute scales, so the new
    // pulse still ends at sx and sy.
    answer->stopActionByTag(kHintTag);
    const float sx = scale * win.width / 800.0f;
    const float sy = scale * win.height / 480.0f;
    auto* pulse = Sequence::create(ScaleTo::create(kHintSeconds / 2, sx * kHintGrowth, sy * kHintGrowth),
                                   ScaleTo::create(kHintSeconds / 2, sx, sy));
    pulse->setTag(kHintTag);
    answer->runAction(pulse);
}

void stopHint(Node* answer) {
    if (answer) answer->stopActionByTag(kHintTag);
}

} // namespace feedback
