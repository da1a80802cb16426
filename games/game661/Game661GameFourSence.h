#pragma once

#include <string>

#include "engine/core/Types.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "games/game661/QuizScaffold.h"

// Quiz four: one object three times, large, middle-sized and small in random slots. Type 1 asks
// for the largest copy, type 2 for the smallest; 10 ticks after a right answer type 2 follows
// on a new board, and after it the quiz goes home.
class Game661GameFourSence : public QuizScene<Game661GameFourSence> {
public:
    static int id;
    // 1 = pick the largest copy, 2 = pick the smallest.
    static int currentTypeId;

    // The size tags of the three copies.
    static constexpr int kLargest = 1;
    static constexpr int kMiddle = 2;
    static constexpr int kSmallest = 3;

    static engine::Scene* createScene(int id, int currentTypeId);
    bool init() override;

    // A copy in slot 1..3 of the row, sized and tagged by whether the slot is the large or the
    // small one; the third argument is not read.
    void addObjSprite(const std::string& file, int slot, int unused);

    // A touch away from the back corner, by the quiz's own rule.
    void touchObjects(const engine::Vec2& point);
    // Every 0.1 s.
    void tick();

private:
    int largeSlot = 0;
    int smallSlot = 0;
    bool answered = false;
    int afterAnswerCount = 0;
};
