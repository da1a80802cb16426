/*
 * Scrolls a row or column of widgets by moving one inner container along the chosen axis. Item
 * changes go through layoutItems, which sizes that container and places the items, while drags,
 * jumps, coasting and spring-back move it through scrollTo, which also reports scroll events.
 * Touches come from the list's own listener or, through interceptTouchEvent, from a widget inside
 * it, and both feed the same began, moved and ended handlers. Those handlers leave velocity_ or
 * bouncing_ set, and update plays the motion out frame by frame.
 */
#include "engine/ui/ListView.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/core/Clock.h"
#include "engine/core/Touch.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

constexpr float kBounceDuration = 0.3f;     // seconds to spring back from past an end
constexpr float kOverscrollResistance = 0.5f;
constexpr float kInertiaDecay = 4.0f;       // per second: the speed falls to 1/e in 0.25 s
constexpr float kMinInertiaSpeed = 20.0f;   // list units per second
constexpr double kVelocityWindow = 0.1;     // seconds of drag history that give the release speed
constexpr float kScrollBarWidth = 4.0f;
constexpr float kScrollBarFade = 0.3f;      // seconds the bar takes to fade once the list rests
constexpr Color4B kScrollBarColor{52, 65, 87, 100};

const char* const kUpdateKey = "ListView.update";

} // namespace

ListView* ListView::create() {
    auto* list = new (std::nothrow) ListView();
    if (list && list->init()) {
        list->autorelease();
        return list;
    }
    delete list;
    return nullptr;
}

bool ListView::init() {
    if (!Layout::init()) return false;
    inner_ = Layout::create();
    if (!inner_) return false;
    inner_->retain();
    addChild(inner_);
    setTouchEnabled(true);
    layoutItems();
    return true;
}

ListView::~ListView() {
    for (Widget* item : items_) item->release();
    if (inner_) inner_->release();
}

void ListView::onEnter() {
    Layout::onEnter();
    schedule([this](float dt) { update(dt); }, 0, kUpdateKey);
}

void ListView::setDirection(Direction direction) {
    direction_ = direction;
    // Offset 0 is the left end of a horizontal list. On a change from horizontal to vertical,
    // layoutItems finds no distance from the top and so opens at the top.
    inner_->setPosition(Vec2());
    layoutItems();
}

void ListView::setItemsMargin(float margin) {
    margin_ = margin;
    layoutItems();
}

void ListView::setContentSize(const Size& size) {
    Layout::setContentSize(size);
    // The size may be set before init has made inner_, which layoutItems needs.
    if (inner_) layoutItems();
}

// --- items ---------------------------------------------------------------------------------

void ListView::pushBackCustomItem(Widget* item) { insertCustomItem(item, static_cast<int>(items_.size())); }

void ListView::insertCustomItem(Widget* item, int index) {
    // A null item or one already in the list is ignored, so an item never holds two places in
    // items_.
    if (!item || getIndex(item) >= 0) return;
    index = std::clamp(index, 0, static_cast<int>(items_.size()));
    item->retain();
    items_.insert(items_.begin() + index, item);
    inner_->addChild(item);
    layoutItems();
}

void ListView::removeItem(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    Widget* item = items_[static_cast<std::size_t>(index)];
    items_.erase(items_.begin() + index);
    inner_->removeChild(item, true);
    // The list's own reference goes last, so the item is still valid while inner_ detaches it.
    item->release();
    if (selected_ >= static_cast<int>(items_.size())) selected_ = -1;
    layoutItems();
}

void ListView::removeAllItems() {
    for (Widget* item : items_) {
        inner_->removeChild(item, true);
        item->release();
    }
    items_.clear();
    selected_ = -1;
    layoutItems();
}

Widget* ListView::getItem(int index) const {
    if (index < 0 || index >= static_cast<int>(items_.size())) return nullptr;
    return items_[static_cast<std::size_t>(index)];
}

