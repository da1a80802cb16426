/*
 * Drives the level list of game 410 without a screen and checks its pictures, its music and the
 * scenes it leads to. Each test opens the list, finds nodes in the driver's tree, touches them,
 * then reads the recorded events or runs on until the next scene is up. Taking the events also
 * empties the record, so a test drains it first when it counts what one action produced.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/automation/HeadlessDriver.h"
#include "engine/services/Settings.h"
#include "games/game410/Game410GateSence.h"
#include "games/game410/GameSence410.h"
#include "shell/GateSence.h"
#include "shell/ShellTestSupport.h"
#include "util/GameUtil.h"

using engine::NodeInfo;
using shelltest::ofType;

namespace {

const std::string kIcon = "game410_gateicon_";

class Game410GateSenceTest : public shelltest::ShellTest {
protected:
    void start(int level) {
        driver.runScene(Game410GateSence::createScene(level));
        driver.frames(1);
    }

    // The level pictures in list order, visible or not.
    std::vector<NodeInfo> icons() const {
        std::vector<NodeInfo> out;
        // Searching backwards from position 0 can match only at the front of the name, which makes
        // this a prefix test. Nodes without a picture drop out before the dereference.
        for (const auto& n : driver.tree())
            if (n.picture && n.picture->rfind(kIcon, 0) == 0) out.push_back(n);
        return out;
    }
};

TEST_F(Game410GateSenceTest, TenLevelPicturesCentredOnTheRememberedLevelEachStartingItsLevel) {
    driver.takeEvents();
    start(7);
    auto music = ofType(driver.takeEvents(), "music.play");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(*music[0].text("file"), "bgmusic_game410_gate.mp3");
    EXPECT_TRUE(*music[0].flag("loop"));

    auto list = icons();
    ASSERT_EQ(list.size(), 10u);
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(*list[i].picture, kIcon + std::to_string(i + 1) + ".png");
        if (i > 0) {
            EXPECT_GT(list[i].x, list[i - 1].x);
        }
    }
    // Index 6 is level 7, the one given to start, and 400 is the middle of the 800-wide view.
    EXPECT_NEAR(list[6].x, 400, 1.0f);
    EXPECT_TRUE(list[6].visible);

    driver.tapNode(list[6]);
    auto events = driver.takeEvents();
    auto scenes = ofType(events, "scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(*scenes[0].text("scene"), "GameSence410");
    EXPECT_EQ(*scenes[0].text("transition"), "fade");
    EXPECT_DOUBLE_EQ(*scenes[0].number("duration"), 1.0);
    EXPECT_EQ(*ofType(events, "effect.play").at(0).text("file"), "ef_btn.mp3");
    ASSERT_TRUE(shelltest::runUntilScene(driver, "GameSence410"));
    // The tapped level has to reach the running game and the settings, because the list reopens at
    // the saved number.
    EXPECT_EQ(GameSence410::id, 7);
    EXPECT_EQ(engine::Settings::getInstance()->getInteger("itemId_game410", 0), 7);
}

TEST_F(Game410GateSenceTest, TheLastLevelIsCentredAsFarAsTheListGoesAndOpenOnAFreshInstall) {
    ASSERT_TRUE(driver.settings().empty());
    start(10);
    auto list = icons();
    ASSERT_EQ(list.size(), 10u);
    EXPECT_TRUE(list[9].visible);
    // No picture follows level 10, so the list stops before this one reaches the middle. It rests
    // right of 400 with its right edge inside 800, give or take half a unit.
    EXPECT_GT(list[9].x, 400);
    EXPECT_LT(list[9].box.getMaxX(), 800.5f);
    driver.tapNode(list[9]);
    ASSERT_TRUE(shelltest::runUntilScene(driver, "GameSence410"));
    EXPECT_EQ(GameSence410::id, 10);
}

TEST_F(Game410GateSenceTest, ATouchReleasedOverBackLeavesForTheGameChooserAtItsSavedEntry) {
    driver.setSetting("savedItemNo", 7);
    start(1);
    auto back = driver.findPicture("btn_fallback.png");
    ASSERT_TRUE(back);
    driver.takeEvents();
    driver.down(100, 460);   // began elsewhere
    driver.up(back->x, back->y);
    auto scenes = ofType(driver.takeEvents(), "scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(*scenes[0].text("scene"), "GateSence");
    EXPECT_EQ(*scenes[0].text("transition"), "flipX");
    ASSERT_TRUE(shelltest::runUntilScene(driver, "GateSence"));
    EXPECT_EQ(GateSence::itemNo, 7);
}

TEST_F(Game410GateSenceTest, TheGameChoosersSeventhEntryOpensTheListAtTheLastLevelStarted) {
    // Saved level 4 is index 3 of the pictures, so that one must end up in the middle.
    driver.setSetting("itemId_game410", 4);
    auto open = GateSence::entryOpener(7);
    ASSERT_TRUE(open);
    driver.runScene(open());
    driver.frames(1);
    EXPECT_EQ(driver.sceneName(), "Game410GateSence");
    EXPECT_EQ(Game410GateSence::itemNo, 4);
    EXPECT_NEAR(icons().at(3).x, 400, 1.0f);
}

} // namespace
