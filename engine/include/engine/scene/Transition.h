#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/Scene.h"

namespace engine {

// The scene changes the app uses. Names are the ones the automation log reports.
enum class TransitionKind {
    None, Fade, FadeDown, FlipX, FlipY, SlideInL, SlideInR, MoveInL, MoveInR,
    SplitCols, SplitRows, JumpZoom, RotoZoom, PageTurnForward, PageTurnBackward
};

// "none", "fade", "fadeDown", "flipX", ...
const char* transitionKindName(TransitionKind kind);

// A scene that shows the change from the outgoing scene to `inScene` over `duration` seconds,
// then hands over to it. Both scenes keep running their timers and actions meanwhile; input is
// not delivered. Created by Director::replaceScene(scene, kind, duration).
// Order of calls: outgoing onExitTransitionDidStart, incoming onEnter, ... (duration) ...,
// outgoing onExit and cleanup, incoming onEnterTransitionDidFinish; then the outgoing scene is
// released. The two scenes are not children of the transition: visit() draws them.
class TransitionScene : public Scene {
public:
    static TransitionScene* create(TransitionKind kind, float duration, Scene* inScene);
    bool init(TransitionKind kind, float duration, Scene* inScene);
    ~TransitionScene() override;
    const char* getTypeName() const override { return "Scene"; }

    TransitionKind getKind() const { return kind_; }
    float getDuration() const { return duration_; }
    // 0..1 of the way through.
    float getProgress() const;
    Scene* getInScene() const { return inScene_; }
    Scene* getOutScene() const { return outScene_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform, std::uint8_t parentOpacity,
               const Color3B& parentColor) override;

private:
    friend class Director;
    void setOutScene(Scene* scene);
    // Advances the change; true once it has reached its end.
    bool tick(double dt);

    TransitionKind kind_ = TransitionKind::None;
    float duration_ = 0;
    std::int64_t elapsedUs_ = 0;
    std::int64_t durationUs_ = 0;
    Scene* inScene_ = nullptr;    // retained
    Scene* outScene_ = nullptr;   // retained
};

} // namespace engine
