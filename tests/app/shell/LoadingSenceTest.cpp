#include <set>

#include "ShellTestSupport.h"
#include "app/GameRegistry.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"

using namespace engine;
using namespace shelltest;

namespace {

// The percentage label of a loading layer (the label whose text ends in '%').
Label* percentLabel(LoadingSence* layer) {
    for (Node* child : layer->getChildren()) {
        auto* label = dynamic_cast<Label*>(child);
        if (label && !label->getString().empty() && label->getString().back() == '%') return label;
    }
    return nullptr;
}

using LoadingSenceTest = ShellTest;

// The start-up with `games` listed: every picture requested and cached, the percentage climbing
// in the steps of that many completions, then the menu, once.
void startUpLoadsEveryPicture(HeadlessDriver& driver, AppDelegate& app, int games) {
    ListedGames listed(games);
    // One completion per picture of the list.
    const int total = static_cast<int>(LoadingSence::preloadedPictures().size());
    Director::getInstance()->setView(nullptr);   // the start-up creates its own view then
    ASSERT_TRUE(driver.launch(app));
    auto* director = Director::getInstance();
    ASSERT_NE(director->getView(), nullptr);
    EXPECT_EQ(director->getView()->getViewName(), "glstage-pro");
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.025);
    EXPECT_EQ(driver.sceneName(), "LoadingSence");
    ASSERT_TRUE(driver.findText(StringTable::getInstance()->getText("loading")));

    // The percentage only grows, in the steps of `total` completions, until the menu takes over.
    int last = -1;
    std::set<int> steps;
    for (int k = 0; k <= total; ++k) steps.insert(k * 100 / total);
    for (int i = 0; i < 400 && driver.sceneName() == "LoadingSence"; ++i) {
        for (const auto& node : driver.tree()) {
            if (node.type == "Label" && node.text && !node.text->empty() && node.text->back() == '%') {
                int percent = std::stoi(*node.text);
                EXPECT_GE(percent, last);
                EXPECT_TRUE(steps.count(percent)) << *node.text;
                last = percent;
            }
        }
        driver.frames(1);
    }
    ASSERT_EQ(driver.sceneName(), "MenuSence");
    driver.wait(2);

    auto events = driver.takeEvents();
    auto scenes = ofType(events, "scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(*scenes[0].text("scene"), "MenuSence");
    EXPECT_EQ(*scenes[0].text("transition"), "none");

    std::vector<std::string> preloaded;
    for (const auto& e : ofType(events, "effect.preload")) preloaded.push_back(*e.text("file"));
    EXPECT_EQ(preloaded, (std::vector<std::string>{"ef_btn.mp3", "ef_clock.mp3", "ef_gamebtn.mp3", "ef_wrong.mp3"}));

    // The list holds the shared pictures and the chooser pictures of the games listed, each once.
    const auto pictures = LoadingSence::preloadedPictures();
    std::set<std::string> expected = {
        "btn_exit.png", "btn_fallback.png", "btn_main.png", "btn_next.png", "btn_prev.png",
        "btn_retry.png", "btn_sound_close.png", "btn_sound_open.png", "btn_start.png", "btn_start1.png",
        "ball.png", "ball_selected.png", "game_gate.png", "game_time.png", "game_top.png",
        "gatebg.png", "menubg.png", "progess.png", "progessbg.png", "resultbg.png",
        "resultbg_fail.png", "resultbg_finish.png", "resultbg_success.png", "sunshine.png", "yszc_bg.png",
        "yszc_btn_cancel.png", "yszc_btn_ok.png", "yszc_showbtn1.png", "yszc_showbtn2.png",
        "yszc_blackbg.png", "yszc_btn_back.png", "yszc_btn_second_exit.png", "yszc_btn_second_ok.png",
        "bigboom_1.png", "bigboom_2.png", "bigboom_3.png", "fog_1.png", "fog_2.png", "fog_3.png", "fog_4.png",
        "star_ani1.png", "star_ani2.png", "star_ani3.png", "star_ani4.png",
        "title_1.png", "title_2.png", "title_3.png", "title_4.png",
    };
    for (int i = 1; i <= games; ++i) expected.insert(gameAtEntry(i)->picture);
    EXPECT_EQ(std::set<std::string>(pictures.begin(), pictures.end()), expected);
    EXPECT_EQ(pictures.size(), expected.size());
    EXPECT_EQ(static_cast<int>(pictures.size()), total);
    for (const auto& name : pictures) {
        EXPECT_NE(TextureCache::getInstance()->getTextureForKey(name), nullptr) << name;
    }
}

TEST_F(LoadingSenceTest, StartUpLoadsEveryPictureAndOpensTheMenuOnce) {
    ASSERT_EQ(LoadingSence::objNum, 4);   // the chooser lists four games unless told otherwise
    startUpLoadsEveryPicture(driver, app, 4);
}

TEST_F(LoadingSenceTest, StartUpWithSevenGamesLoadsTheirEntryPicturesToo) { startUpLoadsEveryPicture(driver, app, 7); }

TEST_F(LoadingSenceTest, EveryPictureCachedAlreadyStillOpensTheMenuOnce) {
    // A second start in the same process: every request completes while the scene is built.
    preloadShellPictures();
    driver.launch(app);
    ASSERT_TRUE(runUntilScene(driver, "MenuSence", 10)) << driver.sceneName();
    driver.wait(1);
    auto scenes = ofType(driver.takeEvents(), "scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(*scenes[0].text("scene"), "MenuSence");
    EXPECT_EQ(driver.sceneName(), "MenuSence");
}

// The cached background completes during the build, the other requests wait for frames, so
// with no frame run the completions can be counted by hand here.
void percentageFollowsTheCompletions(HeadlessDriver& driver, int games) {
    ListedGames listed(games);
    // One completion per picture of the list.
    const int total = static_cast<int>(LoadingSence::preloadedPictures().size());
    TextureCache::getInstance()->addImage("menubg.png");
    LoadingSence* layer = LoadingSence::create();
    ASSERT_NE(layer, nullptr);
    layer->retain();
    Label* label = percentLabel(layer);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "1%");
    auto* scene = Scene::create();
    scene->addChild(layer);
    driver.runScene(scene);
    driver.takeEvents();

    for (int k = 2; k <= total; ++k) {
        layer->loadingCallBack(nullptr);
        EXPECT_EQ(label->getString(), std::to_string(k * 100 / total) + "%") << k;
        if (k == total / 2) {
            EXPECT_EQ(label->getString(), games == 4 ? "50%" : "49%");   // 26 of 52, 27 of 55
        }
        if (k < total) {
            EXPECT_TRUE(ofType(driver.takeEvents(), "scene").empty()) << k;
        }
    }
    EXPECT_EQ(label->getString(), "100%");
    EXPECT_EQ(ofType(driver.takeEvents(), "scene").size(), 1u);

    // The real completions still arrive: they change nothing.
    layer->loadingCallBack(nullptr);
    driver.wait(1);
    EXPECT_EQ(label->getString(), "100%");
    EXPECT_TRUE(ofType(driver.takeEvents(), "scene").empty());
    layer->release();
}

TEST_F(LoadingSenceTest, PercentageFollowsTheCompletionsAndStopsAtTheTotal) { percentageFollowsTheCompletions(driver, 4); }

TEST_F(LoadingSenceTest, WithSevenGamesThePercentageFollowsFiftyFiveCompletions) {
    percentageFollowsTheCompletions(driver, 7);
}

} // namespace
