#pragma once

#include <string>

#include "engine/core/Types.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "app/AnswerFeedback.h"
#include "games/game661/QuizScaffold.h"

// Quiz three: 27 random objects with at least one copy of the object to find (slot 27 holds it
// when the draws gave none); its name is said on the 18th tick. Each found copy vanishes; 5 ticks
// after the last one the next object is asked for, and after object 10 the quiz goes home.
class Game661GameThreeSence : public QuizScene<Game661GameThreeSence> {
public:
    static int id;
    // The object to find, 1..10.
    static int currentObjId;
    static constexpr int kSlotCount = 27;

    static engine::Scene* createScene(int id, int currentObjId);
    bool init() override;

    void addObjSprite(const std::string& file, int slot, int tag);
    // A found copy has vanished.
    void actionFinishCallback(engine::Node* node);

    // A touch away from the back corner, by the quiz's own rule.
    void touchObjects(const engine::Vec2& point);
    // Every 0.1 s.
    void tick();

private:
    int copyCount = 0;
    int foundCount = 0;
    int tickCount = 0;
    bool done = false;
    // Wrong taps of this question; the second makes the right picture(s) pulse once.
    feedback::MissCount misses;
    // After the second miss: the right picture(s) still on the board pulse once.
    void hintRightOnes();
    int afterDoneCount = 0;
};
