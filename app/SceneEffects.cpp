/*
 * Builds short sprite effects out of engine actions. The frame animations share one path:
 * placeFirstFrame puts frame 1 on the scene, buildAnimation gathers the whole series, and the
 * action runs on that sprite until it removes itself or starts over. If frame 1 cannot be had,
 * nothing is added and no action starts. The tap pulse is the one action with a tag, so starting
 * it again replaces it instead of stacking a second one.
 */
#include "app/SceneEffects.h"

#include <cstdlib>

#include "app/SceneSupport.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animation.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace effects {

namespace {

// A pulse still running when the next one starts would keep scaling from its own start value,
// so the node would not come back to its base scale: the new pulse replaces it.
constexpr int kTapPulseTag = 0x7a9;

// Numbers start at 1: prefix "gate" with count 3 adds gate1.png, gate2.png and gate3.png. The
// one-shot callers pass false for restoreFirst because their sprite is removed at the end anyway.
Animation* buildAnimation(const std::string& prefix, int count, float frameDelay, bool restoreFirst) {
    auto* animation = Animation::create();
    for (int i = 1; i <= count; ++i) animation->addSpriteFrameWithFile(numberedName(prefix, i, ".png"));
    animation->setDelayPerUnit(frameDelay);
    animation->setRestoreOriginalFrame(restoreFirst);
    return animation;
}

Sprite* placeFirstFrame(Node* scene, const Size& win, const std::string& prefix, const Vec2& at, float scale,
                        int z, bool loadNow) {
    std::string first = numberedName(prefix, 1, ".png");
    // The cache form depends on frame 1 having been loaded earlier; a null result makes the
    // callers skip the effect.
    Sprite* sprite = loadNow ? Sprite::create(first) : Sprite::createFromCache(first);
    if (!sprite) return nullptr;
    sprite->setPosition(at);
    setWindowScale(sprite, scale, win);
    scene->addChild(sprite, z);
    return sprite;
}

} // namespace

void runAnimOnce(Node* scene, const Size& win, const std::string& prefix, int count, int xPercent, int yPercent,
                 float scale, float frameDelay) {
    Sprite* sprite = placeFirstFrame(scene, win, prefix, percentPosition(win, xPercent, yPercent), scale, 3, false);
    if (!sprite) return;
    sprite->runAction(Sequence::create(Animate::create(buildAnimation(prefix, count, frameDelay, false)),
                                       RemoveSelf::create()));
}

Sprite* runAnimOnceAt(Node* scene, const Size& win, const std::string& prefix, int count, float x, float y,
                      float scale, float frameDelay, int z) {
    Sprite* sprite = placeFirstFrame(scene, win, prefix, Vec2(x, y), scale, z, true);
    if (!sprite) return nullptr;
    smoothTexture(sprite);
    sprite->runAction(Sequence::create(Animate::create(buildAnimation(prefix, count, frameDelay, false)),
                                       RemoveSelf::create()));
    return sprite;
}

void runAnimRepeatForever(Node* scene, const Size& win, const std::string& prefix, int count, int xPercent,
                          int yPercent, float scale, float frameDelay) {
    Sprite* sprite = placeFirstFrame(scene, win, prefix, percentPosition(win, xPercent, yPercent), scale, 3, false);
    if (!sprite) return;
    sprite->runAction(RepeatForever::create(Animate::create(buildAnimation(prefix, count, frameDelay, true))));
}

void flyPoints(Node* scene, const Size& win, const std::string& file, const Vec2& from, float rise, const Vec2& to,
               float scale) {
    auto* points = Sprite::create(file);
    points->setAnchorPoint(Vec2(0.5f, 0.0f));
    points->setPosition(from);
    setWindowScale(points, scale, win);
    smoothTexture(points);
    scene->addChild(points);
    // MoveTo takes an absolute place, so the rise is added to the start: from (100, 50) with rise
    // 40 the picture first reaches (100, 90).
    points->runAction(Sequence::create(MoveTo::create(1.0f, Vec2(from.x, from.y + rise)), MoveTo::create(0.5f, to),
                                       RemoveSelf::create()));
}

void blink(Node* node) { node->runAction(RepeatForever::create(Blink::create(1.0f, 2))); }

// RotateBy is relative, so each round goes on from the angle reached: a period of 2 gives a full
// turn every 4 seconds.
void rotate(Node* node, float period) { node->runAction(RepeatForever::create(RotateBy::create(period, 180.0f))); }

void scaleBigToSmallRepeat(Node* node) {
    auto* grow = ScaleBy::create(0.6f, 1.1f);
    node->runAction(RepeatForever::create(Sequence::create(grow, grow->reverse())));
}

void scaleOnce(Node* node, float factor, const Size& win) {
    // The running pulse has to stop before the scale is set, or its next step would overwrite it.
    // The scale set here is absolute, so repeated taps start from the same base.
    node->stopActionByTag(kTapPulseTag);
    setWindowScale(node, factor, win);
    scaleOnce(node);
}

void scaleOnce(Node* node) {
    node->stopActionByTag(kTapPulseTag);
    auto* grow = ScaleBy::create(0.05f, 1.2f);
    auto* pulse = Sequence::create(grow, grow->reverse());
    pulse->setTag(kTapPulseTag);
    node->runAction(pulse);
}

// Both ends are included: for 3 and 5 the remainder is 0 to 2, giving 3 to 5. b must not be below
// a.
int range_random(int a, int b) { return a + std::rand() % (b - a + 1); }

} // namespace effects
