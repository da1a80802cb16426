/*
 * Runs the frame and the change of scenes. replaceScene() only parks the new scene in nextScene_,
 * and mainLoop() takes it up at a fixed point, before timers, actions and drawing, so a scene is
 * not torn down from inside its own timer or action. The Director holds one reference each to the
 * running and the parked scene, and every change hands these on. During a transition the running
 * scene is the TransitionScene, which holds the scenes on both sides.
 */
#include "engine/core/Director.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "backend/Backend.h"
#include "engine/core/Application.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventLog.h"
#include "engine/core/MainThread.h"
#include "engine/core/Platform.h"
#include "engine/core/Ref.h"
#include "engine/core/Scheduler.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"

namespace engine {

namespace {

constexpr double DEFAULT_INTERVAL = 1.0 / 60;

// "MenuSence" for class MenuSence, "Layer" for engine::Layer.
std::string demangledClassName(const std::type_info& type) {
    int status = 0;
    char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && raw) ? raw : type.name();
    std::free(raw);
    const auto colons = name.rfind("::");
    // Names with template arguments stay whole, since the last "::" could lie inside the
    // arguments.
    if (colons != std::string::npos && name.find('<') == std::string::npos) name = name.substr(colons + 2);
    return name;
}

} // namespace

Director* Director::getInstance() {
    // Never destroyed: nodes released during process exit may still reach it.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : scheduler_(new Scheduler()), actionManager_(new ActionManager()), eventDispatcher_(new EventDispatcher()),
      interval_(DEFAULT_INTERVAL) {}

void Director::setView(View* view) {
    // Retained before the old one is released, so setting the same view again does not destroy it.
    if (view) view->retain();
    if (view_) view_->release();
    view_ = view;
    if (view_) {
        if (Backend* backend = activeBackend()) renderer_ = backend->renderer();
    }
}

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0) interval_ = seconds;
}

// The first scene enters at once, without waiting for a frame; with a scene running or parked this
// becomes a plain change.
void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (runningScene_ || nextScene_) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    runningScene_ = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) { replaceScene(scene, TransitionKind::None, 0); }

void Director::replaceScene(Scene* scene, TransitionKind kind, float duration) {
    if (!scene || scene == runningScene_) return;
    if (kind == TransitionKind::None) duration = 0;
    EventLog::getInstance()->record(RecordedEvent{"scene", {}}
                                        .with("scene", sceneLayerClassName(scene))
                                        .with("transition", std::string(transitionKindName(kind)))
                                        .with("duration", static_cast<double>(duration)));
    Scene* next = scene;
    if (kind != TransitionKind::None && duration > 0) {
        // If no transition can be made, the scene is changed without one.
        if (TransitionScene* transition = TransitionScene::create(kind, duration, scene)) next = transition;
    }
    next->retain();
    // Of several changes asked for before the next frame the last one wins. The retain comes first
    // in case the same scene is asked for twice.
    if (nextScene_) nextScene_->release();
    nextScene_ = next;
}

bool Director::isInTransition() const { return dynamic_cast<TransitionScene*>(runningScene_) != nullptr; }

// For a transition this names the incoming scene. The first child that is a Layer decides, and
// without one the name is empty.
std::string Director::sceneLayerClassName(const Scene* scene) {
    if (auto* transition = dynamic_cast<const TransitionScene*>(scene)) scene = transition->getInScene();
    if (!scene) return "";
    for (const Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<const Layer*>(child)) return demangledClassName(typeid(*layer));
    }
    return "";
}

void Director::end() {
    if (ended_) return;
    ended_ = true;
    EventLog::getInstance()->record(RecordedEvent{"exit", {}});
}

Size Director::getWinSize() const {
    const PlatformOptions& o = Platform::options();
    return Size(static_cast<float>(o.designWidth), static_cast<float>(o.designHeight));
}

// Turns y from downwards to upwards: with a design height of 480, y = 100 becomes 380.
Vec2 Director::convertToGL(const Vec2& viewPoint) const { return Vec2(viewPoint.x, getWinSize().height - viewPoint.y); }

