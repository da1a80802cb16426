/*
 * Checks the game chooser without a screen: which entries it lists, where the list stands on
 * opening, and what taps, drags, long presses and the back key do. Each fixture test builds the
 * chooser through openChooser, acts through the driver, then reads node boxes or recorded events.
 * takeEvents hands over what was recorded since the last call, so a call whose result is dropped
 * marks where the events under test begin. Node boxes are copies and have to be fetched again once
 * the list has moved.
 */
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "engine/services/Settings.h"
#include "games/game303/Game303GateSence.h"
#include "shell/GateSence.h"

using namespace engine;
using namespace shelltest;

namespace {

class GateSenceTest : public ShellTest {
protected:
    // The pictures are loaded before the scene is built, and one frame is run before the tree is
    // read. Calling it again replaces the chooser, so boxes taken earlier describe the former one.
    void openChooser(int itemNo) {
        preloadShellPictures();
        driver.runScene(GateSence::createScene(itemNo, true));
        driver.frames(1);
    }
    std::optional<NodeInfo> entry(int i) { return driver.findPicture("gate" + std::to_string(i) + ".png"); }
    // Gives a copy of the first ListView in the tree, or nothing if there is none.
    std::optional<NodeInfo> list() {
        for (const auto& node : driver.tree()) {
            if (node.type == "ListView") return node;
        }
        return std::nullopt;
    }
};

TEST(GateSencePages, HookGamePageFromLevelsFinished) {
    // The pairs lie on both sides of each page change, 5 to 6 and 9 to 10. No plain division by
    // five fits: n / 5 + 1 would give page 2 for 5, and (n - 1) / 5 + 1 would give page 2 for 10.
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
    // Every Button node of the tree counts, so a button added to the scene for another purpose
    // would break this check.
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
    // Also used for the second chooser below, which relies on the list standing in the same place
    // whichever entry is remembered.
    const float listMid = view->box.getMidX();
    // Entry 1 is centred, unless the list cannot scroll that far: then it starts at the list's edge.
    EXPECT_TRUE(std::abs(gate1AtOne[0].box.getMidX() - listMid) < 1.0f ||
                std::abs(gate1AtOne[0].box.getMinX() - view->box.getMinX()) < 1.0f)
        << gate1AtOne[0].box.getMidX();
    // From the left edge of entry 1 to the right edge of entry 4, which is the width of all
    // entries only while four games are listed.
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
        // Entry 4 must have moved left since the first opening, which rules out a list that never
        // scrolled.
        EXPECT_LT(gate4[0].box.getMidX(), gate4AtOne[0].box.getMidX() - 1.0f);
    } else {
        // All entries fit: nothing scrolls and every entry is whole in view.
        EXPECT_NEAR(gate4[0].box.getMidX(), gate4AtOne[0].box.getMidX(), 1.0f);
        EXPECT_LE(gate4[0].box.getMaxX(), view->box.getMaxX() + 1.0f);
    }
}

