/*
 * Plays the card matching game of game 583 in a headless driver and checks the deal, the board
 * layout, the timing of comparisons, the effects and the way out of a level. start() runs a level
 * and hands back its layer for the game state, while visibleCards() reads what is drawn from the
 * node tree; a card's tag carries its value, which lets the tests pick pairs or mismatches on
 * purpose. Two opened cards are compared only after a delay, so tests must let frames run before
 * looking at the outcome. Sounds and scene changes are read from the recorded events, which
 * takeEvents() drains.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/automation/HeadlessDriver.h"
#include "engine/core/EventLog.h"
#include "engine/scene/Scene.h"
#include "engine/services/Settings.h"
#include "engine/services/StringTable.h"
#include "games/game583/Game583GateSence.h"
#include "games/game583/GameSence583.h"
#include "support/AssetPicture.h"
#include "util/GameUtil.h"

using engine::HeadlessDriver;
using engine::NodeInfo;
using engine::RecordedEvent;

namespace {

// Shares the prefix game583_1_ with the face pictures, so visibleCards() finds closed and open
// cards alike.
constexpr const char* kBack = "game583_1_closed.png";

// Cards are told apart by their slot.
bool samePlace(const NodeInfo& p, const NodeInfo& q) { return p.x == q.x && p.y == q.y; }

class MemoryCardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(driver.ok());
        GameUtil::isSoundOpen = true;
        engine::StringTable::getInstance()->loadFile("strings.plist");
    }
    void TearDown() override { GameUtil::isSoundOpen = true; }

    // The layer is the scene's first child, and the cast relies on that order. Use the returned
    // pointer only while this scene is running, since another start() replaces the scene.
    GameSence583* start(int level) {
        engine::Scene* scene = GameSence583::createScene(level, false);
        auto* layer = static_cast<GameSence583*>(scene->getChildren().at(0));
        driver.runScene(scene);
        driver.frames(1);
        return layer;
    }

    // The cards still on the table (visible), as the tree reports them.
    std::vector<NodeInfo> visibleCards() const {
        std::vector<NodeInfo> cards;
        for (const auto& n : driver.tree())
            if (n.type == "Sprite" && n.visible && n.picture && n.picture->rfind("game583_1_", 0) == 0)
                cards.push_back(n);
        return cards;
    }

    // Plays every pair of the running level by reading the cards' values from the tree.
    void playAllPairs() {
        // Each round regroups the cards still visible by value and plays the lowest one, so level
        // 3 with its 8 cards takes 4 rounds. A failed ASSERT leaves only this helper, not the
        // calling test.
        for (;;) {
            std::map<int, std::vector<NodeInfo>> byValue;
            for (const auto& card : visibleCards()) byValue[card.tag].push_back(card);
            if (byValue.empty()) return;
            const auto& pair = byValue.begin()->second;
            ASSERT_EQ(pair.size(), 2u);
            driver.tapNode(pair[0]);
            driver.tapNode(pair[1]);
            // The comparison comes up to 1.2 s after the second touch. Reading the tree sooner
            // would find the same pair again and tap cards that are already open.
            driver.wait(1.3);
        }
    }

    // Keeps the order of the events and skips those without a file, so callers can compare the
    // result with an exact list of sounds.
    std::vector<std::string> played(const std::vector<RecordedEvent>& events, const std::string& type) const {
        std::vector<std::string> files;
        for (const auto& e : events)
            if (e.type == type && e.text("file")) files.push_back(*e.text("file"));
        return files;
    }

    HeadlessDriver driver;
};

TEST_F(MemoryCardTest, DealsTwoCardsPerValueOnTheMiddleSlotsFirst) {
    for (int level : {1, 3, 15}) {
        SCOPED_TRACE(level);
        GameSence583* layer = start(level);
        // One more pair than the level number: 4 cards for level 1, 8 for level 3, 32 for level
        // 15.
        const int n = 2 * level + 2;

        std::vector<int> values = layer->cardValues();
        ASSERT_EQ(static_cast<int>(values.size()), n);
        std::sort(values.begin(), values.end());
        // Once sorted, the values must read 1, 1, 2, 2 and so on: i = 4 and i = 5 both give 4 / 2
        // + 1 = 3.
        for (int i = 0; i < n; ++i) EXPECT_EQ(values[static_cast<std::size_t>(i)], i / 2 + 1);

        std::vector<NodeInfo> cards = visibleCards();
        ASSERT_EQ(static_cast<int>(cards.size()), n);
        for (int i = 0; i < n; ++i) {
            const NodeInfo& card = cards[static_cast<std::size_t>(i)];
            EXPECT_EQ(*card.picture, kBack);
            // Tree order, deal order and slot order must agree: card i carries value i and lies on
            // slot i.
            EXPECT_EQ(card.tag, layer->cardValues()[static_cast<std::size_t>(i)]);
            // Slots are stored in hundredths of the 800 × 480 window. Slot 3 at 56, 29 is
            // therefore the point 448, 139.2.
            EXPECT_NEAR(card.x, 8.0f * GameSence583::kSlotX[i], 0.01f) << "card " << i;
            EXPECT_NEAR(card.y, 4.8f * GameSence583::kSlotY[i], 0.01f) << "card " << i;
            EXPECT_NEAR(card.scaleX, 0.45f, 1e-4f);
        }
    }
    // Level 1 uses the middle 2 × 2 block; level 3 the two middle columns.
    EXPECT_EQ(GameSence583::kSlotX[3], 56);
    EXPECT_EQ(GameSence583::kSlotY[3], 29);
    EXPECT_EQ(GameSence583::kSlotX[7], 56);
    EXPECT_EQ(GameSence583::kSlotY[7], 67);
}

TEST_F(MemoryCardTest, CardsLieOnTheBoardLargeAndApart) {
    const testpictures::AssetPicture background("game583_gamebg.png");
    ASSERT_FALSE(background.empty());
    for (int level : {1, 8, 15}) {
        SCOPED_TRACE(level);
        start(level);
        auto bg = driver.findPicture("game583_gamebg.png");
        ASSERT_TRUE(bg);
        // A point is on the board's felt when the background there has the felt's colour at
        // that height (the colour of the board's middle column, the felt shading downwards).
        auto onFelt = [&](float x, float y) {
            // The pixel under the point is compared with the one at x 400 on the same height. The
            // largest difference over three colour channels decides, and up to 10 still counts as
            // felt.
            const std::uint8_t* p = background.under(*bg, x, y);
            const std::uint8_t* felt = background.under(*bg, 400, y);
            int d = 0;
            for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(p[c] - felt[c]));
            return d <= 10;
        };
        std::vector<NodeInfo> cards = visibleCards();
        ASSERT_EQ(static_cast<int>(cards.size()), 2 * level + 2);
        std::vector<std::string> off;
        const float margin = 3;
        for (const NodeInfo& card : cards) {
            const engine::Rect& b = card.box;
            // Big enough for small hands: most of the 96 × 91.2 units between slots.
            EXPECT_GE(b.size.width, 86) << card.x << "," << card.y;
            EXPECT_GE(b.size.height, 82) << card.x << "," << card.y;
            // The felt runs round the card with a margin (and on past the window's bottom edge).
            float x0 = b.getMinX() - margin, x1 = b.getMaxX() + margin;
            // The lower edge is held at 0.5 so that samples for the bottom row stay inside the
            // window, where the background has pixels.
            float y0 = std::max(0.5f, b.getMinY() - margin), y1 = b.getMaxY() + margin;
            // Walks all four edges at once in 65 steps. 1/64 is exact in a float, so t reaches 1.0
            // exactly and the far corners are sampled too.
            for (float t = 0; t <= 1.0f; t += 1.0f / 64) {
                float x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
                for (auto [px, py] : {std::pair{x, y0}, std::pair{x, y1}, std::pair{x0, y}, std::pair{x1, y}})
                    if (!onFelt(px, py)) {
                        off.push_back("card at " + std::to_string(card.x) + "," + std::to_string(card.y) + ": " +
                                      std::to_string(px) + "," + std::to_string(py) + " is off the felt");
                        // Leaves only the loop over the four edges, so a card reports at most one
                        // point per step.
                        break;
                    }
            }
        }
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // vector.
        EXPECT_TRUE(off.empty()) << off.size() << " points:\n" << off.front();
        // Neighbours keep a gap.
        for (size_t i = 0; i < cards.size(); ++i)
            for (size_t j = i + 1; j < cards.size(); ++j) {
                // The copy is widened by 1 unit on each side, which is why the sizes grow by 2.
                // Cards closer than that count as touching.
                engine::Rect a = cards[i].box;
                a.origin.x -= 1;
                a.origin.y -= 1;
                a.size.width += 2;
                a.size.height += 2;
                EXPECT_FALSE(a.intersectsRect(cards[j].box)) << i << " and " << j << " touch";
            }
    }
}

TEST_F(MemoryCardTest, BuildsInTheSameSecondShuffleAlike) {
    // start() runs a single frame, so both builds fall close together in time, and the wait then
    // moves on by a full second. Level 15 is used because with 32 cards two different shuffles are
    // very unlikely to match by chance.
    std::vector<int> first = start(15)->cardValues();
    std::vector<int> again = start(15)->cardValues();
    EXPECT_EQ(first, again);
    driver.wait(1.0);
    EXPECT_NE(start(15)->cardValues(), first);
}

TEST_F(MemoryCardTest, BuildWritesTheLevelAndStartsItsMusic) {
    // Drained before the start, because the music event is recorded while the level comes up.
    driver.takeEvents();
    start(7);
    EXPECT_EQ(engine::Settings::getInstance()->getInteger("itemId_game583", 0), 7);
    auto events = driver.takeEvents();
    EXPECT_EQ(played(events, "music.play"), std::vector<std::string>{"bgmusic_game583.mp3"});
    auto label = driver.findText("7");
    ASSERT_TRUE(label);
    EXPECT_NEAR(label->x, 8.0f * 7.1f, 0.01f);
    EXPECT_NEAR(label->y, 4.8f * 90, 0.01f);
}

TEST_F(MemoryCardTest, TwoOpenCardsAreComparedOnTheTwelfthTick) {
    GameSence583* layer = start(1);
    std::vector<NodeInfo> cards = visibleCards();
    // Two cards of different values and a third one.
    const NodeInfo a = cards[0];
    auto other = std::find_if(cards.begin(), cards.end(), [&](const NodeInfo& c) { return c.tag != a.tag; });
    ASSERT_NE(other, cards.end());
    const NodeInfo b = *other;
    // The third card only has to lie on another slot; its value may equal that of a or b. Level 1
    // deals two values twice, so both b and c exist.
    const NodeInfo c = *std::find_if(cards.begin(), cards.end(),
                                     [&](const NodeInfo& x) { return !samePlace(x, a) && !samePlace(x, b); });
    driver.takeEvents();

    driver.tapNode(a);
    driver.tapNode(a);   // the same card again counts once
    EXPECT_EQ(layer->openCount(), 1);
    // b is allowed while a is still turning. Frames are counted from the touch on b: each
    // touch phase runs one frame.
    auto centre = [](const NodeInfo& n) { return engine::Vec2(n.box.getMidX(), n.box.getMidY()); };
    // Separate touch phases are used instead of tapNode() so that the frames since the touch on b
    // can be counted exactly.
    driver.down(centre(b).x, centre(b).y);
    driver.up(centre(b).x, centre(b).y);
    EXPECT_EQ(layer->openCount(), 2);
    driver.down(centre(c).x, centre(c).y);   // a third card while two are open
    driver.up(centre(c).x, centre(c).y);
    EXPECT_EQ(layer->openCount(), 2);
    EXPECT_EQ(played(driver.takeEvents(), "effect.play"),
              (std::vector<std::string>{"game583_clickobj.mp3", "game583_clickobj.mp3"}));
    // Two phases on b and two on c, one frame each.
    int frames = 4;

    driver.wait(0.5);
    // 0.5 s is 20 frames, or 0.025 s per frame. The window from 1.1 s to 1.2 s is thus frames 44
    // to 48, the limits checked below.
    frames += 20;
    // Face up: a and b show their values, c stays closed.
    for (const auto& card : visibleCards()) {
        const std::string expected =
            samePlace(card, a) || samePlace(card, b) ? "game583_1_" + std::to_string(card.tag) + ".png" : kBack;
        EXPECT_EQ(*card.picture, expected);
    }

    // The twelfth 0.1 s tick after the touch on b: between 1.1 s and 1.2 s later.
    while (layer->openCount() == 2 && frames < 100) {
        // Stepping frame by frame finds the moment of the comparison. The limit of 100 ends the
        // loop if it does not come, and the range check then fails.
        driver.frames(1);
        ++frames;
    }
    EXPECT_GT(frames, 44);
    EXPECT_LE(frames, 48);
    EXPECT_EQ(layer->openCount(), 0);
    // The countdown must be back at its full 12 ticks, ready for the next two cards.
    EXPECT_EQ(layer->compareCountdown(), 12);
    // The two opening clicks were drained earlier, so this one belongs to the cards turning back.
    EXPECT_EQ(played(driver.takeEvents(), "effect.play"), std::vector<std::string>{"game583_clickobj.mp3"});

    driver.wait(0.4);
    std::vector<NodeInfo> after = visibleCards();
    ASSERT_EQ(after.size(), 4u);
    for (const auto& card : after) EXPECT_EQ(*card.picture, kBack);
    // Closed again: the same card can be turned once more.
    driver.tapNode(a);
    EXPECT_EQ(layer->openCount(), 1);
}

TEST_F(MemoryCardTest, TwoCardsThatAreNoPairShakeAsTheyTurnBackWithTheSoundOff) {
    GameUtil::isSoundOpen = false;
    GameSence583* layer = start(2);
    std::vector<NodeInfo> cards = visibleCards();
    const NodeInfo a = cards[0];
    const NodeInfo b = *std::find_if(cards.begin(), cards.end(), [&](const NodeInfo& c) { return c.tag != a.tag; });
    driver.tapNode(a);
    driver.tapNode(b);
    while (layer->openCount() == 2) driver.frames(1);
    // Each moves sideways by up to 6 units and comes back where it lay.
    float furthest = 0;
    // 16 frames are 0.4 s, the time the cards are given to turn back. While shaking, a card's x
    // differs from its slot, so it is recognised by lying within 10 units of a; neighbouring slots
    // are much further away.
    for (int frame = 0; frame < 16; ++frame) {
        for (const auto& card : visibleCards())
            if (std::fabs(card.y - a.y) < 0.5f && std::fabs(card.x - a.x) < 10) furthest = std::max(furthest, std::fabs(card.x - a.x));
        driver.frames(1);
    }
    // The position is read once per frame and may miss the peak of the swing, so the lower limit
    // stays under the full 6 units.
    EXPECT_GT(furthest, 4);
    EXPECT_LE(furthest, 6.01);
    int back = 0;
    // samePlace() compares exactly, so the shake must end on the very coordinates it began with,
    // without leaving a small offset.
    for (const auto& card : visibleCards()) back += samePlace(card, a) || samePlace(card, b);
    EXPECT_EQ(back, 2);
}

// Fingers in the same frame: a card under two of them opens once, and of three cards touched at
// once only as many open as make two.
TEST_F(MemoryCardTest, TouchesInOneFrameOpenACardOnceAndNeverAThird) {
    GameSence583* layer = start(3);
    const std::vector<NodeInfo> cards = visibleCards();
    ASSERT_GE(cards.size(), 4u);
    auto centre = [](const NodeInfo& n) { return engine::Vec2(n.box.getMidX(), n.box.getMidY()); };
    driver.takeEvents();
    driver.touchesInOneFrame({{centre(cards[0])}, {centre(cards[0])}});
    EXPECT_EQ(layer->openCount(), 1);
    // One card is already open, so only one of these three may join it. Together with the double
    // touch above, that makes five touches but two opened cards and two clicks.
    driver.touchesInOneFrame({{centre(cards[1])}, {centre(cards[2])}, {centre(cards[3])}});
    EXPECT_EQ(layer->openCount(), 2);
    EXPECT_EQ(played(driver.takeEvents(), "effect.play"),
              (std::vector<std::string>{"game583_clickobj.mp3", "game583_clickobj.mp3"}));
    driver.wait(0.5);
    int faceUp = 0;
    for (const auto& card : visibleCards()) faceUp += *card.picture != kBack;
    EXPECT_EQ(faceUp, 2);
}

TEST_F(MemoryCardTest, APairVanishesWithABurstAndFlyingPoints) {
    start(1);
    std::vector<NodeInfo> cards = visibleCards();
    const NodeInfo a = cards[0];
    // The search begins behind the first card, which would otherwise be found as its own partner.
    const NodeInfo b = *std::find_if(cards.begin() + 1, cards.end(), [&](const NodeInfo& c) { return c.tag == a.tag; });
    driver.tapNode(a);
    driver.tapNode(b);
    // Drops the two opening clicks, so the list below holds only the sound of the match.
    driver.takeEvents();
    driver.wait(1.2);

    EXPECT_EQ(visibleCards().size(), 2u);
    EXPECT_EQ(played(driver.takeEvents(), "effect.play"), std::vector<std::string>{"game583_add_point.mp3"});
    // Each card of the pair gets its own burst, but the points appear once, at the card opened
    // second. They may already have begun to rise, so y is only bounded from below.
    int bursts = 0;
    std::optional<NodeInfo> points;
    for (const auto& n : driver.tree()) {
        if (n.picture && n.picture->rfind("game583_hit", 0) == 0) ++bursts;
        if (n.picture && n.picture->rfind("game583_add_point", 0) == 0) points = n;
    }
    EXPECT_EQ(bursts, 2);
    ASSERT_TRUE(points);
    EXPECT_NEAR(points->x, b.x, 0.01f);
    EXPECT_GE(points->y, b.y);

    // The burst lasts 7 × 0.12 s; the points rise for 1 s and leave the top within 0.5 s more.
    driver.wait(1.6);
    for (const auto& n : driver.tree()) {
        // Nodes without a picture count as an empty name, which does not start with either prefix.
        ASSERT_TRUE(n.picture.value_or("").rfind("game583_hit", 0) != 0);
        ASSERT_TRUE(n.picture.value_or("").rfind("game583_add_point", 0) != 0);
    }
}

TEST_F(MemoryCardTest, AFinishedLevelShowsItsResultPanelAndNextOpensTheFollowingLevel) {
    GameSence583* layer = start(3);
    driver.takeEvents();
    playAllPairs();
    // The level counts as finished once the last pair is gone; the result panel is looked for only
    // after a further wait.
    EXPECT_TRUE(layer->isFinished());
    auto sounds = played(driver.takeEvents(), "effect.play");
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "game583_game_success.mp3"), 1);

    driver.wait(1.1);
    auto panel = driver.findPicture("resultbg_success.png");
    ASSERT_TRUE(panel);
    EXPECT_NEAR(panel->x, 400, 0.01f);
    EXPECT_NEAR(panel->y, 192, 0.01f);
    ASSERT_TRUE(driver.findPicture("btn_main.png"));
    ASSERT_TRUE(driver.findPicture("btn_retry.png"));
    auto next = driver.findPicture("btn_start.png");
    ASSERT_TRUE(next);
    EXPECT_NEAR(next->x, 520, 0.01f);

    driver.takeEvents();
    driver.tapNode(*next);
    auto events = driver.takeEvents();
    auto scene = std::find_if(events.begin(), events.end(), [](const RecordedEvent& e) { return e.type == "scene"; });
    ASSERT_NE(scene, events.end());
    EXPECT_EQ(*scene->text("scene"), "GameSence583");
    EXPECT_EQ(*scene->text("transition"), "rotoZoom");
    driver.wait(1.1);
    EXPECT_EQ(GameSence583::id, 4);
    // Level 4 deals 2 × 4 + 2 = 10 cards, which shows that the next level was really built and not
    // just numbered.
    EXPECT_EQ(visibleCards().size(), 10u);
    EXPECT_EQ(engine::Settings::getInstance()->getInteger("itemId_game583", 0), 4);
}

TEST_F(MemoryCardTest, TheLastLevelFinishesWithoutANextButton) {
    start(15);
    // Plays 16 pairs. There is no level 16 to go on to, so the panel has another background and
    // lacks the start button.
    playAllPairs();
    driver.wait(1.1);
    EXPECT_TRUE(driver.findPicture("resultbg_finish.png"));
    EXPECT_FALSE(driver.findPicture("resultbg_success.png"));
    EXPECT_TRUE(driver.findPicture("btn_retry.png"));
    EXPECT_FALSE(driver.findPicture("btn_start.png"));

    // Retry rebuilds the same level.
    driver.tapNode(*driver.findPicture("btn_retry.png"));
    driver.wait(1.1);
    EXPECT_EQ(driver.sceneName(), "GameSence583");
    EXPECT_EQ(visibleCards().size(), 32u);
}

TEST_F(MemoryCardTest, BackReturnsToTheListCentredOnThisLevel) {
    start(15);
    driver.takeEvents();
    driver.keyBack();
    auto events = driver.takeEvents();
    auto scene = std::find_if(events.begin(), events.end(), [](const RecordedEvent& e) { return e.type == "scene"; });
    ASSERT_NE(scene, events.end());
    EXPECT_EQ(*scene->text("scene"), "Game583GateSence");
    EXPECT_EQ(*scene->text("transition"), "fadeDown");
    driver.wait(1.1);
    EXPECT_EQ(Game583GateSence::itemNo, 15);
    // The list cannot pull its last item to the middle; it ends at the right edge instead.
    auto last = driver.findText(engine::StringTable::getInstance()->getText("game583_nandu") + "15");
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->visible);
    EXPECT_GT(last->x, 400);
    // Together with the check above, this places the last caption in the right half of the 800
    // wide window, still on screen.
    EXPECT_LT(last->x, 800);
}

TEST_F(MemoryCardTest, WithSoundOffTheLevelIsSilentAndStillPlayable) {
    GameUtil::isSoundOpen = false;
    // From here the log is left alone until the end, so the final loop covers the start, all the
    // pairs and the result panel.
    driver.takeEvents();
    GameSence583* layer = start(1);
    playAllPairs();
    driver.wait(1.1);
    EXPECT_TRUE(layer->isFinished());
    EXPECT_TRUE(driver.findPicture("resultbg_success.png"));
    for (const auto& e : driver.takeEvents()) {
        EXPECT_NE(e.type, "music.play");
        EXPECT_NE(e.type, "effect.play");
    }
}

} // namespace
