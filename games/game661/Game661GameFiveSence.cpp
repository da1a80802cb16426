/*
 * Runs a find-the-pairs board in which two pictures belong together when their tags match. init()
 * draws and shuffles the tags, then starts the 0.1 s tick. A tap goes from touchObjects() to
 * hiddenSameIdObj(), whose hide actions report back through actionFinishCallback(). The last
 * report sets done, and tick() then counts down to going home.
 */
#include "games/game661/Game661GameFiveSence.h"

#include <utility>

#include "app/SceneEffects.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Sprite.h"

using namespace engine;

int Game661GameFiveSence::id = 5;

namespace {

constexpr int kHomeTicks = 10;
// Three pairs.
constexpr int kHidesToFinish = 6;

} // namespace

Scene* Game661GameFiveSence::createScene(int quizId) {
    id = quizId;
    return sceneWith(create());
}

bool Game661GameFiveSence::init() {
    if (!Layer::init()) return false;
    board.build(this, "game661_ask5");
    int a[QuizScaffold::kObjectCount];
    for (int i = 0; i < QuizScaffold::kObjectCount; ++i) a[i] = i + 1;
    // Objects 1..3 give way to a second copy of one of 4–5, one of 6–8 and one of 9–10.
    a[0] = a[range_random(3, 4)];
    // Indexes are one below the object numbers: draws of 3, 6 and 9 leave 4, 7, 10, 4, 5, 6, 7, 8,
    // 9, 10 before the shuffle.
    a[1] = a[range_random(5, 7)];
    a[2] = a[range_random(8, 9)];
    for (int& n : a) std::swap(n, a[range_random(0, QuizScaffold::kObjectCount - 1)]);
    for (int i = 0; i < QuizScaffold::kObjectCount; ++i) addObjSprite(QuizScaffold::objectPicture(a[i]), i + 1, a[i]);
    board.ask("game661_ask5.mp3");
    board.start(this, 0.1f);
    return true;
}

void Game661GameFiveSence::addObjSprite(const std::string& file, int slot, int tag) {
    board.addObject(file, QuizScaffold::Grid::Ten, slot, tag);
}

void Game661GameFiveSence::hiddenSameIdObj(int tag) {
    int count = 0;
    for (Sprite* object : board.objects()) count += object->getTag() == tag;
    if (count < 2) {
        board.playWrong();
        return;
    }
    board.playRight();
    for (Sprite* object : board.objects()) {
        if (object->getTag() != tag) continue;
        // Taken before the hide action runs, so touchObjects() turns away another tap and no
        // picture is counted twice in hideCount.
        board.take(object);
        if (object->isVisible()) board.showRight(object);
        object->runAction(Sequence::create(Hide::create(), CallFunc::create([this] { actionFinishCallback(); })));
    }
}

void Game661GameFiveSence::actionFinishCallback() {
    if (hideCount++ >= kHidesToFinish - 1) done = true;
}

void Game661GameFiveSence::touchObjects(const Vec2& point) {
    for (Sprite* object : board.objects()) {
        if (!QuizScaffold::hits(object, point)) continue;
        if (!object->isVisible() || board.isTaken(object)) return;
        board.pulse(object);
        hiddenSameIdObj(object->getTag());
    }
}

void Game661GameFiveSence::tick() {
    // The count goes on past 10, so the equality lets goHome() run once.
    if (done && ++afterDoneCount == kHomeTicks) board.goHome();
}
