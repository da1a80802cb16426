/*
 * Implements the actions that change a node over time and the containers that run other actions.
 * The simple ones read the node's state when they start and compute each new value from it and the
 * progress, so the same object can be started again from wherever the node is then. The containers
 * override step() instead: they retain their children, start and stop them, and hand the time a
 * finished child did not use to whatever runs next. A child's step may stop its own container, so
 * target_ is tested after each child step before anything else is touched.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "core/Micros.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

// For actions whose init is the duration alone.
template <typename T>
T* createWithDuration(float duration) {
    // The nothrow form yields null instead of throwing when memory runs out. The result is
    // autoreleased, so a caller that wants to keep it must retain it.
    T* action = new (std::nothrow) T();
    if (!action) return nullptr;
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

// The turn from one angle to another the short way round, in degrees.
float shortestTurn(float from, float to) {
    // fmod keeps the sign of the difference, so the result lies between -360 and 360 before it is
    // folded. From 350 to 10 the difference is -340, which becomes 20; from 10 to 350 it is 340,
    // which becomes -20. A half turn is left alone and keeps its sign.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

} // namespace

// --- MoveBy / MoveTo ---------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return createAutoreleased<MoveBy>(duration, delta); }

bool MoveBy::init(float duration, const Vec2& delta) {
    initWithDuration(duration);
    delta_ = delta;
    return true;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both begin at the same point, so the first update sees no outside move.
    start_ = previous_ = target->getPosition();
}

// Example with a delta of 100 along x from 0: at t = 0.25 the node is put at 25. If another action
// then pushes it to 35, the update at 0.5 moves the start to 10 and puts the node at 60, so both
// movements add up.
void MoveBy::update(float t) {
    if (!target_) return;
    // Moves made by others meanwhile (another action) are kept: they shift the start.
    start_ += target_->getPosition() - previous_;
    const Vec2 position = start_ + delta_ * t;
    target_->setPosition(position);
    previous_ = position;
}

MoveBy* MoveBy::clone() const { return MoveBy::create(duration_, delta_); }
MoveBy* MoveBy::reverse() const { return MoveBy::create(duration_, Vec2() - delta_); }

MoveTo* MoveTo::create(float duration, const Vec2& position) { return createAutoreleased<MoveTo>(duration, position); }

bool MoveTo::init(float duration, const Vec2& position) {
    initWithDuration(duration);
    end_ = position;
    return true;
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The distance depends on where the node stands at the start, so it cannot be worked out in
    // init(). It is taken afresh on each start, which lets a repeated or delayed action still
    // reach end_.
    delta_ = end_ - start_;
}

void MoveTo::update(float t) {
    if (!target_) return;
    if (t < 1) {
        MoveBy::update(t);
        return;
    }
    // The last update sets the target itself rather than start plus delta. This removes rounding
    // errors and also any shift other actions added on the way, so the node ends exactly at end_.
    target_->setPosition(end_);
    previous_ = end_;
}

MoveTo* MoveTo::clone() const { return MoveTo::create(duration_, end_); }
// The starting point is unknown until the action runs, so there is no way back to build; the
// reverse heads for the same position.
MoveTo* MoveTo::reverse() const { return clone(); }

// --- JumpBy / JumpTo ---------------------------------------------------------------------

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return createAutoreleased<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Vec2& delta, float height, int jumps) {
    initWithDuration(duration);
    delta_ = delta;
    height_ = height;
    // Zero or negative counts become one jump.
    jumps_ = std::max(1, jumps);
    return true;
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void JumpBy::update(float t) {
    if (!target_) return;
    // The integer part of phase counts the finished jumps and frac is the position within the
    // current one. The lift is a parabola that is 0 at both ends of a jump and height_ in its
    // middle: with 2 jumps, t = 0.25 gives phase 0.5 and the full height. At t = 1 phase is whole,
    // so the lift is 0 and the node lands on start plus delta.
    const float phase = t * static_cast<float>(jumps_);
    const float frac = phase - std::floor(phase);
    const float lift = height_ * 4 * frac * (1 - frac);
    // As in MoveBy, displacement caused by others since the last update is carried into the start.
    // previous_ includes the lift, so the jump's own height is not mistaken for an outside move.
    start_ += target_->getPosition() - previous_;
    const Vec2 position = start_ + Vec2(delta_.x * t, lift + delta_.y * t);
    target_->setPosition(position);
    previous_ = position;
}

JumpBy* JumpBy::clone() const { return JumpBy::create(duration_, delta_, height_, jumps_); }
JumpBy* JumpBy::reverse() const { return JumpBy::create(duration_, Vec2() - delta_, height_, jumps_); }

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return createAutoreleased<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(float duration, const Vec2& position, float height, int jumps) {
    // The delta is only a placeholder here; startWithTarget() replaces it once the start position
    // is known.
    JumpBy::init(duration, Vec2(), height, jumps);
    end_ = position;
    return true;
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    delta_ = end_ - start_;
}

void JumpTo::update(float t) {
    if (!target_) return;
    // Only the updates before the end follow the arc; the final one puts the node on end_ exactly,
    // dropping any outside shift.
    if (t < 1) {
        JumpBy::update(t);
        return;
    }
    target_->setPosition(end_);
    previous_ = end_;
}

JumpTo* JumpTo::clone() const { return JumpTo::create(duration_, end_, height_, jumps_); }
JumpTo* JumpTo::reverse() const { return clone(); }

// --- ScaleTo / ScaleBy -------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) { return createAutoreleased<ScaleTo>(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    initWithDuration(duration);
    argX_ = scaleX;
    argY_ = scaleY;
    return true;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    // The arguments are kept apart from the end values because ScaleBy treats them as factors and
    // derives new end values on every start.
    endX_ = argX_;
    endY_ = argY_;
}

void ScaleTo::update(float t) {
    if (!target_) return;
    // The end scale is set directly so that interpolation rounding cannot leave it slightly off.
    if (t >= 1) target_->setScale(endX_, endY_);
    else target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

ScaleTo* ScaleTo::clone() const { return ScaleTo::create(duration_, argX_, argY_); }
ScaleTo* ScaleTo::reverse() const { return clone(); }

ScaleBy* ScaleBy::create(float duration, float scale) { return createAutoreleased<ScaleBy>(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleBy>(duration, scaleX, scaleY);
}

void ScaleBy::startWithTarget(Node* target) {
    // The base call must come first, as it reads the start scale used below and also sets the end
    // values that are then overwritten. A node at scale 2 with a factor of 1.5 ends at 3, and a
    // second run takes it to 4.5.
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * argX_;
    endY_ = startY_ * argY_;
}

ScaleBy* ScaleBy::clone() const { return ScaleBy::create(duration_, argX_, argY_); }
// The inverse factors undo the scaling: a factor of 2 reverses to 0.5.
ScaleBy* ScaleBy::reverse() const { return ScaleBy::create(duration_, 1 / argX_, 1 / argY_); }

// --- RotateBy / RotateTo / SkewBy --------------------------------------------------------

RotateBy* RotateBy::create(float duration, float deltaAngle) {
    return createAutoreleased<RotateBy>(duration, deltaAngle, deltaAngle);
}

RotateBy* RotateBy::create(float duration, float deltaAngleX, float deltaAngleY) {
    return createAutoreleased<RotateBy>(duration, deltaAngleX, deltaAngleY);
}

bool RotateBy::init(float duration, float deltaAngleX, float deltaAngleY) {
    initWithDuration(duration);
    deltaX_ = deltaAngleX;
    deltaY_ = deltaAngleY;
    return true;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getRotationSkewX();
    startY_ = target->getRotationSkewY();
}

// The angles are computed from the values read at the start, so unlike in MoveBy, a rotation set
// by someone else meanwhile is overwritten by the next update.
void RotateBy::update(float t) {
    if (!target_) return;
    target_->setRotationSkewX(startX_ + deltaX_ * t);
    target_->setRotationSkewY(startY_ + deltaY_ * t);
}

RotateBy* RotateBy::clone() const { return RotateBy::create(duration_, deltaX_, deltaY_); }
RotateBy* RotateBy::reverse() const { return RotateBy::create(duration_, -deltaX_, -deltaY_); }

RotateTo* RotateTo::create(float duration, float angle) { return createAutoreleased<RotateTo>(duration, angle, angle); }

RotateTo* RotateTo::create(float duration, float angleX, float angleY) {
    return createAutoreleased<RotateTo>(duration, angleX, angleY);
}

bool RotateTo::init(float duration, float angleX, float angleY) {
    initWithDuration(duration);
    endX_ = angleX;
    endY_ = angleY;
    return true;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getRotationSkewX();
    startY_ = target->getRotationSkewY();
    // Each axis takes its own short way round. A node at 350 sent to 10 turns by 20 and is finally
    // set to 370, the same direction as 10 but not the same number.
    deltaX_ = shortestTurn(startX_, endX_);
    deltaY_ = shortestTurn(startY_, endY_);
}

void RotateTo::update(float t) {
    if (!target_) return;
    target_->setRotationSkewX(startX_ + deltaX_ * t);
    target_->setRotationSkewY(startY_ + deltaY_ * t);
}

RotateTo* RotateTo::clone() const { return RotateTo::create(duration_, endX_, endY_); }
RotateTo* RotateTo::reverse() const { return clone(); }

SkewBy* SkewBy::create(float duration, float deltaSkewX, float deltaSkewY) {
    return createAutoreleased<SkewBy>(duration, deltaSkewX, deltaSkewY);
}

bool SkewBy::init(float duration, float deltaSkewX, float deltaSkewY) {
    initWithDuration(duration);
    deltaX_ = deltaSkewX;
    deltaY_ = deltaSkewY;
    return true;
}

void SkewBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getSkewX();
    startY_ = target->getSkewY();
}

// Like the rotations, this writes start plus a share of the delta, so skew changes made by others
// during the run are lost.
void SkewBy::update(float t) {
    if (!target_) return;
    target_->setSkewX(startX_ + deltaX_ * t);
    target_->setSkewY(startY_ + deltaY_ * t);
}

SkewBy* SkewBy::clone() const { return SkewBy::create(duration_, deltaX_, deltaY_); }
SkewBy* SkewBy::reverse() const { return SkewBy::create(duration_, -deltaX_, -deltaY_); }

// --- Blink -------------------------------------------------------------------------------

Blink* Blink::create(float duration, int times) { return createAutoreleased<Blink>(duration, times); }

bool Blink::init(float duration, int times) {
    initWithDuration(duration);
    times_ = times;
    return true;
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Remembered so that both the normal end and an early stop can give the node back its own
    // visibility, even if it was hidden to begin with.
    originalVisible_ = target->isVisible();
}

// Each blink is hidden for the first half of its slice and shown for the second.
void Blink::update(float t) {
    if (!target_) return;
    // A count of zero or less never hides the node; the action then just lets its duration pass.
    if (t >= 1 || times_ <= 0) {
        target_->setVisible(originalVisible_);
        return;
    }
    // With 2 blinks, t = 0.1 gives phase 0.2 and hides the node, t = 0.3 gives 0.6 and shows it,
    // and t = 0.5 starts the second blink hidden.
    const float phase = t * static_cast<float>(times_);
    target_->setVisible(phase - std::floor(phase) >= 0.5f);
}

void Blink::stop() {
    // Must run before the base call, which clears target_. Without it, a blink stopped during a
    // hidden half would leave the node invisible.
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

Blink* Blink::clone() const { return Blink::create(duration_, times_); }
Blink* Blink::reverse() const { return clone(); }

// --- Fades -------------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) { return createAutoreleased<FadeTo>(duration, opacity); }

bool FadeTo::init(float duration, std::uint8_t opacity) {
    initWithDuration(duration);
    to_ = opacity;
    return true;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The fade begins from the opacity the node has at the start, so it causes no jump at first.
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    if (t >= 1) {
        target_->setOpacity(to_);
        return;
    }
    const float value = static_cast<float>(from_) + (static_cast<float>(to_) - static_cast<float>(from_)) * t;
    // Rounding to nearest instead of cutting off keeps fades up and down even: from 255 to 0, t =
    // 0.5 gives 127.5, which is stored as 128.
    target_->setOpacity(static_cast<std::uint8_t>(std::lround(value)));
}

FadeTo* FadeTo::clone() const { return FadeTo::create(duration_, to_); }
FadeTo* FadeTo::reverse() const { return clone(); }

FadeIn* FadeIn::create(float duration) { return createAutoreleased<FadeIn>(duration, std::uint8_t{255}); }
FadeIn* FadeIn::clone() const { return FadeIn::create(duration_); }
FadeTo* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(float duration) { return createAutoreleased<FadeOut>(duration, std::uint8_t{0}); }
FadeOut* FadeOut::clone() const { return FadeOut::create(duration_); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(duration_); }

// --- DelayTime ---------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) { return createWithDuration<DelayTime>(duration); }
// Nothing changes on the node; the time counted in step() is what ends the delay.
void DelayTime::update(float) {}
DelayTime* DelayTime::clone() const { return DelayTime::create(duration_); }
DelayTime* DelayTime::reverse() const { return clone(); }

// --- Sequence ----------------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

// Null entries are skipped, so callers may pass optional actions. Each stored entry holds one
// reference, which the destructor gives back, and the duration is the sum over the stored
// children.
bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    float total = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        a->retain();
        actions_.push_back(a);
        total += a->getDuration();
    }
    initWithDuration(total);
    return true;
}

Sequence::~Sequence() {
    for (FiniteTimeAction* a : actions_) a->release();
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    leftover_ = 0;
    // Only the first child starts now. Each later one starts when its predecessor has ended, so it
    // reads the node's state as the earlier children left it.
    if (!actions_.empty()) actions_[0]->startWithTarget(target);
}

void Sequence::step(float dt) {
    firstTick_ = false;
    elapsedUs_ += std::max<std::int64_t>(0, toMicros(dt));
    float remaining = dt;
    // One step may finish several children. With children of 0.3 and 0.5 s, a step of 0.4 ends the
    // first with 0.1 left over, and the second starts and advances by that 0.1 at once. An instant
    // child uses no time, so a row of them runs within a single step.
    while (current_ < actions_.size()) {
        FiniteTimeAction* action = actions_[current_];
        action->step(remaining);
        if (!target_) return;   // stopped from inside the step (its node was removed or stopped)
        if (!action->isDone()) return;
        remaining = action->getOvershoot();
        action->stop();
        ++current_;
        if (current_ < actions_.size()) actions_[current_]->startWithTarget(target_);
    }
    // Reached only when all children are finished; the rest goes to an enclosing container. An
    // empty sequence passes on the whole step.
    leftover_ = remaining;
}

// Judged by the child index and not by elapsed time, because the children round their durations
// separately and one of them may still be running when the summed time is up.
bool Sequence::isDone() const { return !firstTick_ && current_ >= actions_.size(); }

void Sequence::stop() {
    // Only the current child is running: earlier ones were stopped in step() and later ones have
    // not been started.
    if (target_ && current_ < actions_.size()) actions_[current_]->stop();
    ActionInterval::stop();
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    // The children are copied as well, since an action holds the state of its own run and cannot
    // be shared by two sequences running at once.
    for (FiniteTimeAction* a : actions_) copies.push_back(a->clone());
    return Sequence::create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    // Both the order and each child are reversed: a move by 10 followed by Hide becomes Show
    // followed by a move by -10.
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) reversed.push_back((*it)->reverse());
    return Sequence::create(reversed);
}

// --- Spawn -------------------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) { return createAutoreleased<Spawn>(actions); }

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        a->retain();
        actions_.push_back(a);
        // The children run side by side, so the longest one sets the duration.
        longest = std::max(longest, a->getDuration());
    }
    initWithDuration(longest);
    return true;
}

Spawn::~Spawn() {
    for (FiniteTimeAction* a : actions_) a->release();
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    leftover_ = 0;
    // All children start before any of them steps, so they all read the same initial state of the
    // node.
    for (FiniteTimeAction* a : actions_) a->startWithTarget(target);
}

void Spawn::step(float dt) {
    firstTick_ = false;
    elapsedUs_ += std::max<std::int64_t>(0, toMicros(dt));
    // The time left over is that of the actions that end in this step (the longest ends last).
    float leftover = dt;
    for (FiniteTimeAction* a : actions_) {
        // A finished child has already been stopped and has no target; stepping it again would
        // only spoil its leftover time.
        if (a->isDone()) continue;
        a->step(dt);
        if (!target_) return;
        if (a->isDone()) {
            // The smallest overshoot belongs to the child that ended last. If children of 0.3 and
            // 0.5 s both end in a step of 0.6, they overshoot by 0.3 and 0.1, and 0.1 is what
            // remains for the next action.
            leftover = std::min(leftover, a->getOvershoot());
            a->stop();
        }
    }
    leftover_ = leftover;
}

bool Spawn::isDone() const {
    if (firstTick_) return false;
    // all_of is true for an empty list, so a spawn without children is done after its first step.
    return std::all_of(actions_.begin(), actions_.end(), [](const FiniteTimeAction* a) { return a->isDone(); });
}

void Spawn::stop() {
    if (target_) {
        for (FiniteTimeAction* a : actions_) {
            // Children that are done were stopped in step() when they ended, so only the others
            // still need it.
            if (!a->isDone()) a->stop();
        }
    }
    ActionInterval::stop();
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* a : actions_) copies.push_back(a->clone());
    return Spawn::create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    // The order stays as it is because the children run together.
    for (FiniteTimeAction* a : actions_) reversed.push_back(a->reverse());
    return Spawn::create(reversed);
}

// --- Repeat / RepeatForever --------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) { return createAutoreleased<Repeat>(action, times); }

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    // Failing here means inner_ is never null in an action that was set up successfully, so the
    // other methods use it without a test.
    if (!action) return false;
    inner_ = action;
    inner_->retain();
    times_ = times;
    initWithDuration(action->getDuration() * static_cast<float>(times));
    return true;
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_ = 0;
    leftover_ = 0;
    // With a count of zero the inner action is never started, and the repeat is done after its
    // first step.
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::step(float dt) {
    firstTick_ = false;
    elapsedUs_ += std::max<std::int64_t>(0, toMicros(dt));
    float remaining = dt;
    // With an inner action of 0.2 s repeated 3 times, a step of 0.5 completes two passes and gives
    // the remaining 0.1 to the third. Each restart reads the node again, so a move by 10 repeated
    // 3 times covers 30.
    while (done_ < times_) {
        inner_->step(remaining);
        if (!target_) return;
        if (!inner_->isDone()) return;
        remaining = inner_->getOvershoot();
        inner_->stop();
        // The count goes up before the test, so nothing is restarted after the last pass and
        // stop() knows that no pass is running.
        if (++done_ < times_) inner_->startWithTarget(target_);
    }
    leftover_ = remaining;
}

bool Repeat::isDone() const { return !firstTick_ && done_ >= times_; }

void Repeat::stop() {
    if (target_ && done_ < times_) inner_->stop();
    ActionInterval::stop();
}

Repeat* Repeat::clone() const { return Repeat::create(inner_->clone(), times_); }
Repeat* Repeat::reverse() const { return Repeat::create(inner_->reverse(), times_); }

RepeatForever* RepeatForever::create(ActionInterval* action) { return createAutoreleased<RepeatForever>(action); }

bool RepeatForever::init(ActionInterval* action) {
    if (!action) return false;
    inner_ = action;
    inner_->retain();
    // No duration is set, since the passes have no end.
    return true;
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    firstTick_ = false;
    inner_->step(dt);
    // Each pass that ends hands its leftover time to the next, so the phase never drifts.
    while (target_ && inner_->isDone()) {
        const float remaining = inner_->getOvershoot();
        inner_->stop();
        inner_->startWithTarget(target_);
        // Such a pass would be done again at once with all its time left over, and the loop would
        // never end. The leftover is dropped and the restarted pass waits for the next step.
        if (inner_->getDuration() <= 0) break;   // a pass that takes no time runs once per step
        inner_->step(remaining);
    }
}

void RepeatForever::stop() {
    // No test for a finished pass is needed: step() restarts the inner action whenever it ends, so
    // one is always running while target_ is set.
    if (target_) inner_->stop();
    ActionInterval::stop();
}

RepeatForever* RepeatForever::clone() const { return RepeatForever::create(inner_->clone()); }
RepeatForever* RepeatForever::reverse() const { return RepeatForever::create(inner_->reverse()); }

} // namespace engine
