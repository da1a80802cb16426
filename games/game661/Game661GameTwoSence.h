#pragma once

#include <string>

#include "engine/core/Types.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "app/AnswerFeedback.h"
#include "games/game661/QuizScaffold.h"

// Quiz two: the ten objects shuffled over the slots; the name of the object to find is said on
// the 14th tick (1.4 s). A right tap counts; 15 ticks later the next object is asked for, and
// after object 10 the quiz goes home.
class Game661GameTwoSence : public QuizScene<Game661GameTwoSence> {
public:
    static int id;
    // The object to find, 1..10.
    static int currentObjId;

    static engine::Scene* createScene(int id, int currentObjId);
    bool init() override;

    void addObjSprite(const std::string& file, int slot, int tag);

    // A touch away from the back corner, by the quiz's own rule.
    void touchObjects(const engine::Vec2& point);
    // Every 0.1 s.
    void tick();

private:
    int tickCount = 0;
    bool answered = false;
    // Wrong taps of this question; the second makes the right picture(s) pulse once.
    feedback::MissCount misses;
    // After the second miss: the right picture(s) still on the board pulse once.
    void hintRightOnes();
    int afterAnswerCount = 0;
};
