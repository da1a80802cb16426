// What the six quizzes share: the room, the swaying question, the sounds, the way back, and that a
// scene changes only once however the timers and touches run on.

#include <set>
#include <string>
#include <vector>

#include "QuizTestSupport.h"
#include "engine/services/Audio.h"
#include "games/game661/Game661GameTwoSence.h"
#include "games/game661/Game661GateSence.h"

using namespace quiztest;
using engine::NodeInfo;

namespace {

struct Quiz {
    int id;
    const char* scene;
    const char* questionKey;
    const char* voice;
};
const Quiz kQuizzes[] = {
    {1, "Game661GameOneSence", "game661_ask1", "game661_ask1.mp3"},
    {2, "Game661GameTwoSence", "game661_ask2", "game661_ask2.mp3"},
    {3, "Game661GameThreeSence", "game661_ask3", "game661_ask3.mp3"},
    {4, "Game661GameFourSence", "game661_ask4_1", "game661_ask4_1.mp3"},
    {5, "Game661GameFiveSence", "game661_ask5", "game661_ask5.mp3"},
    {6, "Game661GameSixSence", "game661_ask6_1", "game661_ask6_1.mp3"},
};

bool overlaps(const engine::Rect& a, const engine::Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

class QuizScaffoldTest : public QuizTest {
protected:
    // No object on the board may reach into the prompt board or the back corner.
    void expectObjectsClearOfTheBoard() {
        auto board = d.findPicture("game661_prompt.png");
        auto back = d.findPicture("btn_fallback4.png");
        ASSERT_TRUE(board && back);
        auto shown = objects();
        ASSERT_FALSE(shown.empty());
        for (const NodeInfo& object : shown) {
            EXPECT_FALSE(overlaps(object.box, board->box)) << *object.picture << " at " << object.x << ", " << object.y;
            EXPECT_FALSE(overlaps(object.box, back->box)) << *object.picture << " at " << object.x << ", " << object.y;
            EXPECT_GE(object.box.getMinX(), 0);
            EXPECT_LE(object.box.getMaxX(), 800);
            EXPECT_GE(object.box.getMinY(), 0);
        }
    }
};

TEST_F(QuizScaffoldTest, EveryQuizIsBuiltInTheSameRoom) {
    for (const Quiz& quiz : kQuizzes) {
        SCOPED_TRACE(quiz.scene);
        engine::Audio::getInstance()->playBackgroundMusic("game661_gate_bgmusic.mp3", true);
        d.takeEvents();
        run<engine::Layer>(Game661GateSence::quizScene(quiz.id));
        auto events = d.takeEvents();
        EXPECT_EQ(d.sceneName(), quiz.scene);
        EXPECT_EQ(files(events, "effect.play"), std::vector<std::string>{quiz.voice});
        int stops = 0;
        for (const auto& e : events) stops += e.type == "music.stop";
        EXPECT_EQ(stops, 1);
        EXPECT_TRUE(files(events, "music.play").empty());

        auto background = d.findPicture("game661_gamebg.png");
        ASSERT_TRUE(background);
        EXPECT_EQ(background->z, -1);
        EXPECT_NEAR(background->box.getMaxX() - background->box.getMinX(), 800, 0.01);
        auto back = d.findPicture("btn_fallback4.png");
        ASSERT_TRUE(back);
        EXPECT_NEAR(back->x, 744, 0.01);
        EXPECT_NEAR(back->y, 432, 0.01);
        auto board = d.findPicture("game661_prompt.png");
        ASSERT_TRUE(board);
        EXPECT_NEAR(board->x, 400, 0.01);
        EXPECT_NEAR(board->y, 336, 0.01);

        auto label = question();
        ASSERT_TRUE(label);
        EXPECT_EQ(*label->text, engine::StringTable::getInstance()->getText(quiz.questionKey));
        EXPECT_FALSE(label->text->empty());
        EXPECT_NEAR(label->y, 336, 0.01);
        EXPECT_NEAR(label->scaleX, 0.5, 1e-4);
        // The whole text sits on the board, wherever the sway has taken it.
        for (int frame : {0, 80}) {
            runToFrame(frame);
            auto now = question();
            EXPECT_GT(now->box.getMinX(), board->box.getMinX() + 20) << "frame " << frame;
            EXPECT_LT(now->box.getMaxX(), board->box.getMaxX() - 20) << "frame " << frame;
            EXPECT_GT(now->box.getMinY(), board->box.getMinY());
            EXPECT_LT(now->box.getMaxY(), board->box.getMaxY());
        }

        if (quiz.id == 6) runToFrame(201);   // the answers of quiz six
        expectObjectsClearOfTheBoard();
    }
}

TEST_F(QuizScaffoldTest, TheQuestionSwaysFiftyPointsToTheLeftAndBack) {
    run<engine::Layer>(Game661GateSence::quizScene(2));
    const struct {
        int frame;
        float x;
    } path[] = {{0, 400}, {40, 375}, {80, 350}, {120, 375}, {160, 400}, {240, 350}};
    for (const auto& p : path) {
        runToFrame(p.frame);
        EXPECT_NEAR(question()->x, p.x, 0.5) << "frame " << p.frame;
    }
}

TEST_F(QuizScaffoldTest, BackFromAnyQuizOpensTheChooserThroughFadeDown) {
    for (const Quiz& quiz : kQuizzes) {
        SCOPED_TRACE(quiz.scene);
        run<engine::Layer>(Game661GateSence::quizScene(quiz.id));
        d.frames(8);
        d.takeEvents();
        if (quiz.id % 2) {
            d.keyBack();
        } else {
            d.tap(744, 432);
        }
        auto events = d.takeEvents();
        EXPECT_EQ(files(events, "effect.play"), std::vector<std::string>{"ef_btn.mp3"});
        expectOneChange(events, "Game661GateSence", "fadeDown", 1.0);
        EXPECT_EQ(Game661GateSence::curentPageNo, 1);
        EXPECT_TRUE(Game661GateSence::isChaneBgMusic);
        d.wait(1.05);
        EXPECT_EQ(d.sceneName(), "Game661GateSence");
    }
}

// The old scene's timer runs on while the chooser comes in: an answer followed by back must not
// also move on to the next question when the answer's countdown ends.
TEST_F(QuizScaffoldTest, AnswerThenBackChangesTheSceneOnce) {
    run<engine::Layer>(Game661GateSence::quizScene(2));
    runToFrame(60);
    auto right = objectTagged(1);
    ASSERT_TRUE(right);
    d.tapNode(*right);
    // The next question would come on tick 30 (frame 120), while the chooser fades in.
    runToFrame(100);
    d.keyBack();
    auto changes = sceneChanges(d.takeEvents());
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(*changes[0].text("transition"), "fadeDown");
    // Not started again later while the chooser comes in.
    EXPECT_FALSE(framesUntilSceneChange(120).has_value());
    EXPECT_EQ(Game661GameTwoSence::currentObjId, 1);
    EXPECT_EQ(d.sceneName(), "Game661GateSence");
}

// The right sound is one of eight, the wrong one of four, each after stopping the effects.
TEST_F(QuizScaffoldTest, RightAndWrongSoundsComeInTheirVariants) {
    run<engine::Layer>(Game661GateSence::quizScene(2));
    d.takeEvents();
    std::set<std::string> rights, wrongs;
    // Through all ten questions of quiz two: the object asked for, then another one, again and again.
    for (int i = 0; i < 400 && d.sceneName() == "Game661GameTwoSence"; ++i) {
        if (d.inTransition()) {
            d.frames(1);
            continue;
        }
        auto right = objectTagged(Game661GameTwoSence::currentObjId);
        auto wrong = objectTagged(Game661GameTwoSence::currentObjId % 10 + 1);
        ASSERT_TRUE(right && wrong);
        d.tapNode(*right);
        d.tapNode(*wrong);
    }
    auto events = d.takeEvents();
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].type != "effect.play") continue;
        const std::string file = *events[i].text("file");
        if (!isRightSound(file) && !isWrongSound(file)) continue;
        ASSERT_GT(i, 0u);
        EXPECT_EQ(events[i - 1].type, "effect.stopAll") << file;
        (isRightSound(file) ? rights : wrongs).insert(file);
    }
    EXPECT_EQ(rights.size(), 8u);
    EXPECT_EQ(wrongs.size(), 4u);
    for (const auto& f : rights) EXPECT_TRUE(f >= "game661_right1.mp3" && f <= "game661_right8.mp3") << f;
    for (const auto& f : wrongs) EXPECT_TRUE(f >= "game661_wrong1.mp3" && f <= "game661_wrong4.mp3") << f;
}

} // namespace