TEST_F(GateSenceTest, ARememberedEntryOutOfRangeOpensAtTheStart) {
    // The values border the valid range, 1 to objNum, on both sides; with four games the last one
    // is 5. The smallest int catches arithmetic such as itemNo - 1, which would overflow.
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
    // nodesShowing also finds nodes scrolled out of view, as entry 7 is here, so the count does
    // not depend on where the list stands.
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
        // Set back to 1 in each round, so a saved 5, 6 or 7 can come only from the tap, and a
        // remaining 1 shows that nothing was saved.
        driver.setSetting("savedItemNo", 1);
        openChooser(7);   // entries 4 to 7 in view
        auto node = entry(i);
        ASSERT_TRUE(node) << i;
        driver.takeEvents();
        driver.tapNode(*node);
        driver.frames(2);
        auto events = driver.takeEvents();
        // Which branch runs depends on the games built in. A tap on an entry without an opener
        // must record nothing, not even the button sound.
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

    // A fresh chooser, since the tap above has already asked for the menu and the key needs its
    // own start.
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

// The node showing `picture`, shown or hidden.
std::optional<NodeInfo> anyShowing(const HeadlessDriver& driver, const std::string& picture) {
    // Visibility is ignored: no result means that no such node exists, while a result with visible
    // false means that it is hidden. The arrow checks below need this difference.
    for (const auto& node : driver.tree())
        if (node.picture && *node.picture == picture) return node;
    return std::nullopt;
}

// The effect files played among `events`.
std::vector<std::string> effectFiles(const std::vector<RecordedEvent>& events) {
    std::vector<std::string> out;
    for (const auto& e : ofType(events, "effect.play")) out.push_back(*e.text("file"));
    return out;
}

TEST_F(GateSenceTest, ScrollArrowsShowWhereMoreEntriesLieAndScrollByOneEntry) {
    {
        // Four entries fit the list: no arrows at all.
        openChooser(1);
        // With nothing to scroll the arrows are not even built; with seven entries both exist and
        // only their visibility changes.
        EXPECT_FALSE(anyShowing(driver, "gate_arrow_left.png"));
        EXPECT_FALSE(anyShowing(driver, "gate_arrow_right.png"));
    }
    ListedGames listed(7);
    openChooser(1);
    auto view = list();
    ASSERT_TRUE(view);
    auto left = anyShowing(driver, "gate_arrow_left.png");
    auto right = anyShowing(driver, "gate_arrow_right.png");
    ASSERT_TRUE(left && right);
    EXPECT_FALSE(left->visible) << "nothing lies left of the first entry";
    EXPECT_TRUE(right->visible);
    EXPECT_TRUE(view->box.containsPoint(centre(*right))) << "over the list, at its edge";
    EXPECT_GT(centre(*right).x, view->box.getMaxX() - 60);
    EXPECT_GE(entry(5)->box.getMinX(), view->box.getMaxX() - 1) << "entry 5 starts out of view";
    // The arrow pulses gently while more lies that way.
    float largest = 0;
    // The scale changes from frame to frame, so the largest of 24 frames is judged rather than a
    // single one.
    for (int i = 0; i < 24; ++i) {
        driver.frames(1);
        largest = std::max(largest, driver.findPicture("gate_arrow_right.png")->scaleX);
    }
    EXPECT_GT(largest, 1.05f);
    EXPECT_LT(largest, 1.2f);

    driver.takeEvents();
    driver.tapNode(*driver.findPicture("gate_arrow_right.png"));
    auto events = driver.takeEvents();
    EXPECT_FALSE(sceneChange(events)) << "the tap on the arrow opens no game";
    // The list's box from before the tap still serves, as only the entries move: 1 to 4 were in
    // view, now 2 to 5 are.
    EXPECT_GE(entry(5)->box.getMinX(), view->box.getMinX());
    EXPECT_LE(entry(5)->box.getMaxX(), view->box.getMaxX() + 1) << "entry 5 whole in view";
    EXPECT_NEAR(entry(2)->box.getMinX(), view->box.getMinX(), 1.0f) << "by one entry";
    EXPECT_TRUE(anyShowing(driver, "gate_arrow_left.png")->visible);

    // Right as far as it goes: the right arrow goes; left again by one entry.
    for (int i = 0; i < 5 && driver.findPicture("gate_arrow_right.png"); ++i)
        driver.tapNode(*driver.findPicture("gate_arrow_right.png"));
    // From entries 2 to 5, two more taps reach 4 to 7. findPicture does not find a hidden node,
    // which ends the loop before its limit of five; anyShowing still finds it.
    EXPECT_FALSE(anyShowing(driver, "gate_arrow_right.png")->visible);
    EXPECT_NEAR(entry(7)->box.getMaxX(), view->box.getMaxX(), 1.0f);
    driver.tapNode(*driver.findPicture("gate_arrow_left.png"));
    EXPECT_TRUE(anyShowing(driver, "gate_arrow_right.png")->visible);
    EXPECT_FALSE(sceneChange(driver.takeEvents()));
}

TEST_F(GateSenceTest, AnEntryIsNamedWhenTheListComesToRestAndOnALongPress) {
    ListedGames listed(7);
    openChooser(1);
    driver.takeEvents();
    // Scrolled by the arrow to entries 2..5: at rest, entry 4 is the one nearest the middle.
    driver.tapNode(*driver.findPicture("gate_arrow_right.png"));
    driver.frames(6);
    EXPECT_EQ(effectFiles(driver.takeEvents()), (std::vector<std::string>{"ef_btn.mp3", "gate_name4.mp3"}));
    driver.frames(20);
    EXPECT_TRUE(effectFiles(driver.takeEvents()).empty()) << "once per rest";

    // A press held on entry 3: its name, and no game opens while it is held.
    auto third = centre(*entry(3));
    driver.down(third.x, third.y);
    // The press is not released. It is still silent after 20 frames and named after 6 more, so the
    // name falls due between the 20th and the 26th frame.
    driver.frames(20);
    EXPECT_TRUE(effectFiles(driver.takeEvents()).empty()) << "not yet at half a second";
    driver.frames(6);
    auto events = driver.takeEvents();
    EXPECT_EQ(effectFiles(events), std::vector<std::string>{"gate_name3.mp3"});
    EXPECT_FALSE(sceneChange(events));
    // A cancelled touch must not count as a tap; the frames after it give a late scene change time
    // to show.
    driver.cancel(third.x, third.y);
    driver.frames(30);
    EXPECT_FALSE(sceneChange(driver.takeEvents()));

    // A quick tap only opens the game; a drag is no long press.
    driver.down(third.x, third.y);
    driver.move(third.x - 30, third.y);
    // More frames than the 26 after which the still press had been named, so it is the movement
    // that keeps entry 3 from being named.
    driver.frames(30);
    driver.up(third.x - 30, third.y);
    // Only entry 3 is ruled out: the drag may scroll the list, and its coming to rest may name
    // another entry.
    for (const auto& file : effectFiles(driver.takeEvents())) EXPECT_NE(file, "gate_name3.mp3");

    // Without sound nothing is said.
    GameUtil::isSoundOpen = false;
    driver.tapNode(*driver.findPicture("gate_arrow_right.png"));
    driver.frames(10);
    EXPECT_TRUE(effectFiles(driver.takeEvents()).empty());
    // The flag is static and outlives this test, so it is switched on again by hand.
    GameUtil::isSoundOpen = true;
}

TEST_F(GateSenceTest, FourEntriesAreNamedOnlyOnALongPress) {
    openChooser(1);
    driver.takeEvents();
    // Dragged, the list springs back to where it was: it never came to rest elsewhere.
    driver.down(300, 200);
    // Ten moves of 20 units each, from 300 down to 100, a drag of 200 units to the left.
    for (int x = 280; x >= 100; x -= 20) driver.move(static_cast<float>(x), 200);
    driver.up(100, 200);
    driver.frames(60);
    EXPECT_TRUE(effectFiles(driver.takeEvents()).empty());
    auto second = centre(*entry(2));
    driver.down(second.x, second.y);
    driver.frames(26);
    EXPECT_EQ(effectFiles(driver.takeEvents()), std::vector<std::string>{"gate_name2.mp3"});
    driver.cancel(second.x, second.y);
}

} // namespace
