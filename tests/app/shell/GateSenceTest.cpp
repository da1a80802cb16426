#include <limits>

#include "ShellTestSupport.h"
#include "engine/services/Settings.h"
#include "games/game303/Game303GateSence.h"
#include "shell/GateSence.h"

using namespace engine;
using namespace shelltest;

namespace {

class GateSenceTest : public ShellTest {
protected:
    void openChooser(int itemNo) {
        preloadShellPictures();
        driver.runScene(GateSence::createScene(itemNo, true));
        driver.frames(1);
    }
    std::optional<NodeInfo> entry(int i) { return driver.findPicture("gate" + std::to_string(i) + ".png"); }
    std::optional<NodeInfo> list() {
        for (const auto& node : driver.tree()) {
            if (node.type == "ListView") return node;
        }
        return std::nullopt;
    }
};

TEST(GateSencePages, HookGamePageFromLevelsFinished) {
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {4, 1}, {5, 1}, {6, 2}, {9, 2}, {10, 3}};
    for (auto [finished, page] : cases) EXPECT_EQ(hookGamePage(finished), page) << finished;
}

TEST_F(GateSenceTest, ListsTheGamesAndPlaysItsMusic) {
    openChooser(1);
    auto events = driver.takeEvents();
    auto music = ofType(events, "music.play");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(*music[0].text("file"), "bgmusic_gate.mp3");
    EXPECT_TRUE(*music[0].flag("loop"));

    int buttons = 0;
    for (const auto& node : driver.tree()) buttons += node.type == "Button";
    EXPECT_EQ(buttons, LoadingSence::objNum);
    EXPECT_TRUE(entry(1));
    EXPECT_TRUE(driver.findPicture("btn_fallback.png"));
    EXPECT_FALSE(GateSence::entryOpener(0));
    EXPECT_FALSE(GateSence::entryOpener(8));
}

TEST_F(GateSenceTest, CentresTheRememberedEntry) {
    openChooser(1);
    auto view = list();
    ASSERT_TRUE(view);
    auto gate1AtOne = nodesShowing(driver, "gate1.png");
    auto gate4AtOne = nodesShowing(driver, "gate4.png");
    ASSERT_EQ(gate1AtOne.size(), 1u);
    ASSERT_EQ(gate4AtOne.size(), 1u);
    const float listMid = view->box.getMidX();
    // Entry 1 is centred, unless the list cannot scroll that far: then it starts at the list's edge.
    EXPECT_TRUE(std::abs(gate1AtOne[0].box.getMidX() - listMid) < 1.0f ||
                std::abs(gate1AtOne[0].box.getMinX() - view->box.getMinX()) < 1.0f)
        << gate1AtOne[0].box.getMidX();
    const bool overflows = gate4AtOne[0].box.getMaxX() - gate1AtOne[0].box.getMinX() > view->box.size.width + 1.0f;

    openChooser(4);
    view = list();
    auto gate4 = nodesShowing(driver, "gate4.png");
    ASSERT_EQ(gate4.size(), 1u);
    EXPECT_TRUE(view->box.containsPoint(centre(gate4[0])));
    if (overflows) {
        // Centred, or the last entry ends at the list's edge; either way the list scrolled to it.
        EXPECT_TRUE(std::abs(gate4[0].box.getMidX() - listMid) < 1.0f ||
                    std::abs(gate4[0].box.getMaxX() - view->box.getMaxX()) < 1.0f)
            << gate4[0].box.getMidX();
        EXPECT_LT(gate4[0].box.getMidX(), gate4AtOne[0].box.getMidX() - 1.0f);
    } else {
        // All entries fit: nothing scrolls and every entry is whole in view.
        EXPECT_NEAR(gate4[0].box.getMidX(), gate4AtOne[0].box.getMidX(), 1.0f);
        EXPECT_LE(gate4[0].box.getMaxX(), view->box.getMaxX() + 1.0f);
    }
}

TEST_F(GateSenceTest, ARememberedEntryOutOfRangeOpensAtTheStart) {
    for (int itemNo : {0, -1, std::numeric_limits<int>::min(), LoadingSence::objNum + 1}) {
        openChooser(itemNo);
        auto view = list();
        auto first = entry(1);
        ASSERT_TRUE(view && first) << itemNo;
        EXPECT_NEAR(first->box.getMinX(), view->box.getMinX(), 1.0f) << itemNo;
    }
}