int ListView::getIndex(const Widget* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void ListView::refreshView() { layoutItems(); }

// Makes two passes: the first adds up item lengths to size the inner container, the second places
// the items from the left or from the top down, centred across the axis. It sets the offset
// directly, not through scrollTo, so a layout fires no scroll events.
void ListView::layoutItems() {
    const Size view = getContentSize();
    const int a = axis();
    float total = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Rect box = items_[i]->getBoundingBox();
        total += a == 0 ? box.size.width : box.size.height;
        if (i > 0) total += margin_;
    }
    // A vertical list keeps its distance from the top when the inner container changes height.
    const float fromTop = offset() - minOffset();
    // At least as long as the view, so a short list has a minimum offset of 0 and cannot scroll.
    const Size innerSize = a == 0 ? Size(std::max(total, view.width), view.height)
                                  : Size(view.width, std::max(total, view.height));
    inner_->setContentSize(innerSize);

    float cursor = a == 0 ? 0 : innerSize.height;
    for (Widget* item : items_) {
        const Rect box = item->getBoundingBox();
        Vec2 corner;   // where the item's box should start
        if (a == 0) {
            corner = Vec2(cursor, (innerSize.height - box.size.height) / 2);
            cursor += box.size.width + margin_;
        } else {
            corner = Vec2((innerSize.width - box.size.width) / 2, cursor - box.size.height);
            cursor -= box.size.height + margin_;
        }
        // Shifting by the gap between the wanted corner and the present box works for any anchor
        // point, since an item's position need not be its corner.
        item->setPosition(item->getPosition() + (corner - box.origin));
    }

    // If a vertical inner height grows from 1000 to 1200 in a view of 400, the minimum goes from
    // -600 to -800. An offset of -500 was 100 from the top, so it becomes -700.
    const float wanted = a == 0 ? offset() : minOffset() + fromTop;
    setOffset(std::clamp(wanted, minOffset(), maxOffset()));
    // Recording the edges here stops the next scrollTo from reporting arrival at an end where the
    // list already rests.
    atMaxEdge_ = offset() >= maxOffset();
    atMinEdge_ = offset() <= minOffset();
}

// --- scrolling -----------------------------------------------------------------------------

Vec2 ListView::getInnerContainerPosition() const { return inner_->getPosition(); }

const Size& ListView::getInnerContainerSize() const { return inner_->getContentSize(); }

// The offset that brings the right end, or the top, into view. A view of 400 over an inner length
// of 1000 gives a range of -600 to 0.
float ListView::minOffset() const {
    const Size& view = getContentSize();
    const Size& inner = inner_->getContentSize();
    return axis() == 0 ? std::min(0.0f, view.width - inner.width) : std::min(0.0f, view.height - inner.height);
}

float ListView::maxOffset() const { return 0; }

float ListView::offset() const { return axis() == 0 ? inner_->getPositionX() : inner_->getPositionY(); }

void ListView::setOffset(float value) {
    inner_->setPosition(axis() == 0 ? Vec2(value, 0) : Vec2(0, value));
}

// Edge events fire only on arrival: the flags tell whether the last position was at or past an
// end, so moving further past it sends SCROLLING alone. An unchanged value sends nothing.
void ListView::scrollTo(float value) {
    if (value == offset()) return;
    setOffset(value);
    fireScroll(ScrollEventType::SCROLLING);
    const bool atMax = value >= maxOffset();
    const bool atMin = value <= minOffset();
    const bool horizontal = axis() == 0;
    if (atMax && !atMaxEdge_)
        fireScroll(horizontal ? ScrollEventType::SCROLL_TO_LEFT : ScrollEventType::SCROLL_TO_BOTTOM);
    if (atMin && !atMinEdge_)
        fireScroll(horizontal ? ScrollEventType::SCROLL_TO_RIGHT : ScrollEventType::SCROLL_TO_TOP);
    atMaxEdge_ = atMax;
    atMinEdge_ = atMin;
}

void ListView::stopMotion() {
    velocity_ = 0;
    bouncing_ = false;
}

