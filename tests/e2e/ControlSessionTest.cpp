// Drives the real fruitplay binary through --headless --control on a fresh data directory.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Json.h"
#include "Session.h"

using namespace e2e;

namespace {

// What these tests know of the application: the menu, once the loading scene is done; its
// start button; a tap on it clicks and opens the game chooser.
const char* const kFirstScene = "MenuSence";

// With "appUseTime_new" set before the menu is built, the first-start dialog stays closed.
void openFirstScene(Session& s) {
    EXPECT_TRUE(s.ask("set appUseTime_new 1")["ok"].boolean());
    s.waitForScene(kFirstScene);
}

testjson::Value tapTarget(const testjson::Value& tree) {
    for (const auto& n : tree["nodes"].array()) {
        if (n["picture"].string() == "btn_start1.png" && n["visible"].boolean()) return n;
    }
    return {};
}

void expectTapEffects(const std::vector<testjson::Value>& events) {
    EXPECT_TRUE(findEvent(events, "effect.play", "file", "ef_btn.mp3").isObject());
    EXPECT_TRUE(findEvent(events, "scene", "scene", "GateSence").isObject());
}

} // namespace

TEST(ControlSession, TreeTapShotBadCommandsAndEndOfInput) {
    Session s;
    ASSERT_TRUE(s.process->started());

    // Every write to the settings store is an event of the reply that caused it.
    auto set = s.ask("set someKey 7");
    ASSERT_TRUE(set["ok"].boolean());
    auto written = findEvent(eventsOf(set), "setting", "key", "someKey");
    ASSERT_TRUE(written.isObject());
    EXPECT_EQ(written["value"].number(), 7);
    EXPECT_EQ(s.ask("settings")["settings"]["someKey"].number(), 7);
    openFirstScene(s);

    auto tree = s.ask("tree");
    ASSERT_TRUE(tree["ok"].boolean());
    EXPECT_EQ(tree["scene"].string(), kFirstScene);
    const auto& nodes = tree["nodes"].array();
    ASSERT_FALSE(nodes.empty());
    EXPECT_EQ(nodes[0]["type"].string(), "Scene");
    EXPECT_TRUE(nodes[0]["parent"].isNull());
    for (const auto& n : nodes) {
        for (const char* field : {"id", "parent", "type", "tag", "picture", "text", "x", "y", "box", "visible", "z",
                                  "scaleX", "scaleY", "rotation"})
            EXPECT_TRUE(n.has(field)) << field;
        EXPECT_EQ(n["box"].array().size(), 4u);
    }
    auto target = tapTarget(tree);
    ASSERT_TRUE(target.isObject()) << "nothing to tap in " << kFirstScene;

    // Invalid lines are answered and change nothing.
    for (const char* bad : {"", "bogus", "tap 10", "tap 900 10", "wait -1", "key", "set k v", "frames 1.5"}) {
        auto r = s.ask(bad);
        EXPECT_FALSE(r["ok"].boolean()) << bad;
        EXPECT_FALSE(r["error"].string().empty()) << bad;
    }
    EXPECT_EQ(s.ask("scene")["scene"].string(), kFirstScene);

    auto shot = s.dir.file("shot.png");
    ASSERT_TRUE(s.ask("shot " + shot)["ok"].boolean());
    SDL_Surface* loaded = IMG_Load(shot.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, 800);
    EXPECT_EQ(picture->h, 480);
    const auto* px = static_cast<const Uint32*>(picture->pixels);
    int differing = 0;
    for (int y = 0; y < picture->h; ++y)
        for (int x = 0; x < picture->w; ++x)
            if (px[y * picture->pitch / 4 + x] != px[0]) ++differing;
    SDL_FreeSurface(picture);
    EXPECT_GT(differing, 800 * 480 / 20) << "the screenshot is (nearly) one colour";
    // A picture that cannot be written is an error, never a success.
    for (const std::string& unwritable : {s.dir.file("no-such-dir/shot.png"), std::string("/dev/full")}) {
        auto r = s.ask("shot " + unwritable);
        EXPECT_FALSE(r["ok"].boolean()) << unwritable;
        EXPECT_NE(r["error"].string().find(unwritable), std::string::npos) << unwritable;
    }

    auto tap = s.ask(tapCentre(target));
    ASSERT_TRUE(tap["ok"].boolean());
    auto events = eventsOf(tap);
    for (const auto& e : eventsOf(s.ask("wait 0.1"))) events.push_back(e);
    expectTapEffects(events);

    // End of input ends the run cleanly, with nothing more on stdout.
    s.process->closeInput();
    EXPECT_EQ(s.process->readRest(), "");
    EXPECT_EQ(s.process->wait(), 0) << s.process->stderrText();
}

TEST(ControlSession, AfterTheAppEndsOnlyQueriesAndQuitAnswer) {
    Session s;
    openFirstScene(s);

    auto back = s.ask("key back");
    ASSERT_TRUE(back["ok"].boolean());
    auto events = eventsOf(back);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()["type"].string(), "exit");

    for (const char* refused : {"tap 400 240", "down 1 1", "key back", "text hi", "wait 1", "frames 1", "set a 1"}) {
        auto r = s.ask(refused);
        EXPECT_FALSE(r["ok"].boolean()) << refused;
    }
    for (const char* query : {"scene", "tree", "settings"}) EXPECT_TRUE(s.ask(query)["ok"].boolean()) << query;
    EXPECT_EQ(s.ask("settings")["settings"]["appUseTime_new"].number(), 2);   // the menu counted itself
    EXPECT_FALSE(s.ask("settings")["settings"].has("a"));

    // quit answers, then the process ends without reading further commands.
    EXPECT_TRUE(s.ask("quit")["ok"].boolean());
    s.process->send("tree");
    EXPECT_EQ(s.process->readRest(), "");
    EXPECT_EQ(s.process->wait(), 0);
}

TEST(ControlSession, TreeIsInDesignUnitsWhateverTheWindowSize) {
    Session small;
    openFirstScene(small);
    Session large({"--window", "1600x960"});
    openFirstScene(large);

    auto a = tapTarget(small.ask("tree"));
    auto b = tapTarget(large.ask("tree"));
    ASSERT_TRUE(a.isObject() && b.isObject());
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(a["box"].array()[i].number(), b["box"].array()[i].number(), 1.0) << i;

    // A tap in design units lands on the same node in the big window.
    auto events = eventsOf(large.ask(tapCentre(b)));
    for (const auto& e : eventsOf(large.ask("wait 0.1"))) events.push_back(e);
    expectTapEffects(events);
}

TEST(ControlSession, TheSameClockGivesTheSameRun) {
    auto run = [] {
        Session s({"--clock", "1700000000"});
        openFirstScene(s);
        s.ask("wait 3");
        s.process->send("tree");
        return s.process->readLine().value_or("");
    };
    std::string first = run();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, run());
}

TEST(ControlSession, GamesOptionListsThatManyGamesInTheChooser) {
    for (const char* games : {"7", "1"}) {
        Session s({"--games", games});
        openFirstScene(s);
        s.ask(tapCentre(tapTarget(s.ask("tree"))));
        s.waitForScene("GateSence");
        int entries = 0;
        auto tree = s.ask("tree");
        for (const auto& n : tree["nodes"].array()) {
            if (n["type"].string() == "Button" && n["picture"].string().rfind("gate", 0) == 0) ++entries;
        }
        EXPECT_EQ(entries, std::stoi(games)) << games;
    }
}