void Director::mainLoop(double dt) {
    if (ended_ || !animating_) return;
    ++frames_;
    inFrame_ = true;
    // Runs before the scene change, so a scene asked for by posted work starts in this same frame.
    MainThread::runPending();
    advanceTransition(dt);
    applyPendingScene();
    // Timers go before actions, so an action started by a timer gets its first step in this frame.
    scheduler_->update(dt);
    actionManager_->update(dt);
    if (renderer_ && runningScene_) {
        if (isInTransition()) renderer_->invalidate();   // every frame of a scene change is shown
        renderer_->beginFrame();
        runningScene_->visit(*renderer_, AffineTransform::identity(), 255, Color3B::WHITE);
        renderer_->endFrame();
    }
    // Cleared before the unused pictures are dropped, because objects in the pool may still hold
    // some of them.
    AutoreleasePool::getInstance()->clear();
    if (sceneLeft_) {
        // The scene that was left is gone now, and with it its hold on its pictures.
        sceneLeft_ = false;
        TextureCache::getInstance()->removeUnusedTextures();
    }
    inFrame_ = false;
}

void Director::advanceTransition(double dt) {
    auto* transition = dynamic_cast<TransitionScene*>(runningScene_);
    if (transition && transition->tick(dt)) finishTransition();
}

// Must be called only while the running scene is a transition, as the cast is unchecked.
void Director::finishTransition() {
    auto* transition = static_cast<TransitionScene*>(runningScene_);
    Scene* in = transition->getInScene();
    // The transition holds the incoming scene, so the Director takes its own reference before
    // letting the transition go.
    in->retain();
    runningScene_ = in;
    transition->onExit();    // the outgoing scene exits, input comes back, the incoming scene is told
    transition->cleanup();   // the outgoing scene's timers, actions and listeners end
    transition->release();   // and with it the outgoing scene
    sceneLeft_ = true;
}

void Director::applyPendingScene() {
    if (!nextScene_) return;
    Scene* next = nextScene_;   // the Director's reference moves to the running scene
    nextScene_ = nullptr;
    // The transition's incoming scene becomes the running one here, and then leaves below like any
    // other.
    if (isInTransition()) finishTransition();   // a change asked for during a transition ends it first
    Scene* out = runningScene_;

    if (auto* transition = dynamic_cast<TransitionScene*>(next)) {
        if (out) {
            out->onExitTransitionDidStart();
            transition->setOutScene(out);
            out->release();   // the transition holds it now
            runningScene_ = transition;
            transition->onEnter();
            return;
        }
        // Nothing to change from: the incoming scene simply starts.
        next = transition->getInScene();
        // Same order as in finishTransition(): a reference of our own first, then the wrapper
        // goes.
        next->retain();
        transition->release();
    }

    if (out) {
        // The old scene has exited and been cleaned up before the new one enters, so the two are
        // not active together.
        out->onExitTransitionDidStart();
        out->onExit();
        out->cleanup();
    }
    runningScene_ = next;
    eventDispatcher_->setEnabled(true);
    next->onEnter();
    next->onEnterTransitionDidFinish();
    if (out) {
        out->release();
        // mainLoop() drops unused pictures only at the end of the frame, when the new scene has
        // entered, so pictures both scenes use stay loaded.
        sceneLeft_ = true;
    }
}

void Director::releaseScenes() {
    if (nextScene_) {
        nextScene_->release();
        nextScene_ = nullptr;
    }
    Scene* scene = runningScene_;
    // Cleared first, so code run by the exit calls finds no running scene.
    runningScene_ = nullptr;
    if (auto* transition = dynamic_cast<TransitionScene*>(scene)) {
        Scene* in = transition->getInScene();
        // Takes the incoming scene out of a transition cut short, so that it exits below like an
        // ordinary scene.
        in->retain();
        transition->onExit();
        transition->cleanup();
        transition->release();
        scene = in;
    }
    if (scene) {
        scene->onExit();
        scene->cleanup();
        scene->release();
    }
}

void Director::reset() {
    // Scenes go first, while the scheduler, action manager and dispatcher they clean up with still
    // exist. Pointers to those three obtained earlier are invalid after this call.
    releaseScenes();
    delete scheduler_;
    delete actionManager_;
    delete eventDispatcher_;
    scheduler_ = new Scheduler();
    actionManager_ = new ActionManager();
    eventDispatcher_ = new EventDispatcher();
    if (view_) view_->release();
    view_ = nullptr;
    renderer_ = nullptr;
    interval_ = DEFAULT_INTERVAL;
    displayStats_ = false;
    animating_ = true;
    ended_ = false;
    frames_ = 0;
    inFrame_ = false;
    sceneLeft_ = false;
}

} // namespace engine
