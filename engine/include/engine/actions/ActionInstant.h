/*
 * Actions that take effect in one go: changing visibility or position, calling a function, or
 * removing the node. Each puts its effect in update() and inherits starting, stepping and
 * completion from ActionInstant, which hands its whole step on as overshoot. That lets them sit
 * between timed actions in a Sequence without costing time.
 */
#pragma once

#include <functional>

#include "engine/actions/Action.h"
#include "engine/core/Types.h"

namespace engine {

class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }
    void update(float t) override;
    Show* clone() const override;
    // Show and Hide are siblings, so the return type is their common base.
    ActionInstant* reverse() const override;   // a Hide
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }
    void update(float t) override;
    Hide* clone() const override;
    ActionInstant* reverse() const override;   // a Show
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    bool init(const Vec2& position);
    void update(float t) override;
    Place* clone() const override;
    Place* reverse() const override;
private:
    // Only the destination is stored, so there is no earlier position for reverse() to go back to.
    Vec2 position_;
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    bool init(std::function<void()> function);
    void update(float t) override;
    CallFunc* clone() const override;
    CallFunc* reverse() const override;
private:
    // Captured values live as long as this copy, but a captured raw Node pointer is not retained
    // by it.
    std::function<void()> function_;
};

// Calls back with the node the action runs on.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> function);
    bool init(std::function<void(Node*)> function);
    void update(float t) override;
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;
private:
    std::function<void(Node*)> function_;
};

// Removes the node from its parent (with clean-up). Safe as the last step of the node's own
// sequence.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    bool init() { return true; }
    void update(float t) override;
    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;
};

} // namespace engine
