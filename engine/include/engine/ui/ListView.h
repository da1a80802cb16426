#pragma once

#include <functional>
#include <vector>

#include "engine/ui/Layout.h"

namespace engine {

// A scrolling list of item widgets (usually Layouts), laid out one after another along its
// direction with a margin between them and centred across it. Items sit in an inner container
// that a drag moves; the list draws its items only inside its own content rectangle. A drag that
// pulls past an end stretches with bounce enabled and springs back on release; a quick drag
// keeps scrolling for a moment (inertia). Touches are claimed only inside the list's box, also
// when they begin on a button inside an item.
//
// Selection: a touch that begins on an item selects it (getCurSelectedIndex) and reports
// ON_SELECTED_ITEM_START; releasing it over the same item without having dragged reports
// ON_SELECTED_ITEM_END. A touch that moved more than a few pixels scrolls instead and reports
// no end of selection. Anchored at its corner (0, 0) like a node.
class ListView : public Layout {
public:
    enum class Direction { VERTICAL, HORIZONTAL };
    enum class EventType { ON_SELECTED_ITEM_START, ON_SELECTED_ITEM_END };
    enum class ScrollEventType {
        SCROLL_TO_TOP,      // the inner container reached an end while moving
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,          // the inner container moved
        BOUNCE_TOP,         // springing back from past an end
        BOUNCE_BOTTOM,
        BOUNCE_LEFT,
        BOUNCE_RIGHT,
    };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;
    using ScrollEventCallback = std::function<void(Ref* sender, ScrollEventType type)>;

    // Distance in window pixels a touch must move before it counts as a drag.
    static constexpr float DRAG_THRESHOLD = 8.0f;

    static ListView* create();
    bool init() override;
    ~ListView() override;
    const char* getTypeName() const override { return "ListView"; }

    void setDirection(Direction direction);   // vertical by default
    Direction getDirection() const { return direction_; }
    void setBounceEnabled(bool enabled) { bounce_ = enabled; }
    bool isBounceEnabled() const { return bounce_; }
    void setInertiaScrollEnabled(bool enabled) { inertia_ = enabled; }
    bool isInertiaScrollEnabled() const { return inertia_; }
    void setClippingEnabled(bool enabled) { clipping_ = enabled; }
    bool isClippingEnabled() const override { return clipping_; }
    // Space between consecutive items, in the list's own units.
    void setItemsMargin(float margin);
    float getItemsMargin() const { return margin_; }

    // The scroll bar: a thin bar along the bottom (horizontal list) or right edge (vertical),
    // shown while the list moves under a drag, inertia or bounce, and fading out after. The
    // corner offset places it away from the bottom-left (horizontal) or bottom-right (vertical)
    // corner, in the list's units.
    void setScrollBarEnabled(bool enabled) { scrollBarEnabled_ = enabled; }
    bool isScrollBarEnabled() const { return scrollBarEnabled_; }
    void setScrollBarPositionFromCorner(const Vec2& offset) { scrollBarCorner_ = offset; }
    const Vec2& getScrollBarPositionFromCorner() const { return scrollBarCorner_; }

    // Items. The list retains them; indices start at 0.
    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, int index);
    void removeItem(int index);
    void removeAllItems();
    Widget* getItem(int index) const;
    const std::vector<Widget*>& getItems() const { return items_; }
    int getIndex(const Widget* item) const;   // -1 when not an item of this list
    // Lays the items out again (after an item changed its size).
    void refreshView();

    // Index of the item the last touch began on, -1 before any.
    int getCurSelectedIndex() const { return selected_; }
    // Whether a touch that began on the list (or on a widget inside it) is still held.
    bool isTouchHeld() const { return tracking_; }

    // Scrolls at once, without animation, so that the point `itemAnchor` of the item (fractions
    // of its box) lands on the point `viewAnchor` of the list's view; (0.5, 0.5) on
    // (0.5, 0.5) centres the item. Clamped to the ends, as a drag would be: the first and last
    // items cannot be pulled past the list's edges. An index outside the items does nothing.
    void jumpToItem(int index, const Vec2& itemAnchor, const Vec2& viewAnchor);

    // The inner container that holds the items; its position is the scroll offset.
    Node* getInnerContainer() const { return inner_; }
    Vec2 getInnerContainerPosition() const;
    const Size& getInnerContainerSize() const;

    void addEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }
    void addScrollViewEventListener(ScrollEventCallback callback) { scrollCallback_ = std::move(callback); }

    void setContentSize(const Size& size) override;
    void update(float dt) override;
    void onEnter() override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform, std::uint8_t parentOpacity,
               const Color3B& parentColor) override;

protected:
    ListView() = default;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    bool interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

private:
    // The scroll axis: 0 = x (horizontal), 1 = y (vertical).
    int axis() const { return direction_ == Direction::HORIZONTAL ? 0 : 1; }
    // Offset range of the inner container along the axis.
    float minOffset() const;
    float maxOffset() const;
    float offset() const;
    void setOffset(float value);
    // Moves the inner container, reporting SCROLLING and reaching an end.
    void scrollTo(float value);
    void startBounceBack();
    void stopMotion();
    // Shared by the list's own touches and those its items' widgets claim.
    void handleBegan(Touch* touch);
    bool handleMoved(Touch* touch);
    void handleEnded(Touch* touch, bool cancelled);
    int itemAt(const Vec2& worldPoint) const;
    float localAxis(const Vec2& worldPoint) const;
    float releaseVelocity() const;
    void layoutItems();
    void fireEvent(EventType type);
    void fireScroll(ScrollEventType type);
    void drawScrollBar(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity);

    Direction direction_ = Direction::VERTICAL;
    bool bounce_ = false;
    bool inertia_ = true;
    bool clipping_ = true;
    float margin_ = 0;
    bool scrollBarEnabled_ = true;
    Vec2 scrollBarCorner_;
    float scrollBarOpacity_ = 0;   // 0..1, fades out after the list stops

    Layout* inner_ = nullptr;
    std::vector<Widget*> items_;
    int selected_ = -1;

    // The touch being tracked (by the list or by a widget inside it).
    bool tracking_ = false;
    bool dragging_ = false;
    int pressedItem_ = -1;
    Vec2 touchStart_;               // scene coordinates
    struct Sample { double time; float position; };
    std::vector<Sample> samples_;   // recent drag positions along the axis (list units)

    // Motion after release.
    float velocity_ = 0;            // list units per second
    bool bouncing_ = false;
    float bounceFrom_ = 0, bounceTo_ = 0, bounceTime_ = 0;
    bool atMaxEdge_ = true, atMinEdge_ = true;   // for the reached-an-end events

    EventCallback eventCallback_;
    ScrollEventCallback scrollCallback_;
};

} // namespace engine
