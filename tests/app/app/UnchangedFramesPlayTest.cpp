// The app played twice the same way, once drawing only the frames that change and once drawing
// every frame: every screenshot is the same, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "engine/automation/HeadlessDriver.h"
#include "engine/core/Director.h"
#include "engine/render/Renderer.h"
#include "games/game303/GameSence303.h"
#include "games/game515/GameSence515.h"
#include "games/game583/Game583GateSence.h"
#include "games/game583/GameSence583.h"
#include "games/game619/Game619GameSence.h"
#include "games/game662/Game662GameSence.h"
#include "shell/GateSence.h"
#include "shell/MenuSence.h"
#include "shell/ShellTestSupport.h"
#include "util/GameUtil.h"
#include "tests/e2e/Dice.h"

using namespace engine;

namespace {

// An unopened or empty file gives an empty string, and binary mode keeps the bytes exactly as
// written.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each scene opened in turn, then played a little: taps on shown pictures and anywhere, back
// presses and pauses. A screenshot after each step.
std::vector<std::string> play(bool skipUnchanged, std::uint64_t seed, int stepsPerScene) {
    // The flag is static and outlives a run, so it is set here to give both runs the same start.
    GameUtil::isSoundOpen = true;
    HeadlessDriver driver;
    AppDelegate app;
    std::vector<std::string> shots;
    // Failures return the shots taken so far; the test's count check turns a short list into a
    // failure.
    if (!driver.ok()) return shots;
    driver.setSetting("appUseTime_new", 1);   // no first-start dialog
    if (!driver.launch(app) || !shelltest::runUntilScene(driver, "MenuSence")) return shots;
    // Set before the first screenshot, this is the one thing in which the two runs differ.
    Director::getInstance()->getRenderer()->setSkipUnchangedFrames(skipUnchanged);
    const std::string shot = driver.dataDir() + "shot.png";
    // Function pointers, so a scene is built when its turn comes and not while an earlier one is
    // playing.
    Scene* (*const openers[])() = {
        [] { return GateSence::createScene(1, true); },        [] { return Game619GameSence::createScene(3, false); },
        [] { return GameSence583::createScene(15, false); },   [] { return Game583GateSence::createScene(15); },
        [] { return GameSence515::createScene(1); },           [] { return Game662GameSence::createScene(1); },
        [] { return GameSence303::createScene(1); },           [] { return MenuSence::createScene(); },
    };
    // The same seed gives both runs the same rolls. The number of shown pictures also feeds the
    // dice, so a difference in the scene would send the two stories apart.
    Dice dice(seed);
    for (auto open : openers) {
        Director::getInstance()->replaceScene(open(), TransitionKind::Fade, 0.3f);
        // Longer than the 0.3 s fade, so the steps start on the new scene itself.
        driver.wait(0.4);
        for (int i = 0; i < stepsPerScene && !driver.ended(); ++i) {
            const std::string scene = driver.sceneName();
            const int roll = dice.upTo(10);
            // Of ten rolls, 0 to 4 tap a picture, 5 and 6 tap a point, 7 goes back, 8 and 9 wait.
            if (roll < 5) {
                std::vector<NodeInfo> shown;
                for (const auto& n : driver.tree())
                    if (n.visible && n.picture) shown.push_back(n);
                if (!shown.empty()) {
                    const NodeInfo& n = shown[static_cast<std::size_t>(dice.upTo(static_cast<int>(shown.size())))];
                    // The menu's exit buttons would end the story early.
                    const bool exits = scene == "MenuSence" && (n.picture == "btn_exit.png" || n.box.getMidY() < 160);
                    if (!exits) driver.tapNode(n);
                }
            } else if (roll < 7) {
                // x runs from 50 to 749 and y from 170 to 469, which stays above the strip of the
                // menu's exit buttons.
                driver.tap(static_cast<float>(dice.upTo(700) + 50), static_cast<float>(dice.upTo(300) + 170));
            } else if (roll < 8) {
                // Back on the menu is skipped, but the step still takes its screenshot, so the
                // count holds.
                if (scene != "MenuSence") driver.keyBack();
            } else {
                driver.wait(0.1 * (1 + dice.upTo(6)));
            }
            if (!driver.screenshot(shot)) return shots;
            shots.push_back(fileBytes(shot));
        }
    }
    // A tap may have switched the sound off, and later tests share the flag.
    GameUtil::isSoundOpen = true;
    return shots;
}

TEST(UnchangedFramesPlay, ScreenshotsAreTheSameWhetherUnchangedFramesAreDrawnOrNot) {
    constexpr int steps = 6;
    const std::vector<std::string> skipped = play(true, 7, steps);
    const std::vector<std::string> drawn = play(false, 7, steps);
    // 8 scenes of 6 steps make 48 shots. Without this check two empty lists would compare as
    // equal, and the loop below indexes both lists by one size.
    ASSERT_EQ(skipped.size(), static_cast<std::size_t>(8 * steps));
    ASSERT_EQ(drawn.size(), skipped.size());
    int differing = 0;
    for (std::size_t i = 0; i < skipped.size(); ++i) differing += skipped[i] != drawn[i];
    EXPECT_EQ(differing, 0);
    // The story really went places: many different pictures.
    std::vector<std::string> distinct = skipped;
    std::sort(distinct.begin(), distinct.end());
    // std::unique drops only neighbouring duplicates, hence the sort before it.
    EXPECT_GT(std::unique(distinct.begin(), distinct.end()) - distinct.begin(), 16);
}

} // namespace
