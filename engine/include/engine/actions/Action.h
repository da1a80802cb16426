#pragma once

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

protected:
    float duration_ = 0;
};

// Base of timed actions. An action of duration d reaches its end value exactly at d; time
// beyond d is handed to whatever follows (Sequence). Duration 0 completes in its first step.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    float getElapsed() const { return elapsed_; }
    // Time of the last step beyond the end (0 while running).
    float getOvershoot() const;
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override = 0;

protected:
    double elapsed_ = 0;
    bool firstTick_ = true;
};

// Base of instant actions: done in their first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override = 0;

protected:
    bool done_ = false;
};

} // namespace engine
