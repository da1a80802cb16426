#pragma once

#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "games/game661/QuizScaffold.h"

// Quiz six: gate 1, 2 or 3 shows 3, 4 or 5 different objects to remember for 5 s (tick 50);
// then they vanish, the ten objects stand as answers and the second question is asked. Each
// remembered object found vanishes; when all are found, 10 ticks later the next gate, and after
// gate 3 the quiz goes home.
class Game661GameSixSence : public QuizScene<Game661GameSixSence> {
public:
    static int id;
    // The gate, 1..3: how many objects are to be remembered (2 + gate).
    static int currentGate;

    static engine::Scene* createScene(int id, int currentGate);
    bool init() override;

    // One object to remember on the five-slot row.
    void addTempObjSprite(const std::string& file, int slot, int tag);
    // One answer on the ten-slot grid.
    void addObjSprite(const std::string& file, int slot, int tag);
    // Whether object `tag` is among those to remember.
    bool isObjOccur(int tag) const;
    // A found answer has vanished.
    void actionFinishCallback();

    // A touch away from the back corner, by the quiz's own rule.
    void touchObjects(const engine::Vec2& point);
    // Every 0.1 s.
    void tick();

private:
    // The objects to remember of the current gate, one from each of its groups.
    std::vector<int> drawObjectsToRemember();
    // Tick 50: the objects to remember go, the answers and the second question come.
    void showAnswers();

    // The objects to remember; the scene graph owns them.
    std::vector<engine::Sprite*> tempObjList;
    int foundCount = 0;
    int tickCount = 0;
    bool done = false;
    int afterDoneCount = 0;
};
