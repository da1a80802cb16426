/*
 * Plays quizzes four, five and six through the headless driver d and checks their boards, verdicts
 * and scene changes to the exact frame. A test builds a scene with run, reads the board as
 * NodeInfo snapshots from objects(), taps nodes, then compares the recorded events with what the
 * answer should cause. Snapshots keep their tag and place after the board changes, so a later tap
 * can still aim where a picture used to be. Time is counted in frames since the scene began, four
 * to a tick and forty to a second. Events pile up until takeEvents empties them, so old ones must
 * be taken before a step whose own events are checked.
 */
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "QuizTestSupport.h"
#include "engine/services/Settings.h"
#include "games/game661/Game661GameFiveSence.h"
#include "games/game661/Game661GameFourSence.h"
#include "games/game661/Game661GameSixSence.h"

using namespace quiztest;
using engine::NodeInfo;
using engine::RecordedEvent;

namespace {


using QuizFourTest = QuizTest;
using QuizFiveTest = QuizTest;
using QuizSixTest = QuizTest;

TEST_F(QuizFourTest, OneObjectInThreeSizesWithLargeAndSmallSlotsApart) {
    std::map<std::pair<int, int>, int> sizeInSlot;   // (slot, size tag) → boards
    // If the sizes are shuffled evenly, a given size misses a given slot on all thirty boards with
    // a chance of (2/3)^30, about five in a million, so the nine combinations expected below can
    // be relied on.
    for (int board = 0; board < 30; ++board) {
        run<Game661GameFourSence>(Game661GameFourSence::createScene(4, 1));
        auto copies = objects();
        ASSERT_EQ(copies.size(), 3u);
        std::vector<int> tags;
        for (int slot = 1; slot <= 3; ++slot) {
            const NodeInfo& copy = copies[static_cast<std::size_t>(slot - 1)];
            EXPECT_EQ(*copy.picture, *copies[0].picture) << "the same object";
            EXPECT_NEAR(copy.x, 200.0f * slot, 0.01);
            EXPECT_NEAR(copy.y, 168, 0.01);
            // The scale follows the tag and not the slot: a copy tagged kSmallest in slot 3 must
            // stand at x 600 with scale 0.6.
            const float scale = copy.tag == Game661GameFourSence::kLargest    ? 1.4f
                                : copy.tag == Game661GameFourSence::kSmallest ? 0.6f
                                                                              : 1.0f;
            EXPECT_NEAR(copy.scaleX, scale, 1e-4) << "tag " << copy.tag;
            EXPECT_NEAR(copy.scaleY, scale, 1e-4) << "tag " << copy.tag;
            tags.push_back(copy.tag);
            ++sizeInSlot[{slot, copy.tag}];
        }
        // The order over the slots is random, so only the sorted tags can be compared. A board of
        // 3, 1, 2 passes, while one that repeats a size, such as 1, 1, 3, fails.
        std::sort(tags.begin(), tags.end());
        EXPECT_EQ(tags, (std::vector<int>{1, 2, 3}));
        // Moves the clock on by a second before the next board. Boards drawn from a seed of whole
        // seconds, as the quiz three tests expect of theirs, would repeat without it.
        d.wait(1);
    }
    // Three slots times three sizes make nine keys, so a size that could never reach one of the
    // slots would leave eight at most.
    EXPECT_EQ(sizeInSlot.size(), 9u) << "every slot takes every size";
}

TEST_F(QuizFourTest, LargestThenSmallestThenHome) {
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "sound on" : "sound off");
        GameUtil::isSoundOpen = sound;
        // Both passes start from the same stored page, whatever the pass before left under this
        // key.
        engine::Settings::getInstance()->setInteger("pageNo_game661", 1);
        run<Game661GameFourSence>(Game661GameFourSence::createScene(4, 1));
        auto events = d.takeEvents();
        EXPECT_EQ(question()->text, engine::StringTable::getInstance()->getText("game661_ask4_1"));
        EXPECT_EQ(files(events, "effect.play"),
                  sound ? std::vector<std::string>{"game661_ask4_1.mp3"} : std::vector<std::string>{});

