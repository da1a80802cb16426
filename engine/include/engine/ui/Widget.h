#pragma once

#include <functional>
#include <string>

#include "engine/scene/Node.h"

namespace engine {

class Event;
class EventListenerTouchOneByOne;
class Texture;
class Touch;

// Base of the widgets (Button, Layout, ListView, EditBox). A touch-enabled widget owns a
// one-by-one touch listener while it is in a running scene. It claims a touch that begins
// inside its content rectangle while it and all its ancestors are visible, it is enabled and no
// clipping ancestor (a list) hides the point; it swallows the touches it claims. Every phase of
// a claimed touch is also offered to the widget's ancestor widgets, which may take the gesture
// over (a list scrolls and selects when the touch began on a button inside one of its items).
class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using TouchEventCallback = std::function<void(Ref* sender, TouchEventType type)>;
    using ClickEventCallback = std::function<void(Ref* sender)>;

    bool init() override;
    ~Widget() override;

    // A disabled widget claims no touch; the touch goes to what lies behind it.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallow_; }
    // True while a touch this widget claimed is held down over it.
    bool isHighlighted() const { return highlighted_; }

    // BEGAN when a touch is claimed, MOVED for each move, then ENDED when it is released over
    // the widget or CANCELED when released elsewhere, cancelled, or taken over by a list.
    void addTouchEventListener(TouchEventCallback callback);
    // Called right after ENDED.
    void addClickEventListener(ClickEventCallback callback);

    // The scene point lies inside the content rectangle and inside every clipping ancestor.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // This node and all its ancestors are visible.
    bool isVisibleInTree() const;
    // Whether this widget draws its children only inside its content rectangle (which also
    // bounds the hit tests of the widgets inside it).
    virtual bool isClippingEnabled() const { return false; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;

protected:
    Widget();

    // A picture taken through the texture cache by file name (loaded now if not cached) and
    // retained while the widget holds it.
    class Picture {
    public:
        Picture() = default;
        ~Picture();
        Picture(const Picture&) = delete;
        Picture& operator=(const Picture&) = delete;
        // "" clears. Keeps the name even when the file cannot be loaded (nothing is drawn then).
        void load(const std::string& name);
        const std::string& name() const { return name_; }
        Texture* texture() const { return texture_; }
        bool loaded() const { return texture_ != nullptr; }
        Size size() const;   // in texture pixels; zero when not loaded
        // Draws the picture onto the rectangle (0, 0, size). With `nineSlice` and a size other
        // than the picture's own, the corners keep their size, the edges stretch along and the
        // centre both ways; `capInsets` is the centre rectangle in texture pixels (origin
        // top-left), empty for the middle third.
        void draw(Renderer& renderer, const Size& size, bool nineSlice, const Rect& capInsets,
                  const AffineTransform& transform, const Color4B& tint) const;

    private:
        std::string name_;
        Texture* texture_ = nullptr;
    };

    // The phases of a touch this widget claimed. The defaults keep the highlight, offer the
    // phase to the ancestors and call the callbacks.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // A phase of a touch claimed by the descendant `sender`. Returning true takes the gesture
    // over: the sender drops its highlight and reports CANCELED when the touch ends.
    virtual bool interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
    // The highlight changed (buttons swap pictures).
    virtual void onHighlightChanged() {}
    void setHighlighted(bool highlighted);
    // Calls the touch callback (and the click callback after ENDED).
    void fireTouchEvent(TouchEventType type);
    // Whether releasing the held touch at its current location counts as ENDED.
    bool isReleasedOver(const Touch* touch) const;

private:
    void updateListener();
    // Offers a phase to the ancestor widgets; true when one of them took the gesture over.
    bool offerToAncestors(TouchEventType type, Touch* touch);

    bool enabled_ = true;
    bool touchEnabled_ = false;
    bool swallow_ = true;
    bool highlighted_ = false;
    bool touchLost_ = false;   // the held touch no longer counts (taken over, or disabled)
    EventListenerTouchOneByOne* listener_ = nullptr;
    TouchEventCallback touchCallback_;
    ClickEventCallback clickCallback_;
};

} // namespace engine