// Ends coasting and, if the offset is out of range, sets up the spring that update runs to the
// nearest end.
void ListView::startBounceBack() {
    const float current = offset();
    const float target = std::clamp(current, minOffset(), maxOffset());
    velocity_ = 0;
    if (target == current) return;
    bouncing_ = true;
    bounceFrom_ = current;
    bounceTo_ = target;
    bounceTime_ = 0;
    const bool pastMax = current > target;   // pulled away from the start (left / bottom)
    if (axis() == 0)
        fireScroll(pastMax ? ScrollEventType::BOUNCE_LEFT : ScrollEventType::BOUNCE_RIGHT);
    else
        fireScroll(pastMax ? ScrollEventType::BOUNCE_BOTTOM : ScrollEventType::BOUNCE_TOP);
}

// Finds the offset that puts a point of the item over a point of the view, then clamps it. With a
// view height of 400, an item from y 700 to 800 and both anchors at 0.5, the target is 200 - 750 =
// -550.
void ListView::jumpToItem(int index, const Vec2& itemAnchor, const Vec2& viewAnchor) {
    const Widget* item = getItem(index);
    if (!item) return;
    const Rect box = item->getBoundingBox();
    const Size& view = getContentSize();
    const float target = axis() == 0
        ? view.width * viewAnchor.x - (box.getMinX() + box.size.width * itemAnchor.x)
        : view.height * viewAnchor.y - (box.getMinY() + box.size.height * itemAnchor.y);
    stopMotion();
    scrollTo(std::clamp(target, minOffset(), maxOffset()));
}

void ListView::update(float dt) {
    // Taken before the motion below, so the frame that finishes a spring or coast still shows the
    // bar in full.
    const bool moving = (tracking_ && dragging_) || bouncing_ || velocity_ != 0;
    if (bouncing_) {
        bounceTime_ += dt;
        const float t = std::min(1.0f, bounceTime_ / kBounceDuration);
        // Cubic ease-out: halfway through the time, 1 - 0.125 = 0.875 of the distance is already
        // covered.
        const float eased = 1 - (1 - t) * (1 - t) * (1 - t);
        scrollTo(t >= 1 ? bounceTo_ : bounceFrom_ + (bounceTo_ - bounceFrom_) * eased);
        if (t >= 1) bouncing_ = false;
    } else if (velocity_ != 0 && !tracking_) {
        const float next = offset() + velocity_ * dt;
        // The decay depends on elapsed time, not on the number of frames. From 1000 units per
        // second the speed falls below the cutoff of 20 after about one second.
        velocity_ *= std::exp(-kInertiaDecay * dt);
        if (std::fabs(velocity_) < kMinInertiaSpeed) velocity_ = 0;
        if (next > maxOffset() || next < minOffset()) {
            if (bounce_) {
                scrollTo(next);
                startBounceBack();
            } else {
                scrollTo(std::clamp(next, minOffset(), maxOffset()));
                velocity_ = 0;
            }
        } else {
            scrollTo(next);
        }
    }
    if (moving)
        scrollBarOpacity_ = 1;
    else if (scrollBarOpacity_ > 0)
        scrollBarOpacity_ = std::max(0.0f, scrollBarOpacity_ - dt / kScrollBarFade);
}

// --- touches -------------------------------------------------------------------------------

float ListView::localAxis(const Vec2& worldPoint) const {
    // Measuring in the list's own space keeps drag distances in offset units even when an ancestor
    // is scaled.
    const Vec2 p = convertToNodeSpace(worldPoint);
    return axis() == 0 ? p.x : p.y;
}

int ListView::itemAt(const Vec2& worldPoint) const {
    const Size& view = getContentSize();
    // Items scrolled out of the view keep their boxes, so the view itself must contain the point
    // first.
    if (!Rect(0, 0, view.width, view.height).containsPoint(convertToNodeSpace(worldPoint))) return -1;
    const Vec2 p = inner_->convertToNodeSpace(worldPoint);
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->getBoundingBox().containsPoint(p)) return static_cast<int>(i);
    return -1;
}

