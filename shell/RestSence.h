#pragma once

#include "engine/core/Types.h"
#include "engine/scene/Layer.h"

namespace engine {
class Event;
class Scene;
class Sprite;
class Touch;
} // namespace engine

// The end of the day's play time: a calm picture, "今天的游戏时间到了，休息一下吧！" spoken
// once, and two buttons for the parent (both past the parent gate): fifteen minutes more today,
// or the parent corner's Time page. The exit button ends the program as the menu's does; the
// back key returns to the menu (a game entered from there brings this scene back).
class RestSence : public engine::Layer {
public:
    static engine::Scene* createScene();
    static RestSence* create();
    bool init() override;
    void keyback();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch*, engine::Event*) {}
    void onTouchEnded(engine::Touch*, engine::Event*) {}
    void onTouchCancelled(engine::Touch*, engine::Event*) {}

private:
    engine::Sprite* moreButton_ = nullptr;
    engine::Sprite* parentButton_ = nullptr;
    engine::Sprite* exitButton_ = nullptr;
};
