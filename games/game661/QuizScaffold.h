#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/SceneEffects.h"
#include "app/SceneSupport.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Touch.h"
#include "engine/core/Types.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

// What the six quizzes share, used by each quiz layer as a member: the room (background, back
// corner, prompt board and the swaying question), the object pictures on their slot grids, the
// right and wrong sounds, the pulse, the timer, and the three ways out — back to the chooser,
// home when the quiz is done, and on to the next question.
class QuizScaffold {
public:
    // The slot grids the quizzes place their pictures on (slots count from 1; a slot outside the
    // grid places the picture at (0, 0)).
    enum class Grid {
        Ten,           // 1..5 at x 20, 35, 50, 65, 80 %, y 50 %; 6..10 the same at y 25 %
        TwentySeven,   // nine columns at x 10..90 %, rows at y 50, 33 and 16 %
        ThreeRow,      // x 25, 50, 75 %, y 35 %
        FiveRow,       // x 20, 35, 50, 65, 80 %, y 35 %
    };

    // The quiz objects 1..10: "game661_obj" n ".png" and its voice "game661_obj" n ".mp3".
    static constexpr int kObjectCount = 10;
    static std::string objectPicture(int n);


    // The common building steps up to the quiz's own objects: seeds the random generator, stops
    // the music, lays out the background, the back corner, the prompt board and the question
    // label (the text of `questionKey`, swaying 50 points to the left and back every 4 s).
    void build(engine::Layer* layer, const std::string& questionKey);
    // The question's voice, if sound is on.
    void ask(const std::string& voice) const;
    // The last building step, with the layer as owner of the listeners: a touch in the back
    // corner leaves (quiz->keyback()), any other point goes to the quiz's own rule
    // (quiz->touchObjects(point)), every touch is claimed; the back key leaves; and the quiz's
    // timer (quiz->tick()) runs every `interval` s.
    template <typename Quiz>
    void start(Quiz* quiz, float interval) {
        using namespace engine;
        auto* touch = EventListenerTouchOneByOne::create();
        touch->onTouchBegan = [this, quiz](Touch* t, Event*) {
            const Vec2 point = t->getLocation();
            if (hitsBackCorner(point)) {
                quiz->keyback();
            } else if (replay_ && hits(promptBoard_, point)) {
                sayAgain();
            } else {
                quiz->touchObjects(point);
            }
            return true;
        };
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [quiz](KeyCode code, Event*) {
            if (code == KEY_BACK) quiz->keyback();
        };
        auto* dispatcher = Director::getInstance()->getEventDispatcher();
        dispatcher->addEventListenerWithSceneGraphPriority(touch, layer_);
        dispatcher->addEventListenerWithSceneGraphPriority(keys, layer_);
        layer_->schedule([quiz](float) { quiz->tick(); }, interval, kTimerKey);
    }

    engine::Vec2 slotPosition(Grid grid, int slot) const;
    // An object picture at a slot: `file` loaded through the texture cache, centred, window
    // scale `scale`, anti-aliased, tagged, added to the layer at z-order 0. Not listed.
    engine::Sprite* addPicture(const std::string& file, Grid grid, int slot, int tag, float scale = 1) const;
    // The same, appended to the object list that touches walk.
    engine::Sprite* addObject(const std::string& file, Grid grid, int slot, int tag, float scale = 1);
    // The object pictures in creation order; the scene graph owns them.
    const std::vector<engine::Sprite*>& objects() const { return objects_; }
    // Whether the point lies in the picture's bounding box.
    static bool hits(const engine::Node* picture, const engine::Vec2& point);
    // An answer accepted is taken at once, while its picture only vanishes with the next action
    // step: a second touch in the same frame (two fingers, a very fast double tap) finds it taken
    // and counts nothing.
    void take(const engine::Node* picture) { taken_.push_back(picture); }
    bool isTaken(const engine::Node* picture) const {
        return std::find(taken_.begin(), taken_.end(), picture) != taken_.end();
    }

    // Sounds, each only if sound is on. Right: one of eight variants, wrong: one of four; both
    // stop the effects first (right can leave them playing).
    void playRight(bool stopEffectsFirst = true) const;
    void playWrong() const;
    // The name of object n, stopping the effects first when asked.
    void sayObjectName(int n, bool stopEffectsFirst = false) const;
    // The tap pulse: back to window scale 1, then 1.2 over 0.05 s and back.
    void pulse(engine::Node* picture) const;

    // What is seen of an answer, sound or not: stars at a right one, a shake of a wrong one that
    // does not pulse already, the gentle pulse that hints at the right one.
    void showRight(engine::Node* picture) const;
    void showWrong(engine::Node* picture) const;
    void showHint(engine::Node* picture) const;

    // From now on a tap on the prompt board runs `say` (the question again) and is no answer; a
    // small speaker on the board's right end shows it.
    void offerReplay(std::function<void()> say);

    // The question label shows the text of `questionKey` from now on.
    void setQuestion(const std::string& questionKey);

    // The ways out. Only the first one asked for in a scene happens: the old scene's timer keeps
    // running while the new scene comes in, and a second change would cut the first one short.
    // Back: the click, then the chooser page of quiz `quizId` through fade-down (1 s).
    void back(int quizId);
    // Done: the chooser page remembered under "pageNo_game661" through jump-zoom (1 s).
    void goHome();
    // The next question: `advance` moves the quiz's statics on, then a new layer of the same
    // class comes in through jump-zoom (1.2 s).
    template <typename Quiz>
    void moveOn(const std::function<void()>& advance) {
        if (!beginLeaving()) return;
        advance();
        engine::Director::getInstance()->replaceScene(sceneWith(Quiz::create()), engine::TransitionKind::JumpZoom,
                                                      1.2f);
    }

private:
    static constexpr const char* kTimerKey = "game661.tick";

    bool hitsBackCorner(const engine::Vec2& point) const { return hits(backCorner_, point); }
    // A tap on the board when a replay is offered: the speaker pulses and the question is said.
    void sayAgain();
    // True the first time; false once the scene is on its way out.
    bool beginLeaving();

    engine::Layer* layer_ = nullptr;
    engine::Size win_;
    engine::Sprite* backCorner_ = nullptr;
    engine::Sprite* promptBoard_ = nullptr;
    engine::Label* question_ = nullptr;
    engine::Sprite* speaker_ = nullptr;
    std::function<void()> replay_;
    std::vector<engine::Sprite*> objects_;
    std::vector<const engine::Node*> taken_;
    bool leaving_ = false;
};

// What every quiz scene class repeats: building it, the random pick, the back key (to the
// chooser's page of the quiz `Self::id`) and its scaffold.
template <typename Self>
class QuizScene : public engine::Layer {
public:
    static Self* create() { return engine::createAutoreleased<Self>(); }
    int range_random(int a, int b) { return effects::range_random(a, b); }
    void keyback() { board.back(Self::id); }

protected:
    QuizScaffold board;
};
