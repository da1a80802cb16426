/*
 * Fills a 27-slot board and has the player clear each copy of currentObjId. init() counts the
 * drawn copies in copyCount. touchObjects() takes a right picture off the board or counts a miss,
 * and actionFinishCallback() compares the finds with copyCount. tick() says the name once, then
 * waits for done before moving to the next object or home.
 */
#include "games/game661/Game661GameThreeSence.h"

#include "app/SceneEffects.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Sprite.h"

using namespace engine;

int Game661GameThreeSence::id = 3;
int Game661GameThreeSence::currentObjId = 1;

namespace {

constexpr int kNameTick = 18;
constexpr int kNextTicks = 5;

} // namespace

Scene* Game661GameThreeSence::createScene(int quizId, int objId) {
    id = quizId;
    currentObjId = objId;
    return sceneWith(create());
}

bool Game661GameThreeSence::init() {
    if (!Layer::init()) return false;
    board.build(this, "game661_ask3");
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        int n = range_random(1, QuizScaffold::kObjectCount);
        // Counted before the forced copy below, so that copy isn't included; a slot 27 that draws
        // the object by itself is.
        if (n == currentObjId) ++copyCount;
        // The board always holds the object to find at least once.
        if (slot == kSlotCount && copyCount == 0) n = currentObjId;
        addObjSprite(QuizScaffold::objectPicture(n), slot, n);
    }
    board.ask("game661_ask3.mp3");
    board.offerReplay([this] { board.sayObjectName(currentObjId, true); });
    board.start(this, 0.1f);
    return true;
}

void Game661GameThreeSence::addObjSprite(const std::string& file, int slot, int tag) {
    board.addObject(file, QuizScaffold::Grid::TwentySeven, slot, tag);
}

void Game661GameThreeSence::actionFinishCallback(Node*) {
    ++foundCount;
    // When the only copy is the one put into slot 27 the copy count is 0: the first find ends it.
    if (foundCount >= copyCount) done = true;
}

void Game661GameThreeSence::touchObjects(const Vec2& point) {
    for (Sprite* object : board.objects()) {
        if (!QuizScaffold::hits(object, point)) continue;
        // Leaves the whole loop: a copy already found is neither counted again nor judged as a
        // miss.
        if (!object->isVisible() || board.isTaken(object)) return;
        if (object->getTag() == currentObjId) {
            board.playRight();
            board.take(object);
            board.showRight(object);
            object->runAction(
                Sequence::create(Hide::create(), CallFuncN::create([this](Node* n) { actionFinishCallback(n); })));
        } else {
            board.pulse(object);
            board.playWrong();
            if (misses.miss()) hintRightOnes();
        }
    }
}

void Game661GameThreeSence::hintRightOnes() {
    for (Sprite* object : board.objects()) {
        // Skips copies already taken, which may still be waiting for their hide action to run.
        if (object->getTag() == currentObjId && object->isVisible() && !board.isTaken(object)) board.showHint(object);
    }
}

void Game661GameThreeSence::tick() {
    // Tick 18 comes 1.8 s after the start; it returns early and so adds nothing to afterDoneCount.
    if (++tickCount == kNameTick) {
        board.sayObjectName(currentObjId);
        return;
    }
    if (!done || ++afterDoneCount != kNextTicks) return;
    if (currentObjId < QuizScaffold::kObjectCount) {
        board.moveOn<Game661GameThreeSence>([] { ++currentObjId; });
    } else {
        board.goHome();
    }
}
