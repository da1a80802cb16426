/*
 * Drives the game662 scene on the headless driver with taps and the back key, then checks the
 * pictures shown, the stored settings and the recorded events. Taking the events empties the log,
 * so a sound check covers only what happened since the last take. open() uses this to drop the
 * events of the build; the tests that care about those events run the scene themselves. The gate
 * on show is tracked in both a static member and a setting, and the tests compare them with the
 * pictures on screen.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/automation/HeadlessDriver.h"
#include "engine/services/Settings.h"
#include "games/game662/Game662GameSence.h"
#include "shell/GateSence.h"
#include "shell/ShellTestSupport.h"
#include "util/GameUtil.h"

using engine::HeadlessDriver;
using engine::RecordedEvent;
using shelltest::sceneChange;

namespace {

// The sound side of the recorded events: "play <file>" and "stopAll", in order.
std::vector<std::string> sounds(const std::vector<RecordedEvent>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) {
        if (e.type == "effect.play") out.push_back("play " + *e.text("file"));
        if (e.type == "effect.stopAll") out.push_back("stopAll");
        // Other event types are left out of the list, so comparing it whole also shows that no
        // further sound was started or stopped.
        if (e.type == "music.play") out.push_back("music " + *e.text("file"));
    }
    return out;
}

// The first scene change among the events.
bool shown(const HeadlessDriver& d, const std::string& picture) { return d.findPicture(picture).has_value(); }

class Game662 : public testing::Test {
protected:
    // The flag is a static that outlives the test, so it is put back here even when a test that
    // switched it off ends early.
    void TearDown() override { GameUtil::isSoundOpen = true; }

    // The frame lets the scene enter. The events dropped here include the hint that a first build
    // plays.
    void open(int gate) {
        d.runScene(Game662GameSence::createScene(gate));
        d.frames(1);
        d.takeEvents();
    }

    // gtest makes a new fixture, and with it a new driver, for each test. The start counts of 1
    // expected below need settings that carry nothing over.
    HeadlessDriver d;
};

TEST_F(Game662, BuildsEightObjectsWithTheirNamesHidden) {
    open(3);
    // Odd numbers are objects and even ones their names: picture 1 is visible, picture 2 is its
    // hidden name, and so on up to 16. The tag equals the picture number.
    for (int n = 1; n <= 16; ++n) {
        const std::string picture = "game662_3_" + std::to_string(n) + ".png";
        SCOPED_TRACE(picture);
        // Without this flag a picture missing from the tree would skip both checks in the loop
        // unnoticed.
        bool found = false;
        for (const auto& node : d.tree()) {
            if (node.picture == picture) {
                found = true;
                EXPECT_EQ(node.tag, n);
                EXPECT_EQ(node.visible, n % 2 == 1);
            }
        }
        EXPECT_TRUE(found);
    }
}

TEST_F(Game662, ArrowsWrapAndTheGateIsRemembered) {
    struct Case {
        int from;
        float arrowX;
        int to;
        const char* transition;
    };
    // The arrow at x 50 goes back and the one at 750 goes on. Gates run from 1 to 8, so 1 back
    // gives 8 and 8 on gives 1; the two cases from gate 4 cover plain steps.
    const Case cases[] = {
        {1, 50, 8, "moveInL"},
        {8, 750, 1, "moveInR"},
        {4, 750, 5, "moveInR"},
        {4, 50, 3, "moveInL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "gate " << c.from << " arrow at x " << c.arrowX);
        open(c.from);
        // The gate is stored by the build itself, before an arrow is touched.
        EXPECT_EQ(engine::Settings::getInstance()->getInteger("game662_gateId", 0), c.from);
        d.tap(c.arrowX, 50);
        auto events = d.takeEvents();
        const auto change = sceneChange(events);
        ASSERT_TRUE(change.has_value());
        EXPECT_EQ(*change->text("scene"), "Game662GameSence");
        EXPECT_EQ(*change->text("transition"), c.transition);
        EXPECT_NEAR(*change->number("duration"), 0.6, 1e-6);
        EXPECT_EQ(sounds(events), (std::vector<std::string>{"stopAll", "play ef_btn.mp3"}));
        // Longer than the 0.6 s transition, so the next gate has been built and has stored its
        // number.
        d.wait(0.7);
        EXPECT_EQ(Game662GameSence::gateId, c.to);
        EXPECT_EQ(engine::Settings::getInstance()->getInteger("game662_gateId", 0), c.to);
        EXPECT_TRUE(shown(d, "game662_" + std::to_string(c.to) + "_1.png"));
    }
}

TEST_F(Game662, TappingObjectsAndNamesShowsOneNameAndSaysIt) {
    open(2);
    // Object n shows picture n + 1 and plays sound n: here 3 gives name 4 and sound 3.
    d.tap(325, 240);   // object 3
    EXPECT_TRUE(shown(d, "game662_2_4.png"));
    EXPECT_EQ(sounds(d.takeEvents()), (std::vector<std::string>{"stopAll", "play game662_2_3.mp3"}));

    d.tap(325, 80);    // object 11
    EXPECT_FALSE(shown(d, "game662_2_4.png"));
    EXPECT_TRUE(shown(d, "game662_2_12.png"));
    EXPECT_EQ(sounds(d.takeEvents()), (std::vector<std::string>{"stopAll", "play game662_2_11.mp3"}));

    d.wait(0.2);
    d.tap(325, 160);   // the name shown: said again and pulsed, names unchanged
    auto name = d.findPicture("game662_2_12.png");
    ASSERT_TRUE(name.has_value());
    EXPECT_GT(name->scaleX, 1.01f);
    EXPECT_EQ(sounds(d.takeEvents()), (std::vector<std::string>{"stopAll", "play game662_2_11.mp3"}));
    d.wait(0.2);
    EXPECT_FLOAT_EQ(d.findPicture("game662_2_12.png")->scaleX, 1.0f);

    // A hidden name must not take the touch: no sound, and the name shown before stays.
    d.tap(475, 320);   // where only the hidden name 6 lies
    EXPECT_TRUE(sounds(d.takeEvents()).empty());
    EXPECT_FALSE(shown(d, "game662_2_6.png"));
    EXPECT_TRUE(shown(d, "game662_2_12.png"));
}

TEST_F(Game662, HintOnlyOnTheVeryFirstBuild) {
    auto* settings = engine::Settings::getInstance();
    d.runScene(Game662GameSence::createScene(1));
    d.frames(1);
    EXPECT_EQ(sounds(d.takeEvents()), (std::vector<std::string>{"play game662_tipmsg.mp3"}));
    EXPECT_EQ(settings->getInteger("game662_startCount", 0), 1);

    d.tap(750, 50);   // next gate: a new build, no hint
    d.wait(0.7);
    // The arrow makes sounds of its own, so only the hint is ruled out here.
    for (const auto& s : sounds(d.takeEvents())) EXPECT_NE(s, "play game662_tipmsg.mp3");
    EXPECT_EQ(settings->getInteger("game662_startCount", 0), 2);
}

TEST_F(Game662, SilentWithSoundOffAndStillPlayable) {
    // Set before the scene is built, because a first build would otherwise play the hint.
    GameUtil::isSoundOpen = false;
    d.runScene(Game662GameSence::createScene(5));
    d.frames(1);
    EXPECT_EQ(engine::Settings::getInstance()->getInteger("game662_startCount", 0), 1);
    d.tap(625, 80);    // object 15
    EXPECT_TRUE(shown(d, "game662_5_16.png"));
    d.tap(50, 50);     // previous gate
    d.wait(0.7);
    EXPECT_EQ(Game662GameSence::gateId, 4);
    // The log was not taken since the start, so this covers the build, both taps and the gate
    // change.
    EXPECT_TRUE(sounds(d.takeEvents()).empty());
}

TEST_F(Game662, BackReturnsToTheGameChooserThroughAFadeDown) {
    engine::Settings::getInstance()->setInteger("savedItemNo", 1);
    open(6);
    d.keyBack();
    auto events = d.takeEvents();
    const auto change = sceneChange(events);
    ASSERT_TRUE(change.has_value());
    EXPECT_EQ(*change->text("scene"), "GateSence");
    EXPECT_EQ(*change->text("transition"), "fadeDown");
    EXPECT_NEAR(*change->number("duration"), 1.0, 1e-6);
    EXPECT_EQ(sounds(events).front(), "play ef_btn.mp3");
    EXPECT_EQ(engine::Settings::getInstance()->getInteger("game662_gateId", 0), 6);
}

TEST_F(Game662, TheGameChooserReopensTheLastGateShown) {
    shelltest::preloadShellPictures();
    // Opens 7 and moves on to 8, so that the gate last shown differs from the one first opened.
    open(7);
    d.tap(750, 50);
    ASSERT_TRUE(shelltest::runUntilScene(d, "Game662GameSence"));
    d.keyBack();
    ASSERT_TRUE(shelltest::runUntilScene(d, "GateSence"));
    auto entry = d.findPicture("gate1.png");
    ASSERT_TRUE(entry.has_value());
    d.tapNode(*entry);
    ASSERT_TRUE(shelltest::runUntilScene(d, "Game662GameSence"));
    EXPECT_EQ(Game662GameSence::gateId, 8);
    EXPECT_TRUE(shown(d, "game662_8_1.png"));
}

} // namespace