        // Looks the copy up anew on each call, because its slot differs from board to board and
        // the same lambda serves the second question after enterNext.
        auto copyTagged = [&](int tag) {
            auto copy = objectTagged(tag);
            EXPECT_TRUE(copy) << tag;
            return *copy;
        };
        for (int wrong : {Game661GameFourSence::kMiddle, Game661GameFourSence::kSmallest}) {
            tapAndTell(copyTagged(wrong), &events);
            expectVerdict(events, false, sound);
        }
        // Sixty frames are 15 ticks, more than the ten between a right answer and the change, so a
        // countdown started by a wrong tap would show up here.
        d.frames(60);
        EXPECT_TRUE(sceneChanges(d.takeEvents()).empty());

        int answered = tapAndTell(copyTagged(Game661GameFourSence::kLargest), &events);
        expectVerdict(events, true, sound);
        std::vector<RecordedEvent> seen;
        ASSERT_TRUE(framesUntilSceneChange(60, &seen));
        // The due frame is worked out from the frame tapAndTell returned, so frames spent on
        // checks in between do not shift it.
        EXPECT_EQ(framesSinceStart(), nthTickFrom(answered, 10));
        expectOneChange(seen, "Game661GameFourSence", "jumpZoom", 1.2);
        // The type has already moved on when the change starts, and the second question's voice is
        // among the events up to that point. Both are therefore checked before enterNext.
        EXPECT_EQ(Game661GameFourSence::currentTypeId, 2);
        EXPECT_EQ(files(seen, "effect.play"),
                  sound ? std::vector<std::string>{"game661_ask4_2.mp3"} : std::vector<std::string>{});

        enterNext();
        EXPECT_EQ(question()->text, engine::StringTable::getInstance()->getText("game661_ask4_2"));
        // The size that was right a moment ago is wrong now, which shows that the verdict depends
        // on the current type.
        tapAndTell(copyTagged(Game661GameFourSence::kLargest), &events);
        expectVerdict(events, false, sound);
        answered = tapAndTell(copyTagged(Game661GameFourSence::kSmallest), &events);
        expectVerdict(events, true, sound);
        // Drops the first change, so that the check for a single change below sees only the second
        // one.
        seen.clear();
        ASSERT_TRUE(framesUntilSceneChange(60, &seen));
        EXPECT_EQ(framesSinceStart(), nthTickFrom(answered, 10));
        expectOneChange(seen, "Game661GateSence", "jumpZoom", 1.0);
        d.wait(1.1);
    }
}

TEST_F(QuizFourTest, AnyOtherTypeAsksNothingAndTouchesDoNothing) {
    // Type 3 lies just past the two types that carry a question.
    run<Game661GameFourSence>(Game661GameFourSence::createScene(4, 3));
    EXPECT_TRUE(files(d.takeEvents(), "effect.play").empty());
    EXPECT_EQ(question()->text, "");
    for (const auto& copy : objects()) d.tapNode(copy);
    // Eighty frames are 20 ticks, twice the countdown after a right answer, so a touch taken as an
    // answer would have changed the scene by now.
    d.frames(80);
    EXPECT_TRUE(d.takeEvents().empty());
}

TEST_F(QuizFiveTest, ThreePairsOfObjectsFourToTenOverManyBoards) {
    for (int board = 0; board < 40; ++board) {
        SCOPED_TRACE(board);
        run<Game661GameFiveSence>(Game661GameFiveSence::createScene(5));
        auto pictures = objects();
        // Ten pictures with exactly three pairs and no triple leave four singles, which makes
        // seven different tags. As only 4 to 10 are allowed, each of those seven objects must be
        // on the board.
        ASSERT_EQ(pictures.size(), 10u);
        std::map<int, int> count;
        for (const auto& p : pictures) ++count[p.tag];
        std::vector<int> pairs;
        // The map yields its tags in rising order, so pairs comes out sorted and its three entries
        // can be held against 4..5, 6..8 and 9..10. Pairs of 5, 6 and 10 pass, while 4, 5 and 9
        // fail on the second.
        for (auto [tag, n] : count) {
            EXPECT_GE(tag, 4) << "objects 1..3 never show";
            EXPECT_LE(tag, 10);
            EXPECT_LE(n, 2);
            if (n == 2) pairs.push_back(tag);
        }
        ASSERT_EQ(pairs.size(), 3u);
        EXPECT_TRUE(pairs[0] == 4 || pairs[0] == 5) << pairs[0];
        EXPECT_TRUE(pairs[1] >= 6 && pairs[1] <= 8) << pairs[1];
        EXPECT_TRUE(pairs[2] == 9 || pairs[2] == 10) << pairs[2];
        d.wait(1);
    }
}

