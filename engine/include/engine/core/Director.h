#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Types.h"
#include "engine/scene/Transition.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;
class View;

// Runs the scenes. One frame (mainLoop): queued main-thread work → pending scene change →
// timers → actions → draw → autorelease pool → after a completed scene change, the pictures
// no scene uses any more leave the texture cache. Input is dispatched by the backend before the
// frame that follows it.
class Director {
public:
    static Director* getInstance();

    void setView(View* view);   // retains it
    View* getView() const { return view_; }
    void setDisplayStats(bool show) { displayStats_ = show; }
    bool isDisplayStats() const { return displayStats_; }
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return interval_; }

    // The first scene, without a transition.
    // It enters at once (getRunningScene() returns it right away). With a scene already running
    // it is a replaceScene without transition.
    void runWithScene(Scene* scene);
    // Replaces the running scene at the start of the next frame; the old one is released.
    // Records a "scene" event (class name of the new scene's layer, kind, duration).
    void replaceScene(Scene* scene);
    void replaceScene(Scene* scene, TransitionKind kind, float duration);
    Scene* getRunningScene() const { return runningScene_; }
    bool isInTransition() const;
    // Class name of the scene's first layer ("MenuSence"), or "" when none. For a transition it
    // names the incoming scene's layer.
    static std::string sceneLayerClassName(const Scene* scene);

    // Ends the application: records an "exit" event; no frame runs afterwards.
    void end();
    bool hasEnded() const { return ended_; }
    // Background / foreground: the frame loop stops and restarts.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // The design frame the scenes lay out on (800 × 480 units), whatever the window's size; the
    // renderer fits it into the window (View::getFrameSize) and input is mapped back into it.
    Size getWinSize() const;
    Size getVisibleSize() const { return getWinSize(); }
    Vec2 getVisibleOrigin() const { return Vec2(); }
    // Design-frame coordinates with the origin top-left → scene coordinates (origin bottom-left).
    Vec2 convertToGL(const Vec2& viewPoint) const;

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_; }
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }

    // One frame of `dt` seconds. Does nothing after end() or while stopped.
    void mainLoop(double dt);
    std::uint64_t getTotalFrames() const { return frames_; }
    // The number of the frame being run (1, 2, ...), or 0 between frames.
    std::uint64_t getCurrentFrame() const { return inFrame_ ? frames_ : 0; }

    // Releases every scene, listener, timer and action (process end, tests).
    void reset();

private:
    Director();
    void applyPendingScene();
    void advanceTransition(double dt);
    void finishTransition();
    void releaseScenes();

    View* view_ = nullptr;
    Scene* runningScene_ = nullptr;
    Scene* nextScene_ = nullptr;
    Scheduler* scheduler_ = nullptr;
    ActionManager* actionManager_ = nullptr;
    EventDispatcher* eventDispatcher_ = nullptr;
    Renderer* renderer_ = nullptr;
    double interval_ = 1.0 / 60;
    bool displayStats_ = false;
    bool animating_ = true;
    bool ended_ = false;
    std::uint64_t frames_ = 0;
    bool inFrame_ = false;
    bool sceneLeft_ = false;   // a scene was left during this frame
};

} // namespace engine
