/*
 * Delivers touches and key events to listeners attached to scene nodes, front-most owner first.
 * For a new touch or a key, the listeners are sorted by their owners' place in the running scene
 * and held with retains while callbacks run. A listener that accepts a touch's begin is stored in
 * a claim under the touch id, and later phases of that touch go to its claimants alone.
 * Registration retains a listener and sets its owner; removal clears the owner, which is how a
 * dispatch in progress sees that the listener has gone.
 */
#include "engine/core/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return createAutoreleased<EventListenerTouchOneByOne>();
}

EventListenerKeyboard* EventListenerKeyboard::create() { return createAutoreleased<EventListenerKeyboard>(); }

namespace {

// Numbers the nodes of `root` in drawing order (children below zero, the node, the rest); only
// nodes already present in `order` are numbered.
void numberInDrawingOrder(Node* node, std::unordered_map<const Node*, int>& order, int& counter) {
    // Sorting comes first because the loops below rely on children with negative z lying at the
    // front. With children at z -1, 0 and 5, none having children, and the counter at 0, the
    // numbers are 0 for the first child, 1 for the node, then 2 and 3.
    node->sortAllChildren();
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) numberInDrawingOrder(children[i], order, counter);
    auto it = order.find(node);
    if (it != order.end()) it->second = counter;
    // The counter advances for nodes without listeners too; gaps are harmless because only the
    // relative order is compared.
    ++counter;
    for (; i < children.size(); ++i) numberInDrawingOrder(children[i], order, counter);
}

// A listener and its owner, kept alive while callbacks run.
template <typename L>
class Held {
public:
    // Both pointers must be non-null, so a listener can be held only while it has an owner. The
    // owner is kept separately because removal clears the listener's own pointer to it.
    Held(L* listener, Node* owner) : listener_(listener), owner_(owner) {
        listener_->retain();
        owner_->retain();
    }
    // Takes over the two references without new retains; the nulled source then releases nothing
    // in its destructor.
    Held(Held&& other) noexcept : listener_(other.listener_), owner_(other.owner_) {
        other.listener_ = nullptr;
        other.owner_ = nullptr;
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    Held& operator=(Held&&) = delete;
    ~Held() {
        if (listener_) listener_->release();
        if (owner_) owner_->release();
    }
    L* listener() const { return listener_; }
    // Still registered, enabled and its owner running.
    bool live() const { return listener_->getOwner() && listener_->isEnabled() && owner_->isRunning(); }

private:
    L* listener_;
    Node* owner_;
};

// Takes a snapshot, so callbacks may add or remove listeners without disturbing the loop. A
// listener added during a dispatch is not part of that dispatch.
template <typename L>
std::vector<Held<L>> hold(const std::vector<L*>& listeners) {
    std::vector<Held<L>> held;
    held.reserve(listeners.size());
    for (L* l : listeners) held.emplace_back(l, l->getOwner());
    return held;
}

} // namespace

// Listeners can outlive the dispatcher through other references, so their owner is cleared before
// the registration reference is released.
EventDispatcher::~EventDispatcher() {
    for (auto* l : touchListeners_) {
        l->owner_ = nullptr;
        l->release();
    }
    for (auto* l : keyListeners_) {
        l->owner_ = nullptr;
        l->release();
    }
}

// A listener that already has an owner is ignored, so it sits in the list at most once and must be
// removed before it can move to another node. The listener is retained here but the owner is not:
// its listeners have to be removed before the node dies.
void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListenerTouchOneByOne* listener, Node* owner) {
    if (!listener || !owner || listener->owner_) return;
    listener->owner_ = owner;
    listener->retain();
    touchListeners_.push_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListenerKeyboard* listener, Node* owner) {
    if (!listener || !owner || listener->owner_) return;
    listener->owner_ = owner;
    listener->retain();
    keyListeners_.push_back(listener);
}

