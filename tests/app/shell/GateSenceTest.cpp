#include "ShellTestSupport.h"
#include "engine/services/Settings.h"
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
    openChooser(4);
    auto view = list();
    ASSERT_TRUE(view);
    auto gate4 = nodesShowing(driver, "gate4.png");
    ASSERT_EQ(gate4.size(), 1u);
    // Centred, unless the list cannot scroll that far: then the last entry ends at the list's edge.
    float listMid = view->box.getMidX();
    bool centred = std::abs(gate4[0].box.getMidX() - listMid) < 1.0f;
    bool atEnd = std::abs(gate4[0].box.getMaxX() - view->box.getMaxX()) < 1.0f;
    EXPECT_TRUE(centred || atEnd) << gate4[0].box.getMidX();
    EXPECT_TRUE(view->box.containsPoint(centre(gate4[0])));
    float gate4AtFour = gate4[0].box.getMidX();

    openChooser(1);
    auto gate1 = nodesShowing(driver, "gate1.png");
    ASSERT_EQ(gate1.size(), 1u);
    view = list();
    centred = std::abs(gate1[0].box.getMidX() - listMid) < 1.0f;
    bool atStart = std::abs(gate1[0].box.getMinX() - view->box.getMinX()) < 1.0f;
    EXPECT_TRUE(centred || atStart) << gate1[0].box.getMidX();
    // The list scrolled towards entry 4 when it was the remembered one.
    EXPECT_LT(gate4AtFour, nodesShowing(driver, "gate4.png")[0].box.getMidX() - 1.0f);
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
