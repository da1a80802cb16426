#pragma once

#include <string>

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

    // A touch away from the back corner, by the quiz's own rule.
    void touchObjects(const engine::Vec2& point);
    // Every second: home once every object has vanished.
    void tick();

private:
    QuizScaffold board;
    bool done = false;
};
