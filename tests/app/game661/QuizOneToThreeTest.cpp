/*
 * Plays quizzes one, two and three through the headless driver d and checks what each tap sounds
 * like, what vanishes and on which frame the next scene comes. Tests build a scene for a chosen
 * object, find pictures by tag and compare recorded events with the expected verdict or voice. The
 * quiz one board is fixed, quiz two shuffles its ten objects and quiz three fills 27 slots at
 * random, so its tests either predict the draws from the clock or rebuild until the board suits
 * them. The silent passes repeat the same steps and expect the same changes without sounds.
 */
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "QuizTestSupport.h"
#include "engine/core/Clock.h"
#include "engine/services/Settings.h"
#include "games/game661/Game661GameOneSence.h"
#include "games/game661/Game661GameThreeSence.h"
#include "games/game661/Game661GameTwoSence.h"

using namespace quiztest;
using engine::NodeInfo;
using engine::RecordedEvent;

namespace {

// The ten-slot grid in design units.
constexpr float kTenX[] = {160, 280, 400, 520, 640, 160, 280, 400, 520, 640};
// Read together with kTenX at index tag - 1 where objects stand in tag order: object 7 uses index
// 6 and stands at (280, 120).
constexpr float kTenY[] = {240, 240, 240, 240, 240, 120, 120, 120, 120, 120};

using QuizOneTest = QuizTest;
using QuizTwoTest = QuizTest;
using QuizThreeTest = QuizTest;

// Taps the ten objects one after another without waiting for the earlier ones to vanish, so their
// animations overlap. The way home depends on the board being empty and on a timer that fires once
// a second.
TEST_F(QuizOneTest, EveryObjectTappedAwayThenHomeOnTheNextSecond) {
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "sound on" : "sound off");
        GameUtil::isSoundOpen = sound;
        run<Game661GameOneSence>(Game661GameOneSence::createScene(1));
        d.takeEvents();
        auto shown = objects();
        ASSERT_EQ(shown.size(), 10u);
        for (int n = 1; n <= 10; ++n) {
            const NodeInfo& object = shown[static_cast<std::size_t>(n - 1)];
            EXPECT_EQ(object.tag, n);
            EXPECT_EQ(*object.picture, "game661_obj" + std::to_string(n) + ".png");
            EXPECT_NEAR(object.x, kTenX[n - 1], 0.01);
            EXPECT_NEAR(object.y, kTenY[n - 1], 0.01);
            d.tapNode(object);
            auto events = d.takeEvents();
            // A tap first stops the running effects and then speaks, so the order of the two
            // events matters. With sound off even the stop must be missing.
            if (sound) {
                ASSERT_EQ(events.size(), 2u);
                EXPECT_EQ(events[0].type, "effect.stopAll");
                EXPECT_EQ(*events[1].text("file"), "game661_obj" + std::to_string(n) + ".mp3");
            } else {
                EXPECT_TRUE(events.empty());
            }
        }
        // Spinning and shrinking, still there.
        auto last = objectTagged(10);
        ASSERT_TRUE(last);
        EXPECT_NE(last->rotation, 0);

        int vanished = 0;
        while (!objects().empty() && framesSinceStart() < 200) d.frames(1);
        // The first frame on which the board is seen empty, or 200 if it never empties, as the
        // loop gives up there.
        vanished = framesSinceStart();
        std::vector<RecordedEvent> seen;
        ASSERT_TRUE(framesUntilSceneChange(80, &seen));
        const int home = framesSinceStart();
        // Forty frames make a second. If the last object is gone on frame 75, home is due on frame
        // 80. If it is gone on frame 80 itself, home must wait for frame 120, the longest delay
        // allowed below.
        EXPECT_EQ(home % 40, 0) << "on the one-second timer";
        EXPECT_GT(home, vanished);
        EXPECT_LE(home - vanished, 40);
        expectOneChange(seen, "Game661GateSence", "jumpZoom", 1.0);
        if (sound) {
            ASSERT_GE(seen.size(), 2u);
            EXPECT_TRUE(isRightSound(*seen[0].text("file")));   // with no stop of the effects before it
        } else {
            EXPECT_FALSE(anySound(seen));
        }
        // Waits just past the 1.0 of the jumpZoom, because the chooser counts as the current scene
        // only once it has come in.
        d.wait(1.05);
        EXPECT_EQ(d.sceneName(), "Game661GateSence");
    }
}

