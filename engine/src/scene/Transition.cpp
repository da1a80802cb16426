/*
 * Runs the change from one scene to another as a scene of its own. It retains the incoming and
 * outgoing scenes and passes lifecycle calls on to them itself, as they are not added as children.
 * tick adds up the time in whole microseconds, and getProgress turns it into a fraction. Events
 * are switched off from onEnter to onExit.
 */
#include "engine/scene/Transition.h"

#include <algorithm>

#include "core/Micros.h"
#include "engine/core/EventDispatcher.h"

namespace engine {

const char* transitionKindName(TransitionKind kind) {
    switch (kind) {
    case TransitionKind::None: return "none";
    case TransitionKind::Fade: return "fade";
    case TransitionKind::FadeDown: return "fadeDown";
    case TransitionKind::FlipX: return "flipX";
    case TransitionKind::FlipY: return "flipY";
    case TransitionKind::SlideInL: return "slideInL";
    case TransitionKind::SlideInR: return "slideInR";
    case TransitionKind::MoveInL: return "moveInL";
    case TransitionKind::MoveInR: return "moveInR";
    case TransitionKind::SplitCols: return "splitCols";
    case TransitionKind::SplitRows: return "splitRows";
    case TransitionKind::JumpZoom: return "jumpZoom";
    case TransitionKind::RotoZoom: return "rotoZoom";
    case TransitionKind::PageTurnForward: return "pageTurnForward";
    case TransitionKind::PageTurnBackward: return "pageTurnBackward";
    }
    return "none";
}

TransitionScene* TransitionScene::create(TransitionKind kind, float duration, Scene* inScene) {
    return createAutoreleased<TransitionScene>(kind, duration, inScene);
}

bool TransitionScene::init(TransitionKind kind, float duration, Scene* inScene) {
    // Fails before any scene is retained, which is why the destructor checks for null.
    if (!inScene || inScene == this || !Scene::init()) return false;
    kind_ = kind;
    duration_ = std::max(0.0f, duration);
    durationUs_ = toMicros(duration_);
    inScene_ = inScene;
    inScene_->retain();
    return true;
}

TransitionScene::~TransitionScene() {
    if (inScene_) inScene_->release();
    if (outScene_) outScene_->release();
}

float TransitionScene::getProgress() const {
    // A zero duration counts as complete and must not reach the division.
    if (durationUs_ <= 0) return 1;
    return static_cast<float>(std::min(1.0, static_cast<double>(elapsedUs_) / static_cast<double>(durationUs_)));
}

void TransitionScene::setOutScene(Scene* scene) {
    if (scene) scene->retain();
    if (outScene_) outScene_->release();
    outScene_ = scene;
}

bool TransitionScene::tick(double dt) {
    // A negative step counts as zero, so progress cannot run backwards. For a duration of 0.5 s,
    // two steps of 0.25 s reach 500000 and return true.
    elapsedUs_ += std::max<std::int64_t>(0, toMicros(dt));
    return elapsedUs_ >= durationUs_;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    getEventDispatcher()->setEnabled(false);
    inScene_->onEnter();
}

void TransitionScene::onExit() {
    Scene::onExit();
    // The outgoing scene may have exited already, and must not do so twice.
    if (outScene_ && outScene_->isRunning()) outScene_->onExit();
    getEventDispatcher()->setEnabled(true);
    // The incoming scene has been running since onEnter; only now does it learn that the
    // transition is over.
    inScene_->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    // Only the outgoing scene is cleaned up; the incoming one keeps its timers and actions.
    if (outScene_) outScene_->cleanup();
}

} // namespace engine
