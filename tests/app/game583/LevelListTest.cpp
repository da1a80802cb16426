/*
 * Checks the level list of game 583 by running its scene in a headless driver and reading back the
 * node tree and the recorded events. The tests build the list through start(), except for one that
 * enters it from the game chooser, then tap nodes found in the tree. Draining takeEvents() before
 * an action leaves only that action's events to be read afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/automation/HeadlessDriver.h"
#include "engine/services/Settings.h"
#include "engine/services/StringTable.h"
#include "games/game583/Game583GateSence.h"
#include "games/game583/GameSence583.h"
#include "shell/GateSence.h"
#include "shell/ShellTestSupport.h"
#include "util/GameUtil.h"

using engine::HeadlessDriver;
using engine::NodeInfo;
using engine::RecordedEvent;

namespace {

class LevelListTest : public ::testing::Test {
protected:
    // The caption must be loaded before a test body runs, because labels are matched against it.
    // The sound flag is static, so it is set here and again in TearDown, which keeps the sound-off
    // test from silencing a later one.
    void SetUp() override {
        ASSERT_TRUE(driver.ok());
        GameUtil::isSoundOpen = true;
        engine::StringTable::getInstance()->loadFile("strings.plist");
        caption = engine::StringTable::getInstance()->getText("game583_nandu");
    }
    void TearDown() override { GameUtil::isSoundOpen = true; }

    void start(int level) {
        driver.runScene(Game583GateSence::createScene(level));
        driver.frames(1);
    }

    // Takes the whole event log and keeps the scene changes, so events of other types are gone
    // afterwards. A test that also needs sounds must call takeEvents() itself.
    std::vector<RecordedEvent> sceneEvents() {
        std::vector<RecordedEvent> scenes;
        for (auto& e : driver.takeEvents())
            if (e.type == "scene") scenes.push_back(e);
        return scenes;
    }

    HeadlessDriver driver;
    std::string caption;
};

TEST_F(LevelListTest, ListsFifteenCaptionedLevelsCentredOnTheRemembered) {
    // An empty caption would be a prefix of any label, and the search below would match unrelated
    // ones.
    ASSERT_FALSE(caption.empty());
    driver.takeEvents();
    start(9);
    auto events = driver.takeEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const RecordedEvent& e) {
        return e.type == "music.play" && *e.text("file") == "bgmusic_game583_gate.mp3" && *e.flag("loop");
    }));

    // rfind with position 0 tests for a prefix. Captions are collected in tree order, so
    // captions[i] must belong to level i + 1.
    std::vector<NodeInfo> captions;
    for (const auto& n : driver.tree())
        if (n.type == "Label" && n.text && n.text->rfind(caption, 0) == 0) captions.push_back(n);
    ASSERT_EQ(captions.size(), 15u);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(*captions[static_cast<std::size_t>(i)].text, caption + std::to_string(i + 1));

    // Level 9 sits in the middle of the list; its caption is above the button's centre.
    const NodeInfo& nine = captions[8];
    EXPECT_TRUE(nine.visible);
    EXPECT_NEAR(nine.x, 400, 1.0f);
    EXPECT_GT(nine.y, 192);
    // The items run left to right in order.
    for (std::size_t i = 1; i < captions.size(); ++i) EXPECT_GT(captions[i].x, captions[i - 1].x);
}

TEST_F(LevelListTest, EveryLevelShowsHowManyCardsItDealsUnderItsCaption) {
    start(1);
    std::vector<NodeInfo> captions, counts;
    for (const auto& n : driver.tree()) {
        if (n.type == "Label" && n.text && n.text->rfind(caption, 0) == 0) captions.push_back(n);
        if (n.picture && n.picture->rfind("game583_gate_cards_", 0) == 0) counts.push_back(n);
    }
    ASSERT_EQ(counts.size(), 15u);
    ASSERT_EQ(captions.size(), 15u);
    for (std::size_t i = 0; i < counts.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(*counts[i].picture, "game583_gate_cards_" + std::to_string(i + 1) + ".png");
        // On its own level's button, below the caption.
        EXPECT_NEAR(counts[i].x, captions[i].x, 1.0f);
        // y grows upwards, so the count's top edge has to lie under the caption's bottom edge.
        EXPECT_LT(counts[i].box.getMaxY(), captions[i].box.getMinY());
    }
    // A tap on the count is a tap on the level.
    driver.takeEvents();
    // Index 1 is the count of level 2, hence the id 2 expected below.
    driver.tapNode(counts[1]);
    auto scenes = sceneEvents();
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(*scenes[0].text("scene"), "GameSence583");
    driver.wait(1.1);
    EXPECT_EQ(GameSence583::id, 2);
}

TEST_F(LevelListTest, TappingALevelStartsItThroughAFade) {
    start(4);
    auto level = driver.findText(caption + "4");
    ASSERT_TRUE(level);
    driver.takeEvents();
    driver.tapNode(*level);
    auto scenes = sceneEvents();
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(*scenes[0].text("scene"), "GameSence583");
    EXPECT_EQ(*scenes[0].text("transition"), "fade");
    EXPECT_DOUBLE_EQ(*scenes[0].number("duration"), 1.0);
    // The fade lasts 1.0 s, so 1.1 s goes past its end before the level's state is read.
    driver.wait(1.1);
    EXPECT_EQ(GameSence583::id, 4);
    EXPECT_EQ(engine::Settings::getInstance()->getInteger("itemId_game583", 0), 4);
}

TEST_F(LevelListTest, BackReturnsToTheGameChooserAtItsSavedEntry) {
    engine::Settings::getInstance()->setInteger("savedItemNo", 4);
    start(1);
    driver.takeEvents();
    auto back = driver.findPicture("btn_fallback.png");
    ASSERT_TRUE(back);
    driver.tapNode(*back);
    auto scenes = sceneEvents();
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(*scenes[0].text("scene"), "GateSence");
    EXPECT_EQ(*scenes[0].text("transition"), "flipX");
}

TEST_F(LevelListTest, WithSoundOffNoMusicAndNoClick) {
    // The flag goes off before the list starts, so the events checked below cover the start as
    // well as the tap.
    GameUtil::isSoundOpen = false;
    driver.takeEvents();
    start(2);
    driver.tapNode(*driver.findText(caption + "2"));
    for (const auto& e : driver.takeEvents()) {
        EXPECT_NE(e.type, "music.play");
        EXPECT_NE(e.type, "effect.play");
    }
    driver.wait(1.1);
    EXPECT_EQ(driver.sceneName(), "GameSence583");
}

TEST_F(LevelListTest, TheGameChooserOpensTheRememberedLevelAndBackReturnsToItsEntry) {
    shelltest::preloadShellPictures();
    // The remembered level decides where the list opens, so level 9's caption must land at x 400.
    // The chooser's own entry, 4, is stored separately and must come back on return.
    engine::Settings::getInstance()->setInteger("itemId_game583", 9);
    driver.runScene(GateSence::createScene(4, true));
    driver.frames(1);
    auto entry = driver.findPicture("gate4.png");
    ASSERT_TRUE(entry);
    driver.tapNode(*entry);
    ASSERT_TRUE(shelltest::runUntilScene(driver, "Game583GateSence"));
    EXPECT_EQ(engine::Settings::getInstance()->getInteger("savedItemNo", 0), 4);
    auto nine = driver.findText(caption + "9");
    ASSERT_TRUE(nine);
    EXPECT_NEAR(nine->x, 400, 1.0f);

    driver.keyBack();
    ASSERT_TRUE(shelltest::runUntilScene(driver, "GateSence"));
    EXPECT_EQ(GateSence::itemNo, 4);
}

} // namespace
