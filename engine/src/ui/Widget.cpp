/*
 * Gives scene nodes touch handling and a highlight state, plus a Picture that draws a texture
 * plain or in nine slices. updateListener keeps a touch listener registered while the widget is
 * running and touch-enabled. A touch event is first offered to the ancestor widgets, so that a
 * scrolling parent can take it, and then goes to the widget's own callbacks. Once taken, the touch
 * stays lost until the next one begins, and its release is reported as CANCELED; a click follows
 * only an ENDED event.
 */
#include "engine/ui/Widget.h"

#include "engine/core/EventDispatcher.h"
#include "engine/core/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// Keeps a node alive through a callback that may remove it from the scene.
class KeepAlive {
public:
    explicit KeepAlive(Ref* ref) : ref_(ref) { ref_->retain(); }
    ~KeepAlive() { ref_->release(); }
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

private:
    Ref* ref_;
};

bool insideContent(const Node* node, const Vec2& worldPoint) {
    const Vec2 p = node->convertToNodeSpace(worldPoint);
    const Size& size = node->getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(p);
}

AffineTransform translation(float x, float y) { return AffineTransform{1, 0, 0, 1, x, y}; }

} // namespace

// --- Picture -------------------------------------------------------------------------------

Widget::Picture::~Picture() {
    if (texture_) texture_->release();
}

void Widget::Picture::load(const std::string& name) {
    Texture* texture = name.empty() ? nullptr : TextureCache::getInstance()->addImage(name);
    // The new texture is retained before the old one is released, so loading the same name again
    // can't destroy the texture in between. An empty name clears the picture.
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
    name_ = name;
}

Size Widget::Picture::size() const { return texture_ ? texture_->getContentSize() : Size(); }

void Widget::Picture::draw(Renderer& renderer, const Size& size, bool nineSlice, const Rect& capInsets,
                           const AffineTransform& transform, const Color4B& tint) const {
    if (!texture_ || size.width <= 0 || size.height <= 0) return;
    const Size own = this->size();
    if (!nineSlice || size == own) {
        renderer.drawTexture(*texture_, Rect(0, 0, own.width, own.height), size, transform, tint);
        return;
    }
    Rect centre = capInsets;
    // Without usable cap insets the texture is cut into thirds.
    if (centre.size.width <= 0 || centre.size.height <= 0)
        centre = Rect(own.width / 3, own.height / 3, own.width / 3, own.height / 3);

    // Source edges in texture pixels: columns left to right, rows top to bottom.
    const float sx[4] = {0, centre.getMinX(), centre.getMaxX(), own.width};
    const float sy[4] = {0, centre.getMinY(), centre.getMaxY(), own.height};
    // Corners keep their size unless the box is smaller than two of them.
    const float left = sx[1], right = own.width - sx[2];
    const float top = sy[1], bottom = own.height - sy[2];
    // Corners of 20 and 20 in a width of 30 are scaled by 0.75 to 15 each, leaving a middle column
    // of width 0 that the loop skips.
    const float fx = left + right > size.width ? size.width / (left + right) : 1.0f;
    const float fy = top + bottom > size.height ? size.height / (top + bottom) : 1.0f;
    const float dx[4] = {0, left * fx, size.width - right * fx, size.width};
    // Destination edges from the top down (content space has y up).
    const float dy[4] = {size.height, size.height - top * fy, bottom * fy, 0};

    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const Rect source(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
            // Row 0 is the top: in a height of 100 with a top edge of 20 it runs from 100 down to
            // 80, so the piece is 20 high and is placed by its lower edge, dy[row + 1].
            const Size piece(dx[col + 1] - dx[col], dy[row] - dy[row + 1]);
            if (source.size.width <= 0 || source.size.height <= 0 || piece.width <= 0 || piece.height <= 0)
                continue;
            renderer.drawTexture(*texture_, source, piece, transform * translation(dx[col], dy[row + 1]), tint);
        }
    }
}

// --- Widget --------------------------------------------------------------------------------

Widget::Widget() = default;

Widget::~Widget() {
    if (listener_) {
        // The listener's callbacks hold a bare this, so it must leave the dispatcher before the
        // widget is gone.
        if (EventDispatcher* dispatcher = getEventDispatcher()) dispatcher->removeEventListener(listener_);
        listener_->release();
    }
}

bool Widget::init() { return Node::init(); }

void Widget::setEnabled(bool enabled) {
    enabled_ = enabled;
    // touchLost_ is cleared only by the next onTouchBegan, so enabling the widget again mid-touch
    // does not revive the touch.
    if (!enabled && highlighted_) {
        // A touch held on a widget that gets disabled no longer counts.
        touchLost_ = true;
        setHighlighted(false);
    }
}

