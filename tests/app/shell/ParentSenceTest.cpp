// The parent corner: reached from the menu through the parent gate in every mode, its Children
// page changing the list of children, its Settings page the family's settings; and the
// configuration files under the parent corner's choices and the command line.
#include <filesystem>
#include <fstream>

#include "ShellTestSupport.h"
#include "app/FamilySettings.h"
#include "app/InterfaceLanguage.h"
#include "app/ParentGate.h"
#include "app/Profiles.h"
#include "engine/services/Audio.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Settings.h"
#include "shell/ParentSence.h"

using namespace engine;
using namespace shelltest;

namespace {

// Opens the parent corner the way a user does and then taps controls by the text they show, looked
// up by string key. The ASSERT lines in the helpers leave only the helper, not the test that
// called it, so after a failed step the test runs on and may report further failures.
class ParentSenceTest : public ShellTest {
protected:
    // The gate, family settings, audio levels and language are reached through statics and
    // singletons, so they are put back here even when a test stopped half-way; otherwise one
    // test's kiosk mode or language could reach the next.
    void TearDown() override {
        ParentGate::forgetWrongAnswers();
        ParentGate::setRequired(false);
        FamilySettings::setCommandLine(std::nullopt, std::nullopt);
        // No test here writes a file called "none", so this load brings in no settings of its own
        // after the test that loads system.conf and user.conf.
        FamilySettings::loadConfigFiles(driver.dataDir() + "none", driver.dataDir() + "none");
        Audio::getInstance()->setLevels(1, 1);
        InterfaceLanguage::set(InterfaceLanguage::Language::Chinese);
        ShellTest::TearDown();
    }
    // Answers the gate on screen rightly.
    void passGate() {
        ParentGate* gate = ParentGate::shown();
        ASSERT_TRUE(gate);
        // The added "!" marks the end of the answer and stands for the OK button: an expected 12
        // gives taps on "1", "2" and then the button labelled with parent_gate_ok. Each key is
        // looked up anew just before its tap.
        for (char c : std::to_string(gate->expected()) + "!") {
            const std::string key = c == '!' ? StringTable::getInstance()->getText("parent_gate_ok") : std::string(1, c);
            auto node = driver.findText(key);
            ASSERT_TRUE(node) << key;
            driver.tapNode(*node);
        }
    }
    void openCorner() {
        // Written before startAtMenu launches the app, so the value is already in the store during
        // start-up.
        Settings::getInstance()->setInteger("appUseTime_new", 1);
        startAtMenu();
        auto button = driver.findPicture("btn_parent.png");
        ASSERT_TRUE(button);
        driver.tapNode(*button);
        EXPECT_EQ(driver.sceneName(), "MenuSence") << "not before the gate is passed";
        passGate();
        ASSERT_TRUE(runUntilScene(driver, "ParentSence"));
    }
    void tapText(const std::string& key) {
        auto node = driver.findText(StringTable::getInstance()->getText(key));
        ASSERT_TRUE(node) << key;
        driver.tapNode(*node);
    }
};

// The precondition matters: with kiosk mode already on, the gate's appearance would not show that
// the parent button asks it in every mode.
TEST_F(ParentSenceTest, TheParentButtonAsksTheGateWithoutTheKioskModeTooAndBackReturnsToTheMenu) {
    ASSERT_FALSE(ParentGate::isRequired());
    openCorner();
    for (const char* tab : {"parent_tab_children", "parent_tab_progress", "parent_tab_time", "parent_tab_settings"}) {
        EXPECT_TRUE(driver.findText(StringTable::getInstance()->getText(tab))) << tab;
    }
    driver.keyBack();
    EXPECT_TRUE(runUntilScene(driver, "MenuSence"));
}

TEST_F(ParentSenceTest, TheChildrenPageAddsRenamesChangesTheAvatarAndDeletesWithASecondTap) {
    openCorner();
    auto box = driver.findPicture("comment_editbox_bg.png");
    ASSERT_TRUE(box);
    // The box is tapped first so that the text typed next has a field to go to.
    driver.tapNode(*box);
    driver.text("小明");
    tapText("parent_add");
    // An ASSERT, because the lines below index all()[1], which needs two children.
    ASSERT_EQ(Profiles::count(), 2);
    EXPECT_EQ(Profiles::all()[1].name, "小明");
    EXPECT_EQ(Profiles::all()[1].avatar, 2) << "the first avatar no child has";

    // The new child is the one selected: rename and change the picture.
    driver.tapNode(*driver.findPicture("comment_editbox_bg.png"));
    driver.text("明明");
    tapText("parent_rename");
    // One tap moves the picture on by one, from 2 to 3, while the new name stays.
    tapText("parent_avatar");
    EXPECT_EQ(Profiles::all()[1].name, "明明");
    EXPECT_EQ(Profiles::all()[1].avatar, 3);

    tapText("parent_delete");
    EXPECT_EQ(Profiles::count(), 2) << "one tap only asks";
    EXPECT_TRUE(driver.findText(StringTable::getInstance()->getText("parent_delete_confirm")));
    tapText("parent_delete");
    EXPECT_EQ(Profiles::count(), 1);

    // Only the first child is left now. Even the confirming second tap must leave the count at 1
    // and show the message instead.
    tapText("parent_delete");
    tapText("parent_delete");
    EXPECT_EQ(Profiles::count(), 1);
    EXPECT_TRUE(driver.findText(StringTable::getInstance()->getText("parent_first_kept")));
}

TEST_F(ParentSenceTest, TheSettingsPageSetsVolumesKioskAndGamesAndRemembersThem) {
    // Tapping "7" below overwrites the static objNum; this object's destructor restores the
    // earlier count when the test ends.
    ListedGames games(4);
    openCorner();
    tapText("parent_tab_settings");
    auto minus = driver.findText("-");
    ASSERT_TRUE(minus);
    driver.tapNode(*minus);   // the music, 100 → 90
    EXPECT_EQ(FamilySettings::musicVolume(), 90);
    // The volume is kept in percent and the level as a fraction: 90 gives 0.9. The effects level
    // staying at 1 shows that the first "-" belongs to the music alone.
    EXPECT_FLOAT_EQ(Audio::getInstance()->getMusicLevel(), 0.9f);
    EXPECT_FLOAT_EQ(Audio::getInstance()->getEffectsLevel(), 1.0f);
    tapText("parent_on");
    EXPECT_TRUE(ParentGate::isRequired());
    driver.tapNode(*driver.findText("7"));
    EXPECT_EQ(LoadingSence::objNum, 7);

    // Remembered in the family's store, read again at the next start.
    Settings household;
    // A second Settings object reads the file itself, so the checks cover what was written to disk
    // and not just values held in memory. The default of -1 makes a missing key fail.
    household.open(driver.dataDir() + "household.txt");
    EXPECT_EQ(household.getInteger("music_volume", -1), 90);
    EXPECT_EQ(household.getInteger("kiosk", -1), 1);
    EXPECT_EQ(household.getInteger("games", -1), 7);
    EXPECT_FALSE(std::filesystem::exists(driver.dataDir() + "profiles.txt")) << "still one child";
}

TEST_F(ParentSenceTest, TheSettingsPageTurnsTheCurrentChildsEasierDropsOnAndOff) {
    openCorner();
    tapText("parent_tab_settings");
    // The easier-drops row is the lowest one with on/off buttons.
    auto lowest = [&](const std::string& key) {
        // World y counts up from the bottom, so the smallest y is the lowest row. The tree is
        // walked again on each call, so every tap uses the node's present position.
        std::optional<NodeInfo> found;
        for (const NodeInfo& node : driver.tree())
            if (node.visible && node.text && *node.text == StringTable::getInstance()->getText(key) &&
                (!found || node.y < found->y))
                found = node;
        return found;
    };
    ASSERT_TRUE(lowest("parent_on"));
    driver.tapNode(*lowest("parent_on"));
    // The fallback is the opposite of the expected value here and after the off tap (0 when 1 is
    // expected, 1 when 0 is), so an unwritten key fails both checks.
    EXPECT_EQ(Settings::getInstance()->getInteger("easyDrops_game515", 0), 1);
    EXPECT_FALSE(ParentGate::isRequired()) << "the kiosk row is another one";
    driver.tapNode(*lowest("parent_off"));
    EXPECT_EQ(Settings::getInstance()->getInteger("easyDrops_game515", 1), 0);
}

TEST_F(ParentSenceTest, ConfigurationFilesGoodAndBadLinesAndWhatWinsOverThem) {
    const std::string system = driver.dataDir() + "system.conf", user = driver.dataDir() + "user.conf";
    std::ofstream(system) << "# the school's\nkiosk = yes\ngames=7\nmusic_volume = 40\nvoice_volume = 250\n"
                             "daily_minutes = 30\ncolour = blue\njust words\n";
    // A blank line and spaces around a setting must pass without complaint.
    std::ofstream(user) << "music_volume = 70\n\n   kiosk = off  \n";
    // Capture has to begin before the load, which is when the bad lines are reported.
    testing::internal::CaptureStderr();
    FamilySettings::loadConfigFiles(system, user);
    const std::string err = testing::internal::GetCapturedStderr();
    for (const char* bad : {"system.conf:5:", "system.conf:7:", "system.conf:8:"}) {
        EXPECT_NE(err.find(bad), std::string::npos) << bad << " in " << err;
    }
    EXPECT_EQ(err.find("user.conf"), std::string::npos) << err;
    // This test never launches the app, so it loads the profiles itself before asking for child
    // 1's minutes.
    Profiles::load();
    // The user's file over the system's, key by key; bad values leave the default.
    EXPECT_FALSE(FamilySettings::kiosk());
    EXPECT_EQ(FamilySettings::games(), 7);
    EXPECT_EQ(FamilySettings::musicVolume(), 70);
    EXPECT_EQ(FamilySettings::voiceVolume(), 100);
    EXPECT_EQ(FamilySettings::dailyMinutes(1), 30);
    // The parent corner's choice over the files, the command line over both.
    FamilySettings::setGames(4);
    // Zero counts as a choice, not as a missing value: it must win over the file's 30.
    FamilySettings::setDailyMinutes(1, 0);
    EXPECT_EQ(FamilySettings::games(), 4);
    EXPECT_EQ(FamilySettings::dailyMinutes(1), 0);
    // Kiosk on and 2 games now win over the user file's "off" and the corner's 4.
    FamilySettings::setCommandLine(true, 2);
    EXPECT_TRUE(FamilySettings::kiosk());
    EXPECT_EQ(FamilySettings::games(), 2);
    FamilySettings::setKiosk(false);
    EXPECT_TRUE(ParentGate::isRequired()) << "turning it off in the corner does not undo --kiosk";
}

TEST_F(ParentSenceTest, TheLanguageChosenInSettingsReloadsTheInterfaceAndIsRemembered) {
    openCorner();
    tapText("parent_tab_settings");
    auto english = driver.findText("English");
    ASSERT_TRUE(english);
    driver.tapNode(*english);
    EXPECT_TRUE(runUntilScene(driver, "MenuSence")) << "through the loading scene, which loads the pictures anew";
    EXPECT_EQ(FamilySettings::language(), "en");
    EXPECT_TRUE(InterfaceLanguage::isEnglish());
    EXPECT_EQ(StringTable::getInstance()->getText("parent_tab_settings"), "Settings");
    // The language shows in the path as well as in the texts: the same file name now resolves
    // inside the English folder.
    EXPECT_NE(FileUtils::getInstance()->fullPathForFilename("btn_start1.png").find("/lang/en/"), std::string::npos);

    // And back: the common pictures again, the English folder out of the search.
    ASSERT_TRUE(driver.findPicture("btn_parent.png"));
    // The steps are repeated by hand because openCorner would launch the app a second time. The
    // gate asks again on this new visit.
    driver.tapNode(*driver.findPicture("btn_parent.png"));
    passGate();
    ASSERT_TRUE(runUntilScene(driver, "ParentSence"));
    tapText("parent_tab_settings");
    driver.tapNode(*driver.findText("中文"));
    EXPECT_TRUE(runUntilScene(driver, "MenuSence"));
    EXPECT_EQ(FamilySettings::language(), "zh");
    EXPECT_FALSE(InterfaceLanguage::isEnglish());
    EXPECT_EQ(FileUtils::getInstance()->fullPathForFilename("btn_start1.png").find("/lang/en/"), std::string::npos);
    EXPECT_EQ(StringTable::getInstance()->getText("parent_tab_settings"), "设置");
}

} // namespace
