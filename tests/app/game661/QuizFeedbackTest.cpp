// What the quizzes show of an answer (stars, a shake, the hint after two misses) and the question
// said again from the board: all seen in the tree, with the sound switched off unless a voice is
// what is checked.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "QuizTestSupport.h"
#include "games/game661/Game661GameFourSence.h"
#include "games/game661/Game661GameThreeSence.h"
#include "games/game661/Game661GameTwoSence.h"

using namespace quiztest;
using engine::NodeInfo;
using engine::RecordedEvent;

namespace {

// The test for a picture comes first, because a node without one has nothing to compare.
bool isStar(const NodeInfo& n) { return n.picture && startsWith(*n.picture, "feedback_star"); }

class QuizFeedbackTest : public QuizTest {
protected:
    // Hidden stars are left out, so an empty result means that none can be seen and not that none
    // exists.
    std::vector<NodeInfo> stars() const {
        std::vector<NodeInfo> out;
        for (const auto& n : d.tree())
            if (isStar(n) && n.visible) out.push_back(n);
        return out;
    }
    std::optional<NodeInfo> speaker() const { return d.findPicture("game661_speaker.png"); }
    std::optional<NodeInfo> board() const { return d.findPicture("game661_prompt.png"); }

    // A board of quiz 2 or 3 asking for `target` (quiz 4: of question type `target`).
    void openListening(int quiz, int target) {
        // The first argument is the quiz's own number, the second what it asks for. The events of
        // building the board are dropped, so tests see just what their own touches cause.
        if (quiz == 2) {
            run<Game661GameTwoSence>(Game661GameTwoSence::createScene(2, target));
        } else if (quiz == 3) {
            run<Game661GameThreeSence>(Game661GameThreeSence::createScene(3, target));
        } else {
            run<Game661GameFourSence>(Game661GameFourSence::createScene(4, target));
        }
        d.takeEvents();
    }
    NodeInfo wrongPicture(int target) const {
        for (const auto& n : objects())
            if (n.tag != target) return n;
        // Records a failure without ending the test; the caller goes on with an empty node.
        ADD_FAILURE() << "no wrong picture";
        return {};
    }
};

// Quiz 2 (ten objects), quiz 3 (27), quiz 4 (three sizes: the right one the largest).
struct AnswerCase {
    int quiz;
    int asked;
    // In quizzes 2 and 3 the tag is the number of the object asked for, so both are 4. In quiz 4
    // the tag stands for a size, so question type 1 goes with the tag of the largest picture.
    int rightTag;
    // Whether the quiz pulses a wrong picture itself (then it does not shake as well).
    bool pulsesWrong;
};

TEST_F(QuizFeedbackTest, StarsAtARightAnswerAndAShakeOfAWrongOneThatDoesNotPulseWithTheSoundOff) {
    const AnswerCase cases[] = {
        {2, 4, 4, true},
        {3, 4, 4, true},
        {4, 1, Game661GameFourSence::kLargest, false},
    };
    GameUtil::isSoundOpen = false;
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.quiz);
        openListening(c.quiz, c.asked);
        EXPECT_TRUE(stars().empty());

        const NodeInfo wrong = wrongPicture(c.rightTag);
        d.tapNode(wrong);
        EXPECT_TRUE(stars().empty()) << "no stars for a wrong answer";
        // Each tree is a new snapshot, so the tapped picture is found again by its id, as its
        // position may be changing.
        auto now = [&] {
            for (const auto& n : objects())
                if (n.id == wrong.id) return n;
            return NodeInfo{};
        };
        float furthest = 0;
        for (int frame = 0; frame < 12; ++frame) {
            // Measured before each frame is run, so the loop also sees the position right after
            // the tap. Twelve frames of 0.025 s are the 0.3 s that the shake may take.
            furthest = std::max(furthest, std::fabs(now().x - wrong.x));
            d.frames(1);
        }
        if (c.pulsesWrong) {
            // A pulse changes the size and leaves x alone, so the distance must be exactly 0.
            EXPECT_EQ(furthest, 0) << "it pulses already";
        } else {
            // The shake has to be big enough to notice, yet stay within 6 units; the extra 0.01 is
            // for rounding.
            EXPECT_GT(furthest, 4);
            EXPECT_LE(furthest, 6.01);
        }
        EXPECT_NEAR(now().x, wrong.x, 1e-3) << "back where it stood after 0.3 s";
        EXPECT_NEAR(now().y, wrong.y, 1e-3);

