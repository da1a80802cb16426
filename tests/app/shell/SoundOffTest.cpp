#include "ShellTestSupport.h"

using namespace engine;
using namespace shelltest;

namespace {

using SoundOffTest = ShellTest;

// With the sound flag off, no scene of the shell starts music or plays an effect: start-up,
// both dialogs, the chooser, the comment scene and the ways back.
TEST_F(SoundOffTest, NoShellSceneMakesASound) {
    GameUtil::isSoundOpen = false;
    startAtMenu();
    auto tap = [&](const std::string& picture) {
        auto node = driver.findPicture(picture);
        ASSERT_TRUE(node) << picture;
        driver.tapNode(*node);
    };
    tap("yszc_btn_cancel.png");
    tap("yszc_btn_second_ok.png");
    tap("yszc_showbtn1.png");
    tap("yszc_btn_ok.png");
    tap("btn_start1.png");
    ASSERT_TRUE(runUntilScene(driver, "GateSence"));
    tap("btn_fallback.png");
    ASSERT_TRUE(runUntilScene(driver, "MenuSence"));
    tap("comment_showbtn.png");
    ASSERT_TRUE(runUntilScene(driver, "CommentSence"));
    driver.keyBack();
    ASSERT_TRUE(runUntilScene(driver, "MenuSence"));
    driver.wait(1);

    auto events = driver.takeEvents();
    EXPECT_EQ(ofType(events, "scene").size(), 5u);
    EXPECT_EQ(ofType(events, "activity").size(), 2u);
    EXPECT_TRUE(ofType(events, "music.play").empty());
    EXPECT_TRUE(ofType(events, "effect.play").empty());
    EXPECT_TRUE(driver.findPicture("btn_sound_close.png"));
}

} // namespace
