// Drives the real fruitplay binary through --headless --control on a fresh data directory.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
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

// A screenshot, read back.
class Picture {
public:
    explicit Picture(const std::string& path) {
        if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
            surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Picture() {
        if (surface_) SDL_FreeSurface(surface_);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    bool ok() const { return surface_ != nullptr; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    // Red, green, blue of the pixel at (x, y), origin top-left.
    std::array<int, 3> at(int x, int y) const {
        x = std::clamp(x, 0, surface_->w - 1);
        y = std::clamp(y, 0, surface_->h - 1);
        const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
        return {row[x * 4], row[x * 4 + 1], row[x * 4 + 2]};
    }

private:
    SDL_Surface* surface_ = nullptr;
};

// The 800 × 480 design frame in any window: scaled uniformly to fit, centred, calm bars on the
// rest; the tree stays in design units and a tap at a button's centre lands on it.
TEST(ControlSession, TheFrameKeepsItsShapeAndItsTapsInAnyWindow) {
    struct Window {
        int w, h;
        std::vector<std::pair<int, int>> barPixels;   // window pixels that lie on a bar
    };
    const Window windows[] = {
        {800, 480, {}},
        {600, 600, {{300, 10}, {5, 110}, {595, 590}}},        // 600 × 360 with bars above and below
        {1920, 1080, {{10, 540}, {59, 5}, {1915, 1075}}},     // 1800 × 1080 with bars left and right
    };
    const std::array<int, 3> bar{38, 54, 77};
    std::unique_ptr<Picture> reference;
    std::vector<double> referenceBox;
    for (const Window& win : windows) {
        const std::string size = std::to_string(win.w) + "x" + std::to_string(win.h);
        SCOPED_TRACE(size);
        Session s({"--window", size, "--clock", "1700000000"});
        openFirstScene(s);
        s.ask("wait 0.5");
        const std::string shotPath = s.dir.file("shot.png");
        ASSERT_TRUE(s.ask("shot " + shotPath)["ok"].boolean());
        auto shot = std::make_unique<Picture>(shotPath);
        ASSERT_TRUE(shot->ok());
        EXPECT_EQ(shot->width(), win.w);
        EXPECT_EQ(shot->height(), win.h);
        for (auto [x, y] : win.barPixels) EXPECT_EQ(shot->at(x, y), bar) << x << "," << y;

        // Uniform scale: every design point shows what it shows in the 800 × 480 window.
        if (!reference) {
            reference = std::move(shot);
        } else {
            const double scale = std::min(win.w / 800.0, win.h / 480.0);
            const double ox = (win.w - 800 * scale) / 2, oy = (win.h - 480 * scale) / 2;
            double difference = 0;
            int samples = 0;
            for (int y = 6; y < 480; y += 12)
                for (int x = 6; x < 800; x += 12) {
                    const auto a = reference->at(x, y);
                    const auto b = shot->at(static_cast<int>(ox + (x + 0.5) * scale), static_cast<int>(oy + (y + 0.5) * scale));
                    for (int c = 0; c < 3; ++c) difference += std::abs(a[c] - b[c]);
                    ++samples;
                }
            EXPECT_LT(difference / (samples * 3), 10.0) << "the picture is not the design frame scaled uniformly";
        }

        // The tree is in design units, and the sound button's centre is the sound button.
        testjson::Value sound;
        const auto before = s.ask("tree");
        for (const auto& n : before["nodes"].array())
            if (n["picture"].string() == "btn_sound_open.png") sound = n;
        ASSERT_TRUE(sound.isObject());
        std::vector<double> box;
        for (const auto& v : sound["box"].array()) box.push_back(v.number());
        if (referenceBox.empty()) referenceBox = box;
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(box[i], referenceBox[i], 0.01) << i;
        auto tapped = s.ask(tapCentre(sound));
        EXPECT_TRUE(findEvent(eventsOf(tapped), "music.stop", "type", "music.stop").isObject());
        bool off = false;
        const auto after = s.ask("tree");
        for (const auto& n : after["nodes"].array()) off = off || n["picture"].string() == "btn_sound_close.png";
        EXPECT_TRUE(off);
        // A bar lies outside the design grid: a point there is refused and changes nothing.
        auto onBar = s.ask("tap -10 432");
        EXPECT_FALSE(onBar["ok"].boolean());
        EXPECT_TRUE(eventsOf(onBar).empty());
    }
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

// With more games than the chooser shows, its arrows are nodes of the tree, and a tap on the right
// one brings entry 5 into view.
TEST(ControlSession, SevenGamesShowScrollArrowsAndTheRightOneBringsEntryFiveIntoView) {
    Session s({"--games", "7"});
    openFirstScene(s);
    s.ask(tapCentre(tapTarget(s.ask("tree"))));
    s.waitForScene("GateSence");
    auto find = [&](const std::string& picture) {
        const auto tree = s.ask("tree");
        for (const auto& n : tree["nodes"].array())
            if (n["picture"].string() == picture) return n;
        return testjson::Value{};
    };
    auto right = find("gate_arrow_right.png");
    ASSERT_EQ(right["picture"].string(), "gate_arrow_right.png");
    EXPECT_TRUE(right["visible"].boolean());
    EXPECT_FALSE(find("gate_arrow_left.png")["visible"].boolean());
    EXPECT_GE(find("gate5.png")["box"].array()[0].number(), 799.0) << "entry 5 starts out of view";

    s.ask(tapCentre(right));
    auto entry5 = find("gate5.png")["box"].array();
    EXPECT_GE(entry5[0].number(), 0.0);
    EXPECT_LE(entry5[2].number(), 801.0);
    EXPECT_EQ(s.ask("scene")["scene"].string(), "GateSence") << "the arrow opens no game";
}

// SIGTERM and SIGINT end a headless run between two frames, even in the middle of an hour's
// wait, and as cleanly as quit does (code 0).
TEST(ControlSession, SignalsEndALongWaitBetweenFrames) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGINT");
        Session s;
        s.ask("scene");   // running, its signal handling in place
        ASSERT_TRUE(s.process->send("wait 3600"));
        ASSERT_TRUE(s.process->send("scene"));
        s.process->signal(sig);
        // An hour of frames takes minutes even on a fast machine: ending well before means the
        // signal was seen between frames.
        auto code = s.process->waitFor(60000);
        ASSERT_TRUE(code) << "still running after the signal";
        EXPECT_EQ(*code, 0);
    }
}
