#pragma once

#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Touch.h"

namespace engine {

class Node;

// One-by-one touches: the first listener (front-most owner first) whose onTouchBegan returns
// true claims the touch; moves, end and cancel go only to the claimant. With swallowing on, a
// claimed touch is not offered to listeners further back.
class EventListenerTouchOneByOne : public Ref {
public:
    static EventListenerTouchOneByOne* create();
    bool init() { return true; }
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    Node* getOwner() const { return owner_; }

private:
    friend class EventDispatcher;
    bool swallow_ = false;
    bool enabled_ = true;
    Node* owner_ = nullptr;
};

class EventListenerKeyboard : public Ref {
public:
    static EventListenerKeyboard* create();
    bool init() { return true; }
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    Node* getOwner() const { return owner_; }

private:
    friend class EventDispatcher;
    bool enabled_ = true;
    Node* owner_ = nullptr;
};

// Delivers input to listeners owned by nodes. A listener only hears while its owner is in the
// running scene and not during a scene transition; it is removed when its owner is cleaned up
// or destroyed. Order: the owner drawn last (front-most) first. Owner and listener are kept
// alive during their callback, so a callback may remove its own node.
class EventDispatcher {
public:
    // The dispatcher retains the listener until it is removed.
    void addEventListenerWithSceneGraphPriority(EventListenerTouchOneByOne* listener, Node* owner);
    void addEventListenerWithSceneGraphPriority(EventListenerKeyboard* listener, Node* owner);
    void removeEventListener(Ref* listener);
    void removeEventListenersForTarget(Node* owner);

    // Input side (backends, the automation driver). Touch ids distinguish fingers.
    void dispatchTouchBegan(Touch* touch);
    void dispatchTouchMoved(Touch* touch);
    void dispatchTouchEnded(Touch* touch);
    void dispatchTouchCancelled(Touch* touch);
    void dispatchKeyPressed(KeyCode key);
    void dispatchKeyReleased(KeyCode key);

    // While disabled (during transitions) nothing is delivered.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    ~EventDispatcher();

private:
    struct Claim {
        int touchId;
        std::vector<EventListenerTouchOneByOne*> listeners;   // in the order they claimed
    };
    template <typename L>
    std::vector<L*> frontToBack(const std::vector<L*>& listeners) const;
    void dispatchClaimed(Touch* touch, int phase);

    std::vector<EventListenerTouchOneByOne*> touchListeners_;
    std::vector<EventListenerKeyboard*> keyListeners_;
    std::vector<Claim> claims_;
    bool enabled_ = true;
};

} // namespace engine
