/*
 * Keeps a tree of nodes and takes it through entering, leaving and drawing. A parent holds one
 * reference to each child from insertChild until detachChild or its own destruction. Entering and
 * leaving pass from parent to child, and they resume or pause the node's timers and actions, which
 * the director's managers hold with the node as target. Geometry setters only mark the transform
 * dirty; getNodeToParentTransform rebuilds it on demand, and visit multiplies transform, opacity
 * and colour down the tree.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/actions/Action.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Touch.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

// Order of arrival shared by all nodes, so equal z-orders keep insertion order.
std::uint64_t nextArrival() {
    static std::uint64_t counter = 0;
    return ++counter;
}

// Sine and cosine of a clockwise angle in degrees, exact at multiples of 90 degrees so that a
// card turned by 180 degrees keeps exactly its bounding box.
void sinCosDegrees(float degrees, float& s, float& c) {
    if (degrees == 0) {   // most nodes: no fmod, no sine
        s = 0;
        c = 1;
        return;
    }
    double turns = std::fmod(static_cast<double>(degrees), 360.0);
    // fmod keeps the sign, so -90 stays -90 and becomes 270 here, which the exact cases below then
    // catch.
    if (turns < 0) turns += 360.0;
    if (turns == 0) { s = 0; c = 1; return; }
    if (turns == 90) { s = 1; c = 0; return; }
    if (turns == 180) { s = 0; c = -1; return; }
    if (turns == 270) { s = -1; c = 0; return; }
    double r = turns * 3.14159265358979323846 / 180.0;
    s = static_cast<float>(std::sin(r));
    c = static_cast<float>(std::cos(r));
}

// Keeps a set of nodes alive while callbacks that may remove them run.
class RetainedSnapshot {
public:
    // Copies the list as well as retaining the nodes, so callbacks may change children_ during a
    // walk. Nodes added meanwhile are not in the copy, and removed ones still are, which is why
    // the walks check parent_ again.
    explicit RetainedSnapshot(const std::vector<Node*>& nodes) : nodes_(nodes) {
        for (Node* n : nodes_) n->retain();
    }
    ~RetainedSnapshot() {
        for (Node* n : nodes_) n->release();
    }
    // A copy would release the nodes a second time without having retained them.
    RetainedSnapshot(const RetainedSnapshot&) = delete;
    RetainedSnapshot& operator=(const RetainedSnapshot&) = delete;
    const std::vector<Node*>& nodes() const { return nodes_; }

private:
    std::vector<Node*> nodes_;
};

} // namespace

Node::Node() = default;

// The caller gets an autoreleased node and must retain it, or add it to a parent, to keep it. A
// node whose init fails is deleted and null is returned.
Node* Node::create() {
    Node* node = new (std::nothrow) Node();
    if (node && node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool Node::init() { return true; }

Node::~Node() {
    for (Node* child : children_) {
        // A child that someone else still retains lives on, so it must not keep a pointer to this
        // dead parent.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    stopOwnActivity();
}

// The managers are given this node as a plain pointer, so they must let go of it before its memory
// is gone. Unlike cleanup, this does not touch the children.
void Node::stopOwnActivity() {
    Director* director = Director::getInstance();
    director->getActionManager()->dropTarget(this);
    director->getScheduler()->unscheduleAllForTarget(this);
    director->getEventDispatcher()->removeEventListenersForTarget(this);
}

// --- hierarchy ---------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int localZOrder) { insertChild(child, localZOrder); }

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    // Set before the insertion, because a running parent calls the child's onEnter at once and
    // that callback may look at the tag.
    child->setTag(tag);
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    child->setName(name);
    insertChild(child, localZOrder);
}

// Takes a reference and appends the child; the order is put right at the next sort. A child with a
// parent stays where it is, so moving a node means removing it first. Under a running parent the
// child also catches up on the lifecycle calls it missed.
void Node::insertChild(Node* child, int z) {
    if (!child || child == this) return;
    if (child->parent_) {
        std::fprintf(stderr, "Node::addChild: the child already has a parent\n");
        return;
    }
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = z;
    child->orderOfArrival_ = nextArrival();
    children_.push_back(child);
    childrenDirty_ = true;
    if (running_) {
        child->onEnter();
        // onEnter may have removed the child again, hence the parent check. While a transition
        // still runs, the child gets this call later, from the parent's own
        // onEnterTransitionDidFinish.
        if (transitionFinished_ && child->parent_ == this) child->onEnterTransitionDidFinish();
    }
}

// Searches direct children only and returns the first match, so with duplicate tags the result
// follows the current order of children_.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_) {
        if (child->tag_ == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_) {
        if (child->name_ == name) return child;
    }
    return nullptr;
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // detachChild erases from children_, so the loop must run over a copy. A child that an earlier
    // callback removed or moved to another parent is skipped.
    RetainedSnapshot snapshot(children_);
    for (Node* child : snapshot.nodes()) {
        if (child->parent_ == this) detachChild(child, cleanup);
    }
}

// Runs the exit callbacks and the cleanup while the child is still attached, so they can still
// reach the parent and the scene; only then is the link cut.
void Node::detachChild(Node* child, bool cleanup) {
    child->retain();   // alive through its exit callbacks, even when they remove it elsewhere
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the timers and actions remain, paused by onExit, and resume when the node
    // enters again.
    if (cleanup) child->cleanup();
    // The callbacks may have detached it already (a re-entrant removal).
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end() && child->parent_ == this) {
        children_.erase(it);
        child->parent_ = nullptr;
        // Gives back the reference taken in insertChild; the release after the block gives back
        // the one taken at the top.
        child->release();
    }
    child->release();
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    child->localZOrder_ = localZOrder;
    // A new arrival number puts the child last among equals: with A (z 0, arrival 1) and B (z 0,
    // arrival 2), reordering A to z 0 gives it a later number, and it is drawn after B.
    child->orderOfArrival_ = nextArrival();
    childrenDirty_ = true;
}

void Node::setLocalZOrder(int z) {
    // Goes through the parent so that its children are marked for sorting. Without a parent the
    // value is just stored, and addChild(child) uses it later.
    if (parent_) parent_->reorderChild(this, z);
    else localZOrder_ = z;
}

void Node::sortAllChildren() {
    if (!childrenDirty_) return;
    // Keys are unique (z, arrival), so a plain sort is stable and allocates nothing.
    std::sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenDirty_ = false;
}

Scene* Node::getScene() const {
    const Node* root = this;
    while (root->parent_) root = root->parent_;
    // Null when the topmost node is not a Scene, as in a tree that has not been added to one.
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

// --- geometry ----------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    position_ = position;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchor_ = anchor;
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    markTransformDirty();
}

void Node::setScale(float scale) { setScale(scale, scale); }

void Node::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}

void Node::setScaleX(float scaleX) {
    scaleX_ = scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY) {
    scaleY_ = scaleY;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    rotationX_ = rotationY_ = degrees;
    markTransformDirty();
}

void Node::setRotationSkewX(float degrees) {
    rotationX_ = degrees;
    markTransformDirty();
}

void Node::setRotationSkewY(float degrees) {
    rotationY_ = degrees;
    markTransformDirty();
}

void Node::setSkewX(float degrees) {
    skewX_ = degrees;
    markTransformDirty();
}

void Node::setSkewY(float degrees) {
    skewY_ = degrees;
    markTransformDirty();
}

// Content space → parent space: move the anchor to the origin, skew, scale, turn, then place
// the anchor at the position (for ignore-anchor nodes the position is the corner).
AffineTransform Node::getNodeToParentTransform() const {
    // The cached matrix holds as long as each change to position, anchor, size, scale, rotation or
    // skew goes through markTransformDirty.
    if (!transformDirty_) return transform_;
    const Vec2 anchor = getAnchorPointInPoints();
    const Vec2 pivot = ignoreAnchor_ ? position_ + anchor : position_;

    // Rotation skew: the x axis turns clockwise by rotationY, the y axis by rotationX.
    float sy, cy, sx, cx;
    sinCosDegrees(rotationY_, sy, cy);
    sinCosDegrees(rotationX_, sx, cx);
    AffineTransform m;
    // The columns (a, b) and (c, d) are the images of the x and y axes. At 90 degrees and scale 1,
    // sine is 1 and cosine 0, so the x axis becomes (0, -1), a clockwise quarter turn with y
    // pointing up.
    m.a = cy * scaleX_;
    m.b = -sy * scaleX_;
    m.c = sx * scaleY_;
    m.d = cx * scaleY_;
    if (skewX_ != 0 || skewY_ != 0) {
        AffineTransform skew;
        skew.b = std::tan(skewY_ * 3.14159265358979323846f / 180.0f);
        skew.c = std::tan(skewX_ * 3.14159265358979323846f / 180.0f);
        // The skew is the right-hand factor, so it acts on a point before scale and rotation do.
        m = m * skew;
    }
    // Chosen so that the anchor lands on the pivot. With anchor (50, 25), pivot (200, 100) and
    // scale 2, tx is 200 - 100 = 100 and ty is 100 - 50 = 50, so the point (50, 25) maps to (200,
    // 100).
    m.tx = pivot.x - (m.a * anchor.x + m.c * anchor.y);
    m.ty = pivot.y - (m.b * anchor.x + m.d * anchor.y);
    transform_ = m;
    transformDirty_ = false;
    return transform_;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each parent is multiplied on the left, so a point passes through the nearest parent first
    // and the root last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

// The box is in the parent's space and covers this node's content size only, not its children.
Rect Node::getBoundingBox() const {
    const Size& size = getContentSize();
    return getNodeToParentTransform().applyToRect(Rect(0, 0, size.width, size.height));
}

// --- actions -----------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // On a node that is not running the action is added paused, and onEnter resumes it. An action
    // may therefore be given before the node joins a running tree.
    Director::getInstance()->getActionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { Director::getInstance()->getActionManager()->removeAction(action); }

void Node::stopActionByTag(int tag) { Director::getInstance()->getActionManager()->removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// --- timers ------------------------------------------------------------------------------

namespace {
// Shared by scheduleUpdate and unscheduleUpdate; another timer under this key on the same node
// would collide with it.
const std::string UPDATE_KEY = "update";
}

void Node::schedule(TimerCallback callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, Scheduler::REPEAT_FOREVER, 0, key);
}

void Node::schedule(TimerCallback callback, float interval, unsigned repeat, float delay, const std::string& key) {
    // Paused at first when the node is not running, as in runAction.
    Director::getInstance()->getScheduler()->schedule(this, key, std::move(callback), interval, repeat, delay,
                                                      !running_);
}

void Node::scheduleOnce(TimerCallback callback, float delay, const std::string& key) {
    schedule(std::move(callback), 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) { Director::getInstance()->getScheduler()->unschedule(this, key); }

void Node::unscheduleAllCallbacks() { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(this, key);
}

void Node::scheduleUpdate() {
    // The callback holds a plain this, so the timer must not outlive the node; the destructor
    // unschedules it.
    schedule([this](float dt) { update(dt); }, 0, UPDATE_KEY);
}

void Node::unscheduleUpdate() { unschedule(UPDATE_KEY); }

void Node::update(float) {}

// --- lifecycle ---------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are walked, so a child added by a callback enters through
    // insertChild. The walk skips children that already run, so none enters twice.
    running_ = true;
    transitionFinished_ = false;
    Director* director = Director::getInstance();
    director->getScheduler()->resumeTarget(this);
    director->getActionManager()->resumeTarget(this);
    RetainedSnapshot snapshot(children_);
    for (Node* child : snapshot.nodes()) {
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    // Set first: a child added during the walk is missing from the snapshot and gets its call from
    // insertChild instead.
    transitionFinished_ = true;
    RetainedSnapshot snapshot(children_);
    for (Node* child : snapshot.nodes()) {
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
    }
}

// Passes the notice down while the nodes still run; detachChild calls it just before onExit.
void Node::onExitTransitionDidStart() {
    RetainedSnapshot snapshot(children_);
    for (Node* child : snapshot.nodes()) {
        if (child->parent_ == this) child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    Director* director = Director::getInstance();
    director->getScheduler()->pauseTarget(this);
    director->getActionManager()->pauseTarget(this);
    // Cleared before the children exit, so a child added by one of their callbacks is not entered
    // under a node that is leaving.
    running_ = false;
    transitionFinished_ = false;
    RetainedSnapshot snapshot(children_);
    for (Node* child : snapshot.nodes()) {
        if (child->parent_ == this && child->running_) child->onExit();
    }
}

// Removes timers, actions and listeners for the whole subtree, where onExit only pauses the first
// two. The children stay attached.
void Node::cleanup() {
    Director* director = Director::getInstance();
    director->getActionManager()->removeAllActionsFromTarget(this);
    director->getScheduler()->unscheduleAllForTarget(this);
    director->getEventDispatcher()->removeEventListenersForTarget(this);
    RetainedSnapshot snapshot(children_);
    for (Node* child : snapshot.nodes()) {
        if (child->parent_ == this) child->cleanup();
    }
}

EventDispatcher* Node::getEventDispatcher() const { return Director::getInstance()->getEventDispatcher(); }

// --- drawing -----------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform, std::uint8_t parentOpacity,
                 const Color3B& parentColor) {
    // Hides the whole subtree, since the children are reached only from here.
    if (!visible_) return;
    const AffineTransform world = parentTransform * getNodeToParentTransform();
    constexpr Color3B kWhite{255, 255, 255};
    // Multiplied down the tree; a full 255 on either side leaves the other as it is, as the
    // product would.
    const auto opacity = opacity_ == 255 ? parentOpacity
                         : parentOpacity == 255 ? opacity_
                                                : static_cast<std::uint8_t>((opacity_ * parentOpacity + 127) / 255);
    // White leaves the other colour unchanged, so the multiplication is skipped. Adding 127 rounds
    // to the nearest value: 128 * 129 = 16512 gives 65, where plain division would give 64.
    const Color3B color = color_ == kWhite ? parentColor
                          : parentColor == kWhite
                              ? color_
                              : Color3B{static_cast<std::uint8_t>((color_.r * parentColor.r + 127) / 255),
                                        static_cast<std::uint8_t>((color_.g * parentColor.g + 127) / 255),
                                        static_cast<std::uint8_t>((color_.b * parentColor.b + 127) / 255)};
    // The two loops below rely on sorted children: those with negative z are drawn first, behind
    // this node, then the node itself, then the rest. With z-orders -1, 0 and 2, the node's own
    // draw comes after the first child.
    if (childrenDirty_) sortAllChildren();
    std::size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) {
        children_[i]->visit(renderer, world, opacity, color);
    }
    draw(renderer, world, opacity, color);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, world, opacity, color);
}

void Node::draw(Renderer&, const AffineTransform&, std::uint8_t, const Color3B&) {}

} // namespace engine
