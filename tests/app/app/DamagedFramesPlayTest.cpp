// The app played twice the same way, once drawing only the damaged rectangles of each changed
// frame and once drawing every changed frame whole: every frame's pixels are the same, through
// every scene, every kind of scene change into it and out of it, idle animations and taps.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "engine/automation/HeadlessDriver.h"
#include "engine/core/Director.h"
#include "engine/scene/Transition.h"
#include "games/game303/Game303GateSence.h"
#include "games/game303/GameSence303.h"
#include "games/game410/Game410GateSence.h"
#include "games/game410/GameSence410.h"
#include "games/game515/Game515GateSence.h"
#include "games/game515/GameSence515.h"
#include "games/game583/Game583GateSence.h"
#include "games/game583/GameSence583.h"
#include "games/game619/Game619GameSence.h"
#include "games/game661/Game661GameFiveSence.h"
#include "games/game661/Game661GameFourSence.h"
#include "games/game661/Game661GameOneSence.h"
#include "games/game661/Game661GameSixSence.h"
#include "games/game661/Game661GameThreeSence.h"
#include "games/game661/Game661GameTwoSence.h"
#include "games/game661/Game661GateSence.h"
#include "games/game662/Game662GameSence.h"
#include "render/SdlRenderer.h"
#include "shell/CommentSence.h"
#include "shell/GateSence.h"
#include "shell/MenuSence.h"
#include "shell/ShellTestSupport.h"
#include "util/GameUtil.h"
#include "tests/e2e/Dice.h"

using namespace engine;

