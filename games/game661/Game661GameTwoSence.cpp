/*
 * Asks for one object among ten shuffled pictures. init() places each object once, so a single
 * picture carries the tag currentObjId. touchObjects() sets answered on that picture, or counts a
 * miss that may bring hintRightOnes(). tick() says the name and, after an answer, counts to the
 * next object or home.
 */
#include "games/game661/Game661GameTwoSence.h"

#include <utility>

#include "app/SceneEffects.h"
#include "engine/scene/Sprite.h"

using namespace engine;

int Game661GameTwoSence::id = 2;
int Game661GameTwoSence::currentObjId = 1;

namespace {

constexpr int kNameTick = 14;
constexpr int kNextTicks = 15;

} // namespace

Scene* Game661GameTwoSence::createScene(int quizId, int objId) {
    id = quizId;
    currentObjId = objId;
    return sceneWith(create());
}

bool Game661GameTwoSence::init() {
    if (!Layer::init()) return false;
    board.build(this, "game661_ask2");
    int order[QuizScaffold::kObjectCount];
    for (int i = 0; i < QuizScaffold::kObjectCount; ++i) order[i] = i + 1;
    // Swapping within the array keeps it a permutation of 1..10 whatever the draws, so no object
    // is lost or doubled.
    for (int& n : order) std::swap(n, order[range_random(0, QuizScaffold::kObjectCount - 1)]);
    for (int i = 0; i < QuizScaffold::kObjectCount; ++i) {
        addObjSprite(QuizScaffold::objectPicture(order[i]), i + 1, order[i]);
    }
    board.ask("game661_ask2.mp3");
    board.offerReplay([this] { board.sayObjectName(currentObjId, true); });
    board.start(this, 0.1f);
    return true;
}

void Game661GameTwoSence::addObjSprite(const std::string& file, int slot, int tag) {
    board.addObject(file, QuizScaffold::Grid::Ten, slot, tag);
}

void Game661GameTwoSence::touchObjects(const Vec2& point) {
    for (Sprite* object : board.objects()) {
        if (!QuizScaffold::hits(object, point)) continue;
        board.pulse(object);
        if (object->getTag() == currentObjId) {
            board.playRight();
            board.showRight(object);
            answered = true;
        } else {
            board.playWrong();
            // After the right answer, wrong taps still get their sound but no longer count as
            // misses or bring a hint.
            if (!answered && misses.miss()) hintRightOnes();
        }
    }
}

void Game661GameTwoSence::hintRightOnes() {
    for (Sprite* object : board.objects()) {
        if (object->getTag() == currentObjId) board.showHint(object);
    }
}

void Game661GameTwoSence::tick() {
    if (++tickCount == kNameTick) {
        board.sayObjectName(currentObjId);
        return;
    }
    // Pictures can still be tapped after the answer, yet a second right tap doesn't restart this
    // count of 15 ticks, or 1.5 s.
    if (!answered || ++afterAnswerCount != kNextTicks) return;
    if (currentObjId < QuizScaffold::kObjectCount) {
        board.moveOn<Game661GameTwoSence>([] { ++currentObjId; });
    } else {
        board.goHome();
    }
}
