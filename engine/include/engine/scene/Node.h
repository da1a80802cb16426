#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace engine {

class Action;
class EventDispatcher;
class Renderer;
class Scene;
class Touch;

// Called with the elapsed time in seconds since the timer last fired.
using TimerCallback = std::function<void(float)>;

// Base of everything in the scene graph. Coordinates: origin bottom-left, y up, in window
// pixels. Position is where the anchor point sits in the parent's space; the anchor is a
// fraction of the content size (0.5, 0.5 = centre).
class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    virtual bool init();
    ~Node() override;

    // The engine class name reported by the automation tree: "Node", "Sprite", "Label", ...
    virtual const char* getTypeName() const { return "Node"; }
    // What the automation tree reports for this node: the picture name it shows now, and its
    // text. False when the node has none.
    virtual bool describePicture(std::string& out) const { (void)out; return false; }
    virtual bool describeText(std::string& out) const { (void)out; return false; }

    // --- hierarchy -------------------------------------------------------------------------
    // The parent retains its children. Equal z-orders keep the order of insertion.
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getParent() const { return parent_; }
    const std::vector<Node*>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // cleanup = stop actions, timers and listeners of the removed subtree. Removing a node from
    // inside its own callback is safe: it stays alive until the callback returns.
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    void reorderChild(Node* child, int localZOrder);
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    // Children in drawing order (z, then insertion). Sorting happens lazily.
    void sortAllChildren();
    // The scene this node is in, or nullptr.
    Scene* getScene() const;

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // --- geometry --------------------------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const { return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height}; }
    // Layers and scenes ignore the anchor for positioning (their position is their corner).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    float getScale() const { return scaleX_; }   // the X scale
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise. setRotation sets both rotation-skew angles.
    void setRotation(float degrees);
    float getRotation() const { return rotationX_; }
    // Rotation skew: X turns the node's y axis, Y turns its x axis; a vertical flip of a card
    // turns rotation-skew Y by 180 degrees.
    void setRotationSkewX(float degrees);
    void setRotationSkewY(float degrees);
    float getRotationSkewX() const { return rotationX_; }
    float getRotationSkewY() const { return rotationY_; }
    // Plain skew angles in degrees.
    void setSkewX(float degrees);
    void setSkewY(float degrees);
    float getSkewX() const { return skewX_; }
    float getSkewY() const { return skewY_; }

    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    // Opacity and colour multiply down the tree when drawn.
    virtual void setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
    std::uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }

    // Local (content) space → parent space, and the compositions up to the world (the scene).
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // The content rectangle (0, 0, width, height) in the parent's space (axis-aligned bounds).
    Rect getBoundingBox() const;

    // --- actions ---------------------------------------------------------------------------
    // Runs the action on this node and returns it. Actions of a node that is not in a running
    // scene wait until it enters one.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // --- timers ----------------------------------------------------------------------------
    // A timer fires every `interval` seconds (0: every frame) while the node is running. The
    // key names it for unschedule(); scheduling an existing key only changes its interval.
    void schedule(TimerCallback callback, float interval, const std::string& key);
    // repeat: extra firings after the first (0 = once); delay: before the first firing.
    void schedule(TimerCallback callback, float interval, unsigned repeat, float delay, const std::string& key);
    void scheduleOnce(TimerCallback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    // update(dt) every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);

    // --- lifecycle -------------------------------------------------------------------------
    // onEnter: the node joined a running scene (timers, actions and listeners resume);
    // onExit: it left (they pause). Overrides must call the base.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops actions, timers and listeners of this node and its subtree.
    virtual void cleanup();

    EventDispatcher* getEventDispatcher() const;

    // --- drawing (called by the renderer) ---------------------------------------------------
    // Draws this node and its children back to front. `parentTransform` maps the parent's
    // space to window pixels; opacity and colour are what the parent passes down.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform, std::uint8_t parentOpacity,
                       const Color3B& parentColor);
    // Draws this node's own content; `transform` maps content space to window pixels.
    virtual void draw(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity,
                      const Color3B& color);

protected:
    Node();

private:
    void insertChild(Node* child, int z);
    void detachChild(Node* child, bool cleanup);
    void markTransformDirty() { transformDirty_ = true; }
    // Stops this node's own actions, timers and listeners (not its children's).
    void stopOwnActivity();

    // What drawing reads of every node comes first, in as few cache lines as it fits.
    std::vector<Node*> children_;
    int localZOrder_ = 0;
    bool childrenDirty_ = false;
    bool visible_ = true;
    std::uint8_t opacity_ = 255;
    Color3B color_;
    mutable bool transformDirty_ = true;
    mutable AffineTransform transform_;   // cached node-to-parent transform
    Size contentSize_;

    Node* parent_ = nullptr;
    std::uint64_t orderOfArrival_ = 0;
    int tag_ = INVALID_TAG;
    std::string name_;

    Vec2 position_;
    Vec2 anchor_;
    bool ignoreAnchor_ = false;
    float scaleX_ = 1, scaleY_ = 1;
    float rotationX_ = 0, rotationY_ = 0;
    float skewX_ = 0, skewY_ = 0;
    bool running_ = false;
    bool transitionFinished_ = false;   // onEnterTransitionDidFinish has run since onEnter

    friend class Director;
};

} // namespace engine
