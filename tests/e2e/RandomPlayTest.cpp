// A child let loose on the app: random taps, drags, back presses and pauses through every scene
// the chooser reaches. Whatever happens, every command is answered and the program never breaks
// (under the sanitizer build this is also a memory-safety check of every scene).

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "Json.h"
#include "Session.h"
#include "Dice.h"

using namespace e2e;

namespace {

// The menu's exit button and the second dialog's exit button end the app; a monkey that ends the
// app early tests nothing more, so it keeps away from them (and from the back key on the menu).
bool endsTheApp(const std::string& scene, int x, int y) {
    return scene == "MenuSence" && ((x > 700 && y > 380) || (230 < x && x < 370 && 90 < y && y < 150));
}

void play(std::uint64_t seed, int steps) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Session s({"--clock", std::to_string(1767225600 + seed)});
    ASSERT_TRUE(s.process->started());
    Dice dice(seed);
    // The first-start dialog would keep a random player on the menu most of the time; it can
    // still be reopened through the privacy buttons.
    s.ask("set appUseTime_new 1");
    s.waitForScene("MenuSence");
    std::string scene = "MenuSence";
    std::set<std::string> seen;

    for (int i = 0; i < steps && !testing::Test::HasFailure(); ++i) {
        const int roll = dice.upTo(100);
        if (roll < 15) {
            // Tap the middle of something that is shown.
            auto nodes = s.ask("tree")["nodes"].array();
            std::vector<testjson::Value> shown;
            for (const auto& n : nodes)
                if (n["visible"].boolean() && n["picture"].isString()) shown.push_back(n);
            if (!shown.empty()) {
                const auto& b = shown[static_cast<std::size_t>(dice.upTo(static_cast<int>(shown.size())))]["box"].array();
                int x = std::clamp(static_cast<int>((b[0].number() + b[2].number()) / 2), 0, 800);
                int y = std::clamp(static_cast<int>((b[1].number() + b[3].number()) / 2), 0, 480);
                if (!endsTheApp(scene, x, y)) s.ask("tap " + std::to_string(x) + " " + std::to_string(y));
            }
        } else if (roll < 45) {
            int x = dice.upTo(801), y = dice.upTo(481);
            if (!endsTheApp(scene, x, y)) s.ask("tap " + std::to_string(x) + " " + std::to_string(y));
        } else if (roll < 62) {
            int x = dice.upTo(801), y = dice.upTo(481);
            s.ask("down " + std::to_string(x) + " " + std::to_string(y));
            for (int k = dice.upTo(5); k >= 0; --k) {
                x = std::clamp(x + dice.upTo(241) - 120, 0, 800);
                y = std::clamp(y + dice.upTo(161) - 80, 0, 480);
                s.ask("move " + std::to_string(x) + " " + std::to_string(y));
            }
            s.ask(std::string(dice.upTo(10) == 0 ? "cancel " : "up ") + std::to_string(x) + " " + std::to_string(y));
        } else if (roll < 67) {
            if (scene != "MenuSence") s.ask("key back");
        } else if (roll < 69) {
            s.ask("text 你好 & = % +");
        } else {
            static const char* const waits[] = {"0.05", "0.1", "0.3", "0.6", "1.2", "2.5"};
            s.ask(std::string("wait ") + waits[dice.upTo(6)]);
        }
        auto reply = s.ask("scene");
        ASSERT_TRUE(reply["ok"].boolean());
        for (const auto& e : reply["events"].array()) ASSERT_NE(e["type"].string(), "exit") << "step " << i;
        scene = reply["scene"].string();
        seen.insert(scene);
    }
    // The run really went places: the menu, the chooser and at least one game.
    std::string visited;
    for (const auto& name : seen) visited += " " + name;
    EXPECT_GE(seen.size(), 3u) << "visited:" << visited;
    s.process->closeInput();
    EXPECT_EQ(s.process->wait(), 0) << s.process->stderrText();
}

TEST(RandomPlay, EveryCommandIsAnsweredAndNothingBreaks) {
    for (std::uint64_t seed : {1u, 2u}) play(seed, 400);
}

} // namespace