        auto right = objectTagged(c.rightTag);
        ASSERT_TRUE(right);
        d.tapNode(*right);
        auto burst = stars();
        ASSERT_EQ(burst.size(), 1u);
        EXPECT_NEAR(burst[0].x, centre(*right).x, 0.5);
        EXPECT_NEAR(burst[0].y, centre(*right).y, 0.5);
        EXPECT_GT(burst[0].z, 3) << "over the pictures";
        // 20 frames are half a second, by which time the burst must have gone.
        d.frames(20);
        EXPECT_TRUE(stars().empty()) << "the burst plays once and goes";
        EXPECT_FALSE(anySound(d.takeEvents()));
        d.wait(2.5);
    }
}

TEST_F(QuizFeedbackTest, ATapOnTheBoardSaysTheNameAgainAndIsNoAnswer) {
    for (int quiz : {2, 3}) {
        SCOPED_TRACE(quiz);
        openListening(quiz, 6);
        ASSERT_TRUE(speaker());
        ASSERT_TRUE(board());
        EXPECT_TRUE(board()->box.containsPoint(centre(*speaker()))) << "the speaker sits on the board";
        runToFrame(80);   // after the name was said on its tick
        d.takeEvents();

        // Both places must behave alike, as the speaker lies on the board and a tap may land on
        // either.
        for (const NodeInfo& where : {*speaker(), *board()}) {
            d.tapNode(where);
            auto events = d.takeEvents();
            // Exactly two events, in this order: the sounds still playing are stopped first, so
            // that names said quickly one after the other do not overlap.
            ASSERT_EQ(events.size(), 2u);
            EXPECT_EQ(events[0].type, "effect.stopAll");
            EXPECT_EQ(files(events, "effect.play"), std::vector<std::string>{"game661_obj6.mp3"});
        }
        EXPECT_TRUE(stars().empty());
        // 120 frames are 3 s without a change of scene.
        EXPECT_FALSE(framesUntilSceneChange(120)) << "not an answer: the question stays";

        // Without sound the tap says nothing and still answers nothing.
        GameUtil::isSoundOpen = false;
        d.tapNode(*board());
        // With the sound off the stop is left out as well, so there is no event at all.
        EXPECT_TRUE(d.takeEvents().empty());
        GameUtil::isSoundOpen = true;
        d.wait(1);
    }
    // The other quizzes ask nothing to be heard again: no speaker.
    run<Game661GameFourSence>(Game661GameFourSence::createScene(4, 1));
    EXPECT_FALSE(speaker());
}

TEST_F(QuizFeedbackTest, TheSecondMissPulsesTheRightPicturesOnceAndTheFirstDoesNot) {
    GameUtil::isSoundOpen = false;
    for (int quiz : {2, 3}) {
        SCOPED_TRACE(quiz);
        const int target = 2;
        openListening(quiz, target);
        // More than one picture can carry the target's tag, so the sizes of all of them are
        // collected. The tapped wrong picture, which pulses by itself in these quizzes, is not
        // among them.
        auto rightScales = [&] {
            std::vector<float> out;
            for (const auto& n : objects())
                if (n.tag == target) out.push_back(n.scaleX);
            return out;
        };
        // Runs the frames and returns the largest size seen on the way. If no picture had the
        // target's tag the result would be 0, and the checks for 1 would fail instead of passing
        // by accident.
        auto largest = [&](int frames) {
            float most = 0;
            for (int i = 0; i < frames; ++i) {
                d.frames(1);
                for (float s : rightScales()) most = std::max(most, s);
            }
            return most;
        };
        const NodeInfo wrong = wrongPicture(target);
        d.tapNode(wrong);
        // 40 frames, one second, are the same span that the hint is given below to grow and come
        // back.
        EXPECT_NEAR(largest(40), 1, 1e-4) << "one miss: no hint";
        d.tapNode(wrong);
        // The peak is looked for in the first 16 frames, 0.4 s; the 24 frames after it fill up the
        // second in which the pictures return to size 1.
        EXPECT_GT(largest(16), 1.1) << "two misses: the right ones grow";
        d.frames(24);
        for (float s : rightScales()) EXPECT_NEAR(s, 1, 1e-4) << "and come back";
        // A third miss on the same question: the hint has been given and must not come again.
        d.tapNode(wrong);
        EXPECT_NEAR(largest(40), 1, 1e-4) << "once";
        d.wait(1);
    }
}

} // namespace
