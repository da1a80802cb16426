/*
 * Tests the picture card game from two sides: static helpers that place name pieces, split strings
 * and wrap card numbers get given values, while the whole scene runs headless and is judged by its
 * node tree and recorded events. A scene test opens a card with start, taps nodes looked up in a
 * fresh tree, and reads the sounds and scene changes that followed. Taking events empties the
 * record, so what building a card recorded is often taken and dropped before the tap under test.
 * After a card change the tests let the transition run out before asking running for the new
 * layer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "data/SqliteManager.h"
#include "engine/automation/HeadlessDriver.h"
#include "engine/core/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/services/Settings.h"
#include "engine/services/StringTable.h"
#include "games/game619/Game619GameSence.h"
#include "shell/GateSence.h"
#include "shell/ShellTestSupport.h"
#include "support/AssetPicture.h"
#include "util/GameUtil.h"

using engine::HeadlessDriver;
using engine::NodeInfo;
using engine::RecordedEvent;
using Piece = Game619GameSence::CaptionPiece;

namespace {

// ---- the name rows, from given strings -----------------------------------------------------

std::vector<std::string> texts(const std::vector<Piece>& row) {
    std::vector<std::string> out;
    for (const auto& p : row) out.push_back(p.text);
    return out;
}
// Positions are percent of the scene's width: 77 ends up at 616, because the scene tests below
// count 8 units to one percent.
std::vector<float> xs(const std::vector<Piece>& row) {
    std::vector<float> out;
    for (const auto& p : row) out.push_back(p.xPercent);
    return out;
}

// Up to three pieces are spread evenly around 77: one at 77, two at 71 and 83, three at 67, 77 and
// 87. Four pieces have no places of their own and all get 0. An empty part between two "-" still
// takes a place, so "a--b" is spread like three syllables.
TEST(FruitCardLayout, PinyinPiecesStandAboveTheirCharacters) {
    struct Case {
        const char* pinyin;
        std::vector<std::string> pieces;
        std::vector<float> x;
    };
    const Case cases[] = {
        {"táo", {"táo"}, {77}},
        {"píng-guǒ", {"píng", "guǒ"}, {71, 83}},
        {"xī-hóng-shì", {"xī", "hóng", "shì"}, {67, 77, 87}},
        {"pingguo", {"pingguo"}, {77}},        // no "-": one piece in the middle
        {"", {""}, {77}},                      // empty: one empty piece in the middle
        {"a--b", {"a", "", "b"}, {67, 77, 87}},
        {"a-b-c-d", {"a", "b", "c", "d"}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // Names the case in a failure message, since all cases share the same two checks.
        SCOPED_TRACE(c.pinyin);
        auto row = Game619GameSence::pinyinRow(c.pinyin);
        EXPECT_EQ(texts(row), c.pieces);
        // Exact comparison of floats works here because all the positions are whole numbers, which
        // a float holds without rounding.
        EXPECT_EQ(xs(row), c.x);
    }
}

// The cut goes by bytes and not by characters: each of these Chinese characters takes three bytes
// in UTF-8, so six bytes make two pieces and a leftover of fewer than three is lost. Unlike the
// pinyin row, an empty name gives no piece at all. The places are the same as for pinyin, which is
// what keeps each syllable above its character.
TEST(FruitCardLayout, CharactersAreCutIntoThreeBytePieces) {
    struct Case {
        std::string chinese;
        std::vector<std::string> pieces;
        std::vector<float> x;
    };
    const Case cases[] = {
        {"桃", {"桃"}, {77}},
        {"苹果", {"苹", "果"}, {71, 83}},
        {"西红柿", {"西", "红", "柿"}, {67, 77, 87}},
        {"苹果x", {"苹", "果"}, {71, 83}},   // 7 bytes: the last byte is dropped
        {"", {}, {}},
        {"猕猴桃子", {"猕", "猴", "桃", "子"}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chinese);
        auto row = Game619GameSence::characterRow(c.chinese);
        EXPECT_EQ(texts(row), c.pieces);
        EXPECT_EQ(xs(row), c.x);
    }
}

TEST(FruitCardLayout, SplitKeepsEmptyParts) {
    // The parts are added behind what the vector already holds, so "kept" must survive; a caller
    // that wants just the new parts has to clear the vector first.
    std::vector<std::string> out{"kept"};
    // Each character of the second argument separates on its own: the "," and both ";" cut here,
    // and the two ";" side by side leave an empty part between them.
    Game619GameSence::split("a,b;;c", ",;", out);
    EXPECT_EQ(out, (std::vector<std::string>{"kept", "a", "b", "", "c"}));
    out.clear();
    // A separator at the very end still opens a last, empty part.
    Game619GameSence::split("a-", "-", out);
    EXPECT_EQ(out, (std::vector<std::string>{"a", ""}));
}

// Cards are numbered 1 to 32 without a 0, so stepping past either end must land on the other end:
// 32 goes to 1, and 1 goes back to 32.
TEST(FruitCardLayout, CardNumbersWrap) {
    EXPECT_EQ(Game619GameSence::getNextObjId(31), 32);
    EXPECT_EQ(Game619GameSence::getNextObjId(32), 1);
    EXPECT_EQ(Game619GameSence::getPrevObjId(1), 32);
    EXPECT_EQ(Game619GameSence::getPrevObjId(2), 1);
}

// ---- the scene -----------------------------------------------------------------------------

class FruitCardTest : public ::testing::Test {
protected:
    // The sound switch and the string table outlive a single test, so both are put into a known
    // state before each one.
    void SetUp() override {
        // A failed ASSERT in SetUp makes the framework skip the test body, so no test runs on a
        // driver that did not start.
        ASSERT_TRUE(driver.ok());
        GameUtil::isSoundOpen = true;
        engine::StringTable::getInstance()->loadFile("strings.plist");
    }
    // Undoes what a test changed for the whole process: one test loads its own string table and
    // another switches the sound off.
    void TearDown() override {
        GameUtil::isSoundOpen = true;
        engine::StringTable::getInstance()->loadFile("strings.plist");
    }

    // Opens a card and returns its layer, which is the first child of the scene. The pointer is
    // good while that scene lives; after a change of card, ask running() instead.
    Game619GameSence* start(int card, bool autoPlay = false) {
        engine::Scene* scene = Game619GameSence::createScene(card, autoPlay);
        auto* layer = static_cast<Game619GameSence*>(scene->getChildren().at(0));
        driver.runScene(scene);
        driver.frames(1);
        return layer;
    }

    // The layer of the running scene (after a transition has finished).
    Game619GameSence* running() const {
        // The cast gives null when the first child is some other kind of node, so a test can check
        // for null before it uses the layer.
        auto* scene = engine::Director::getInstance()->getRunningScene();
        return scene && !scene->getChildren().empty() ? dynamic_cast<Game619GameSence*>(scene->getChildren()[0])
                                                      : nullptr;
    }

    // Finds a button by its tag, hidden ones included, since visibility is not looked at; the
    // check of the hidden buttons depends on that. The result is a snapshot, so it has to be
    // fetched again after a tap to see a new picture.
    std::optional<NodeInfo> button(int tag) const {
        for (const auto& n : driver.tree())
            if (n.type == "Button" && n.tag == tag) return n;
        return std::nullopt;
    }

    // Keeps the order in which the files were played; events of the type that carry no file are
    // left out.
    static std::vector<std::string> files(const std::vector<RecordedEvent>& events, const std::string& type) {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.type == type && e.text("file")) out.push_back(*e.text("file"));
        return out;
    }
    // Runs frames until the scene changes (at most `limit` seconds); returns the seconds waited
    // and leaves the events of the frames run in `events`.
    double waitForSceneChange(std::vector<RecordedEvent>& events, double limit = 5.0) {
        events.clear();
        int frames = 0;
        // One frame lasts 0.025 s, so 40 frames make a second and the default limit of 5 s is 200
        // frames.
        while (frames < limit * 40) {
            driver.frames(1);
            ++frames;
            auto more = driver.takeEvents();
            events.insert(events.end(), more.begin(), more.end());
            // Stops at the frame that brought the scene change, after its other events were added,
            // so a voice started in that same frame is in the list too. When the limit runs out
            // the caller notices by finding no scene event.
            if (!scenes(more).empty()) break;
        }
        return frames * 0.025;
    }
    static std::vector<RecordedEvent> scenes(const std::vector<RecordedEvent>& events) {
        std::vector<RecordedEvent> out;
        for (const auto& e : events)
            if (e.type == "scene") out.push_back(e);
        return out;
    }

    HeadlessDriver driver;
};

TEST_F(FruitCardTest, NameRowsPhoneticAndEnglishAreLaidOutFromTheStringTable) {
    const std::string plist = driver.dataDir() + "/cards.plist";
    // The stream is a temporary that is destroyed at the end of this statement, which closes the
    // file and writes it out before the table is loaded from it.
    std::ofstream(plist) << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>game619_objpy_7</key><string>xī-hóng-shì</string>
<key>game619_objcn_7</key><string>西红柿</string>
<key>game619_objyb_7</key><string>təˈmeɪtoʊ</string>
<key>game619_objen_7</key><string>tomato</string>
</dict></plist>
)";
    ASSERT_TRUE(engine::StringTable::getInstance()->loadFile(plist));
    start(7);

    const float pinyinX[] = {67, 77, 87};
    const char* pinyin[] = {"xī", "hóng", "shì"};
    const char* chinese[] = {"西", "红", "柿"};
    // The expected places turn percent into units, 8 per percent across and 4.8 upwards: the first
    // syllable stands at 8 * 67 = 536 and 4.8 * 78.5 = 376.8, its character at the same x and 4.8
    // * 67.5 = 324.
    for (int i = 0; i < 3; ++i) {
        auto p = driver.findText(pinyin[i]);
        auto c = driver.findText(chinese[i]);
        ASSERT_TRUE(p && c) << i;
        EXPECT_NEAR(p->x, 8.0f * pinyinX[i], 0.01f);
        EXPECT_NEAR(p->y, 4.8f * 78.5f, 0.01f);
        EXPECT_NEAR(c->x, 8.0f * pinyinX[i], 0.01f);
        EXPECT_NEAR(c->y, 4.8f * 67.5f, 0.01f);
        EXPECT_NEAR(c->scaleX, 0.5f, 1e-4f);
    }
    auto phonetic = driver.findText("[təˈmeɪtoʊ]");
    ASSERT_TRUE(phonetic);
    EXPECT_NEAR(phonetic->x, 616, 0.01f);
    EXPECT_NEAR(phonetic->y, 4.8f * 45.5f, 0.01f);
    auto english = driver.findText("tomato");
    ASSERT_TRUE(english);
    EXPECT_NEAR(english->y, 4.8f * 35.5f, 0.01f);
    // Missing keys of another card: brackets alone, one empty pinyin label, no character.
    start(8);
    EXPECT_TRUE(driver.findText("[]"));
    EXPECT_FALSE(driver.findText("西"));
}

// Every text of the 32 cards stands inside its caption panel with a margin, clear of the speaker,
// and each speaker stands wholly on its panel: the panels' and speakers' drawn parts are read
// back from their pictures, the texts' boxes from the scene.
TEST_F(FruitCardTest, EveryCardsTextsSitInsideTheirPanelsAndTheSpeakersOnThem) {
    const testpictures::AssetPicture panelPicture("game619_bottom_bg1.png"), speakerPicture("game619_btn_sound.png");
    ASSERT_FALSE(panelPicture.empty() || speakerPicture.empty());
    const float margin = 8;   // the panel's border and some room inside it
    // True when the inner box keeps at least m units away from all four sides of the outer one;
    // touching the margin exactly still passes.
    auto inside = [](const engine::Rect& inner, const engine::Rect& outer, float m) {
        return inner.getMinX() >= outer.getMinX() + m && inner.getMaxX() <= outer.getMaxX() - m &&
               inner.getMinY() >= outer.getMinY() + m && inner.getMaxY() <= outer.getMaxY() - m;
    };
    auto show = [](const engine::Rect& r) {
        return "[" + std::to_string(static_cast<int>(r.getMinX())) + "," + std::to_string(static_cast<int>(r.getMinY())) +
               " .. " + std::to_string(static_cast<int>(r.getMaxX())) + "," + std::to_string(static_cast<int>(r.getMaxY())) + "]";
    };
    // Faults are collected over all cards and reported together at the end, so one run shows every
    // text that needs moving.
    std::vector<std::string> bad;
    for (int card = 1; card <= 32; ++card) {
        start(card);
        std::vector<NodeInfo> panels, labels;
        for (const auto& n : driver.tree()) {
            if (n.picture && *n.picture == "game619_bottom_bg1.png") panels.push_back(n);
            if (n.type == "Label" && n.visible) labels.push_back(n);
        }
        ASSERT_EQ(panels.size(), 2u);
        // The order of the panels in the tree is not relied on. Sorting by height pairs the upper
        // panel with speaker 7 and the lower one with speaker 8.
        if (panels[0].y < panels[1].y) std::swap(panels[0], panels[1]);   // upper first
        const int speakerTags[2] = {7, 8};
        for (int k = 0; k < 2; ++k) {
            engine::Rect face = panelPicture.opaqueBox(panels[static_cast<size_t>(k)]);
            auto speaker = button(speakerTags[k]);
            ASSERT_TRUE(speaker);
            engine::Rect disc = speakerPicture.opaqueBox(*speaker);
            if (!inside(disc, face, 2))
                bad.push_back("card " + std::to_string(card) + ": speaker " + show(disc) + " is not on its panel " + show(face));
            for (const auto& l : labels) {
                // A text is judged against the panel that holds its position point; a text of the
                // other panel is skipped here.
                if (!face.containsPoint({l.x, l.y})) continue;
                if (!inside(l.box, face, margin))
                    bad.push_back("card " + std::to_string(card) + ": \"" + *l.text + "\" " + show(l.box) + " is not inside " + show(face));
                if (l.box.intersectsRect(disc))
                    bad.push_back("card " + std::to_string(card) + ": \"" + *l.text + "\" " + show(l.box) + " runs into the speaker");
            }
        }
        // Counts the texts whose point lies on either panel. Without this a text outside both
        // would be skipped by the loop above and pass unnoticed.
        int placed = 0;
        for (const auto& l : labels)
            placed += panelPicture.opaqueBox(panels[0]).containsPoint({l.x, l.y}) ||
                      panelPicture.opaqueBox(panels[1]).containsPoint({l.x, l.y});
        EXPECT_EQ(placed, static_cast<int>(labels.size())) << "card " << card << ": a text lies outside both panels";
    }
    // The message is built in a lambda that runs just when the check fails, so a passing run does
    // not put the list together.
    EXPECT_TRUE(bad.empty()) << bad.size() << " faults:\n" << [&] {
        std::string all;
        for (const auto& b : bad) all += "  " + b + "\n";
        return all;
    }();
}

TEST_F(FruitCardTest, BuildLaysOutTheCardTheListAndSaysTheName) {
    engine::TextureCache::getInstance()->removeAllTextures();   // nothing preloaded
    driver.takeEvents();
    start(20);
    auto events = driver.takeEvents();
    // This has to be an ASSERT: it guarantees that there is a "music.play" event, so the search on
    // the next line finds one and may be dereferenced.
    ASSERT_EQ(files(events, "music.play"), std::vector<std::string>{"game619_objcn_20.mp3"});
    auto play = std::find_if(events.begin(), events.end(), [](const RecordedEvent& e) { return e.type == "music.play"; });
    EXPECT_FALSE(*play->flag("loop"));

    // Nothing was preloaded: the scene loads its own pictures.
    auto background = driver.findPicture("game619_gamebg.png");
    ASSERT_TRUE(background);
    EXPECT_NEAR(background->box.size.width, 800, 0.5f);
    auto corner = driver.findPicture("btn_fallback3.png");
    ASSERT_TRUE(corner);
    EXPECT_GT(corner->box.size.width, 0);
    auto picture = button(9);
    ASSERT_TRUE(picture);
    EXPECT_EQ(*picture->picture, "game619_obj_20.png");
    EXPECT_EQ(*button(2)->picture, "game619_btn_play.png");
    for (int hidden : {1, 5, 6}) EXPECT_FALSE(button(hidden)->visible) << hidden;

    // 32 thumbnails; the current card's is centred.
    int thumbnails = 0;
    for (const auto& n : driver.tree()) {
        // Looks for names that begin with the prefix. The Sprite test leaves out the large
        // picture, a button that shows the same file as the current card's thumbnail.
        if (n.type != "Sprite" || !n.picture || n.picture->rfind("game619_obj_", 0) != 0) continue;
        ++thumbnails;
        EXPECT_GT(n.box.size.width, 0) << *n.picture;
        if (*n.picture == "game619_obj_20.png") {
            // 400 is the middle of the 800 units of width; one unit of tolerance is left for where
            // the list comes to rest.
            EXPECT_NEAR(n.x, 400, 1.0f);
        }
    }
    EXPECT_EQ(thumbnails, 32);

    // The records table exists afterwards.
    SqliteManager db;
    // Asks the database itself through a connection of its own, and closes it before the check.
    ASSERT_TRUE(db.openOrCreateSqliteDatebase());
    auto rows = db.searchData("select name from sqlite_master where type='table' and name='t_font_game619'");
    db.closeDataBase();
    EXPECT_EQ(rows.size(), 1u);
}

// The picture and the static isAutoPlay have to change together, so both are checked after each of
// the two taps.
TEST_F(FruitCardTest, PlayPausePictureFollowsAutomaticPlay) {
    start(5, true);
    EXPECT_EQ(*button(2)->picture, "game619_btn_pause.png");
    driver.tapNode(*button(2));
    EXPECT_EQ(*button(2)->picture, "game619_btn_play.png");
    EXPECT_FALSE(Game619GameSence::isAutoPlay);
    driver.tapNode(*button(2));
    EXPECT_EQ(*button(2)->picture, "game619_btn_pause.png");
    EXPECT_TRUE(Game619GameSence::isAutoPlay);
}

// Starting at 31 covers an ordinary step to 32 and the wrap to 1 in one run.
TEST_F(FruitCardTest, AutomaticPlayWalksOnEveryThirdTickAndWraps) {
    start(31);
    driver.takeEvents();
    driver.tapNode(*button(2));
    auto events = driver.takeEvents();
    EXPECT_EQ(files(events, "effect.play"), std::vector<std::string>{"ef_btn.mp3"});
    EXPECT_EQ(files(events, "music.play"), std::vector<std::string>{"game619_objcn_31.mp3"});

    // Three 1 s ticks after play is pressed (the first may come at once), then three ticks of
    // each new card's own timer.
    for (int expected : {32, 1}) {
        SCOPED_TRACE(expected);
        std::vector<RecordedEvent> change;
        double waited = waitForSceneChange(change);
        if (expected == 32) {
            // If the first tick comes at once, the third comes after about 2 s, otherwise after 3
            // s; 1.95 leaves two frames of slack below.
            EXPECT_GE(waited, 1.95);
            EXPECT_LE(waited, 3.0);
        } else {
            // The fade of the previous change was waited out for 0.55 s while this card's timer
            // was already running, so about 2.45 s are left of its three ticks. The tolerance of
            // 0.06 is a little over two frames.
            EXPECT_NEAR(waited + 0.55, 3.0, 0.06);
        }
        auto changes = scenes(change);
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(*changes[0].text("transition"), "fade");
        EXPECT_DOUBLE_EQ(*changes[0].number("duration"), 0.5);
        // The new card says its name in the frame of the change, and not after the fade.
        EXPECT_EQ(files(change, "music.play"),
                  std::vector<std::string>{"game619_objcn_" + std::to_string(expected) + ".mp3"});
        driver.wait(0.55);   // the fade
        ASSERT_NE(running(), nullptr);
        EXPECT_EQ(running()->currentCard(), expected);
        EXPECT_EQ(*button(2)->picture, "game619_btn_pause.png");
        EXPECT_EQ(*button(9)->picture, "game619_obj_" + std::to_string(expected) + ".png");
    }
}

TEST_F(FruitCardTest, TheChineseSpeakerDuringAutomaticPlayKeepsTheCount) {
    Game619GameSence* layer = start(3);
    driver.tapNode(*button(2));
    driver.wait(1.5);
    // Read before the speaker is tapped, so that the comparison below shows whether the tap
    // touched the count.
    const int ticks = layer->tickCount();
    EXPECT_GE(ticks, 1);
    driver.takeEvents();
    driver.tapNode(*button(7));
    auto events = driver.takeEvents();
    EXPECT_EQ(files(events, "music.play"), std::vector<std::string>{"game619_objcn_3.mp3"});
    // The speaker makes no click, unlike the play button.
    EXPECT_TRUE(files(events, "effect.play").empty());
    EXPECT_EQ(layer->tickCount(), ticks);
    // The card still changes on the third tick after play was pressed.
    std::vector<RecordedEvent> change;
    double waited = waitForSceneChange(change);
    // Leaves at most 1.5 s after the tap. Had the tap started the count again, at least two more
    // seconds would be needed and the sum would be over 3.5.
    EXPECT_LE(1.5 + 0.05 + waited, 3.05);
    driver.wait(0.55);
    EXPECT_EQ(running()->currentCard(), 4);
}

TEST_F(FruitCardTest, SpeakersAndPictureSayTheirVoices) {
    start(12);
    driver.takeEvents();
    driver.tapNode(*button(8));
    driver.tapNode(*button(9));
    auto events = driver.takeEvents();
    EXPECT_EQ(files(events, "music.play"),
              (std::vector<std::string>{"game619_objen_12.mp3", "game619_objcall_12.mp3"}));
    // Each new voice first stops the one before.
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const RecordedEvent& e) { return e.type == "music.stop"; }),
              2);
}

TEST_F(FruitCardTest, ChoosingFromTheListSwitchesAutomaticPlayOff) {
    start(10, true);
    std::optional<NodeInfo> thumbnail;
    // The Sprite test picks the list's thumbnail. Card 11 is next to the current card 10, so it is
    // in sight and can be tapped.
    for (const auto& n : driver.tree())
        if (n.picture && *n.picture == "game619_obj_11.png" && n.type == "Sprite") thumbnail = n;
    ASSERT_TRUE(thumbnail && thumbnail->visible);
    driver.takeEvents();
    driver.tapNode(*thumbnail);
    auto events = driver.takeEvents();
    auto changes = scenes(events);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(*changes[0].text("transition"), "fade");
    EXPECT_FALSE(Game619GameSence::isAutoPlay);
    driver.wait(0.6);
    EXPECT_EQ(running()->currentCard(), 11);
    EXPECT_EQ(*button(2)->picture, "game619_btn_play.png");
    // No further automatic step.
    driver.takeEvents();
    // Longer than the three ticks of 1 s that an automatic step takes, so a timer still running
    // would show itself.
    driver.wait(4.0);
    EXPECT_TRUE(scenes(driver.takeEvents()).empty());
}

TEST_F(FruitCardTest, NextAndPreviousWrapWithSlides) {
    // Starts with automatic play on, so that finding it off after the tap is the button's doing.
    start(32, true);
    driver.takeEvents();
    driver.tapNode(*button(3));
    auto changes = scenes(driver.takeEvents());
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(*changes[0].text("transition"), "slideInR");
    EXPECT_FALSE(Game619GameSence::isAutoPlay);
    driver.wait(0.6);
    EXPECT_EQ(running()->currentCard(), 1);

    driver.tapNode(*button(4));
    changes = scenes(driver.takeEvents());
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(*changes[0].text("transition"), "slideInL");
    driver.wait(0.6);
    EXPECT_EQ(running()->currentCard(), 32);
}

TEST_F(FruitCardTest, BackWritesTheCardAndOpensTheChooser) {
    engine::Settings::getInstance()->setInteger("savedItemNo", 3);
    start(9);
    driver.takeEvents();
    driver.tapNode(*driver.findPicture("btn_fallback3.png"));
    auto events = driver.takeEvents();
    // The default 0 is no card number, so a value that was not written cannot pass for one.
    EXPECT_EQ(engine::Settings::getInstance()->getInteger("itemId_game619", 0), 9);
    auto changes = scenes(events);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(*changes[0].text("scene"), "GateSence");
    EXPECT_EQ(*changes[0].text("transition"), "flipX");

    // A different card than before: the 9 stored by the corner button would otherwise hide a back
    // key that writes nothing.
    start(4);
    driver.keyBack();
    EXPECT_EQ(engine::Settings::getInstance()->getInteger("itemId_game619", 0), 4);
}

TEST_F(FruitCardTest, TheGameChooserReopensTheCardLeftWithAutomaticPlayOff) {
    shelltest::preloadShellPictures();
    start(9, true);
    driver.keyBack();
    ASSERT_TRUE(shelltest::runUntilScene(driver, "GateSence"));
    auto entry = driver.findPicture("gate3.png");
    ASSERT_TRUE(entry);
    driver.takeEvents();
    driver.tapNode(*entry);
    auto events = driver.takeEvents();
    ASSERT_TRUE(shelltest::runUntilScene(driver, "Game619GameSence"));
    EXPECT_EQ(running()->currentCard(), 9);
    EXPECT_FALSE(Game619GameSence::isAutoPlay);
    EXPECT_EQ(*button(2)->picture, "game619_btn_play.png");
    // The chooser's music stops; the card says its name.
    auto music = shelltest::ofType(events, "music.play");
    ASSERT_FALSE(music.empty());
    // The last music started after the tap counts, as the chooser may have started some before it.
    EXPECT_EQ(*music.back().text("file"), "game619_objcn_9.mp3");
}

TEST_F(FruitCardTest, WithSoundOffAutomaticPlayStillAdvancesSilently) {
    GameUtil::isSoundOpen = false;
    driver.takeEvents();
    start(1);
    driver.tapNode(*button(2));
    driver.tapNode(*button(8));
    // Long enough for three ticks and the fade of 0.5 s, together 3.5 s at most. The next step
    // cannot come yet: even if the first change came after 2 s, card 2 needs three ticks of its
    // own, up to about 5 s.
    driver.wait(3.6);
    EXPECT_EQ(running()->currentCard(), 2);
    for (const auto& e : driver.takeEvents()) {
        EXPECT_NE(e.type, "music.play");
        EXPECT_NE(e.type, "effect.play");
    }
}

} // namespace
