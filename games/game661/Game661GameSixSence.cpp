/*
 * Plays a memory round in two phases driven by tick(). init() puts the drawn objects on view and
 * keeps them in tempObjList; showAnswers() later hides them and fills the board with the ten
 * answers. From then on touchObjects() checks a tapped tag against tempObjList, and each hit
 * reports its vanishing to actionFinishCallback(). Once done is set, tick() counts to the next
 * gate or home.
 */
#include "games/game661/Game661GameSixSence.h"

#include <algorithm>

#include "app/SceneEffects.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"

using namespace engine;

int Game661GameSixSence::id = 6;
int Game661GameSixSence::currentGate = 1;

namespace {

constexpr int kSwitchTick = 50;
constexpr int kNextTicks = 10;
constexpr int kLastGate = 3;

} // namespace

Scene* Game661GameSixSence::createScene(int quizId, int gate) {
    id = quizId;
    currentGate = gate;
    return sceneWith(create());
}

bool Game661GameSixSence::init() {
    if (!Layer::init()) return false;
    board.build(this, "game661_ask6_1");
    const std::vector<int> toRemember = drawObjectsToRemember();
    for (std::size_t i = 0; i < toRemember.size(); ++i) {
        addTempObjSprite(QuizScaffold::objectPicture(toRemember[i]), static_cast<int>(i) + 1, toRemember[i]);
    }
    board.ask("game661_ask6_1.mp3");
    board.start(this, 0.1f);
    return true;
}

std::vector<int> Game661GameSixSence::drawObjectsToRemember() {
    // Disjoint groups, so no object stands twice.
    switch (currentGate) {
    case 1: return {range_random(1, 3), range_random(4, 6), range_random(7, 10)};
    case 2: return {range_random(1, 3), range_random(4, 5), range_random(6, 7), range_random(8, 10)};
    // Gate 3 lands here, as would any other value: five pairs of numbers, one object from each.
    default:
        return {range_random(1, 2), range_random(3, 4), range_random(5, 6), range_random(7, 8), range_random(9, 10)};
    }
}

void Game661GameSixSence::addTempObjSprite(const std::string& file, int slot, int tag) {
    tempObjList.push_back(board.addPicture(file, QuizScaffold::Grid::FiveRow, slot, tag));
}

void Game661GameSixSence::addObjSprite(const std::string& file, int slot, int tag) {
    board.addObject(file, QuizScaffold::Grid::Ten, slot, tag);
}

bool Game661GameSixSence::isObjOccur(int tag) const {
    // showAnswers() hides these sprites but leaves them in the list, so their tags can still be
    // compared in the answer phase.
    return std::any_of(tempObjList.begin(), tempObjList.end(), [tag](const Sprite* s) { return s->getTag() == tag; });
}

void Game661GameSixSence::actionFinishCallback() {
    // The list size is the target: in gate 2 it holds four, so the fourth vanished answer sets
    // done.
    if (++foundCount >= static_cast<int>(tempObjList.size())) done = true;
}

void Game661GameSixSence::touchObjects(const Vec2& point) {
    for (Sprite* object : board.objects()) {
        if (!QuizScaffold::hits(object, point)) continue;
        if (!object->isVisible() || board.isTaken(object)) return;
        board.pulse(object);
        if (isObjOccur(object->getTag())) {
            board.playRight();
            // Marked before the hide action, so a repeated tap is turned back above and foundCount
            // rises once per object.
            board.take(object);
            board.showRight(object);
            object->runAction(Sequence::create(Hide::create(), CallFunc::create([this] { actionFinishCallback(); })));
        } else {
            board.playWrong();
        }
    }
}

void Game661GameSixSence::showAnswers() {
    for (Sprite* shown : tempObjList) shown->runAction(Hide::create());
    for (int n = 1; n <= QuizScaffold::kObjectCount; ++n) addObjSprite(QuizScaffold::objectPicture(n), n, n);
    board.setQuestion("game661_ask6_2");
    board.ask("game661_ask6_2.mp3");
}

void Game661GameSixSence::tick() {
    // tickCount keeps rising past 50, so the equality makes the switch happen once per scene.
    if (++tickCount == kSwitchTick) {
        showAnswers();
        return;
    }
    if (!done || ++afterDoneCount != kNextTicks) return;
    if (currentGate < kLastGate) {
        board.moveOn<Game661GameSixSence>([] { ++currentGate; });
    } else {
        board.goHome();
    }
}
