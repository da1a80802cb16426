// Eating fruits, the fruit card, the slots, winning and the result panel.
#include <algorithm>
#include <string>
#include <vector>

#include "PlatformerTestSupport.h"
#include "engine/services/Settings.h"

using engine::Vec2;
using namespace platformertest;
using shelltest::nodesShowing;
using shelltest::ofType;

namespace {

std::string fruitPicture(int n, const std::string& ending = ".png") { return "game410_obj1_" + std::to_string(n) + ending; }

// The visible nodes showing `picture` (eaten fruits stay in the level, hidden).
std::vector<engine::NodeInfo> shown(const engine::HeadlessDriver& driver, const std::string& picture) {
    auto nodes = nodesShowing(driver, picture);
    nodes.erase(std::remove_if(nodes.begin(), nodes.end(), [](const auto& n) { return !n.visible; }), nodes.end());
    return nodes;
}

// Flat ground, the hero in column 2 and fruits on his way at columns 5, 8, 11 and 14.
std::vector<std::string> fruitsOnTheWay(int count) {
    std::string way = "=.H..1..2..3..4.........=";
    for (char c = static_cast<char>('1' + count); c <= '4'; ++c) std::replace(way.begin(), way.end(), c, '.');
    const std::string air = "=" + std::string(way.size() - 2, '.') + "=";
    const std::string ground = "=" + std::string(way.size() - 2, '#') + "=";
    return {air, air, air, way, ground, ground};
}

class PlatformerCardTest : public PlatformerTest {
protected:
    GameSence410* openWithFruits(int level, const std::vector<int>& fruits) {
        useMap(level, fruitsOnTheWay(static_cast<int>(fruits.size())), fruits);
        GameSence410* scene = open(level);
        driver.takeEvents();
        return scene;
    }

    // Walks right until the next fruit is eaten; the walking touch is let go elsewhere.
    void walkToNextFruit() {
        driver.down(kRightButton.x, kRightButton.y);
        ASSERT_TRUE(runUntil([&] { return running()->isCardOpen(); }));
        driver.up(400, 300);
    }

    int storedTag(int slot) const {
        engine::Sprite* fruit = running()->getStoredFruit(slot);
        return fruit ? fruit->getTag() : 0;
    }

    // The card's pictures in the tree (visible ones).
    bool cardShows(int n) const {
        for (const std::string& picture : {std::string("game410_info_bg.png"), std::string("game410_info_close.png"),
                                           fruitPicture(n), fruitPicture(n, "_cn.png"), fruitPicture(n, "_en.png")}) {
            auto node = driver.findPicture(picture);
            if (!node || !node->visible) return false;
        }
        return true;
    }