TEST_F(QuizFiveTest, APairHidesTogetherAndTheSixthHideEndsIt) {
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "sound on" : "sound off");
        GameUtil::isSoundOpen = sound;
        engine::Settings::getInstance()->setInteger("pageNo_game661", 1);
        run<Game661GameFiveSence>(Game661GameFiveSence::createScene(5));
        d.takeEvents();
        // Grouping the snapshots by tag tells pairs from singles, and keeps the places of pictures
        // that will have vanished by the time they are tapped again.
        std::map<int, std::vector<NodeInfo>> byTag;
        for (const auto& p : objects()) byTag[p.tag].push_back(p);

        std::vector<RecordedEvent> events;
        auto single = std::find_if(byTag.begin(), byTag.end(), [](const auto& kv) { return kv.second.size() == 1; });
        ASSERT_NE(single, byTag.end());
        // Down and up are sent separately so that the pulse can be measured while the finger still
        // rests on the picture.
        d.down(centre(single->second[0]).x, centre(single->second[0]).y);
        EXPECT_GT(objectTagged(single->first)->scaleX, 1.05) << "pulses";
        d.up(centre(single->second[0]).x, centre(single->second[0]).y);
        expectVerdict(d.takeEvents(), false, sound);
        EXPECT_EQ(objects().size(), 10u);

        int hidden = 0;
        int lastHide = 0;
        for (const auto& [tag, pictures] : byTag) {
            if (pictures.size() != 2) continue;
            // Only the second picture is tapped, so the first can vanish only as its partner.
            lastHide = tapAndTell(pictures[1], &events);
            expectVerdict(events, true, sound);
            hidden += 2;
            EXPECT_EQ(objects().size(), 10u - hidden) << "both pictures of " << tag;
            // A vanished picture's place takes no touch.
            d.tap(centre(pictures[0]).x, centre(pictures[0]).y);
            EXPECT_TRUE(d.takeEvents().empty());
            // After the third pair this wait must be left out: it would run past the closing
            // countdown, and takeEvents would swallow the change looked for below.
            if (hidden < 6) {
                d.frames(60);
                EXPECT_TRUE(sceneChanges(d.takeEvents()).empty());
            }
        }
        ASSERT_EQ(hidden, 6);
        std::vector<RecordedEvent> seen;
        ASSERT_TRUE(framesUntilSceneChange(60, &seen));
        // The last hide came in the frame after the touch of the last pair.
        EXPECT_EQ(framesSinceStart(), nthTickAfter(lastHide, 10));
        expectOneChange(seen, "Game661GateSence", "jumpZoom", 1.0);
        d.wait(1.1);
    }
}

// Two touches in one frame on a pair, twice on one picture or once on each, take it once: after
// two pairs touched so the third is still to find.
TEST_F(QuizFiveTest, TwoTouchesInOneFrameTakeAPairOnce) {
    run<Game661GameFiveSence>(Game661GameFiveSence::createScene(5));
    d.takeEvents();
    std::map<int, std::vector<NodeInfo>> byTag;
    for (const auto& p : objects()) byTag[p.tag].push_back(p);
    std::vector<std::vector<NodeInfo>> pairs;
    for (const auto& [tag, pictures] : byTag)
        if (pictures.size() == 2) pairs.push_back(pictures);
    ASSERT_EQ(pairs.size(), 3u);

    // If each touch took its pair, these four touches would count for more than the three pairs
    // needed, and the scene would leave with the third pair still on the board.
    d.touchesInOneFrame({{centre(pairs[0][0])}, {centre(pairs[0][0])}});
    expectVerdict(d.takeEvents(), true, true);
    d.touchesInOneFrame({{centre(pairs[1][0])}, {centre(pairs[1][1])}});
    expectVerdict(d.takeEvents(), true, true);
    // Two pairs are gone from the ten pictures, which leaves the third pair and the four singles.
    EXPECT_EQ(objects().size(), 6u);
    d.frames(60);
    EXPECT_TRUE(sceneChanges(d.takeEvents()).empty()) << "a pair is left";
    d.tapNode(pairs[2][0]);
    EXPECT_TRUE(framesUntilSceneChange(60));
}

