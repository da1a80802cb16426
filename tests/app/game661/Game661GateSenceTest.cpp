/*
 * Drives the chooser of the six quizzes through touches and the back key, and checks what it
 * shows, plays, stores and opens. Tests open the chooser, drop the events of building it, then
 * touch it and read the new events; where it matters which scene is left standing, they first wait
 * a little longer than the transition of one second. The page number in the settings and the
 * static positions inside the quizzes outlive the scenes, so several tests plant values there
 * first and look at them again afterwards.
 */
#include <algorithm>
#include <utility>
#include <string>
#include <vector>

#include "QuizTestSupport.h"
#include "engine/services/Audio.h"
#include "engine/services/Settings.h"
#include "games/game661/Game661GameFourSence.h"
#include "games/game661/Game661GameSixSence.h"
#include "games/game661/Game661GameThreeSence.h"
#include "games/game661/Game661GameTwoSence.h"
#include "games/game661/Game661GateSence.h"
#include "shell/GateSence.h"

using namespace quiztest;
using engine::RecordedEvent;

namespace {

// Icon slot centres in design units, slot 1 first.
constexpr float kSlotX[] = {184, 400, 616, 184, 400, 616};
// Slots 1 to 3 are the upper row and 4 to 6 the lower one, as y grows upwards. The arrays count
// from 0, so slot n is read at n - 1.
constexpr float kSlotY[] = {297.6f, 297.6f, 297.6f, 129.6f, 129.6f, 129.6f};

class QuizChooserTest : public QuizTest {
protected:
    // Can be called again within a test to get a fresh chooser, which is needed after a tap that
    // has left for another scene.
    void open(int page = 1, bool changeMusic = true) {
        run<Game661GateSence>(Game661GateSence::createScene(page, changeMusic));
        d.frames(1);
    }

    // A touch that begins at x0 and ends at x1 at height y, moving on the way.
    void drag(float x0, float x1, float y) {
        d.down(x0, y);
        // The point halfway makes the touch a movement and not just two places; the whole way is
        // still x1 - x0.
        d.move((x0 + x1) / 2, y);
        d.up(x1, y);
    }
};

TEST_F(QuizChooserTest, OnePageOfSixQuizzesWithHiddenArrowsAndNoDots) {
    open();
    auto events = d.takeEvents();
    EXPECT_EQ(files(events, "music.play"), std::vector<std::string>{"game661_gate_bgmusic.mp3"});
    // The default 0 is not a page, so reading 1 shows that opening the chooser stored it.
    EXPECT_EQ(engine::Settings::getInstance()->getInteger("pageNo_game661", 0), 1);

    for (int slot = 1; slot <= 6; ++slot) {
        auto icon = d.findPicture("game661_button" + std::to_string(slot) + ".png");
        ASSERT_TRUE(icon) << slot;
        EXPECT_EQ(icon->tag, slot);
        EXPECT_NEAR(icon->x, kSlotX[slot - 1], 0.01);
        EXPECT_NEAR(icon->y, kSlotY[slot - 1], 0.01);
        EXPECT_NEAR(icon->scaleX, 0.9, 1e-4);
    }
    for (const char* arrow : {"gamebaby_btn_prev4.png", "gamebaby_btn_next4.png"}) {
        auto nodes = d.tree();
        // Searches the whole tree because the arrows exist but are hidden. Comparing the optional
        // picture with a name is simply false for a node without a picture.
        auto it = std::find_if(nodes.begin(), nodes.end(), [&](const auto& n) { return n.picture == arrow; });
        ASSERT_NE(it, nodes.end()) << arrow;
        EXPECT_FALSE(it->visible) << arrow;
        EXPECT_NEAR(it->y, 48, 0.01);
    }
    // The message reads the picture just when the check fails, and then the node is known to have
    // one.
    for (const auto& n : d.tree()) EXPECT_FALSE(n.picture && startsWith(*n.picture, "ball")) << *n.picture;
    auto back = d.findPicture("btn_fallback.png");
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->x, 744, 0.01);
    EXPECT_NEAR(back->y, 432, 0.01);
}

// More than 20 design units sideways is a swipe: "wrong", and nothing else; up to 20 is a tap
// where the touch ends (here on the icon of slot 5, quiz five).
TEST_F(QuizChooserTest, SwipeThresholdIsTwentyUnits) {
    struct Case {
        float dx;
        bool swipe;
    };
    // Both sides of the limit in both directions: exactly 20 still counts as a tap, 21 does not.
    const Case cases[] = {{19, false}, {20, false}, {21, true}, {-19, false}, {-20, false}, {-21, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx);
        open();
        d.takeEvents();
        // The drag is centred on slot 5, so it ends at most 10.5 units from the middle of the
        // icon: for 20 it runs from 390 to 410. A touch taken for a tap therefore hits quiz five.
        drag(400 - c.dx / 2, 400 + c.dx / 2, 129.6f);
        auto events = d.takeEvents();
        if (c.swipe) {
            EXPECT_EQ(files(events, "effect.play"), std::vector<std::string>{"ef_wrong.mp3"});
            EXPECT_TRUE(sceneChanges(events).empty());
            // Longer than a transition of one second, so a change that began late would be seen in
            // the scene's name.
            d.wait(1.1);
            EXPECT_EQ(d.sceneName(), "Game661GateSence");
        } else {
            // The click, then the quiz, built at once, asks its question.
            EXPECT_EQ(files(events, "effect.play"), (std::vector<std::string>{"ef_btn.mp3", "game661_ask5.mp3"}));
            expectOneChange(events, "Game661GameFiveSence", "splitCols", 1.0);
        }
    }
}

