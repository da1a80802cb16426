#pragma once

#include <vector>

#include "engine/core/Types.h"
#include "engine/scene/Layer.h"

namespace engine {
class Event;
class Scene;
class Sprite;
class Touch;
} // namespace engine

// "Who is playing?": shown after the loading scene when there are two or more children, and from
// the menu's avatar. Every child's avatar large, the name under it; a tap says the avatar's
// animal, makes that child current and opens the menu. No gate: children switch themselves.
class ProfileSence : public engine::Layer {
public:
    static engine::Scene* createScene();
    static ProfileSence* create();
    bool init() override;

    // The program ends (in the kiosk mode past the parent gate), as in the menu.
    void keyback();
    // Makes the child at `index` current and opens the menu, once.
    void choose(int index);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch*, engine::Event*) {}
    void onTouchEnded(engine::Touch*, engine::Event*) {}
    void onTouchCancelled(engine::Touch*, engine::Event*) {}

    // The side of an avatar, in design units.
    static constexpr float kAvatarSize = 140;

private:
    std::vector<engine::Sprite*> avatars_;
    bool chosen_ = false;
};