TEST_F(QuizOneTest, OnlyTheFirstObjectUnderTheFingerCountsAndAVanishedOneIgnoresTouches) {
    run<Game661GameOneSence>(Game661GameOneSence::createScene(1));
    auto apple = objectTagged(1);
    ASSERT_TRUE(apple);
    d.tapNode(*apple);
    // Ten frames are a quarter of a second, short enough for the object to be still spinning when
    // it is tapped again.
    d.frames(10);
    d.takeEvents();
    // Tapped again while it spins: the voice again.
    d.tap(kTenX[0], kTenY[0]);
    EXPECT_EQ(files(d.takeEvents(), "effect.play"), std::vector<std::string>{"game661_obj1.mp3"});
    d.wait(1.1);
    EXPECT_FALSE(objectTagged(1));
    d.tap(kTenX[0], kTenY[0]);
    d.tap(400, 180);   // between the rows
    EXPECT_TRUE(d.takeEvents().empty());
    // The one-second timer fires about twice in this time, yet with nine objects left it must not
    // lead home.
    d.wait(2);
    EXPECT_EQ(d.sceneName(), "Game661GameOneSence");
}

TEST_F(QuizTwoTest, TheNameOnTick14AndTheNextObject15TicksAfterTheRightTap) {
    run<Game661GameTwoSence>(Game661GameTwoSence::createScene(2, 3));
    d.takeEvents();
    // Tick 14 times four frames is frame 56.
    EXPECT_EQ(framesUntilEffect("game661_obj3.mp3", 100), 56);

    auto wrong = objectTagged(5);
    ASSERT_TRUE(wrong);
    d.down(centre(*wrong).x, centre(*wrong).y);
    EXPECT_GT(objectTagged(5)->scaleX, 1.05) << "pulses";
    d.up(centre(*wrong).x, centre(*wrong).y);
    auto events = d.takeEvents();
    ASSERT_EQ(files(events, "effect.play").size(), 1u);
    EXPECT_TRUE(isWrongSound(files(events, "effect.play")[0]));
    // Four frames, a single tick, are enough for the pulse to die away after the finger lifts.
    d.frames(4);
    EXPECT_NEAR(objectTagged(5)->scaleX, 1, 1e-4);

    // Frame 60 is tick 15, so the name has been said and the countdown after the right tap starts
    // with tick 16. Ticks 16 to 30 make fifteen, which puts the change on frame 120.
    runToFrame(60);
    auto right = objectTagged(3);
    ASSERT_TRUE(right);
    d.down(centre(*right).x, centre(*right).y);
    EXPECT_GT(objectTagged(3)->scaleX, 1.05);
    d.up(centre(*right).x, centre(*right).y);
    events = d.takeEvents();
    ASSERT_EQ(files(events, "effect.play").size(), 1u);
    EXPECT_TRUE(isRightSound(files(events, "effect.play")[0]));

    std::vector<RecordedEvent> seen;
    ASSERT_TRUE(framesUntilSceneChange(100, &seen));
    EXPECT_EQ(framesSinceStart(), 120) << "tick 30: 15 ticks counted from tick 16";
    expectOneChange(seen, "Game661GameTwoSence", "jumpZoom", 1.2);
    EXPECT_EQ(Game661GameTwoSence::currentObjId, 4);
}

// The tick that says the name does not count towards the fifteen, so an early answer delays the
// change by one tick but does not silence the name.
TEST_F(QuizTwoTest, ARightTapBeforeTheNameStillCountsAndTheNameIsSaidAllTheSame) {
    run<Game661GameTwoSence>(Game661GameTwoSence::createScene(2, 7));
    auto right = objectTagged(7);
    ASSERT_TRUE(right);
    d.tapNode(*right);
    d.takeEvents();
    // The tap itself has used two frames, so 54 more lead to frame 56.
    EXPECT_EQ(framesUntilEffect("game661_obj7.mp3", 100), 54);   // frame 56
    std::vector<RecordedEvent> seen;
    ASSERT_TRUE(framesUntilSceneChange(100, &seen));
    // Ticks 1..13 and 15..16: tick 14 only says the name.
    EXPECT_EQ(framesSinceStart(), 64);
    expectOneChange(seen, "Game661GameTwoSence", "jumpZoom", 1.2);
}

