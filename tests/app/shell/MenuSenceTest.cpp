/*
 * Drives the main menu without a screen and checks its privacy dialogs, document links, sound
 * switch, title animation, and the ways into the chooser and out of the program. A stored use
 * counter decides whether the first dialog appears, and each menu that is built adds one to it,
 * short of the largest int, so coming back from the chooser counts too. Tests prepare the settings
 * first, let startAtMenuAfter build the menu and drop its start events, then act and read what
 * takeEvents recorded.
 */
#include <chrono>
#include <limits>
#include <thread>

#include "ShellTestSupport.h"
#include "app/HostSettings.h"
#include "engine/services/Device.h"
#include "engine/services/Settings.h"
#include "shell/GateSence.h"

using namespace engine;
using namespace shelltest;

namespace {

class MenuSenceTest : public ShellTest {
protected:
    // The menu on a store that has seen `uses` menus already (0 = fresh installation).
    void startAtMenuAfter(int uses) {
        // With 0 nothing is written, so the key stays as a new installation has it. Otherwise the
        // menu adds its own use: after startAtMenuAfter(3) the counter reads 4.
        if (uses > 0) Settings::getInstance()->setInteger("appUseTime_new", uses);
        startAtMenu();
        driver.takeEvents();
    }
    bool visible(const std::string& picture) { return driver.findPicture(picture).has_value(); }
    // A failed ASSERT_TRUE leaves only this helper; the calling test goes on.
    void tapPicture(const std::string& picture) {
        auto node = driver.findPicture(picture);
        ASSERT_TRUE(node) << picture;
        driver.tapNode(*node);
    }
    void tapText(const std::string& key) {
        auto node = driver.findText(StringTable::getInstance()->getText(key));
        ASSERT_TRUE(node) << key;
        driver.tapNode(*node);
    }
    // The -1 stands for a missing key, which keeps it apart from the 0 that a refusal stores.
    int uses() { return Settings::getInstance()->getInteger("appUseTime_new", -1); }
};

TEST_F(MenuSenceTest, FreshInstallationShowsTheFirstDialogOnlyOnTheFirstMenu) {
    startAtMenuAfter(0);
    EXPECT_TRUE(visible("yszc_btn_ok.png"));
    EXPECT_TRUE(visible("yszc_btn_cancel.png"));
    EXPECT_TRUE(driver.findText(StringTable::getInstance()->getText("yszc_yyxy_title")));
    EXPECT_FALSE(visible("yszc_btn_second_ok.png"));
    EXPECT_EQ(uses(), 1);

    // The start button under the dialog does not react.
    tapPicture("btn_start1.png");
    // The change to the chooser fades for 1.0 s, so after 1.2 s a tap that had got through would
    // show in the scene name.
    driver.wait(1.2);
    EXPECT_EQ(driver.sceneName(), "MenuSence");

    tapPicture("yszc_btn_ok.png");
    auto events = driver.takeEvents();
    auto activity = ofType(events, "activity");
    ASSERT_EQ(activity.size(), 1u);
    EXPECT_TRUE(*activity[0].flag("agree"));
    EXPECT_FALSE(visible("yszc_btn_ok.png"));

    // Chooser and back: the menu is built again, without a dialog.
    tapPicture("btn_start1.png");
    ASSERT_TRUE(runUntilScene(driver, "GateSence"));
    driver.keyBack();
    ASSERT_TRUE(runUntilScene(driver, "MenuSence"));
    EXPECT_FALSE(visible("yszc_btn_ok.png"));
    EXPECT_EQ(uses(), 2);
}

TEST_F(MenuSenceTest, TheUseCounterStopsAtItsLargestValue) {
    startAtMenuAfter(std::numeric_limits<int>::max());
    // Adding one to the largest int would overflow, so the counter has to stay where it is instead
    // of wrapping round to a value that looks like a first use.
    EXPECT_EQ(uses(), std::numeric_limits<int>::max());
    EXPECT_FALSE(visible("yszc_btn_ok.png"));
}

TEST_F(MenuSenceTest, CancelThenExitRefusesResetsTheCounterAndEndsAfterAFifthOfASecond) {
    startAtMenuAfter(0);
    tapPicture("yszc_btn_cancel.png");
    EXPECT_FALSE(visible("yszc_btn_ok.png"));
    EXPECT_TRUE(visible("yszc_btn_second_exit.png"));
    EXPECT_TRUE(driver.findText(StringTable::getInstance()->getText("second_yszc_yhxy_title")));
    driver.takeEvents();

    tapPicture("yszc_btn_second_exit.png");
    auto events = driver.takeEvents();
    auto activity = ofType(events, "activity");
    ASSERT_EQ(activity.size(), 1u);
    EXPECT_FALSE(*activity[0].flag("agree"));
    EXPECT_EQ(uses(), 0);
    EXPECT_EQ(ofType(events, "effect.play").size(), 1u);
    EXPECT_FALSE(visible("yszc_btn_second_exit.png"));

    // The tap itself takes 0.025 s, so 0.025 + 0.125 = 0.15 s is still short of the 0.2 s delay,
    // and the next 0.1 s leads past it to 0.25 s.
    driver.wait(0.125);   // 0.15 s since the tap
    EXPECT_FALSE(driver.ended());
    driver.wait(0.1);
    EXPECT_TRUE(driver.ended());
    EXPECT_EQ(ofType(driver.takeEvents(), "exit").size(), 1u);
}

TEST_F(MenuSenceTest, CancelThenOkAccepts) {
    startAtMenuAfter(0);
    tapPicture("yszc_btn_cancel.png");
    tapPicture("yszc_btn_second_ok.png");
    auto activity = ofType(driver.takeEvents(), "activity");
    ASSERT_EQ(activity.size(), 1u);
    EXPECT_TRUE(*activity[0].flag("agree"));
    EXPECT_FALSE(visible("yszc_btn_second_ok.png"));
    // Accepting in the second dialog keeps this use counted, whereas its exit button sets the
    // counter to 0.
    EXPECT_EQ(uses(), 1);
}

TEST_F(MenuSenceTest, LinksOpenTheDocumentsAndKeepTheDialog) {
    ASSERT_TRUE(hosts::setDocsHost("https://docs.example.org/"));
    startAtMenuAfter(0);
    tapText("yszc_title");
    tapText("yhxy_title");
    auto urls = ofType(driver.takeEvents(), "url");
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(*urls[0].text("url"), "https://docs.example.org/html/yszc/yszc_lumopemberfold.html");
    EXPECT_EQ(*urls[1].text("url"), "https://docs.example.org/html/yhxy/yhxy_lumopemberfold.html");
    EXPECT_TRUE(visible("yszc_btn_ok.png"));
}

// Without a browser helper, or with one that gives up, the address shows in a small dialog over
// the privacy dialog, so a parent can type it elsewhere; the menu hears nothing until its button
// or the back key closes it, and the privacy dialog stays.
TEST_F(MenuSenceTest, ALinkThatCannotBeOpenedShowsItsAddressUntilClosed) {
    // The destructor also runs when a failed ASSERT leaves the test early, so the openers chosen
    // below do not carry over into later tests.
    struct Opener {
        ~Opener() { Device::setOpener(""); }
    } restore;
    ASSERT_TRUE(hosts::setDocsHost("https://docs.example.org/"));
    startAtMenuAfter(0);
    struct Case {
        const char* opener;
        const char* link;
        std::string url;
        const char* logged;
        bool closeWithButton;
    };
    // Two ways to fail: the first program does not exist and cannot be started, while false starts
    // and then ends with status 1. The two cases also close the dialog differently, by its button
    // and by the back key.
    const Case cases[] = {
        {"fruitplay-no-such-opener", "yszc_title", "https://docs.example.org/html/yszc/yszc_lumopemberfold.html",
         "cannot start fruitplay-no-such-opener", true},
        {"false", "yhxy_title", "https://docs.example.org/html/yhxy/yhxy_lumopemberfold.html",
         "false could not open the page (exit status 1)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opener);
        Device::setOpener(c.opener);
        // Capturing starts before the tap, because a helper that cannot be started may be logged
        // at once.
        testing::internal::CaptureStderr();
        tapText(c.link);
        // A helper that fails does so in its own time.
        for (int i = 0; i < 2000 && !driver.findText(c.url); ++i) {
            driver.frames(1);
            // The driver's frames do not wait for real time, but the helper is a real process. The
            // sleeps give it at least 2000 * 2 ms = 4 s, and the loop ends as soon as the address
            // shows.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Ends the capture before the ASSERT below can leave the test: Google Test allows only one
        // capture of stderr at a time.
        const std::string logged = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(driver.findText(c.url)) << logged;
        EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
        // One line break means that the failure was logged once, on a single line.
        EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
        EXPECT_TRUE(driver.findText(StringTable::getInstance()->getText("link_dialog_title")));
        EXPECT_TRUE(driver.findText(StringTable::getInstance()->getText("link_dialog_hint")));
        driver.takeEvents();

        // The privacy dialog's link and buttons below do nothing while the address shows.
        tapText(c.link);
        tapText("yszc_title");
        EXPECT_TRUE(driver.takeEvents().empty());

        if (c.closeWithButton) {
            tapPicture("yszc_btn_back.png");
            EXPECT_EQ(ofType(driver.takeEvents(), "effect.play").size(), 1u);
        } else {
            driver.keyBack();
            // Time for a delayed end to show, like the one after the second dialog's exit button.
            driver.frames(10);
            EXPECT_FALSE(driver.ended()) << "the back key only closes the dialog";
        }
        EXPECT_FALSE(driver.findText(c.url));
        EXPECT_FALSE(visible("yszc_btn_back.png"));
        EXPECT_TRUE(visible("yszc_btn_ok.png")) << "the privacy dialog stays";
        EXPECT_TRUE(ofType(driver.takeEvents(), "activity").empty());
    }
}

TEST_F(MenuSenceTest, HiddenDialogsDoNotReactAndThePrivacyButtonsReopenTheFirst) {
    startAtMenuAfter(3);
    EXPECT_FALSE(visible("yszc_btn_ok.png"));
    EXPECT_EQ(uses(), 4);

    // The hidden buttons lie over the start button: a tap there is the start button's alone.
    for (const char* hidden : {"yszc_btn_second_exit.png", "yszc_btn_ok.png"}) {
        // nodesShowing finds hidden nodes too, and only their position is needed: the tap goes to
        // the coordinates, so whatever reacts there receives it.
        auto nodes = nodesShowing(driver, hidden);
        ASSERT_EQ(nodes.size(), 1u) << hidden;
        EXPECT_FALSE(nodes[0].visible);
        Vec2 at = centre(nodes[0]);
        driver.tap(at.x, at.y);
        auto events = driver.takeEvents();
        EXPECT_TRUE(ofType(events, "activity").empty()) << hidden;
        // A reacting exit button would report the refusal and write the counter, a reacting ok
        // button would report the agreement; just the start button's scene change may appear.
        EXPECT_TRUE(ofType(events, "setting").empty()) << hidden;
        auto scenes = ofType(events, "scene");
        ASSERT_EQ(scenes.size(), 1u) << hidden;
        EXPECT_EQ(*scenes[0].text("scene"), "GateSence");
        ASSERT_TRUE(runUntilScene(driver, "GateSence"));
        driver.keyBack();
        ASSERT_TRUE(runUntilScene(driver, "MenuSence"));
        driver.takeEvents();
    }
    // An end set off by the hidden exit button would come 0.2 s late; the scene changes above,
    // with fades of 1.0 s, left it time to show.
    EXPECT_FALSE(driver.ended());

    tapPicture("yszc_showbtn2.png");
    EXPECT_TRUE(visible("yszc_btn_ok.png"));
    EXPECT_EQ(ofType(driver.takeEvents(), "effect.play").size(), 1u);
}

TEST_F(MenuSenceTest, SoundSwitchSilencesThenRestoresTheMusic) {
    startAtMenuAfter(1);
    tapPicture("btn_sound_open.png");
    auto events = driver.takeEvents();
    // Switching off records the stop alone, without a button sound. Switching on plays the button
    // sound first, then sets the volume before the music starts.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, "music.stop");
    EXPECT_FALSE(GameUtil::isSoundOpen);
    EXPECT_TRUE(visible("btn_sound_close.png"));

    tapPicture("btn_sound_close.png");
    events = driver.takeEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, "effect.play");
    EXPECT_EQ(*events[0].text("file"), "ef_btn.mp3");
    EXPECT_EQ(events[1].type, "music.volume");
    EXPECT_DOUBLE_EQ(*events[1].number("value"), 0.5);
    EXPECT_EQ(events[2].type, "music.play");
    EXPECT_EQ(*events[2].text("file"), "bgmusic_menu.mp3");
    EXPECT_TRUE(*events[2].flag("loop"));
    EXPECT_TRUE(GameUtil::isSoundOpen);
    EXPECT_TRUE(visible("btn_sound_open.png"));
}

TEST_F(MenuSenceTest, TitleLettersPulseInTurnAndStarsTwinkle) {
    startAtMenuAfter(1);
    // Half a second into each second, the letter of that second is at its largest (sampled from
    // 1.5 s on, when the stars have reached their steady number).
    std::vector<int> order;
    // The first sample, at 1.5 s, falls into the second second, which is why the expected order
    // begins with letter 2. Steps of 1 s then keep each sample in the middle of a pulse.
    driver.wait(1.5);
    for (int second = 0; second < 8; ++second) {
        int grown = 0;
        for (int letter = 1; letter <= 4; ++letter) {
            auto node = driver.findPicture("title_" + std::to_string(letter) + ".png");
            ASSERT_TRUE(node);
            // Against a resting scale of 0.55, a letter above 0.605 counts as grown. A second
            // grown letter turns the result into -1 and none leaves it 0; both fail the order
            // check at the end.
            if (node->scaleX > 0.55f * 1.1f) grown = grown ? -1 : letter;
        }
        order.push_back(grown);

        int stars = 0;
        for (const auto& node : driver.tree()) {
            // Searching from position 0 matches only at the start of the name, so each picture of
            // the star animation counts as a star.
            if (!node.picture || node.picture->rfind("star_ani", 0) != 0) continue;
            ++stars;
            EXPECT_GE(node.x, 80.0f);
            EXPECT_LE(node.x, 720.0f);
            EXPECT_GE(node.y, 96.0f);
            EXPECT_LE(node.y, 384.0f);
        }
        EXPECT_GE(stars, 3);
        EXPECT_LE(stars, 4);
        driver.wait(1);
    }
    EXPECT_EQ(order, (std::vector<int>{2, 3, 4, 1, 2, 3, 4, 1}));
}

TEST_F(MenuSenceTest, StartOpensTheChooserAtTheSavedEntryAndBackEnds) {
    Settings::getInstance()->setInteger("savedItemNo", 3);
    startAtMenuAfter(1);
    tapPicture("btn_start1.png");
    auto events = driver.takeEvents();
    ASSERT_GE(events.size(), 3u);
    // Running effects are stopped before the button sound starts; the other way round the stop
    // would cut it off.
    EXPECT_EQ(events[0].type, "effect.stopAll");
    EXPECT_EQ(events[1].type, "effect.play");
    auto scenes = ofType(events, "scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(*scenes[0].text("scene"), "GateSence");
    EXPECT_EQ(*scenes[0].text("transition"), "fade");
    EXPECT_DOUBLE_EQ(*scenes[0].number("duration"), 1.0);
    ASSERT_TRUE(runUntilScene(driver, "GateSence"));
    EXPECT_EQ(GateSence::itemNo, 3);

    driver.keyBack();
    ASSERT_TRUE(runUntilScene(driver, "MenuSence"));
    driver.takeEvents();
    // On the menu the back key ends the program at once and without a button sound.
    driver.keyBack();
    EXPECT_TRUE(driver.ended());
    auto last = driver.takeEvents();
    EXPECT_EQ(ofType(last, "exit").size(), 1u);
    EXPECT_TRUE(ofType(last, "effect.play").empty());
}

TEST_F(MenuSenceTest, ExitButtonEndsAtOnce) {
    startAtMenuAfter(1);
    tapPicture("btn_exit.png");
    // No frames are run after the tap, unlike the second dialog's exit, which takes effect 0.2 s
    // later.
    EXPECT_TRUE(driver.ended());
}

} // namespace