// A null or unregistered listener changes no registration. Claims do not retain their listeners,
// so the pointer is taken out of them before the release below can destroy the object.
void EventDispatcher::removeEventListener(Ref* listener) {
    if (auto* touch = dynamic_cast<EventListenerTouchOneByOne*>(listener)) {
        for (Claim& c : claims_) {
            c.listeners.erase(std::remove(c.listeners.begin(), c.listeners.end(), touch), c.listeners.end());
        }
        auto it = std::find(touchListeners_.begin(), touchListeners_.end(), touch);
        if (it == touchListeners_.end()) return;
        touchListeners_.erase(it);
        touch->owner_ = nullptr;
        touch->release();
    } else if (auto* key = dynamic_cast<EventListenerKeyboard*>(listener)) {
        auto it = std::find(keyListeners_.begin(), keyListeners_.end(), key);
        if (it == keyListeners_.end()) return;
        keyListeners_.erase(it);
        key->owner_ = nullptr;
        key->release();
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* owner) {
    if (!owner) return;
    // Matches are collected first because removeEventListener erases from the very lists being
    // searched.
    std::vector<Ref*> doomed;
    for (auto* l : touchListeners_) {
        if (l->owner_ == owner) doomed.push_back(l);
    }
    for (auto* l : keyListeners_) {
        if (l->owner_ == owner) doomed.push_back(l);
    }
    for (Ref* l : doomed) removeEventListener(l);
}

template <typename L>
std::vector<L*> EventDispatcher::frontToBack(const std::vector<L*>& listeners) const {
    std::unordered_map<const Node*, int> order;
    // Owners start at -1 and keep it if the walk from the running scene does not reach them; their
    // listeners are then left out. Without a running scene the result is empty.
    for (L* l : listeners) order.emplace(l->getOwner(), -1);
    int counter = 0;
    if (Scene* scene = Director::getInstance()->getRunningScene()) numberInDrawingOrder(scene, order, counter);
    std::vector<L*> sorted;
    for (L* l : listeners) {
        if (order[l->getOwner()] >= 0) sorted.push_back(l);
    }
    // Front-most owner first; one owner's listeners in the order they were added.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&order](L* a, L* b) { return order[a->getOwner()] > order[b->getOwner()]; });
    return sorted;
}

void EventDispatcher::dispatchTouchBegan(Touch* touch) {
    if (!touch) return;
    // A new touch with this id replaces whatever claim was left over.
    claims_.erase(std::remove_if(claims_.begin(), claims_.end(),
                                 [touch](const Claim& c) { return c.touchId == touch->getId(); }),
                  claims_.end());
    if (!enabled_) return;
    auto held = hold(frontToBack(touchListeners_));
    touch->retain();
    Event event;
    Claim claim{touch->getId(), {}};
    for (const auto& h : held) {
        if (!enabled_) break;
        EventListenerTouchOneByOne* l = h.listener();
        if (!h.live() || !l->onTouchBegan) continue;
        const bool claimed = l->onTouchBegan(touch, &event);
        if (claimed) {
            // The claim is still local, so a removal during a callback cannot strip it; hence the
            // owner check here and the sweep after the loop. The held references keep these
            // pointers valid until then.
            if (l->getOwner()) claim.listeners.push_back(l);
            // A swallowing claimant that went away in its callback (a dialog closing itself)
            // still hides the touch from what is behind it.
            if (l->isSwallowTouches()) break;
        }
        if (event.isStopped()) break;
    }
    // A claimant whose listener went away during a later callback is no claimant.
    std::erase_if(claim.listeners, [](const EventListenerTouchOneByOne* l) { return !l->getOwner(); });
    if (!claim.listeners.empty()) claims_.push_back(std::move(claim));
    touch->release();
}

// phase: 0 moved, 1 ended, 2 cancelled.
void EventDispatcher::dispatchClaimed(Touch* touch, int phase) {
    if (!touch) return;
    auto it = std::find_if(claims_.begin(), claims_.end(), [touch](const Claim& c) { return c.touchId == touch->getId(); });
    if (it == claims_.end()) return;
    auto held = hold(it->listeners);
    // An end or cancel drops the claim before any callback runs and even when dispatching is
    // disabled, so the touch id is free again. The iterator is not used after this, as callbacks
    // may change claims_.
    if (phase != 0) claims_.erase(it);
    if (!enabled_) return;
    touch->retain();
    Event event;
    for (const auto& h : held) {
        if (!enabled_) break;
        EventListenerTouchOneByOne* l = h.listener();
        if (!h.live()) continue;
        const auto& callback = phase == 0 ? l->onTouchMoved : phase == 1 ? l->onTouchEnded : l->onTouchCancelled;
        if (callback) callback(touch, &event);
        if (event.isStopped()) break;
    }
    touch->release();
}

void EventDispatcher::dispatchTouchMoved(Touch* touch) { dispatchClaimed(touch, 0); }
void EventDispatcher::dispatchTouchEnded(Touch* touch) { dispatchClaimed(touch, 1); }
void EventDispatcher::dispatchTouchCancelled(Touch* touch) { dispatchClaimed(touch, 2); }

// Keys have no claims: each press and each release is sorted afresh and goes down the list until a
// callback stops the event or disables the dispatcher.
void EventDispatcher::dispatchKeyPressed(KeyCode key) {
    if (!enabled_) return;
    auto held = hold(frontToBack(keyListeners_));
    Event event;
    for (const auto& h : held) {
        if (!enabled_) break;
        if (!h.live() || !h.listener()->onKeyPressed) continue;
        h.listener()->onKeyPressed(key, &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::dispatchKeyReleased(KeyCode key) {
    if (!enabled_) return;
    auto held = hold(frontToBack(keyListeners_));
    Event event;
    for (const auto& h : held) {
        if (!enabled_) break;
        if (!h.live() || !h.listener()->onKeyReleased) continue;
        h.listener()->onKeyReleased(key, &event);
        if (event.isStopped()) break;
    }
}

} // namespace engine