TEST_F(QuizTwoTest, AsksForEachObjectInTurnThenGoesHome) {
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "sound on" : "sound off");
        GameUtil::isSoundOpen = sound;
        engine::Settings::getInstance()->setInteger("pageNo_game661", 1);
        run<Game661GameTwoSence>(Game661GameTwoSence::createScene(2, 1));
        std::vector<RecordedEvent> all = d.takeEvents();
        for (int asked = 1; asked <= 10; ++asked) {
            SCOPED_TRACE(asked);
            // The first question is already running from createScene. Later ones begin only once
            // the change found in the previous round has come in.
            if (asked > 1) enterNext();
            ASSERT_EQ(d.sceneName(), "Game661GameTwoSence");
            ASSERT_EQ(Game661GameTwoSence::currentObjId, asked);
            // Every object once, shuffled over the ten slots.
            std::vector<int> tags;
            // The order differs from board to board, so the tags are sorted to show that none is
            // missing or doubled.
            for (const auto& object : objects()) tags.push_back(object.tag);
            std::sort(tags.begin(), tags.end());
            EXPECT_EQ(tags, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
            auto right = objectTagged(asked);
            ASSERT_TRUE(right);
            d.tapNode(*right);
            std::vector<RecordedEvent> seen = d.takeEvents();
            // An immediate answer brings the change on tick 16, frame 64, so a limit of 100 leaves
            // room without hiding a change that never comes.
            ASSERT_TRUE(framesUntilSceneChange(100, &seen));
            if (asked < 10) {
                expectOneChange(seen, "Game661GameTwoSence", "jumpZoom", 1.2);
            } else {
                expectOneChange(seen, "Game661GateSence", "jumpZoom", 1.0);
            }
            all.insert(all.end(), seen.begin(), seen.end());
        }
        // One change per question, none more while the chooser comes in.
        EXPECT_FALSE(framesUntilSceneChange(60, &all));
        EXPECT_EQ(d.sceneName(), "Game661GateSence");
        if (!sound) {
            EXPECT_FALSE(anySound(all));
        }
    }
}

// Builds quiz three for `target` on the first second whose draws give no copy of it: the
// board then holds the target once, in slot 27. Returns the 27 draws.
std::vector<int> drawsWithoutTarget(engine::HeadlessDriver& d, int target) {
    // With 27 draws from ten objects, a given one is missing with a chance of 0.9^27, about 6 in
    // 100. Some second among 600 is therefore practically certain to do.
    for (int tries = 0; tries < 600; ++tries) {
        // The forecast holds only if the scene seeds from the same second and draws in the same
        // order, so the caller must build it before the clock moves on.
        std::srand(static_cast<unsigned>(engine::Clock::epochSeconds()));
        std::vector<int> draws;
        bool any = false;
        for (int i = 0; i < 27; ++i) {
            draws.push_back(std::rand() % 10 + 1);
            // Drawing goes on after a hit, as a board that suits needs its full list of 27 for the
            // comparison slot by slot.
            any = any || draws.back() == target;
        }
        if (!any) return draws;
        d.wait(1);
    }
    // An empty list means that no second suited. The caller catches this by asserting the size of
    // 27.
    return {};
}

TEST_F(QuizThreeTest, DrawsWithoutTheTargetPutItIntoSlot27) {
    const int target = 4;
    std::vector<int> draws = drawsWithoutTarget(d, target);
    ASSERT_EQ(draws.size(), 27u);
    run<Game661GameThreeSence>(Game661GameThreeSence::createScene(3, target));
    auto board = objects();
    ASSERT_EQ(board.size(), 27u);
    for (int slot = 1; slot <= 27; ++slot) {
        const NodeInfo& object = board[static_cast<std::size_t>(slot - 1)];
        // Slots 1 to 26 keep their draws, and the target replaces the 27th, so the last draw is
        // the only one that does not appear on the board.
        EXPECT_EQ(object.tag, slot == 27 ? target : draws[static_cast<std::size_t>(slot - 1)]) << slot;
        // Nine to a row, 80 apart: slot 14 has (14 - 1) % 9 + 1 = 5, so it stands at x 400 in the
        // middle row.
        EXPECT_NEAR(object.x, 80.0f * ((slot - 1) % 9 + 1), 0.01) << slot;
        EXPECT_NEAR(object.y, (slot <= 9 ? 240 : slot <= 18 ? 158.4f : 76.8f), 0.01) << slot;
    }
    EXPECT_EQ(*board[26].picture, "game661_obj4.png");

    // The one copy found ends the question: 5 ticks later the next object.
    runToFrame(80);
    std::vector<RecordedEvent> seen;
    const int found = tapAndTell(board[26], &seen);
    EXPECT_FALSE(objectTagged(target));
    ASSERT_TRUE(framesUntilSceneChange(40, &seen));
    EXPECT_EQ(framesSinceStart(), nthTickAfter(found, 5));
    expectOneChange(seen, "Game661GameThreeSence", "jumpZoom", 1.2);
    EXPECT_EQ(Game661GameThreeSence::currentObjId, 5);
}

