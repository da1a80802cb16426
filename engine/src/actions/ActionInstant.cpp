/*
 * Actions that do their whole work in a single update() call and ignore the progress value: they
 * show, hide, place or remove the node, or run a function. Those that touch the node test target_
 * first, because it is null once the action has been stopped. A clone is a new action built from
 * the same arguments, not yet started. Show and Hide reverse into each other; the rest have no
 * opposite and reverse to a plain copy.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/scene/Node.h"

namespace engine {

Show* Show::create() { return createAutoreleased<Show>(); }
void Show::update(float) {
    if (target_) target_->setVisible(true);
}
Show* Show::clone() const { return Show::create(); }
ActionInstant* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return createAutoreleased<Hide>(); }
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}
Hide* Hide::clone() const { return Hide::create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }

Place* Place::create(const Vec2& position) { return createAutoreleased<Place>(position); }
bool Place::init(const Vec2& position) {
    position_ = position;
    return true;
}
void Place::update(float) {
    if (target_) target_->setPosition(position_);
}
Place* Place::clone() const { return Place::create(position_); }
// The node's former position is not recorded, so the reverse goes to the same place again.
Place* Place::reverse() const { return clone(); }

CallFunc* CallFunc::create(std::function<void()> function) { return createAutoreleased<CallFunc>(std::move(function)); }
bool CallFunc::init(std::function<void()> function) {
    function_ = std::move(function);
    return true;
}
void CallFunc::update(float) {
    // Calling an empty std::function throws, so an action made without a function does nothing.
    if (function_) function_();
}
CallFunc* CallFunc::clone() const { return CallFunc::create(function_); }
CallFunc* CallFunc::reverse() const { return clone(); }

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    return createAutoreleased<CallFuncN>(std::move(function));
}
bool CallFuncN::init(std::function<void(Node*)> function) {
    function_ = std::move(function);
    return true;
}
void CallFuncN::update(float) {
    if (function_ && target_) function_(target_);
}
CallFuncN* CallFuncN::clone() const { return CallFuncN::create(function_); }
CallFuncN* CallFuncN::reverse() const { return clone(); }

RemoveSelf* RemoveSelf::create() { return createAutoreleased<RemoveSelf>(); }
void RemoveSelf::update(float) {
    // The clean-up stops this action (target_ becomes null); the node stays alive until the
    // action manager's step returns.
    if (Node* node = target_) node->removeFromParentAndCleanup(true);
}
RemoveSelf* RemoveSelf::clone() const { return RemoveSelf::create(); }
RemoveSelf* RemoveSelf::reverse() const { return clone(); }

} // namespace engine
