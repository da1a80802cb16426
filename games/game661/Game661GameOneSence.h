#pragma once

#include <string>

#include "engine/core/Touch.h"
#include "engine/core/Types.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "games/game661/QuizScaffold.h"

// Quiz one: the ten objects stand in their own slots; each tap spins, shrinks and hides one and
// says its name. Within a second of the last one vanishing the right sound plays and the quiz
// goes home.
class Game661GameOneSence : public engine::Layer {
public:
    static int id;

    static engine::Scene* createScene(int id);
    static Game661GameOneSence* create();
    bool init() override;

    void addObjSprite(const std::string& file, int slot, int tag);
    int range_random(int a, int b);
    void keyback();

    bool onTouchBegan(engine::Touch* touch, engine::Event*) { return board.touchBegan(this, touch); }
    void onTouchMoved(engine::Touch*, engine::Event*) {}
    void onTouchEnded(engine::Touch*, engine::Event*) {}
    void onTouchCancelled(engine::Touch*, engine::Event*) {}

    // The quiz's own rule for a touch away from the back corner.
    void touchObjects(const engine::Vec2& point);
    // Every second: home once every object has vanished.
    void tick();

private:
    QuizScaffold board;
    bool done = false;
};
