#pragma once

#include "engine/core/Touch.h"
#include "engine/core/Types.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ListView.h"

// The platformer's level list: ten level pictures in a horizontal list, opened centred on the
// level last started. Every level is open; a tap starts it, back returns to the game chooser.
class Game410GateSence : public engine::Layer {
public:
    // The level to centre when the list is built, from 1.
    static int itemNo;

    static constexpr int kLevelCount = 10;

    static engine::Scene* createScene(int itemNo);
    static Game410GateSence* create();

    Game410GateSence() = default;
    bool init() override;

    void selectedItemEvent(engine::Ref* sender, engine::ListView::EventType type);
    void selectedItemEventScrollView(engine::Ref* sender, engine::ListView::ScrollEventType type);
    void keyback();

    bool onTouchBegan(engine::Touch*, engine::Event*) { return true; }
    void onTouchMoved(engine::Touch*, engine::Event*) {}
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch*, engine::Event*) {}

private:
    engine::Size win_;
    engine::Sprite* backButton_ = nullptr;
    engine::ListView* list_ = nullptr;
};