void Widget::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    updateListener();
}

void Widget::setSwallowTouches(bool swallow) {
    swallow_ = swallow;
    if (listener_) listener_->setSwallowTouches(swallow);
}

void Widget::addTouchEventListener(TouchEventCallback callback) { touchCallback_ = std::move(callback); }

void Widget::addClickEventListener(ClickEventCallback callback) { clickCallback_ = std::move(callback); }

// The point must lie inside this widget and inside each clipping ancestor, so a part scrolled out
// of a clipped list can't be touched.
bool Widget::hitTest(const Vec2& worldPoint) const {
    if (!insideContent(this, worldPoint)) return false;
    for (const Node* node = getParent(); node; node = node->getParent()) {
        const auto* widget = dynamic_cast<const Widget*>(node);
        if (widget && widget->isClippingEnabled() && !insideContent(widget, worldPoint)) return false;
    }
    return true;
}

bool Widget::isVisibleInTree() const {
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

void Widget::onEnter() {
    Node::onEnter();
    // updateListener reads isRunning(), so Node has to change that state first.
    updateListener();
}

void Widget::onExit() {
    Node::onExit();
    updateListener();
}

void Widget::cleanup() {
    Node::cleanup();
    updateListener();
}

// Brings the listener in line with the current state and does nothing when the two already agree,
// so it can be called after any change.
void Widget::updateListener() {
    const bool wanted = touchEnabled_ && isRunning();
    if (wanted && !listener_) {
        listener_ = EventListenerTouchOneByOne::create();
        listener_->retain();
        listener_->setSwallowTouches(swallow_);
        listener_->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
        listener_->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
        listener_->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
        listener_->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
    } else if (!wanted && listener_) {
        getEventDispatcher()->removeEventListener(listener_);
        listener_->release();
        listener_ = nullptr;
        // No end event will come through the removed listener, so the highlight is cleared here.
        setHighlighted(false);
    }
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    onHighlightChanged();
}

// Asks the nearest ancestor first and goes on even after one takes the touch, so those further out
// can still follow it. All are retained before the first call, because a handler may change the
// tree.
bool Widget::offerToAncestors(TouchEventType type, Touch* touch) {
    std::vector<Widget*> ancestors;
    for (Node* node = getParent(); node; node = node->getParent())
        if (auto* widget = dynamic_cast<Widget*>(node)) {
            widget->retain();
            ancestors.push_back(widget);
        }
    bool taken = false;
    for (Widget* widget : ancestors) {
        if (widget->interceptTouchEvent(type, this, touch)) taken = true;
        widget->release();
    }
    return taken;
}

bool Widget::interceptTouchEvent(TouchEventType, Widget*, Touch*) { return false; }

void Widget::fireTouchEvent(TouchEventType type) {
    // Copies: a callback may replace itself.
    if (TouchEventCallback callback = touchCallback_) callback(this, type);
    if (type == TouchEventType::ENDED)
        if (ClickEventCallback callback = clickCallback_) callback(this);
}

bool Widget::isReleasedOver(const Touch* touch) const {
    return !touchLost_ && enabled_ && hitTest(touch->getLocation());
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    if (!enabled_ || !touchEnabled_ || !isVisibleInTree() || !hitTest(touch->getLocation())) return false;
    KeepAlive keep(this);
    touchLost_ = false;
    setHighlighted(true);
    // Losing the touch here drops the highlight but not the event: BEGAN fires either way, and
    // returning true keeps the later events coming.
    if (offerToAncestors(TouchEventType::BEGAN, touch)) {
        touchLost_ = true;
        setHighlighted(false);
    }
    fireTouchEvent(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    KeepAlive keep(this);
    // Once lost, a touch stays lost even if later moves are not taken. Until then MOVED fires even
    // outside the box, where only the highlight goes off.
    if (offerToAncestors(TouchEventType::MOVED, touch)) touchLost_ = true;
    setHighlighted(!touchLost_ && hitTest(touch->getLocation()));
    if (!touchLost_) fireTouchEvent(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    KeepAlive keep(this);
    offerToAncestors(TouchEventType::ENDED, touch);
    // Judged after the ancestors have run, since their handlers may disable or move this widget.
    const bool over = isReleasedOver(touch);
    setHighlighted(false);
    fireTouchEvent(over ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    KeepAlive keep(this);
    offerToAncestors(TouchEventType::CANCELED, touch);
    setHighlighted(false);
    fireTouchEvent(TouchEventType::CANCELED);
}

} // namespace engine
