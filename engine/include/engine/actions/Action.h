#pragma once

#include <cstdint>

#include "engine/core/Ref.h"

namespace engine {

class Node;

// Something that changes a node over time. Run with Node::runAction; the ActionManager steps
// it once per frame. Times are seconds.
class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    virtual void startWithTarget(Node* target);
    virtual void stop();
    // Advances by dt seconds of frame time.
    virtual void step(float dt) = 0;
    // Progress 0..1 of a timed action.
    virtual void update(float progress);
    virtual bool isDone() const = 0;
    // A fresh copy that has not started.
    virtual Action* clone() const = 0;
    // The opposite motion (a scale by 1.1 reverses to a scale by 1/1.1), or a clone when the
    // action has no opposite.
    virtual Action* reverse() const = 0;

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Action() = default;
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = INVALID_TAG;
};

// An action with a known duration (instant actions have duration 0).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override = 0;
    // Once done: the time of the last step beyond the end (0 while running). Composite actions
    // hand it to what follows, which is how sequences and repeats keep their phase.
    virtual float getOvershoot() const = 0;

protected:
    float duration_ = 0;
};

// Base of timed actions. An action of duration d reaches its end value exactly at d; time
// beyond d is handed to whatever follows (Sequence). Duration 0 completes in its first step.
// Time is counted in whole microseconds, so 12 frames of 0.025 s end a 0.3 s action exactly.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    void startWithTarget(Node* target) override;
    // Adds dt and calls update() with the progress (1 from the step that reaches the duration).
    void step(float dt) override;
    bool isDone() const override;
    float getElapsed() const;
    float getOvershoot() const override;
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override = 0;

protected:
    std::int64_t elapsedUs_ = 0;
    std::int64_t durationUs_ = 0;   // taken from the duration when started
    bool firstTick_ = true;         // not stepped since it started
};

// Base of instant actions: done in their first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    // It takes no time: all of its step is left over.
    float getOvershoot() const override { return done_ ? leftover_ : 0; }
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override = 0;

protected:
    bool done_ = false;
    float leftover_ = 0;
};

} // namespace engine
