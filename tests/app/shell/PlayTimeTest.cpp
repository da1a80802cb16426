// Play time: counted on the virtual clock while a child plays (not in the menu or the parent
// corner), kept per local day across midnight, shown for the last fourteen days; the daily
// budget ends play only when a new game scene comes, with the rest scene and its reminder.
#include <ctime>
#include <fstream>

#include "ShellTestSupport.h"
#include "app/FamilySettings.h"
#include "app/ParentGate.h"
#include "app/PlayTime.h"
#include "app/Profiles.h"
#include "engine/services/Settings.h"

using namespace engine;
using namespace shelltest;

namespace {

// The local midnight that begins 2 January 2026.
std::int64_t localMidnight() {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 0;
    t.tm_mday = 2;
    t.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&t));
}

HeadlessDriver::Options startingAt(std::int64_t epoch) {
    HeadlessDriver::Options options;
    options.width = 160;   // a small picture: these tests run minutes of frames
    options.height = 96;
    options.clockEpoch = epoch;
    return options;
}

// How many times `file` was played as an effect.
long said(const std::vector<RecordedEvent>& events, const std::string& file) {
    const std::vector<std::string> files = filesOf(events, "effect.play");
    return std::count(files.begin(), files.end(), file);
}

class PlayTimeTest : public ::testing::Test {
protected:
    void SetUp() override { GameUtil::isSoundOpen = true; }
    void TearDown() override {
        ParentGate::forgetWrongAnswers();
        GameUtil::isSoundOpen = true;
    }
    void start(std::int64_t epoch) {
        driver = std::make_unique<HeadlessDriver>(startingAt(epoch));
        ASSERT_TRUE(driver->ok());
        Settings::getInstance()->setInteger("appUseTime_new", 1);
        ASSERT_TRUE(driver->launch(app));
        ASSERT_TRUE(runUntilScene(*driver, "MenuSence"));
    }
    void openChooser() {
        driver->tapNode(*driver->findPicture("btn_start1.png"));
        ASSERT_TRUE(runUntilScene(*driver, "GateSence"));
    }
    void passGate() {
        ParentGate* gate = ParentGate::shown();
        ASSERT_TRUE(gate);
        for (char c : std::to_string(gate->expected())) driver->tapNode(*driver->findText(std::string(1, c)));
        driver->tapNode(*driver->findText(StringTable::getInstance()->getText("parent_gate_ok")));
    }
    std::unique_ptr<HeadlessDriver> driver;
    AppDelegate app;
};

TEST_F(PlayTimeTest, PlayIsCountedPerLocalDayAcrossMidnightAndTheMenuDoesNotCount) {
    const std::int64_t midnight = localMidnight();
    start(midnight - 200);
    driver->wait(60);   // the menu: not play
    openChooser();
    driver->wait(280);   // 139 s before midnight, 140 after, give or take the frames of the fade
    driver->keyBack();
    ASSERT_TRUE(runUntilScene(*driver, "MenuSence"));
    PlayTime::flush();
    const int before = PlayTime::secondsOn(1, PlayTime::dayOf(midnight - 1));
    const int after = PlayTime::secondsOn(1, PlayTime::dayOf(midnight));
    EXPECT_NEAR(before, 139, 11);
    EXPECT_NEAR(after, 140, 11);
    EXPECT_NEAR(before + after, 280, 3);

    // The chart's fourteen days, today last, from the child's own log (older days written as a
    // log of earlier runs would have them).
    Settings log;
    log.open(driver->dataDir() + Profiles::playTimeFile(1));
    log.setInteger("d" + std::to_string(PlayTime::dayOf(midnight - 12 * 86400)), 30 * 60);
    log.setInteger("d" + std::to_string(PlayTime::dayOf(midnight - 14 * 86400)), 50 * 60);   // 15 days ago
    PlayTime::reset();
    const std::vector<int> days = PlayTime::lastDays(1, 14);
    ASSERT_EQ(days.size(), 14u);
    EXPECT_EQ(days[13], after / 60);
    EXPECT_EQ(days[12], before / 60);
    EXPECT_EQ(days[1], 30);
    EXPECT_EQ(days[0], 0) << "fifteen days ago is not shown";
}

TEST_F(PlayTimeTest, TheBudgetEndsPlayAtTheNextGameSceneWithTheRestSceneAndExtraTimeThroughTheGate) {
    start(localMidnight() + 10 * 3600);
    ASSERT_TRUE(FamilySettings::setDailyMinutes(1, 15));
    // Played earlier today: six minutes are left.
    Settings log;
    log.open(driver->dataDir() + Profiles::playTimeFile(1));
    log.setInteger("d" + std::to_string(PlayTime::today()), 9 * 60);
    PlayTime::reset();

    openChooser();
    driver->takeEvents();
    driver->wait(70);   // past the five-minute mark: one gentle reminder
    auto events = driver->takeEvents();
    EXPECT_EQ(said(events, "rest_five_minutes.mp3"), 1);
    driver->wait(300);   // the time is spent, but the scene in progress goes on
    EXPECT_EQ(driver->sceneName(), "GateSence");
    EXPECT_LE(PlayTime::secondsLeft(), 0);
    events = driver->takeEvents();
    EXPECT_EQ(said(events, "rest_five_minutes.mp3"), 0) << "the reminder is said once";

    // Entering a game brings the rest scene, which says its line once.
    driver->tapNode(*driver->findPicture("gate1.png"));
    ASSERT_TRUE(runUntilScene(*driver, "RestSence"));
    events = driver->takeEvents();
    EXPECT_EQ(said(events, "rest_tip.mp3"), 1);
    EXPECT_TRUE(driver->findText(StringTable::getInstance()->getText("rest_tip")));

    // Fifteen more minutes, through the gate: back to the menu, and the games open again.
    driver->tapNode(*driver->findText(StringTable::getInstance()->getText("rest_more")));
    EXPECT_EQ(driver->sceneName(), "RestSence");
    passGate();
    ASSERT_TRUE(runUntilScene(*driver, "MenuSence"));
    EXPECT_GT(PlayTime::secondsLeft(), 14 * 60);
    openChooser();
    driver->tapNode(*driver->findPicture("gate1.png"));
    driver->wait(2);
    EXPECT_NE(driver->sceneName(), "RestSence");
    EXPECT_NE(driver->sceneName(), "GateSence");
}

TEST_F(PlayTimeTest, WithoutABudgetNothingEndsPlay) {
    start(localMidnight());
    EXPECT_GT(PlayTime::secondsLeft(), 24 * 3600);
    openChooser();
    driver->wait(30);
    driver->tapNode(*driver->findPicture("gate1.png"));
    driver->wait(2);
    EXPECT_NE(driver->sceneName(), "RestSence");
}

} // namespace