namespace {

// What one run leaves for comparison: the hashes are matched by position, so both runs must take
// the same steps in the same order.
struct Played {
    std::vector<std::uint64_t> frames;   // a hash of the output after each step
    std::uint64_t partial = 0;           // frames drawn in part
    std::uint64_t drawn = 0;
};

// Mixes in a whole 32-bit pixel at a time, not single bytes. The multiplication wraps in unsigned
// arithmetic, and since it follows each xor, the order of the pixels counts as well as their
// values.
std::uint64_t hashOf(const std::vector<std::uint32_t>& pixels) {
    std::uint64_t h = 1469598103934665603ull;   // FNV-1a
    for (std::uint32_t p : pixels) h = (h ^ p) * 1099511628211ull;
    return h;
}

// change() walks this list round and round, two steps for each opener: one into the scene, one
// back to the menu. As 15 is odd, a kind used on the way in comes up on the way out a round later:
// Fade serves change 1 (out) and change 16 (in). The 19 openers make 38 changes, enough for two
// full rounds. An even number of kinds would tie each one to a single direction.
const TransitionKind kKinds[] = {
    TransitionKind::None,       TransitionKind::Fade,      TransitionKind::FadeDown,        TransitionKind::FlipX,
    TransitionKind::FlipY,      TransitionKind::SlideInL,  TransitionKind::SlideInR,        TransitionKind::MoveInL,
    TransitionKind::MoveInR,    TransitionKind::SplitCols, TransitionKind::SplitRows,       TransitionKind::JumpZoom,
    TransitionKind::RotoZoom,   TransitionKind::PageTurnForward, TransitionKind::PageTurnBackward,
};

// Drives one complete session in its own driver and hashes the output step by step. A start that
// fails returns with no frames, which the test's minimum count then reports.
Played play(bool damageTracking, int width, int height) {
    GameUtil::isSoundOpen = true;
    HeadlessDriver::Options options;
    options.width = width;
    options.height = height;
    HeadlessDriver driver(options);
    AppDelegate app;
    Played played;
    if (!driver.ok()) return played;
    driver.setSetting("appUseTime_new", 1);   // no first-start dialog
    if (!driver.launch(app) || !shelltest::runUntilScene(driver, "MenuSence")) return played;
    // The cast is unchecked: it relies on the driver's renderer being an SdlRenderer.
    auto& renderer = static_cast<SdlRenderer&>(*Director::getInstance()->getRenderer());
    renderer.setDamageTracking(damageTracking);
    std::vector<std::uint32_t> pixels;
    // A failed read adds no hash, so it shows up as a difference in length between the runs.
    const auto look = [&] {
        if (renderer.readPixels(pixels)) played.frames.push_back(hashOf(pixels));
    };
    // Steps singly so that each frame gets its own hash, and stops once a tap has ended the
    // program.
    const auto run = [&](int frames) {
        for (int i = 0; i < frames && !driver.ended(); ++i) {
            driver.frames(1);
            look();
        }
    };
    // Functions, not ready scenes: each scene is created only when its turn comes, right before it
    // replaces the running one.
    Scene* (*const openers[])() = {
        [] { return GateSence::createScene(1, true); },
        [] { return CommentSence::createScene(); },
        [] { return Game662GameSence::createScene(1); },
        [] { return Game515GateSence::createScene(1, true); },
        [] { return GameSence515::createScene(5); },
        [] { return Game619GameSence::createScene(3, false); },
        [] { return Game583GateSence::createScene(8); },
        [] { return GameSence583::createScene(15, false); },
        [] { return Game303GateSence::createScene(1, true); },
        [] { return GameSence303::createScene(2); },
        [] { return Game661GateSence::createScene(1, true); },
        [] { return Game661GameOneSence::createScene(1); },
        [] { return Game661GameTwoSence::createScene(2, 3); },
        [] { return Game661GameThreeSence::createScene(3, 1); },
        [] { return Game661GameFourSence::createScene(4, 1); },
        [] { return Game661GameFiveSence::createScene(5); },
        [] { return Game661GameSixSence::createScene(6, 1); },
        [] { return Game410GateSence::createScene(1); },
        [] { return GameSence410::createScene(1, false); },
    };
    // The fixed seed gives both runs the same numbers, so they tap the same nodes as long as their
    // trees agree.
    Dice dice(11);
    std::size_t kind = 0;
    const auto change = [&](Scene* scene) {
        Director::getInstance()->replaceScene(scene, kKinds[kind++ % std::size(kKinds)], 0.3f);
        run(14);   // the change, and a frame or two after
    };
    for (auto open : openers) {
        change(open());
        run(16);   // idle: the scene's own animations
        for (int i = 0; i < 2 && !driver.ended(); ++i) {
            std::vector<NodeInfo> shown;
            // The tree is read afresh for each tap, because the tap before it may have changed
            // what is shown.
            for (const auto& n : driver.tree())
                if (n.visible && n.picture) shown.push_back(n);
            if (shown.empty()) break;
            driver.tapNode(shown[static_cast<std::size_t>(dice.upTo(static_cast<int>(shown.size())))]);
            look();
            run(5);
        }
        change(MenuSence::createScene());
        run(16);   // the menu's pulse, title letters and stars
    }
    played.partial = renderer.partialFramesDrawn();
    played.drawn = renderer.framesDrawn();
    // The flag is static and outlives this run, so it is switched on again whatever the taps did
    // to it.
    GameUtil::isSoundOpen = true;
    return played;
}

// The name becomes the suffix of the test's name, so it must be unique and made of letters, digits
// or underscores.
struct Window {
    const char* name;
    int width, height;
};

class DamagedFramesPlay : public ::testing::TestWithParam<Window> {};

TEST_P(DamagedFramesPlay, EveryFrameIsTheSameWhetherDrawnInPartOrWhole) {
    const Window w = GetParam();
    const Played damaged = play(true, w.width, w.height);
    const Played whole = play(false, w.width, w.height);
    // Guards against a session cut short: without a single tap the 19 openers still give 19 * (14
    // + 16 + 14 + 16) = 1140 hashes, and two taps each add 12 more per opener.
    ASSERT_GT(damaged.frames.size(), 900u);
    ASSERT_EQ(whole.frames.size(), damaged.frames.size());
    std::size_t differing = 0, first = damaged.frames.size();
    for (std::size_t i = 0; i < damaged.frames.size(); ++i) {
        if (damaged.frames[i] == whole.frames[i]) continue;
        // The count is still 0 only at the first mismatch, so first keeps that index: mismatches
        // at 40 and 41 leave differing at 2 and first at 40.
        if (!differing++) first = i;
    }
    EXPECT_EQ(differing, 0u) << "first at frame " << first;
    // Frames were drawn in part, many (scene changes are drawn whole: most of the frames drawn);
    // the other run drew none so.
    EXPECT_GT(damaged.partial, 20u);
    EXPECT_EQ(whole.partial, 0u);
}

// The second size has another shape than 800 by 480: fitted by height the scale is 500 / 480,
// about 1.04, the picture is 833 wide, and some 33 pixels remain on each side. Damaged rectangles
// then fall on fractional positions, which the first size does not bring about by scaling.
INSTANTIATE_TEST_SUITE_P(Windows, DamagedFramesPlay,
                         ::testing::Values(Window{"designSize", 800, 480}, Window{"scaledWithBars", 900, 500}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