// Freezes any coast or spring under the finger and starts tracking. The event fires last, once the
// pressed item and the first sample are in place.
void ListView::handleBegan(Touch* touch) {
    tracking_ = true;
    dragging_ = false;
    stopMotion();
    touchStart_ = touch->getLocation();
    samples_.clear();
    samples_.push_back({Clock::monotonicSeconds(), localAxis(touchStart_)});
    pressedItem_ = itemAt(touchStart_);
    if (pressedItem_ >= 0) {
        selected_ = pressedItem_;
        fireEvent(EventType::ON_SELECTED_ITEM_START);
    }
}

// Returns true once the touch has become a drag, which costs a child widget its touch. Nothing
// moves before the threshold is passed, and that early distance is not made up, because each step
// uses only the latest delta.
bool ListView::handleMoved(Touch* touch) {
    if (!tracking_) return false;
    const Vec2 location = touch->getLocation();
    if (!dragging_) {
        if (location.distance(touchStart_) <= DRAG_THRESHOLD) return false;
        dragging_ = true;
    }
    float delta = localAxis(location) - localAxis(touch->getPreviousLocation());
    const float current = offset();
    float next = current + delta;
    if (next > maxOffset() || next < minOffset()) {
        if (bounce_) {
            // Past an end the list follows the finger at half speed.
            const float edge = next > maxOffset() ? maxOffset() : minOffset();
            // Crossing an end damps only the part beyond it: from -10, a delta of 30 reaches 20
            // past a maximum of 0 and is cut to 10. Already past, the whole delta is halved, so 10
            // becomes 25.
            const bool wasPast = current > maxOffset() || current < minOffset();
            next = wasPast ? current + delta * kOverscrollResistance
                           : edge + (next - edge) * kOverscrollResistance;
        } else {
            next = std::clamp(next, minOffset(), maxOffset());
        }
    }
    scrollTo(next);
    const double now = Clock::monotonicSeconds();
    // Samples older than the window are then dropped from the front, but two are kept so there is
    // still a pair to measure.
    samples_.push_back({now, localAxis(location)});
    while (samples_.size() > 2 && now - samples_.front().time > kVelocityWindow) samples_.erase(samples_.begin());
    return true;
}

// Average speed over the kept samples: 100 to 180 in 0.08 s gives 1000 units per second. A finger
// that rested longer than the window before lifting gives 0, and equal times are refused because
// they would divide by zero.
float ListView::releaseVelocity() const {
    if (samples_.size() < 2) return 0;
    const Sample& first = samples_.front();
    const Sample& last = samples_.back();
    const double now = Clock::monotonicSeconds();
    if (now - last.time > kVelocityWindow || last.time <= first.time) return 0;
    return static_cast<float>((last.position - first.position) / (last.time - first.time));
}

void ListView::handleEnded(Touch* touch, bool cancelled) {
    if (!tracking_) return;
    // Cleared first, because update coasts only while tracking_ is false and a repeated end must
    // stop at the check above.
    tracking_ = false;
    const int pressed = pressedItem_;
    pressedItem_ = -1;
    const float current = offset();
    const bool pastAnEnd = current > maxOffset() || current < minOffset();
    if (!dragging_) {
        // A touch that stopped a spring back without dragging lets it spring back again.
        if (pastAnEnd) startBounceBack();
        // A tap counts only if the finger lifts over the item it pressed.
        if (!cancelled && pressed >= 0 && itemAt(touch->getLocation()) == pressed)
            fireEvent(EventType::ON_SELECTED_ITEM_END);
        return;
    }
    dragging_ = false;
    if (pastAnEnd) {
        startBounceBack();
    } else if (inertia_ && !cancelled) {
        velocity_ = releaseVelocity();
        if (std::fabs(velocity_) < kMinInertiaSpeed) velocity_ = 0;
    }
}

bool ListView::onTouchBegan(Touch* touch, Event*) {
    if (!isEnabled() || !isTouchEnabled() || !isVisibleInTree() || !hitTest(touch->getLocation())) return false;
    // A selection callback may drop the last outside reference to the list, so it is held until
    // the handler returns.
    retain();
    handleBegan(touch);
    release();
    return true;
}

