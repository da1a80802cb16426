#pragma once

#include <string>

#include "engine/core/Types.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "games/game661/QuizScaffold.h"

// Quiz five: ten pictures of which three objects stand twice (one of 4–5, one of 6–8, one of
// 9–10; objects 1–3 never show). A tap on a pair hides both; after the sixth hide, 10 ticks,
// the quiz goes home.
class Game661GameFiveSence : public QuizScene<Game661GameFiveSence> {
public:
    static int id;

    static engine::Scene* createScene(int id);
    bool init() override;

    void addObjSprite(const std::string& file, int slot, int tag);
    // The pair test: hides every picture of object `tag` when it stands twice or more.
    void hiddenSameIdObj(int tag);
    // A pair picture has vanished.
    void actionFinishCallback();

    // A touch away from the back corner, by the quiz's own rule.
    void touchObjects(const engine::Vec2& point);
    // Every 0.1 s.
    void tick();

private:
    int hideCount = 0;
    bool done = false;
    int afterDoneCount = 0;
};
