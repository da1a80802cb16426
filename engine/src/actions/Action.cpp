/*
 * Turns step times into progress for update(). A timed action adds up its steps in whole
 * microseconds and passes on a fraction that ends at exactly 1; an instant one calls update() in
 * its step and reports the whole step time as left over. Starting resets the counters, so it must
 * come before the first step.
 */
#include "engine/actions/Action.h"

#include <algorithm>

#include "core/Micros.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    originalTarget_ = target;
    target_ = target;
}

void Action::stop() { target_ = nullptr; }

void Action::update(float) {}

bool ActionInterval::initWithDuration(float duration) {
    duration_ = std::max(0.0f, duration);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsedUs_ = 0;
    durationUs_ = std::max<std::int64_t>(0, toMicros(duration_));
    firstTick_ = true;
}

// A 2 s action stepped by 0.5 and then 1.75 passes on 0.25, then 1, and overshoots by 0.25.
void ActionInterval::step(float dt) {
    firstTick_ = false;
    elapsedUs_ += std::max<std::int64_t>(0, toMicros(dt));
    float progress = 1;
    if (elapsedUs_ < durationUs_) {
        progress = static_cast<float>(static_cast<double>(elapsedUs_) / static_cast<double>(durationUs_));
    }
    update(progress);
}

// Without firstTick_, a zero-length action would count as done before it had run once.
bool ActionInterval::isDone() const { return !firstTick_ && elapsedUs_ >= durationUs_; }

float ActionInterval::getElapsed() const { return static_cast<float>(fromMicros(elapsedUs_)); }

float ActionInterval::getOvershoot() const {
    return isDone() ? static_cast<float>(fromMicros(elapsedUs_ - durationUs_)) : 0.0f;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
    leftover_ = 0;
}

void ActionInstant::step(float dt) {
    // Done before the call: the call may stop this action or remove its target.
    done_ = true;
    leftover_ = std::max(0.0f, dt);
    update(1);
}

} // namespace engine