TEST_F(QuizChooserTest, EachIconStartsItsQuizFromTheBeginning) {
    const char* scenes[] = {"Game661GameOneSence",  "Game661GameTwoSence",  "Game661GameThreeSence",
                            "Game661GameFourSence", "Game661GameFiveSence", "Game661GameSixSence"};
    // Left over from quizzes left half-way: the chooser starts each one again.
    Game661GameTwoSence::currentObjId = 6;
    Game661GameThreeSence::currentObjId = 9;
    Game661GameFourSence::currentTypeId = 2;
    Game661GameSixSence::currentGate = 3;
    for (int quiz = 1; quiz <= 6; ++quiz) {
        SCOPED_TRACE(quiz);
        open();
        d.takeEvents();
        d.tap(kSlotX[quiz - 1], kSlotY[quiz - 1]);
        expectOneChange(d.takeEvents(), scenes[quiz - 1], "splitCols", 1.0);
        d.wait(1.05);
        EXPECT_EQ(d.sceneName(), scenes[quiz - 1]);
    }
    // Looked at after all six quizzes were opened: none of the planted values may be left.
    EXPECT_EQ(Game661GameTwoSence::currentObjId, 1);
    EXPECT_EQ(Game661GameThreeSence::currentObjId, 1);
    EXPECT_EQ(Game661GameFourSence::currentTypeId, 1);
    EXPECT_EQ(Game661GameSixSence::currentGate, 1);
}

TEST_F(QuizChooserTest, HiddenArrowsAndEmptyPlacesDoNothing) {
    open();
    d.takeEvents();
    // The first two points are the places of the hidden arrows, the third lies between the two
    // rows of icons, the fourth on the bare upper left. Not even a click may be recorded.
    for (auto [x, y] : {std::pair{56.0f, 48.0f}, {744.0f, 48.0f}, {400.0f, 215.0f}, {40.0f, 400.0f}}) {
        d.tap(x, y);
        EXPECT_TRUE(d.takeEvents().empty()) << x << ", " << y;
    }
    d.wait(1.1);
    EXPECT_EQ(d.sceneName(), "Game661GateSence");
}

TEST_F(QuizChooserTest, BackReturnsToTheGameChooser) {
    // The game chooser is expected to come up with this number, which is compared with its itemNo
    // once the flip is over.
    engine::Settings::getInstance()->setInteger("savedItemNo", 5);
    for (bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "back key" : "back corner");
        // Opened anew for each way back, because the first pass has already left the chooser.
        open();
        d.takeEvents();
        if (byKey) {
            d.keyBack();
        } else {
            d.tap(744, 432);
        }
        auto events = d.takeEvents();
        EXPECT_EQ(files(events, "effect.play"), std::vector<std::string>{"ef_btn.mp3"});
        expectOneChange(events, "GateSence", "flipX", 1.0);
        d.wait(1.05);
        EXPECT_EQ(GateSence::itemNo, 5);
    }
}

TEST_F(QuizChooserTest, MusicOnlyWhenAskedAndNothingAtAllWithTheSoundOff) {
    // With the sound on, the flag alone decides: false leaves the music as it is.
    open(1, false);
    EXPECT_TRUE(files(d.takeEvents(), "music.play").empty());

    GameUtil::isSoundOpen = false;
    open(1, true);
    d.takeEvents();
    // 100 units sideways is a swipe, which would play "wrong", and the tap after it would click.
    // Both must stay silent while the tap still opens its quiz.
    drag(300, 400, 300);
    d.tap(kSlotX[0], kSlotY[0]);
    auto events = d.takeEvents();
    for (const auto& e : events) EXPECT_TRUE(e.type != "music.play" && e.type != "effect.play") << e.toJson();
    ASSERT_EQ(sceneChanges(events).size(), 1u);
    EXPECT_EQ(*sceneChanges(events)[0].text("scene"), "Game661GameOneSence");
}

TEST_F(QuizChooserTest, GameChooserEntryFiveOpensTheRememberedPage) {
    // The local name hides the fixture's open(): the scene is built here by the function the game
    // chooser keeps for entry 5.
    auto open = GateSence::entryOpener(5);
    ASSERT_TRUE(open);
    engine::Settings::getInstance()->setInteger("pageNo_game661", 1);
    run<Game661GateSence>(open());
    d.frames(1);
    EXPECT_EQ(d.sceneName(), "Game661GateSence");
    EXPECT_EQ(Game661GateSence::curentPageNo, 1);
    EXPECT_TRUE(Game661GateSence::isChaneBgMusic);
    EXPECT_TRUE(d.findPicture("game661_button5.png"));
}

// A page remembered by some other build is read as the one page there is: the quizzes show and
// start, and the value is set right.
TEST_F(QuizChooserTest, AStrayRememberedPageShowsTheOnePage) {
    // Page 2 does not exist. Both the static page number and the stored one must come back as 1,
    // so the wrong value is not met again next time.
    open(2);
    EXPECT_EQ(Game661GateSence::curentPageNo, 1);
    EXPECT_EQ(engine::Settings::getInstance()->getInteger("pageNo_game661", 0), 1);
    EXPECT_TRUE(d.findPicture("game661_button1.png"));
    d.takeEvents();
    d.tap(kSlotX[0], kSlotY[0]);
    auto scenes = sceneChanges(d.takeEvents());
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(*scenes[0].text("scene"), "Game661GameOneSence");
}

} // namespace