// The objects to remember of a gate, one from each group, in slot order.
void expectGroups(const std::vector<NodeInfo>& shown, int gate) {
    // One row per gate, with both ends of a range included. The ranges in a row do not overlap, so
    // no object can show twice. Gate 2, for instance, must show 6 or 7 in slot 3, at x 400.
    const std::vector<std::vector<std::pair<int, int>>> groups = {
        {{1, 3}, {4, 6}, {7, 10}},
        {{1, 3}, {4, 5}, {6, 7}, {8, 10}},
        {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}},
    };
    // Gates count from 1, so the argument must be 1, 2 or 3.
    const auto& g = groups[static_cast<std::size_t>(gate - 1)];
    // Keeps the loop from indexing past shown. A failed ASSERT leaves only this helper, and the
    // calling test carries on.
    ASSERT_EQ(shown.size(), g.size());
    for (std::size_t i = 0; i < g.size(); ++i) {
        EXPECT_GE(shown[i].tag, g[i].first) << "slot " << i + 1;
        EXPECT_LE(shown[i].tag, g[i].second) << "slot " << i + 1;
        EXPECT_NEAR(shown[i].x, 160.0f + 120.0f * static_cast<float>(i), 0.01);
        EXPECT_NEAR(shown[i].y, 168, 0.01);
    }
}

TEST_F(QuizSixTest, GateOneShowsThreeForFiveSecondsThenTheAnswers) {
    run<Game661GameSixSence>(Game661GameSixSence::createScene(6, 1));
    auto events = d.takeEvents();
    EXPECT_EQ(files(events, "effect.play"), std::vector<std::string>{"game661_ask6_1.mp3"});
    auto toRemember = objects();
    expectGroups(toRemember, 1);
    for (const auto& shown : toRemember) d.tapNode(shown);
    EXPECT_TRUE(d.takeEvents().empty()) << "nothing to answer yet";

    // The taps above have used up frames, so only the rest up to frame 200 is still due. With 12
    // frames gone, the voice would come 188 frames from here.
    const int before = framesSinceStart();
    EXPECT_EQ(framesUntilEffect("game661_ask6_2.mp3", 250), 200 - before) << "tick 50";
    EXPECT_EQ(question()->text, engine::StringTable::getInstance()->getText("game661_ask6_2"));
    d.frames(1);
    auto answers = objects();
    ASSERT_EQ(answers.size(), 10u) << "the three are gone, the ten are there";
    // Unlike in quiz two, the answers stand in tag order, five to a row. Object 7 has (7 - 1) % 5
    // = 1, so it belongs at x 280 in the lower row.
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(answers[static_cast<std::size_t>(n - 1)].tag, n);
        EXPECT_NEAR(answers[static_cast<std::size_t>(n - 1)].x, 160.0f + 120.0f * ((n - 1) % 5), 0.01);
        EXPECT_NEAR(answers[static_cast<std::size_t>(n - 1)].y, n <= 5 ? 240 : 120, 0.01);
    }

    auto remembered = [&](int tag) {
        return std::any_of(toRemember.begin(), toRemember.end(), [&](const NodeInfo& s) { return s.tag == tag; });
    };
    // Three of the ten tags are remembered, so the search stops at one of the other seven and
    // never returns end().
    const NodeInfo other = *std::find_if(answers.begin(), answers.end(), [&](const NodeInfo& a) { return !remembered(a.tag); });
    tapAndTell(other, &events);
    expectVerdict(events, false, true);
    EXPECT_EQ(objects().size(), 10u);

    int lastFind = 0;
    for (std::size_t i = 0; i < toRemember.size(); ++i) {
        // The tag is the only link between an object shown earlier and its answer. The answer
        // stands elsewhere on the board, so it is looked up by tag and not tapped at the
        // remembered place.
        lastFind = tapAndTell(*objectTagged(toRemember[i].tag), &events);
        expectVerdict(events, true, true);
        EXPECT_FALSE(objectTagged(toRemember[i].tag)) << "found ones vanish";
    }
    std::vector<RecordedEvent> seen;
    ASSERT_TRUE(framesUntilSceneChange(60, &seen));
    EXPECT_EQ(framesSinceStart(), nthTickAfter(lastFind, 10));
    expectOneChange(seen, "Game661GameSixSence", "jumpZoom", 1.2);
    EXPECT_EQ(Game661GameSixSence::currentGate, 2);
    enterNext();
    expectGroups(objects(), 2);
}

