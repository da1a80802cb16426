/*
 * Drives the five-gate chooser of game 303 through a headless driver and checks which gates open,
 * what taps, swipes and back do, and when music plays. Stored progress decides the open gates, so
 * it is written before the scene is created. Taps are aimed at fixed slot centres, and their
 * results are read from the recorded events and the node tree. takeEvents() empties the record, so
 * each check covers what happened since the previous call.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/automation/HeadlessDriver.h"
#include "engine/services/Settings.h"
#include "games/game303/Game303GateSence.h"
#include "games/game303/GameSence303.h"
#include "shell/GateSence.h"
#include "shell/ShellTestSupport.h"
#include "game303/HookTestSupport.h"
#include "util/GameUtil.h"

using engine::HeadlessDriver;
using engine::RecordedEvent;
using shelltest::ofType;
using shelltest::sceneChange;

namespace {

// Gate slot centres in design units.
constexpr float kSlotX[] = {80, 240, 400, 560, 720};
constexpr float kSlotY = 216;

class HookChooserTest : public hooktest::HookTest {
protected:
    // Progress goes in first, because the scene shows it from the start. The one frame lets the
    // scene come up, and the events of entering, such as its music, are thrown away so that tests
    // see their own actions alone.
    void open(int finished, bool changeMusic = true) {
        d.setSetting("finishGateId_game303", finished);
        d.runScene(Game303GateSence::createScene(1, changeMusic));
        d.frames(1);
        d.takeEvents();
    }

};

TEST_F(HookChooserTest, GatesUpToOnePastTheLastWonAreOpenAndNumbered) {
    struct Case {
        int finished;
        int openGates;
    };
    // Progress 2 opens gates 1 to 3. Progress 5 would open a sixth, but there are five gates, so
    // the count stays at 5.
    for (const Case c : {Case{0, 1}, Case{2, 3}, Case{4, 5}, Case{5, 5}}) {
        SCOPED_TRACE(testing::Message() << "finished " << c.finished);
        open(c.finished);
        int icons = 0;
        for (const auto& node : d.tree()) {
            // rfind from position 0 is a prefix test; it keeps the gate icons and drops other
            // sprites.
            if (node.type != "Sprite" || !node.picture || node.picture->rfind("game303_gate_", 0) != 0) continue;
            ++icons;
            // The icon's tag is its gate number, which picks the slot it must stand in. The range
            // checks below come before it is used as an index.
            const int gate = node.tag;
            ASSERT_GE(gate, 1);
            ASSERT_LE(gate, 5);
            EXPECT_NEAR(node.x, kSlotX[gate - 1], 0.01f);
            EXPECT_NEAR(node.y, kSlotY, 0.01f);
            const bool isOpen = gate <= c.openGates;
            EXPECT_EQ(*node.picture, isOpen ? "game303_gate_open.png" : "game303_gate_close.png") << gate;
            // A closed gate shows no number at all, so finding the text is itself a sign that the
            // gate is open.
            auto number = d.findText(std::to_string(gate));
            EXPECT_EQ(number.has_value(), isOpen) << gate;
            if (number) {
                EXPECT_NEAR(number->x, kSlotX[gate - 1], 0.01f);
                EXPECT_NEAR(number->y, kSlotY, 0.01f);
            }
        }
        // Guards the loop above, which would pass without checking anything if no icon matched.
        EXPECT_EQ(icons, 5);
        // One page: no page buttons.
        EXPECT_FALSE(d.findPicture("btn_prev.png"));
        EXPECT_FALSE(d.findPicture("btn_next.png"));
    }
}

TEST_F(HookChooserTest, AClosedGateSaysWrongAndStays) {
    open(2);
    // With 2 won, gates 1 to 3 are open, which leaves 4 and 5 closed.
    for (int gate : {4, 5}) {
        d.tap(kSlotX[gate - 1], kSlotY);
        auto events = d.takeEvents();
        EXPECT_EQ(shelltest::filesOf(events, "effect.play"), std::vector<std::string>{"ef_wrong.mp3"});
        EXPECT_FALSE(sceneChange(events));
    }
    // A few more frames give a late scene change the chance to show itself.
    d.frames(5);
    EXPECT_EQ(d.sceneName(), "Game303GateSence");
}

TEST_F(HookChooserTest, AnOpenGateStartsItsLevelThroughSplitRows) {
    open(2);
    // Index 2 is gate 3, the furthest one open with 2 won.
    d.tap(kSlotX[2], kSlotY);
    auto events = d.takeEvents();
    EXPECT_EQ(shelltest::filesOf(events, "effect.play"), std::vector<std::string>{"ef_btn.mp3"});
    auto change = sceneChange(events);
    ASSERT_TRUE(change);
    EXPECT_EQ(*change->text("scene"), "GameSence303");
    EXPECT_EQ(*change->text("transition"), "splitRows");
    EXPECT_NEAR(*change->number("duration"), 1.0, 1e-6);
    // The static id is already set by the tap, before the transition has run.
    EXPECT_EQ(GameSence303::id, 3);
    ASSERT_TRUE(shelltest::runUntilScene(d, "GameSence303"));
    // 13 is the target of gate 3, so the level really took its gate from the tap.
    EXPECT_TRUE(d.findText("0 / 13"));
}

// More than 20 units of horizontal movement counts as a swipe, and 20 or less as a tap at that
// place. From 70 to 90 is 20 and starts gate 1; from 70 to 90.5 is 20.5 and is refused, since one
// page leaves nowhere to turn.
TEST_F(HookChooserTest, EverySwipeOnTheSinglePageIsWrongAndTwentyUnitsIsATap) {
    struct Case {
        float x0, x1;
        const char* effect;
        bool startsLevel;
    };
    const Case cases[] = {
        {60, 100, "ef_wrong.mp3", false},    // right, towards a previous page
        {100, 60, "ef_wrong.mp3", false},    // left, towards a next page
        {70, 90, "ef_btn.mp3", true},        // exactly 20 units: a tap on gate 1
        {90, 70, "ef_btn.mp3", true},
        {70, 90.5f, "ef_wrong.mp3", false},  // just over
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << " → " << c.x1);
        open(0);
        shelltest::drag(d, c.x0, c.x1, kSlotY);
        auto events = d.takeEvents();
        EXPECT_EQ(shelltest::filesOf(events, "effect.play"), std::vector<std::string>{c.effect});
        EXPECT_EQ(sceneChange(events).has_value(), c.startsLevel);
        EXPECT_EQ(Game303GateSence::curentPageNo, 1);
        // Outlasts a level's one-second opening transition, so the next case begins with no change
        // still running.
        d.wait(1.05);
    }
}

TEST_F(HookChooserTest, BackGoesToTheGameChooserThroughAVerticalFlip) {
    // The game chooser must come back at the entry saved here, which is checked below through
    // itemNo.
    d.setSetting("savedItemNo", 6);
    open(3);
    d.tapNode(*d.findPicture("btn_fallback4.png"));
    auto events = d.takeEvents();
    EXPECT_EQ(shelltest::filesOf(events, "effect.play"), std::vector<std::string>{"ef_btn.mp3"});
    auto change = sceneChange(events);
    ASSERT_TRUE(change);
    EXPECT_EQ(*change->text("scene"), "GateSence");
    EXPECT_EQ(*change->text("transition"), "flipY");
    EXPECT_EQ(GateSence::itemNo, 6);
    // Leaving writes no setting, so the stored progress stays at 3.
    EXPECT_TRUE(ofType(events, "setting").empty());
    EXPECT_EQ(d.settings().at("finishGateId_game303"), 3);

    // The back key must take the same way out as the button.
    open(3);
    d.keyBack();
    change = sceneChange(d.takeEvents());
    ASSERT_TRUE(change);
    EXPECT_EQ(*change->text("transition"), "flipY");
}

TEST_F(HookChooserTest, MusicStartsOnlyWhenEnteredFromOutsideAndSoundIsOn) {
    // The scene is run without open(), which would throw away the music event under test.
    d.runScene(Game303GateSence::createScene(1, true));
    d.frames(1);
    auto music = ofType(d.takeEvents(), "music.play");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(*music[0].text("file"), "bgmusic_game303_gate.mp3");
    EXPECT_TRUE(*music[0].flag("loop"));

    d.runScene(Game303GateSence::createScene(1, false));
    d.frames(1);
    EXPECT_TRUE(ofType(d.takeEvents(), "music.play").empty());

    // Silent, and still playable.
    GameUtil::isSoundOpen = false;
    d.setSetting("finishGateId_game303", 0);
    d.runScene(Game303GateSence::createScene(1, true));
    d.frames(1);
    EXPECT_TRUE(ofType(d.takeEvents(), "music.play").empty());
    // With progress 0 this is a refused swipe, then a tap on closed gate 2, then one on open gate
    // 1. All three would make a sound if it were on, and the last must still start the level.
    shelltest::drag(d, 60, 100, kSlotY);
    d.tap(kSlotX[1], kSlotY);
    d.tap(kSlotX[0], kSlotY);
    auto events = d.takeEvents();
    EXPECT_TRUE(ofType(events, "music.play").empty());
    EXPECT_TRUE(ofType(events, "effect.play").empty());
    ASSERT_TRUE(sceneChange(events));
    EXPECT_EQ(*sceneChange(events)->text("scene"), "GameSence303");
}

TEST_F(HookChooserTest, TheGameChoosersSixthEntryOpensPageOne) {
    for (int finished : {0, 4, 5}) {
        SCOPED_TRACE(finished);
        d.setSetting("finishGateId_game303", finished);
        // Stale values on purpose: the opener has to overwrite both statics, or the chooser would
        // come up on page 7 without its music.
        Game303GateSence::curentPageNo = 7;
        Game303GateSence::changeBgMusic = false;
        auto opener = GateSence::entryOpener(6);
        ASSERT_TRUE(opener);
        d.runScene(opener());
        d.frames(1);
        EXPECT_EQ(d.sceneName(), "Game303GateSence");
        EXPECT_EQ(Game303GateSence::curentPageNo, 1);
        EXPECT_TRUE(Game303GateSence::changeBgMusic);
        // Gate 1 is open whatever the progress, so its number shows in all three cases.
        EXPECT_TRUE(d.findText("1"));
    }
}

} // namespace