void ListView::onTouchMoved(Touch* touch, Event*) { handleMoved(touch); }

void ListView::onTouchEnded(Touch* touch, Event*) {
    retain();
    handleEnded(touch, false);
    release();
}

void ListView::onTouchCancelled(Touch* touch, Event*) { handleEnded(touch, true); }

// Lets the list follow a touch that began on a widget inside it. Only a move can answer true, and
// Widget then reports that widget's release as CANCELED instead of a click.
bool ListView::interceptTouchEvent(TouchEventType type, Widget*, Touch* touch) {
    if (!isEnabled() || !isTouchEnabled()) return false;
    switch (type) {
    case TouchEventType::BEGAN: handleBegan(touch); return false;
    case TouchEventType::MOVED: return handleMoved(touch);
    case TouchEventType::ENDED: handleEnded(touch, false); return false;
    case TouchEventType::CANCELED: handleEnded(touch, true); return false;
    }
    return false;
}

void ListView::fireEvent(EventType type) {
    if (EventCallback callback = eventCallback_) callback(this, type);
}

void ListView::fireScroll(ScrollEventType type) {
    if (ScrollEventCallback callback = scrollCallback_) callback(this, type);
}

// --- drawing -------------------------------------------------------------------------------

void ListView::visit(Renderer& renderer, const AffineTransform& parentTransform, std::uint8_t parentOpacity,
                     const Color3B& parentColor) {
    if (!isVisible()) return;
    const AffineTransform transform = parentTransform * getNodeToParentTransform();
    const Size& view = getContentSize();
    const auto opacity = static_cast<std::uint8_t>(parentOpacity * getOpacity() / 255);
    if (clipping_) renderer.pushClip(transform.applyToRect(Rect(0, 0, view.width, view.height)));
    Layout::visit(renderer, parentTransform, parentOpacity, parentColor);
    // Drawn after the children to lie on top of them, and with the list's transform so that it
    // does not scroll along.
    drawScrollBar(renderer, transform, opacity);
    if (clipping_) renderer.popClip();
}

void ListView::drawScrollBar(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity) {
    if (!scrollBarEnabled_ || scrollBarOpacity_ <= 0) return;
    const Size& view = getContentSize();
    const Size& inner = inner_->getContentSize();
    const int a = axis();
    const float viewLength = a == 0 ? view.width : view.height;
    const float innerLength = a == 0 ? inner.width : inner.height;
    // Nothing to scroll; past this check, range below is above zero and can be divided by.
    if (innerLength <= viewLength) return;
    const float corner = a == 0 ? scrollBarCorner_.x : scrollBarCorner_.y;
    const float track = viewLength - 2 * corner;
    if (track <= 0) return;
    // A view of 400 over 1000 with a track of 400 gives a thumb of 160. The floor of 8 keeps it
    // visible in very long lists.
    const float thumb = std::max(kScrollBarWidth * 2, track * viewLength / innerLength);
    // 0 at the start (left / top), 1 at the end; an overscroll squeezes nothing, it just stops.
    const float range = maxOffset() - minOffset();
    // A horizontal list starts at maxOffset and a vertical one at minOffset, hence the opposite
    // signs. Offset -300 in a range of -600 to 0 gives 0.5.
    const float progress = std::clamp(a == 0 ? (maxOffset() - offset()) / range : (offset() - minOffset()) / range,
                                      0.0f, 1.0f);
    const float along = progress * (track - thumb);
    Rect bar = a == 0
        ? Rect(corner + along, scrollBarCorner_.y - kScrollBarWidth / 2, thumb, kScrollBarWidth)
        : Rect(view.width - scrollBarCorner_.x - kScrollBarWidth / 2, view.height - corner - along - thumb,
               kScrollBarWidth, thumb);
    Color4B color = kScrollBarColor;
    color.a = static_cast<std::uint8_t>(color.a * scrollBarOpacity_ * opacity / 255);
    renderer.drawSolidRect(bar, transform, color);
}

} // namespace engine