TEST_F(GateSenceTest, SevenGamesListSevenEntriesAndCentreTheRememberedOne) {
    ListedGames listed(7);
    openChooser(1);
    int buttons = 0;
    for (const auto& node : driver.tree()) buttons += node.type == "Button";
    EXPECT_EQ(buttons, 7);
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(nodesShowing(driver, "gate" + std::to_string(i) + ".png").size(), 1u) << i;
    auto view = list();
    ASSERT_TRUE(view);
    auto gate1 = nodesShowing(driver, "gate1.png")[0];
    auto gate7 = nodesShowing(driver, "gate7.png")[0];
    // Seven entries do not fit the list: it starts at the first and the last is out of view.
    EXPECT_NEAR(gate1.box.getMinX(), view->box.getMinX(), 1.0f);
    EXPECT_GT(gate7.box.getMinX(), view->box.getMaxX());

    // An entry in the middle is centred exactly.
    openChooser(4);
    view = list();
    EXPECT_NEAR(nodesShowing(driver, "gate4.png")[0].box.getMidX(), view->box.getMidX(), 1.0f);

    // The last one cannot be centred: the list scrolls as far as it goes, so it ends at the
    // list's edge, whole in view.
    openChooser(7);
    view = list();
    gate7 = nodesShowing(driver, "gate7.png")[0];
    EXPECT_NEAR(gate7.box.getMaxX(), view->box.getMaxX(), 1.0f);
    EXPECT_GE(gate7.box.getMinX(), view->box.getMinX());
    EXPECT_LT(nodesShowing(driver, "gate1.png")[0].box.getMaxX(), view->box.getMinX());
}

TEST_F(GateSenceTest, EntriesFiveToSevenOpenTheirGamesOrDoNothingUntilTheyAreBuilt) {
    ListedGames listed(7);
    const std::pair<int, const char*> entries[] = {{5, "Game661GateSence"}, {6, "Game303GateSence"}, {7, "Game410GateSence"}};
    for (auto [i, scene] : entries) {
        driver.setSetting("savedItemNo", 1);
        openChooser(7);   // entries 4 to 7 in view
        auto node = entry(i);
        ASSERT_TRUE(node) << i;
        driver.takeEvents();
        driver.tapNode(*node);
        driver.frames(2);
        auto events = driver.takeEvents();
        if (!GateSence::entryOpener(i)) {
            EXPECT_TRUE(events.empty()) << i;
            EXPECT_EQ(driver.sceneName(), "GateSence");
            EXPECT_EQ(driver.settings()["savedItemNo"], 1) << i;
            continue;
        }
        auto scenes = ofType(events, "scene");
        ASSERT_EQ(scenes.size(), 1u) << i;
        EXPECT_EQ(*scenes[0].text("scene"), scene);
        EXPECT_EQ(driver.settings()["savedItemNo"], i);
        EXPECT_TRUE(runUntilScene(driver, scene)) << driver.sceneName();
    }
}

TEST_F(GateSenceTest, BackPictureAndBackKeyReturnToTheMenu) {
    openChooser(1);
    driver.takeEvents();
    driver.tapNode(*driver.findPicture("btn_fallback.png"));
    auto events = driver.takeEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].type, "effect.play");
    auto scenes = ofType(events, "scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(*scenes[0].text("scene"), "MenuSence");
    EXPECT_EQ(*scenes[0].text("transition"), "fade");
    EXPECT_DOUBLE_EQ(*scenes[0].number("duration"), 1.0);

    openChooser(2);
    driver.takeEvents();
    driver.keyBack();
    EXPECT_EQ(ofType(driver.takeEvents(), "scene").size(), 1u);
    EXPECT_TRUE(runUntilScene(driver, "MenuSence"));
}

TEST_F(GateSenceTest, AnEntryWithoutItsGameDoesNothing) {
    openChooser(1);
    for (int i = 1; i <= LoadingSence::objNum; ++i) {
        if (GateSence::entryOpener(i)) continue;
        auto node = entry(i);
        if (!node) continue;   // scrolled out of view
        driver.takeEvents();
        driver.tapNode(*node);
        driver.frames(2);
        EXPECT_TRUE(driver.takeEvents().empty()) << i;
        EXPECT_EQ(driver.sceneName(), "GateSence");
    }
}

} // namespace
