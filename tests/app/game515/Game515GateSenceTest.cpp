/*
 * Exercises the paged level chooser, eight icons to a page, by touching it in a headless driver
 * and reading back recorded events, the node tree, saved settings and the scene's static page
 * number. A typical test opens a page, discards the events of the build, makes one touch and
 * examines the scene change it caused. Reading events also removes them, so they are taken right
 * after the action under test. Page changes last one second, and tests wait slightly longer before
 * they look at the new page.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/automation/HeadlessDriver.h"
#include "engine/services/Settings.h"
#include "games/game515/Game515GateSence.h"
#include "shell/GateSence.h"
#include "shell/ShellTestSupport.h"
#include "util/GameUtil.h"

using engine::HeadlessDriver;
using engine::RecordedEvent;
using shelltest::sceneChange;

namespace {

// The type is tested first because file and loop are dereferenced without a check; other event
// types need not carry them.
bool musicStarted(const std::vector<RecordedEvent>& events) {
    for (const auto& e : events) {
        if (e.type == "music.play" && *e.text("file") == "bgmusic_game515_gate.mp3" && *e.flag("loop")) return true;
    }
    return false;
}

// A stop counts as well as a start, so the music can neither fall silent nor restart unnoticed.
bool anyMusic(const std::vector<RecordedEvent>& events) {
    for (const auto& e : events) {
        if (e.type == "music.play" || e.type == "music.stop") return true;
    }
    return false;
}

// Icon slot centres in design units.
constexpr float kSlotX[] = {104, 304, 504, 704, 104, 304, 504, 704};
// Slots run left to right, upper row first, so indices 0 to 3 share height 264 and 4 to 7 share
// 144.
constexpr float kSlotY[] = {264, 264, 264, 264, 144, 144, 144, 144};

class Game515Gate : public testing::Test {
protected:
    // The sound flag is static and outlives the test. Resetting it here works even when an
    // assertion ends the test early.
    void TearDown() override { GameUtil::isSoundOpen = true; }

    // Discards the events of the build, so the next takeEvents() holds only what the test's own
    // input caused. Tests about the build's music call createScene directly instead.
    void open(int page, bool changeMusic = true) {
        d.runScene(Game515GateSence::createScene(page, changeMusic));
        d.frames(1);
        d.takeEvents();
    }

    HeadlessDriver d;
};

TEST_F(Game515Gate, PageShowsItsEightLevelsAndMarksItsDot) {
    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(testing::Message() << "page " << page);
        open(page);
        EXPECT_EQ(engine::Settings::getInstance()->getInteger("pageNo_game515", 0), page);
        for (int slot = 0; slot < 8; ++slot) {
            // Page 3, slot 4 gives 8 × 2 + 4 + 1 = level 21.
            const int level = 8 * (page - 1) + slot + 1;
            auto icon = d.findPicture("game515_obj_" + std::to_string(level) + ".png");
            ASSERT_TRUE(icon.has_value()) << "level " << level;
            EXPECT_EQ(icon->tag, level);
            EXPECT_NEAR(icon->x, kSlotX[slot], 0.5);
            EXPECT_NEAR(icon->y, kSlotY[slot], 0.5);
        }
        auto marked = d.findPicture("ball_selected2.png");
        ASSERT_TRUE(marked.has_value());
        // The dots are 32 units apart: page 1 marks the one at 352 and page 4 the one at 448.
        EXPECT_NEAR(marked->x, 800 * (0.44 + 0.04 * (page - 1)), 0.5);
        int dots = 0;
        // A node without a picture compares unequal to the name and adds nothing. Three plain dots
        // and the marked one make four pages.
        for (const auto& node : d.tree()) dots += node.picture == "ball.png";
        EXPECT_EQ(dots, 3);
    }
}

TEST_F(Game515Gate, SwipesAndArrowsWrapAroundTheFourPages) {
    struct Case {
        int from;
        float x0, x1, y;   // the touch
        int to;
        const char* transition;
    };
    const Case cases[] = {
        {1, 300, 321, 400, 4, "slideInL"},   // swipe right: previous page
        {4, 321, 300, 400, 1, "slideInR"},   // swipe left: next page
        {1, 56, 56, 48, 4, "slideInL"},      // previous arrow
        {4, 744, 744, 48, 1, "slideInR"},    // next arrow
        {2, 744, 744, 48, 3, "slideInR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.from << ", touch " << c.x0 << " → " << c.x1);
        open(c.from);
        // When x0 equals x1 the drag has no length and acts as a tap, so the same table covers
        // swipes and arrows.
        shelltest::drag(d, c.x0, c.x1, c.y);
        auto events = d.takeEvents();
        const auto change = sceneChange(events);
        ASSERT_TRUE(change.has_value());
        EXPECT_EQ(*change->text("scene"), "Game515GateSence");
        EXPECT_EQ(*change->text("transition"), c.transition);
        EXPECT_NEAR(*change->number("duration"), 1.0, 1e-6);
        EXPECT_FALSE(anyMusic(events)) << "paging keeps the music playing";
        // Slightly more than the one-second slide, so the new page is in place before the static
        // fields are read.
        d.wait(1.05);
        EXPECT_EQ(Game515GateSence::curentPageNo, c.to);
        EXPECT_FALSE(Game515GateSence::isChaneBgMusic);
        EXPECT_EQ(engine::Settings::getInstance()->getInteger("pageNo_game515", 0), c.to);
    }
}

// Pins the border between tap and swipe. The touches run between 94 and 114, around slot 1's
// centre at 104, so one short enough to be a tap lands on an icon, while 20.5 units turns the
// page.
TEST_F(Game515Gate, AMoveOfExactlyTwentyUnitsIsATap) {
    struct Case {
        float x0, x1;
        const char* scene;
    };
    const Case cases[] = {
        {94, 114, "GameSence515"},       // 20 to the right, ends on slot 1
        {114, 94, "GameSence515"},       // 20 to the left
        {94, 114.5f, "Game515GateSence"},  // just over: a swipe
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << " → " << c.x1);
        open(3);
        shelltest::drag(d, c.x0, c.x1, 264);
        const auto change = sceneChange(d.takeEvents());
        ASSERT_TRUE(change.has_value());
        EXPECT_EQ(*change->text("scene"), c.scene);
        if (std::string(c.scene) == "GameSence515") {
            EXPECT_EQ(*change->text("transition"), "splitCols");
        }
        // Lets the transition finish before the next case replaces the scene.
        d.wait(1.05);
    }
}

TEST_F(Game515Gate, IconStartsItsLevel) {
    open(3);
    // Index 4 is the first slot of the lower row, which on page 3 is level 21.
    d.tap(kSlotX[4], kSlotY[4]);
    auto events = d.takeEvents();
    const auto change = sceneChange(events);
    ASSERT_TRUE(change.has_value());
    EXPECT_EQ(*change->text("scene"), "GameSence515");
    EXPECT_EQ(*change->text("transition"), "splitCols");
    EXPECT_NEAR(*change->number("duration"), 1.0, 1e-6);
    d.wait(1.05);
    EXPECT_TRUE(d.findPicture("game515_obj_21.png").has_value());
}

TEST_F(Game515Gate, MusicRestartsOnlyWhenEnteredFromOutside) {
    d.runScene(Game515GateSence::createScene(1, true));
    d.frames(1);
    EXPECT_TRUE(musicStarted(d.takeEvents()));

    d.runScene(Game515GateSence::createScene(2, false));
    d.frames(1);
    EXPECT_FALSE(anyMusic(d.takeEvents()));

    GameUtil::isSoundOpen = false;
    d.runScene(Game515GateSence::createScene(1, true));
    d.frames(1);
    // A move of 100 to the right from page 1 wraps to page 4, where the tap below then starts a
    // level.
    shelltest::drag(d, 300, 400, 400);
    d.wait(1.05);
    d.tap(kSlotX[0], kSlotY[0]);
    // Nothing was taken since the sound went off, so this covers the build, the page change and
    // the tap together.
    auto events = d.takeEvents();
    for (const auto& e : events) EXPECT_TRUE(e.type != "music.play" && e.type != "effect.play") << e.type;
    ASSERT_TRUE(sceneChange(events).has_value());
    EXPECT_EQ(Game515GateSence::curentPageNo, 4);
}

TEST_F(Game515Gate, BackReturnsToTheGameChooser) {
    engine::Settings::getInstance()->setInteger("savedItemNo", 2);
    open(2);
    d.keyBack();
    const auto change = sceneChange(d.takeEvents());
    ASSERT_TRUE(change.has_value());
    EXPECT_EQ(*change->text("scene"), "GateSence");
    EXPECT_EQ(*change->text("transition"), "flipX");
}

TEST_F(Game515Gate, TheGameChooserOpensTheRememberedPageWithItsMusic) {
    shelltest::preloadShellPictures();
    // Page 3 is remembered, so the chooser should open there, with level 8 × 2 + 1 = 17 as its
    // first icon.
    engine::Settings::getInstance()->setInteger("pageNo_game515", 3);
    d.runScene(GateSence::createScene(2, true));
    d.frames(1);
    auto entry = d.findPicture("gate2.png");
    ASSERT_TRUE(entry.has_value());
    d.takeEvents();
    d.tapNode(*entry);
    // Taken before the new scene is waited for: the music has to start with the tap itself, not at
    // the end of the transition.
    auto events = d.takeEvents();
    ASSERT_TRUE(shelltest::runUntilScene(d, "Game515GateSence"));
    EXPECT_TRUE(musicStarted(events));
    EXPECT_EQ(Game515GateSence::curentPageNo, 3);
    EXPECT_TRUE(d.findPicture("game515_obj_17.png").has_value());
}

} // namespace
