#pragma once

#include "engine/core/Touch.h"
#include "engine/core/Types.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ListView.h"

// The memory-card game's level list: 15 captioned buttons in a horizontal list, opened centred
// on the level last played. A tap starts that level; back returns to the game chooser.
class Game583GateSence : public engine::Layer {
public:
    // The level to centre when the list is built, from 1.
    static int itemNo;

    static constexpr int kLevelCount = 15;

    static engine::Scene* createScene(int itemNo);
    static Game583GateSence* create();

    Game583GateSence() = default;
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