    // Plays the map to the result panel: every fruit eaten and its card closed.
    void eatEverything(int fruits) {
        for (int i = 0; i < fruits; ++i) {
            walkToNextFruit();
            closeCard();
        }
        ASSERT_TRUE(runUntil([&] { return running()->isFinished(); }, 60));
    }
};

TEST_F(PlatformerCardTest, EatingOpensTheCardWhoseVoicesTheChildCanReplayAndClosingStoresTheFruit) {
    auto* scene = openWithFruits(1, {16, 2, 5});
    walkToNextFruit();
    auto events = driver.takeEvents();
    std::vector<std::string> played;
    for (const auto& e : ofType(events, "effect.play")) played.push_back(*e.text("file"));
    EXPECT_EQ(played, (std::vector<std::string>{"ef_btn.mp3", "game410_ef_eat.mp3", fruitPicture(16, "_info.mp3")}));
    EXPECT_TRUE(cardShows(16));
    EXPECT_FALSE(scene->getFruits()[0]->isVisible());
    EXPECT_EQ(scene->getEatenCount(), 1);
    EXPECT_EQ(scene->getMovement(), GameSence410::kStanding);
    EXPECT_FALSE(nodesShowing(driver, "o1.png").empty());   // the eat sparkle

    // While the card is open the walking buttons and the keys do nothing.
    const float x = hero().x;
    driver.tap(kRightButton.x, kRightButton.y);
    driver.key(engine::KEY_RIGHT_ARROW);
    driver.key(engine::KEY_SPACE);
    EXPECT_TRUE(effects().empty());
    driver.wait(0.5);
    EXPECT_NEAR(hero().x, x, 0.5f);

    // Each picture of the card replays its own voice, cutting the one playing.
    struct Tap {
        Vec2 at;
        std::string voice;
    };
    for (const Tap& tap : {Tap{kCardEnglish, fruitPicture(16, "_en.mp3")}, Tap{kCardChinese, fruitPicture(16, "_cn.mp3")},
                           Tap{kCardFruit, fruitPicture(16, "_info.mp3")}}) {
        driver.tap(tap.at.x, tap.at.y);
        EXPECT_EQ(effects(), (std::vector<std::string>{"stopAll", tap.voice}));
    }

    driver.tap(kCardClose.x, kCardClose.y);
    EXPECT_EQ(effects(), (std::vector<std::string>{"stopAll", "ef_btn.mp3"}));
    EXPECT_FALSE(driver.findPicture("game410_info_bg.png"));
    EXPECT_TRUE(scene->isCardOpen());   // until the fruit lands
    ASSERT_TRUE(runUntil([&] { return !scene->isCardOpen(); }, 60));
    EXPECT_EQ(effects(), std::vector<std::string>{"game410_ef_eat.mp3"});
    EXPECT_EQ(storedTag(1), 16);
    const auto stored = shown(driver, fruitPicture(16));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_NEAR(stored[0].x, kSlot[0].x, 0.5f);
    EXPECT_NEAR(stored[0].y, kSlot[0].y, 0.5f);
}

TEST_F(PlatformerCardTest, FruitsFillTheSlotsInOrderAndAStoredFruitTappedOpensAgainAndComesBack) {
    auto* scene = openWithFruits(1, {16, 2, 5});
    walkToNextFruit();
    closeCard();
    walkToNextFruit();
    closeCard();
    EXPECT_EQ(storedTag(1), 16);
    EXPECT_EQ(storedTag(2), 2);
    EXPECT_EQ(storedTag(3), 0);

    // An empty slot only says no.
    driver.takeEvents();
    driver.tap(kSlot[2].x, kSlot[2].y);
    EXPECT_EQ(effects(), std::vector<std::string>{"game410_wrong.mp3"});
    EXPECT_FALSE(scene->isCardOpen());

    driver.tap(kSlot[0].x, kSlot[0].y);
    EXPECT_EQ(effects(), std::vector<std::string>{fruitPicture(16, "_info.mp3")});
    EXPECT_TRUE(cardShows(16));
    EXPECT_EQ(storedTag(1), 0);
    EXPECT_EQ(scene->getEatenCount(), 2);
    closeCard();
    EXPECT_EQ(storedTag(1), 16);   // the first empty slot again
    EXPECT_EQ(storedTag(2), 2);
    EXPECT_EQ(scene->getEatenCount(), 2);
    EXPECT_EQ(scene->getLevelState(), 0);
}

TEST_F(PlatformerCardTest, LevelOnePlayedToTheEndShowsTheResultAndRetryBringsEveryFruitBack) {
    // The shipped level 1: three fruits on the meadow and a crate to jump over.
    auto* scene = open(1);
    const Vec2 start = hero();
    walkToNextFruit();
    closeCard();
    driver.down(kRightButton.x, kRightButton.y);
    ASSERT_TRUE(runUntil([&] { return hero().x > 620; }));
    driver.tap(kJumpButton.x, kJumpButton.y);   // over the crate
    driver.down(kRightButton.x, kRightButton.y);
    ASSERT_TRUE(runUntil([&] { return scene->isCardOpen(); }));
    driver.up(400, 300);
    closeCard();
    walkToNextFruit();
    driver.takeEvents();
    closeCard();
    EXPECT_EQ(scene->getLevelState(), 2);
    EXPECT_FALSE(scene->isFinished());

    // The next whole-second check wins the level.
    ASSERT_TRUE(runUntil([&] { return scene->isFinished(); }, 41));
    std::vector<std::string> played = effects();
    EXPECT_NE(std::find(played.begin(), played.end(), "game410_game_success.mp3"), played.end());
    for (const char* picture : {"resultbg.png", "game410_game_success.png", "game410_btn_main.png",
                                "game410_btn_retry.png", "game410_btn_start.png"}) {
        auto node = driver.findPicture(picture);
        ASSERT_TRUE(node) << picture;
        EXPECT_TRUE(node->visible) << picture;
    }
    EXPECT_NEAR(driver.findPicture("game410_btn_retry.png")->x, kRetryButton.x, 0.5f);

    // Paused: the world and the controls stand still.
    const Vec2 at = hero();
    driver.down(kLeftButton.x, kLeftButton.y);
    driver.wait(0.5);
    driver.up(kLeftButton.x, kLeftButton.y);
    EXPECT_EQ(hero(), at);

    driver.takeEvents();
    driver.tap(kRetryButton.x, kRetryButton.y);
    auto events = driver.takeEvents();
    auto scenes = ofType(events, "scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(*scenes[0].text("transition"), "splitCols");
    EXPECT_EQ(*ofType(events, "effect.play").at(0).text("file"), "ef_btn.mp3");
    ASSERT_TRUE(shelltest::runUntilScene(driver, "GameSence410"));
    auto* again = running();
    ASSERT_NE(again, scene);
    ASSERT_EQ(again->getFruits().size(), 3u);
    for (auto* fruit : again->getFruits()) EXPECT_TRUE(fruit->isVisible());
    EXPECT_EQ(again->getEatenCount(), 0);
    for (int slot = 1; slot <= 3; ++slot) EXPECT_EQ(again->getStoredFruit(slot), nullptr);
    EXPECT_NEAR(hero().x, start.x, 0.5f);
    EXPECT_EQ(GameSence410::id, 1);
}

TEST_F(PlatformerCardTest, NextOnLevelNineStartsTenWhoseResultHasNoNextAndMainGoesToTheList) {
    openWithFruits(9, {7});
    eatEverything(1);
    ASSERT_TRUE(driver.findPicture("game410_btn_start.png"));
    driver.tap(kNextButton.x, kNextButton.y);
    ASSERT_TRUE(shelltest::runUntilScene(driver, "GameSence410"));
    EXPECT_EQ(GameSence410::id, 10);
    EXPECT_EQ(engine::Settings::getInstance()->getInteger("itemId_game410", 0), 10);

    // Level 10 is played on a short map of its own.
    openWithFruits(10, {30});
    eatEverything(1);
    EXPECT_TRUE(driver.findPicture("game410_btn_main.png"));
    EXPECT_TRUE(driver.findPicture("game410_btn_retry.png"));
    EXPECT_FALSE(driver.findPicture("game410_btn_start.png"));
    driver.tap(kNextButton.x, kNextButton.y);   // nothing there
    EXPECT_TRUE(ofType(driver.takeEvents(), "scene").empty());

    driver.tap(kMainButton.x, kMainButton.y);
    auto scenes = ofType(driver.takeEvents(), "scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(*scenes[0].text("scene"), "Game410GateSence");
    EXPECT_EQ(*scenes[0].text("transition"), "fadeDown");
}

// More fruits than slots: the fourth is counted, flies to the bar and is gone; the slots keep the
// first three and the level can still be won.
TEST_F(PlatformerCardTest, WithEverySlotTakenAClosedCardsFruitIsCountedAndTheLevelStillEnds) {
    auto* scene = openWithFruits(2, {16, 2, 5, 7});
    for (int i = 0; i < 3; ++i) {
        walkToNextFruit();
        closeCard();
    }
    walkToNextFruit();
    driver.tap(kCardClose.x, kCardClose.y);
    EXPECT_FALSE(shown(driver, fruitPicture(7)).empty());   // on its way
    ASSERT_TRUE(runUntil([&] { return !scene->isCardOpen(); }, 60));
    EXPECT_TRUE(shown(driver, fruitPicture(7)).empty());
    EXPECT_EQ(storedTag(1), 16);
    EXPECT_EQ(storedTag(2), 2);
    EXPECT_EQ(storedTag(3), 5);
    EXPECT_EQ(scene->getEatenCount(), 4);
    EXPECT_EQ(scene->getLevelState(), 2);
    ASSERT_TRUE(runUntil([&] { return scene->isFinished(); }, 41));
}

// A fruit eaten while a card is open: the open card's voice stops, its fruit goes to a slot and
// the new card opens with its own voice; the controls stay off until no card is left.
TEST_F(PlatformerCardTest, AFruitEatenWhileACardIsOpenTakesItsPlace) {
    // The hero stands under two fruits: a jump eats the lower one, then the upper one.
    useMap(3, {"=.....", "=.....", "=.....", "=.2...", "=.....", "=.1...", "=.....", "=.H...", "=#####", "=#####"},
           {16, 2});
    auto* scene = open(3);
    driver.wait(0.1);
    driver.takeEvents();
    driver.tap(kJumpButton.x, kJumpButton.y);
    ASSERT_TRUE(runUntil([&] { return scene->getEatenCount() == 1; }, 40));
    EXPECT_TRUE(cardShows(16));
    driver.takeEvents();
    ASSERT_TRUE(runUntil([&] { return scene->getEatenCount() == 2; }, 40));
    EXPECT_EQ(effects(), (std::vector<std::string>{"stopAll", "game410_ef_eat.mp3", fruitPicture(2, "_info.mp3")}));
    EXPECT_EQ(nodesShowing(driver, "game410_info_bg.png").size(), 1u);
    EXPECT_TRUE(cardShows(2));
    EXPECT_TRUE(nodesShowing(driver, fruitPicture(16, "_cn.png")).empty());

    // The first fruit lands in slot 1 while the second card stays open.
    ASSERT_TRUE(runUntil([&] { return storedTag(1) == 16; }, 60));
    EXPECT_TRUE(scene->isCardOpen());
    EXPECT_TRUE(cardShows(2));
    driver.wait(1.5);
    EXPECT_EQ(scene->getLevelState(), 0);
    EXPECT_FALSE(scene->isFinished());

    closeCard();
    EXPECT_EQ(storedTag(2), 2);
    EXPECT_EQ(scene->getLevelState(), 2);
    ASSERT_TRUE(runUntil([&] { return scene->isFinished(); }, 41));
}

TEST_F(PlatformerCardTest, WithSoundOffNothingIsPlayedOrStopped) {
    GameUtil::isSoundOpen = false;
    useMap(1, fruitsOnTheWay(1), {16});
    driver.takeEvents();
    open(1);
    driver.tap(kJumpButton.x, kJumpButton.y);
    driver.wait(2);
    walkToNextFruit();
    driver.tap(kCardEnglish.x, kCardEnglish.y);
    closeCard();
    driver.tap(kSlot[2].x, kSlot[2].y);
    ASSERT_TRUE(runUntil([&] { return running()->isFinished(); }, 41));
    for (const auto& e : driver.takeEvents()) {
        EXPECT_NE(e.type, "music.play");
        EXPECT_NE(e.type, "effect.play");
        EXPECT_NE(e.type, "effect.stopAll");
    }
}

} // namespace
