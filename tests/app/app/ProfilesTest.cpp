// The children's profiles: the first child keeps the files the program always had, every other
// child gets files of their own, the child chooser comes only with two or more, and the list of
// children survives a crash in the middle of a write.
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "../shell/ShellTestSupport.h"
#include "app/ParentGate.h"
#include "app/Profiles.h"
#include "data/SqliteManager.h"
#include "engine/automation/ControlInterpreter.h"
#include "engine/services/Settings.h"

using namespace engine;
using namespace shelltest;
namespace fs = std::filesystem;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ProfilesTest : public ShellTest {
protected:
    std::string file(const std::string& name) const { return driver.dataDir() + name; }
    // Start-up as the program does it, up to the child chooser or the menu.
    void startAtFirstScene() {
        ASSERT_TRUE(driver.launch(app));
        for (int i = 0; i < 400; ++i) {
            const std::string scene = driver.sceneName();
            if ((scene == "ProfileSence" || scene == "MenuSence") && !driver.inTransition()) return;
            driver.frames(1);
        }
        FAIL() << "no first scene";
    }
    void TearDown() override {
        ParentGate::forgetWrongAnswers();
        ShellTest::TearDown();
    }
};

TEST_F(ProfilesTest, WithOneChildThereIsNoChooserAndNoNewFile) {
    startAtMenu();
    EXPECT_EQ(Profiles::count(), 1);
    EXPECT_EQ(Profiles::current().name, "宝贝");
    EXPECT_FALSE(nodesShowing(driver, Profiles::avatarPicture(1)).size()) << "no avatar in the menu";
    for (const char* name : {"profiles.txt", "household.txt"}) EXPECT_FALSE(fs::exists(file(name))) << name;
    EXPECT_EQ(SqliteManager::databaseFile(), "user_record.db3");
    EXPECT_EQ(Settings::getInstance()->getFilePath(), file("settings.txt"));
}

TEST_F(ProfilesTest, ASecondChildIsChosenAndKeepsProgressOfTheirOwn) {
    // The first child's progress, as it was before there were profiles.
    Settings::getInstance()->setInteger("game583_level", 7);
    Settings::getInstance()->setInteger("appUseTime_new", 3);
    const std::string firstBefore = readFile(file("settings.txt"));
    Profiles::load();
    ASSERT_TRUE(Profiles::add("小明", 3));

    // Next start: the chooser, each child's avatar large with the name under it.
    startAtFirstScene();
    ASSERT_EQ(driver.sceneName(), "ProfileSence");
    auto avatars = nodesShowing(driver, Profiles::avatarPicture(3));
    ASSERT_EQ(avatars.size(), 1u);
    EXPECT_GE(avatars[0].box.getMaxX() - avatars[0].box.getMinX(), 120);
    EXPECT_TRUE(driver.findText("小明"));
    EXPECT_TRUE(driver.findText("宝贝"));

    driver.takeEvents();
    driver.tapNode(avatars[0]);
    EXPECT_EQ(filesOf(driver.takeEvents(), "effect.play"), std::vector<std::string>{"avatar_3.mp3"});
    ASSERT_TRUE(runUntilScene(driver, "MenuSence"));
    EXPECT_EQ(Profiles::current().name, "小明");
    EXPECT_EQ(nodesShowing(driver, Profiles::avatarPicture(3)).size(), 1u) << "the menu shows who plays";

    // The second child starts from nothing; what they do is theirs alone.
    EXPECT_EQ(Settings::getInstance()->getInteger("game583_level", 0), 0);
    EXPECT_GT(Settings::getInstance()->getInteger("appUseTime_new", 0), 0) << "the family agreed once for all";
    Settings::getInstance()->setInteger("game583_level", 2);
    EXPECT_EQ(SqliteManager::databaseFile(), "user_record-2.db3");
    SqliteManager records;
    ASSERT_TRUE(records.openOrCreateSqliteDatebase());
    records.closeDataBase();
    EXPECT_TRUE(fs::exists(file("user_record-2.db3")));
    EXPECT_EQ(readFile(file("settings.txt")), firstBefore) << "the first child's file is untouched";

    // Back through the menu's avatar to the first child, whose progress is as it was.
    driver.tapNode(nodesShowing(driver, Profiles::avatarPicture(3))[0]);
    ASSERT_TRUE(runUntilScene(driver, "ProfileSence"));
    driver.tapNode(nodesShowing(driver, Profiles::avatarPicture(1))[0]);
    ASSERT_TRUE(runUntilScene(driver, "MenuSence"));
    EXPECT_EQ(Settings::getInstance()->getInteger("game583_level", 0), 7);
    EXPECT_EQ(SqliteManager::databaseFile(), "user_record.db3");
}