TEST_F(QuizThreeTest, EveryCopyMustBeFoundAndWrongPicturesStay) {
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "sound on" : "sound off");
        GameUtil::isSoundOpen = sound;
        engine::Settings::getInstance()->setInteger("pageNo_game661", 1);
        // Object 10 is the last one asked for, so finding its copies leads home and not to another
        // question.
        const int target = 10;
        // A board with at least three copies of the target.
        std::vector<NodeInfo> copies;
        // The clock must move before each try, or the same second would give the same board again.
        // About every second board has three copies or more, so sixty tries are plenty.
        for (int tries = 0; tries < 60 && copies.size() < 3; ++tries) {
            d.wait(1);
            run<Game661GameThreeSence>(Game661GameThreeSence::createScene(3, target));
            copies.clear();
            for (const auto& object : objects())
                if (object.tag == target) copies.push_back(object);
        }
        ASSERT_GE(copies.size(), 3u);
        d.takeEvents();
        // With sound off there is no voice to find, so the search uses up its 100 frames. That is
        // why the frame checked below depends on the pass.
        EXPECT_EQ(framesUntilEffect("game661_obj10.mp3", 100).has_value(), sound);
        EXPECT_EQ(framesSinceStart(), sound ? 72 : 100) << "the name on tick 18";
        runToFrame(80);

        NodeInfo wrong = objects()[0].tag == target ? objects()[1] : objects()[0];
        // The second tap shows that a wrong picture can be touched again and gets the same
        // verdict.
        for (int again = 0; again < 2; ++again) {
            std::vector<RecordedEvent> events;
            tapAndTell(wrong, &events);
            expectVerdict(events, false, sound);
            EXPECT_EQ(objects().size(), 27u) << "a wrong picture stays";
        }

        int found = 0;
        std::vector<RecordedEvent> seen;
        for (std::size_t i = 0; i < copies.size(); ++i) {
            std::vector<RecordedEvent> events;
            found = tapAndTell(copies[i], &events);
            EXPECT_EQ(objects().size(), 27u - (i + 1)) << "each found copy vanishes";
            expectVerdict(events, true, sound);
            // Thirty frames are more than seven ticks, so the five-tick countdown would have run
            // out if one copy were enough. After the last copy there is no such wait, as the
            // change itself is timed.
            if (i + 1 < copies.size()) {
                d.frames(30);
                EXPECT_TRUE(sceneChanges(d.takeEvents()).empty()) << "copies are left";
            } else {
                // Keeps the events of the last tap, so that the check for a single change covers
                // them as well.
                seen = events;
            }
        }
        ASSERT_TRUE(framesUntilSceneChange(40, &seen));
        EXPECT_EQ(framesSinceStart(), nthTickAfter(found, 5));
        expectOneChange(seen, "Game661GateSence", "jumpZoom", 1.0);
    }
}

// Two fingers on one copy in the same frame find it once: the copies left must still be found.
TEST_F(QuizThreeTest, TwoTouchesOnOneCopyInOneFrameFindItOnce) {
    const int target = 10;
    std::vector<NodeInfo> copies;
    // Two copies are the least that can show the difference: if both touches on the first one
    // counted, the question would end with the second still on the board.
    for (int tries = 0; tries < 60 && copies.size() < 2; ++tries) {
        d.wait(1);
        run<Game661GameThreeSence>(Game661GameThreeSence::createScene(3, target));
        copies.clear();
        for (const auto& object : objects())
            if (object.tag == target) copies.push_back(object);
    }
    ASSERT_GE(copies.size(), 2u);
    runToFrame(80);
    d.takeEvents();
    // The last copy is left out here, so that the quiet wait after the loop has something left to
    // find.
    for (std::size_t i = 0; i + 1 < copies.size(); ++i) {
        d.touchesInOneFrame({{centre(copies[i])}, {centre(copies[i])}});
        expectVerdict(d.takeEvents(), true, true);
        EXPECT_EQ(objects().size(), 27u - (i + 1));
    }
    d.frames(30);
    EXPECT_TRUE(sceneChanges(d.takeEvents()).empty()) << "a copy is left";
    // A double touch on the last copy must still end the question.
    d.touchesInOneFrame({{centre(copies.back())}, {centre(copies.back())}});
    EXPECT_TRUE(framesUntilSceneChange(40));
}

} // namespace
