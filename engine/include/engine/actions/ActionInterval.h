/*
 * Timed actions that move, turn, scale, skew, blink or fade a node, and composites that run other
 * actions. The simple ones record the node's state in startWithTarget(), then turn the 0..1
 * progress that ActionInterval::step() passes to update() into a value. The composites override
 * step() instead and pass real time to their children, using getOvershoot() to carry spare time
 * across a boundary. Progress and target are kept inside the action, so one object cannot serve
 * two nodes at once; clone() supplies another for the second node.
 */
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/core/Types.h"

namespace engine {

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
protected:
    Vec2 delta_, start_, previous_;
};

// A move given by its destination. The distance depends on where the node stands at the start:
// going to (110, 0) from (10, 0) is a delta of (100, 0), but from (60, 0) only (50, 0). That is
// why it has its own startWithTarget(), and why it has no fixed opposite.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    // Adding a float difference back to the start can miss the destination by a rounding error, so
    // the end needs its own handling.
    void update(float t) override;   // ends exactly on the position
    MoveTo* clone() const override;
    MoveTo* reverse() const override;   // no opposite: a clone
private:
    Vec2 end_;
};

class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    bool init(float duration, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* clone() const override;
    JumpBy* reverse() const override;
protected:
    Vec2 delta_, start_, previous_;
    float height_ = 0;
    int jumps_ = 1;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    bool init(float duration, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;   // ends exactly on the position
    JumpTo* clone() const override;
    JumpTo* reverse() const override;
private:
    Vec2 end_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;
    ScaleTo* reverse() const override;   // no opposite: a clone
protected:
    float argX_ = 1, argY_ = 1;   // as created: the end scale (ScaleTo) or the factors (ScaleBy)
    // Set for each run from the arguments and the node's current scale. The two classes differ in
    // how the end is found: on a node at scale 1.5, an argument of 2 ends at 2 for ScaleTo and at
    // 3 for ScaleBy.
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

// Multiplies the node's scale by the factors over the duration; reverse() divides.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    // The only stage of the run that differs from ScaleTo; the inherited update() then works on
    // start and end values alike.
    void startWithTarget(Node* target) override;
    // Needs its own override: a ScaleTo copy would take the factors for an end scale.
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
};

// Turns the node by degrees (clockwise). The two-angle form turns rotation-skew X and Y
// separately (RotateBy(0.3, 0, 180) flips a card around its vertical axis).
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);
    static RotateBy* create(float duration, float deltaAngleX, float deltaAngleY);
    bool init(float duration, float deltaAngleX, float deltaAngleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
private:
    float deltaX_ = 0, deltaY_ = 0, startX_ = 0, startY_ = 0;
};

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle);
    static RotateTo* create(float duration, float angleX, float angleY);
    bool init(float duration, float angleX, float angleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;
    RotateTo* reverse() const override;   // no opposite: a clone
private:
    // The end angles come from the caller; the start angles and deltas depend on the node and so
    // belong to one run.
    float endX_ = 0, endY_ = 0, startX_ = 0, startY_ = 0, deltaX_ = 0, deltaY_ = 0;
};

class SkewBy : public ActionInterval {
public:
    static SkewBy* create(float duration, float deltaSkewX, float deltaSkewY);
    bool init(float duration, float deltaSkewX, float deltaSkewY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    SkewBy* clone() const override;
    SkewBy* reverse() const override;
private:
    float deltaX_ = 0, deltaY_ = 0, startX_ = 0, startY_ = 0;
};

// Hides and shows the node `times` times over the duration; restores visibility when stopped.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int times);
    bool init(float duration, int times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // A blink can be cut short while the node is hidden; without this step the node would stay
    // invisible.
    void stop() override;
    Blink* clone() const override;
    Blink* reverse() const override;
private:
    int times_ = 1;
    bool originalVisible_ = true;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    bool init(float duration, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;
    FadeTo* reverse() const override;   // no opposite: a clone
protected:
    // A fade can go down as well as up: from 255 to 0 the difference is -255, which fits an int
    // but not these unsigned fields, so arithmetic on them must stay signed until the result is
    // stored.
    std::uint8_t from_ = 255, to_ = 255;
};

// Differs from FadeTo only in how it is created, copied and reversed; starting and updating are
// inherited. reverse() returns the common base because FadeIn and FadeOut are siblings.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;   // a fade out
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;   // a fade in
};

// Changes nothing on the node; the inherited step() does the waiting by counting time.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    void update(float t) override;
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
};

// Runs actions one after another; leftover time of one step goes to the next.
// nullptr entries are skipped, so a trailing nullptr is harmless.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    // Lets a call list actions of different classes: each is cast to the common base so that they
    // fit one initializer_list. The braces select the list overload, even for a single action, so
    // this does not call itself. A typed nullptr passes the cast, but a plain integer 0 does not
    // compile.
    template <typename... A>
    static Sequence* create(FiniteTimeAction* first, A... rest) {
        return create({first, static_cast<FiniteTimeAction*>(rest)...});
    }
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    // Example with frames of 0.025 s and a first action of 0.03 s: the second frame reaches 0.05
    // s, so 0.02 s is left and the next action begins with that instead of waiting for the
    // following frame. Dropping the remainder would make a sequence late by up to a frame at each
    // boundary.
    void step(float dt) override;
    bool isDone() const override;
    void stop() override;
    float getOvershoot() const override { return isDone() ? leftover_ : 0; }
    Sequence* clone() const override;
    Sequence* reverse() const override;
private:
    std::vector<FiniteTimeAction*> actions_;   // retained
    std::size_t current_ = 0;
    // Meaningful only once the whole sequence is done; getOvershoot() reports 0 until then, so an
    // enclosing composite must check isDone() first.
    float leftover_ = 0;
};

// Runs actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    template <typename... A>
    static Spawn* create(FiniteTimeAction* first, A... rest) {
        return create({first, static_cast<FiniteTimeAction*>(rest)...});
    }
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    void stop() override;
    float getOvershoot() const override { return isDone() ? leftover_ : 0; }
    Spawn* clone() const override;
    Spawn* reverse() const override;
private:
    std::vector<FiniteTimeAction*> actions_;   // retained
    // Counts from the end of the longest child. With children of 0.03 s and 0.06 s and frames of
    // 0.025 s, the third frame reaches 0.075 s and leaves 0.015 s; the shorter child's earlier end
    // does not matter.
    float leftover_ = 0;
};

class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    void startWithTarget(Node* target) override;
    // Spare time belongs to the next pass. With an inner action of 0.03 s and frames of 0.025 s,
    // the first pass ends in the second frame and the next is already 0.02 s in; restarting from
    // zero would stretch every pass to two frames, 0.05 s.
    void step(float dt) override;
    bool isDone() const override;
    void stop() override;
    float getOvershoot() const override { return isDone() ? leftover_ : 0; }
    Repeat* clone() const override;
    Repeat* reverse() const override;
private:
    FiniteTimeAction* inner_ = nullptr;   // retained
    unsigned times_ = 1, done_ = 0;
    float leftover_ = 0;
};

// Repeats an action without end, keeping its phase (leftover time flows into the next pass).
class RepeatForever : public ActionInterval {
public:
    // Takes a timed action, unlike Repeat: an instant one hands back its whole step, so an endless
    // loop fed by leftover time would never use it up. Repeat can accept one because its count is
    // limited.
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // It does not finish by itself, so an action placed after it in a Sequence has no end to wait
    // for.
    bool isDone() const override { return false; }
    void stop() override;
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
private:
    ActionInterval* inner_ = nullptr;   // retained
};

} // namespace engine
