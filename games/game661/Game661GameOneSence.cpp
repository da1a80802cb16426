/*
 * Lets the objects be tapped away in any order. touchObjects() starts an action that ends by
 * hiding the picture, and that visibility serves as the record of progress. tick() polls it once a
 * second and ends the quiz when no object is visible.
 */
#include "games/game661/Game661GameOneSence.h"

#include "app/SceneEffects.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Sprite.h"

using namespace engine;

int Game661GameOneSence::id = 1;

Scene* Game661GameOneSence::createScene(int quizId) {
    id = quizId;
    return sceneWith(create());
}

bool Game661GameOneSence::init() {
    if (!Layer::init()) return false;
    board.build(this, "game661_ask1");
    for (int n = 1; n <= QuizScaffold::kObjectCount; ++n) addObjSprite(QuizScaffold::objectPicture(n), n, n);
    board.ask("game661_ask1.mp3");
    board.start(this, 1.0f);
    return true;
}

void Game661GameOneSence::addObjSprite(const std::string& file, int slot, int tag) {
    board.addObject(file, QuizScaffold::Grid::Ten, slot, tag);
}

void Game661GameOneSence::touchObjects(const Vec2& point) {
    Sprite* hit = nullptr;
    for (Sprite* object : board.objects()) {
        if (QuizScaffold::hits(object, point)) {
            hit = object;
            break;
        }
    }
    // Only the first picture under the finger counts, even when it has already vanished.
    if (!hit || !hit->isVisible()) return;
    // A second tap before it has vanished starts the spin again from where it is.
    hit->stopAllActions();
    // Hide comes last, after 0.5 s of spin and 0.5 s of shrinking, so tick() still sees the
    // picture as visible for that whole second.
    hit->runAction(Sequence::create(RotateBy::create(0.5f, 360.0f), ScaleTo::create(0.5f, 0.1f), Hide::create()));
    board.sayObjectName(hit->getTag(), true);
}

void Game661GameOneSence::tick() {
    if (done) return;
    for (Sprite* object : board.objects()) {
        if (object->isVisible()) return;
    }
    // Set before leaving, so that a later tick can't play the sound or go home again.
    done = true;
    board.playRight(false);
    board.goHome();
}