TEST_F(QuizSixTest, ThreeGatesOfThreeFourAndFiveThenHome) {
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "sound on" : "sound off");
        GameUtil::isSoundOpen = sound;
        engine::Settings::getInstance()->setInteger("pageNo_game661", 1);
        run<Game661GameSixSence>(Game661GameSixSence::createScene(6, 1));
        std::vector<RecordedEvent> all = d.takeEvents();
        std::vector<RecordedEvent> changes;
        for (int gate = 1; gate <= 3; ++gate) {
            SCOPED_TRACE(gate);
            if (gate > 1) enterNext();
            ASSERT_EQ(Game661GameSixSence::currentGate, gate);
            auto toRemember = objects();
            expectGroups(toRemember, gate);
            // The objects must be read before this line: from frame 201 the board holds the ten
            // answers, and the gate's own choice can no longer be seen there.
            runToFrame(201);
            for (const auto& shown : toRemember) d.tapNode(*objectTagged(shown.tag));
            std::vector<RecordedEvent> seen;
            ASSERT_TRUE(framesUntilSceneChange(60, &seen));
            for (const auto& e : sceneChanges(seen)) changes.push_back(e);
            all.insert(all.end(), seen.begin(), seen.end());
        }
        // One change per gate: the first two lead to the same scene again, and the third leads
        // home.
        ASSERT_EQ(changes.size(), 3u);
        EXPECT_EQ(*changes[0].text("scene"), "Game661GameSixSence");
        EXPECT_EQ(*changes[1].text("scene"), "Game661GameSixSence");
        EXPECT_EQ(*changes[2].text("scene"), "Game661GateSence");
        EXPECT_EQ(*changes[2].text("transition"), "jumpZoom");
        if (!sound) {
            EXPECT_FALSE(anySound(all));
        }
        d.wait(1.1);
        EXPECT_EQ(d.sceneName(), "Game661GateSence");
    }
}

// Two fingers on one answer in the same frame find it once: the gate waits for the others.
TEST_F(QuizSixTest, TwoTouchesOnOneAnswerInOneFrameFindItOnce) {
    run<Game661GameSixSence>(Game661GameSixSence::createScene(6, 1));
    const auto toRemember = objects();
    ASSERT_EQ(toRemember.size(), 3u);
    runToFrame(201);
    // Throws away the events so far, including the voice of the second question, so that the
    // verdict checks see only the touches.
    d.takeEvents();
    // Leaves the last answer out. Two answers touched twice make four touches, which would already
    // exceed the three finds needed if each touch counted.
    for (std::size_t i = 0; i + 1 < toRemember.size(); ++i) {
        const NodeInfo answer = *objectTagged(toRemember[i].tag);
        d.touchesInOneFrame({{centre(answer)}, {centre(answer)}});
        expectVerdict(d.takeEvents(), true, true);
    }
    d.frames(60);
    EXPECT_TRUE(sceneChanges(d.takeEvents()).empty()) << "one is left";
    d.tapNode(*objectTagged(toRemember.back().tag));
    EXPECT_TRUE(framesUntilSceneChange(60));
    EXPECT_EQ(Game661GameSixSence::currentGate, 2);
}

} // namespace