TEST_F(ProfilesTest, TheProfileCommandTellsAndSwitches) {
    Profiles::load();
    ASSERT_TRUE(Profiles::add("Lily", 2));
    startAtFirstScene();
    ControlInterpreter control(driver);
    EXPECT_NE(control.execute("profile").find("\"ok\":true,\"profile\":1,\"name\":\"宝贝\""), std::string::npos);
    EXPECT_NE(control.execute("profile 2").find("\"profile\":2,\"name\":\"Lily\""), std::string::npos);
    ASSERT_TRUE(runUntilScene(driver, "MenuSence")) << "the chooser moves on to the menu";
    control.execute("set stars 5");
    EXPECT_EQ(readFile(file("settings-2.txt")).find("stars") != std::string::npos, true);
    EXPECT_NE(control.execute("settings").find("\"stars\":5"), std::string::npos);
    for (const char* bad : {"profile 3", "profile 0", "profile x", "profile 1 2"}) {
        EXPECT_NE(control.execute(bad).find("\"ok\":false"), std::string::npos) << bad;
    }
    EXPECT_EQ(Profiles::currentIndex(), 1);
}

TEST_F(ProfilesTest, ListChanges) {
    Profiles::load();
    // Up to six children, names cleaned, bad avatars and empty names refused.
    EXPECT_FALSE(Profiles::add("   ", 2));
    EXPECT_FALSE(Profiles::add("A", 0));
    EXPECT_FALSE(Profiles::add("A", Profiles::kAvatars + 1));
    for (int i = 2; i <= Profiles::kMaxProfiles; ++i) EXPECT_TRUE(Profiles::add(" kid\n" + std::to_string(i) + " ", i));
    EXPECT_FALSE(Profiles::add("seventh", 1));
    EXPECT_EQ(Profiles::count(), 6);
    EXPECT_EQ(Profiles::all()[1].name, "kid2");
    EXPECT_EQ(Profiles::cleanName(std::string(20, 'x') + "一二三四五六"), std::string(20, 'x') + "一二三四五");

    EXPECT_TRUE(Profiles::rename(0, "大宝"));
    EXPECT_TRUE(Profiles::setAvatar(0, 8));
    EXPECT_FALSE(Profiles::rename(9, "x"));
    EXPECT_FALSE(Profiles::remove(0)) << "the first child stays";

    // Deleting the child who plays: their files go, the first child plays, ids are not reused.
    ASSERT_TRUE(Profiles::select(2));
    Settings::getInstance()->setInteger("k", 1);
    EXPECT_TRUE(fs::exists(file("settings-3.txt")));
    EXPECT_TRUE(Profiles::remove(2));
    EXPECT_FALSE(fs::exists(file("settings-3.txt")));
    EXPECT_EQ(Profiles::currentIndex(), 0);
    EXPECT_TRUE(Profiles::add("new", 1));
    EXPECT_EQ(Profiles::all().back().id, 7);

    // All of it read back at the next start.
    const auto before = Profiles::all();
    Profiles::load();
    ASSERT_EQ(Profiles::count(), static_cast<int>(before.size()));
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(Profiles::all()[i].id, before[i].id);
        EXPECT_EQ(Profiles::all()[i].avatar, before[i].avatar);
        EXPECT_EQ(Profiles::all()[i].name, before[i].name);
    }
    EXPECT_EQ(Profiles::all()[0].name, "大宝");
}

TEST_F(ProfilesTest, AMalformedListIsReportedAndTheFirstChildPlays) {
    std::ofstream(file("profiles.txt")) << "next 3\n1 1 宝贝\n2 99 bad avatar\n";
    testing::internal::CaptureStderr();
    Profiles::load();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("profiles.txt"), std::string::npos) << err;
    EXPECT_EQ(Profiles::count(), 1);
}

// A process killed (SIGKILL) at any moment while it rewrites the list leaves a list that reads
// back whole: the one before the write or the one after.
TEST_F(ProfilesTest, AKillDuringAWriteLosesNothing) {
    Profiles::load();
    ASSERT_TRUE(Profiles::add("child", 2));
    for (int round = 0; round < 20; ++round) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int i = 0;; ++i) Profiles::rename(1, "name" + std::to_string(i));
        }
        usleep(2000 + round * 500);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        Profiles::load();
        ASSERT_EQ(Profiles::count(), 2) << "round " << round;
        EXPECT_EQ(Profiles::all()[1].name.rfind("name", 0) == 0 || Profiles::all()[1].name == "child", true);
    }
}

} // namespace
