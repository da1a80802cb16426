/*
 * Builds a three-picture size comparison and judges taps by size tag. init() draws the large and
 * small slots first, because addObjSprite() reads them to pick each copy's scale and tag.
 * touchObjects() compares the tapped tag with the one currentTypeId asks for and sets answered.
 * tick() waits for that flag, then moves to the next type or home.
 */
#include "games/game661/Game661GameFourSence.h"

#include "app/SceneEffects.h"
#include "engine/scene/Sprite.h"

using namespace engine;

int Game661GameFourSence::id = 4;
int Game661GameFourSence::currentTypeId = 1;

namespace {

constexpr int kNextTicks = 10;
constexpr int kLastType = 2;

// The question of a type; any other type asks nothing.
const char* questionKey(int type) {
    switch (type) {
    case 1: return "game661_ask4_1";
    case 2: return "game661_ask4_2";
    default: return "";
    }
}

} // namespace

Scene* Game661GameFourSence::createScene(int quizId, int typeId) {
    id = quizId;
    currentTypeId = typeId;
    return sceneWith(create());
}

bool Game661GameFourSence::init() {
    if (!Layer::init()) return false;
    const std::string question = questionKey(currentTypeId);
    board.build(this, question);

    largeSlot = range_random(1, 3);
    // Redraws until the two slots differ; the slot left over gets the middle copy. With large 3
    // and small 1, slot 2 keeps the default scale.
    do {
        smallSlot = range_random(1, 3);
    } while (smallSlot == largeSlot);
    const std::string file = QuizScaffold::objectPicture(range_random(1, QuizScaffold::kObjectCount));
    for (int slot = 1; slot <= 3; ++slot) addObjSprite(file, slot, 0);

    if (!question.empty()) board.ask(question + ".mp3");
    board.start(this, 0.1f);
    return true;
}

void Game661GameFourSence::addObjSprite(const std::string& file, int slot, int) {
    if (slot == largeSlot) {
        board.addObject(file, QuizScaffold::Grid::ThreeRow, slot, kLargest, 1.4f);
    } else if (slot == smallSlot) {
        board.addObject(file, QuizScaffold::Grid::ThreeRow, slot, kSmallest, 0.6f);
    } else {
        board.addObject(file, QuizScaffold::Grid::ThreeRow, slot, kMiddle);
    }
}

void Game661GameFourSence::touchObjects(const Vec2& point) {
    int rightTag = 0;
    if (currentTypeId == 1) rightTag = kLargest;
    if (currentTypeId == 2) rightTag = kSmallest;
    // For a type other than 1 or 2 no tap is judged, so answered stays false and tick() never
    // moves on.
    if (rightTag == 0) return;
    for (Sprite* object : board.objects()) {
        if (!QuizScaffold::hits(object, point)) continue;
        if (object->getTag() == rightTag) {
            board.playRight();
            board.showRight(object);
            answered = true;
        } else {
            board.playWrong();
            board.showWrong(object);
        }
    }
}

void Game661GameFourSence::tick() {
    // Counting starts with the first right answer and later taps don't restart it; the comparison
    // lets the tenth tick, about 1 s later, act once.
    if (!answered || ++afterAnswerCount != kNextTicks) return;
    if (currentTypeId < kLastType) {
        board.moveOn<Game661GameFourSence>([] { ++currentTypeId; });
    } else {
        board.goHome();
    }
}
