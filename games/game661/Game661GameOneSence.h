#pragma once

#include <string>

#include "engine/core/Types.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "games/game661/QuizScaffold.h"

// Quiz one: the ten objects stand in their own slots; each tap spins, shrinks and hides one and
// says its name. Within a second of the last one vanishing the right sound plays and the quiz
// goes home.
class Game661GameOneSence : public QuizScene<Game661GameOneSence> {
public:
    static int id;

    static engine::Scene* createScene(int id);
    bool init() override;

    void addObjSprite(const std::string& file, int slot, int tag);

    // A touch away from the back corner, by the quiz's own rule.
    void touchObjects(const engine::Vec2& point);
    // Every second: home once every object has vanished.
    void tick();

private:
    bool done = false;
};
