/*
 * Plays the matching game headless: an object is dragged onto one of four silhouettes and the
 * recorded sounds, node positions and scene changes show how the drop was judged. Layouts are
 * random, so most tests rebuild a level until its silhouettes stand where the case needs them, or
 * look up the slot of the level's own one. Time advances only when a test runs frames or waits,
 * which makes exact timelines checkable. Events are emptied just before the release, so what
 * remains is the verdict. The static level number and sound flag are shared between scenes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/automation/HeadlessDriver.h"
#include "engine/services/Settings.h"
#include "games/game515/Game515GateSence.h"
#include "games/game515/GameSence515.h"
#include "shell/ShellTestSupport.h"
#include "util/GameUtil.h"

using engine::HeadlessDriver;
using engine::NodeInfo;
using engine::RecordedEvent;
using shelltest::sceneChange;

namespace {

// The silhouette's number follows this prefix in the picture name; the draggable object's picture
// starts with game515_obj_ and so does not match.
const std::string kSilhouette = "game515_objbg_";

// Reduces the events to an ordered list, so a test can require that older sounds are stopped
// before the new one starts.
std::vector<std::string> sounds(const std::vector<RecordedEvent>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) {
        if (e.type == "effect.play") out.push_back("play " + *e.text("file"));
        if (e.type == "effect.stopAll") out.push_back("stopAll");
    }
    return out;
}

// The first scene change among the events.
struct Silhouette {
    // Parsed from the picture name; the silhouette is the right one when this equals the level.
    int number;
    NodeInfo node;
};

// The silhouettes in slot order (left to right).
std::vector<Silhouette> silhouettes(const HeadlessDriver& d) {
    std::vector<Silhouette> out;
    for (const auto& node : d.tree()) {
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        if (node.picture && node.picture->rfind(kSilhouette, 0) == 0) {
            // stoi stops at the first character that is not a digit, so "12.png" gives 12.
            out.push_back({std::stoi(node.picture->substr(kSilhouette.size())), node});
        }
    }
    // The order of nodes in the tree need not follow the screen. After sorting by x, index 0 is
    // slot 1 and index 3 is slot 4.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.node.x < b.node.x; });
    return out;
}

class GameSence515Test : public testing::Test {
protected:
    // The flag is static, so a test that mutes the game would otherwise mute the ones after it.
    void TearDown() override { GameUtil::isSoundOpen = true; }

    // Runs one frame so that the nodes exist, then empties the events, leaving later checks with
    // only what the test does.
    void open(int level) {
        d.runScene(GameSence515::createScene(level));
        d.frames(1);
        d.takeEvents();
    }

    // Rebuilds the level, a second apart (so with a new seed), until the layout suits the test.
    void openUntil(int level, const std::function<bool(const std::vector<Silhouette>&)>& suits) {
        // The limit keeps a layout that never comes up from looping for ever. The function returns
        // void because FAIL() needs that.
        for (int attempt = 0; attempt < 100; ++attempt) {
            open(level);
            if (suits(silhouettes(d))) return;
            d.wait(1.0);
        }
        FAIL() << "no suitable layout in 100 builds";
    }

    // ASSERT cannot be used in a function that returns a value, so a missing picture is reported
    // by EXPECT and an empty node is returned instead of dereferencing nothing.
    NodeInfo object(int level) const {
        auto node = d.findPicture("game515_obj_" + std::to_string(level) + ".png");
        EXPECT_TRUE(node.has_value());
        return node.value_or(NodeInfo{});
    }

    // Picks the object up where it stands and lets go at (x, y).
    void dragObjectTo(int level, float x, float y) {
        // Reads the present position, so the helper also works after an earlier drop has left the
        // object elsewhere.
        NodeInfo start = object(level);
        d.down(start.x, start.y);
        d.move(x, y);
        // Removes the click heard on picking the object up; what the caller reads afterwards
        // belongs to the release alone.
        d.takeEvents();
        d.up(x, y);
    }

    HeadlessDriver d;
};

// Builds all 32 levels and checks the row each time: four numbers within range, no repeats, and
// the level's own among them.
TEST_F(GameSence515Test, FourDifferentSilhouettesWithTheLevelsOwnOnce) {
    std::set<int> ownSlots;
    for (int level = 1; level <= 32; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        open(level);
        auto row = silhouettes(d);
        ASSERT_EQ(row.size(), 4u);
        std::set<int> numbers;
        for (std::size_t slot = 0; slot < row.size(); ++slot) {
            EXPECT_GE(row[slot].number, 1);
            EXPECT_LE(row[slot].number, 32);
            EXPECT_EQ(row[slot].node.tag, row[slot].number);
            // slot counts from 0, so the centres are 160, 320, 480 and 640.
            EXPECT_NEAR(row[slot].node.x, 160.0f * (slot + 1), 0.5);
            EXPECT_NEAR(row[slot].node.y, 240, 0.5);
            numbers.insert(row[slot].number);
            if (row[slot].number == level) ownSlots.insert(slot);
        }
        // A set drops repeats, so a size of four proves that all four silhouettes differ.
        EXPECT_EQ(numbers.size(), 4u);
        EXPECT_EQ(numbers.count(level), 1u);
        NodeInfo obj = object(level);
        EXPECT_NEAR(obj.x, 400, 0.5);
        EXPECT_NEAR(obj.y, 62.4, 0.5);
        // A second between builds gives the next one a new seed.
        d.wait(1.0);
    }
    // Over 32 builds the own silhouette must turn up in at least three of the four slots; a fixed
    // position would leave only one.
    EXPECT_GE(ownSlots.size(), 3u) << "the level's own silhouette moves between slots";
}

TEST_F(GameSence515Test, ADropOverlappingSlotsTwoAndThreeIsJudgedOnSlotTwo) {
    const int level = 9;
    // Slot 3 right, slot 2 wrong: slot 2 decides, so the drop is wrong.
    openUntil(level, [](const auto& row) { return row[2].number == level; });
    auto row = silhouettes(d);
    NodeInfo obj = object(level);
    // The drop at x 400 is midway between slot 2 at 320 and slot 3 at 480. The object has to touch
    // both, or the test would say nothing about which one decides. If slot 2's box ended at 370,
    // half the object's width would have to be at least 30.
    const float halfWidth = (obj.box.getMaxX() - obj.box.getMinX()) / 2;
    ASSERT_GE(halfWidth, 400 - row[1].node.box.getMaxX()) << "the object must reach slot 2 from x 400";
    ASSERT_GE(halfWidth, row[2].node.box.getMinX() - 400) << "the object must reach slot 3 from x 400";
    dragObjectTo(level, 400, 240);
    auto heard = sounds(d.takeEvents());
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], "stopAll");
    // The wrong sound is one of several numbered files, so only the start of its name is compared.
    EXPECT_EQ(heard[1].rfind("play game515_wrong", 0), 0u) << heard[1];

    // Slot 2 right: the same drop wins.
    d.wait(1.0);
    openUntil(level, [](const auto& row) { return row[1].number == level; });
    // Same spot as before; only the layout has changed, so the different verdict comes from what
    // stands in slot 2.
    dragObjectTo(level, 400, 240);
    EXPECT_EQ(sounds(d.takeEvents()), (std::vector<std::string>{"stopAll", "play ef_win.mp3"}));
}

// Leaves the easier drops setting alone. With it on, a wrong drop would fly back to its start
// instead of staying.
TEST_F(GameSence515Test, WrongDropsAndDropsOnNothingLeaveTheObjectWhereItFell) {
    const int level = 5;
    // The lambda may use level without capturing it because it is a const int with a constant
    // initialiser.
    openUntil(level, [](const auto& row) { return row[0].number != level; });
    const NodeInfo wrong = silhouettes(d)[0].node;

    dragObjectTo(level, wrong.x, wrong.y);
    auto heard = sounds(d.takeEvents());
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_TRUE(heard[1] == "play game515_wrong1.mp3" || heard[1] == "play game515_wrong2.mp3" ||
                heard[1] == "play game515_wrong3.mp3")
        << heard[1];
    EXPECT_NEAR(object(level).x, wrong.x, 0.5);
    EXPECT_NEAR(object(level).y, wrong.y, 0.5);

    // The row is centred at height 240. A drop that touches no silhouette is not judged at all, so
    // not even stopAll is expected.
    dragObjectTo(level, 400, 430);   // above the row: touches no silhouette
    EXPECT_TRUE(sounds(d.takeEvents()).empty());
    EXPECT_NEAR(object(level).y, 430, 0.5);

    GameUtil::isSoundOpen = false;
    // Starts where the last drop left the object. The touches are made directly because
    // dragObjectTo would discard the events of the pick-up, which must be silent too.
    d.down(400, 430);
    d.move(wrong.x, wrong.y);
    d.up(wrong.x, wrong.y);
    EXPECT_TRUE(sounds(d.takeEvents()).empty());
    EXPECT_NEAR(object(level).x, wrong.x, 0.5);
}

// Follows one win from the drop to the names, looking shortly before and after each change so that
// one coming early or late is caught.
TEST_F(GameSence515Test, TheWinPlaysOutOnItsTimeline) {
    const int level = 12;
    // Accepts the first layout; the own silhouette is looked up below, whichever slot it is in.
    openUntil(level, [](const auto&) { return true; });
    auto row = silhouettes(d);
    const auto own = std::find_if(row.begin(), row.end(), [](const auto& s) { return s.number == level; });
    ASSERT_NE(own, row.end());
    const NodeInfo target = own->node;

    NodeInfo start = object(level);
    d.down(start.x, start.y);
    EXPECT_EQ(sounds(d.takeEvents()), (std::vector<std::string>{"play game515_clickobj.mp3"}));
    // Landing 30 and 10 units off centre gives the glide a distance to measure: half way through,
    // 15 and 5 should be left.
    d.move(target.x + 30, target.y + 10);   // near enough to overlap, not centred
    d.up(target.x + 30, target.y + 10);
    EXPECT_EQ(sounds(d.takeEvents()), (std::vector<std::string>{"stopAll", "play ef_win.mp3"}));

    double now = 0.025;   // the frame after the drop
    // Advances to time t in whole frames of 0.025 s: from 0.025 to 0.5 that is 19 frames. Rounding
    // absorbs floating-point error. Times have to be passed in ascending order, since frames
    // cannot be undone.
    auto at = [&](double t) {
        d.frames(static_cast<int>(std::lround((t - now) / 0.025)));
        now = t;
    };
    // Hidden silhouettes may still be in the tree, so visibility is counted rather than presence.
    auto visibleSilhouettes = [&] {
        int n = 0;
        for (const auto& s : silhouettes(d)) n += s.node.visible;
        return n;
    };
    // The burst is one picture at a time out of three, so finding any of them tells that it is
    // showing.
    auto boom = [&]() -> std::optional<NodeInfo> {
        for (const auto& name : {"bigboom_1.png", "bigboom_2.png", "bigboom_3.png"}) {
            if (auto node = d.findPicture(name)) return node;
        }
        return std::nullopt;
    };
    const std::string cnPicture = "game515_objcn_12.png", enPicture = "game515_objen_12.png";

    at(0.5);   // half way along a straight line onto the silhouette's centre
    // The glide covers 30 units in a second, or 0.75 per frame, so the tolerance allows for two
    // frames.
    EXPECT_NEAR(object(level).x, target.x + 15, 1.5);
    EXPECT_NEAR(object(level).y, target.y + 5, 1.5);
    EXPECT_EQ(object(level).z, 1);
    EXPECT_EQ(visibleSilhouettes(), 4);

    // With the look at 1.05 this brackets the end of the glide: nothing may vanish or burst before
    // the object has arrived.
    at(0.95);
    EXPECT_EQ(visibleSilhouettes(), 4);
    EXPECT_FALSE(boom().has_value());

    at(1.05);   // silhouettes gone, the burst at the silhouette's centre
    EXPECT_NEAR(object(level).x, target.x, 0.5);
    EXPECT_NEAR(object(level).y, target.y, 0.5);
    EXPECT_EQ(visibleSilhouettes(), 0);
    auto burst = boom();
    ASSERT_TRUE(burst.has_value());
    EXPECT_EQ(*burst->picture, "bigboom_1.png");
    EXPECT_NEAR(burst->x, target.x, 0.5);
    EXPECT_FLOAT_EQ(burst->scaleX, 0.6f);
    // Lower than the object's order of 1, so the burst is drawn behind it.
    EXPECT_EQ(burst->z, 0);
    at(1.25);
    EXPECT_EQ(*boom()->picture, "bigboom_2.png");
    at(1.40);
    EXPECT_EQ(*boom()->picture, "bigboom_3.png");
    // Nothing is heard between the win sound and the end of the burst, so the name checked next
    // cannot have been spoken early.
    EXPECT_TRUE(sounds(d.takeEvents()).empty());

    at(1.50);   // the burst gone, the Chinese name said, the glide back begun
    EXPECT_FALSE(boom().has_value());
    EXPECT_EQ(sounds(d.takeEvents()), (std::vector<std::string>{"play game515_objcn_12.mp3"}));

    // Paired with the look at 3.60: here the object is still above its resting place and no name
    // shows, so both must change within the next tenth of a second.
    at(3.50);
    EXPECT_FALSE(d.findPicture(cnPicture).has_value());
    EXPECT_GT(object(level).y, 62.4 + 0.1);

    at(3.60);   // back at the bottom centre, both names shown
    EXPECT_NEAR(object(level).x, 400, 0.5);
    EXPECT_NEAR(object(level).y, 62.4, 0.5);
    auto cn = d.findPicture(cnPicture);
    auto en = d.findPicture(enPicture);
    ASSERT_TRUE(cn.has_value());
    ASSERT_TRUE(en.has_value());
    // The two names stand 144 units to either side of the centre at 400.
    EXPECT_NEAR(cn->x, 256, 0.5);
    EXPECT_NEAR(cn->y, 240, 0.5);
    EXPECT_NEAR(en->x, 544, 0.5);
    EXPECT_NEAR(en->y, 240, 0.5);

    // After the win: taps say the names; the object no longer drags.
    d.tap(400, 62.4f);
    EXPECT_EQ(sounds(d.takeEvents()), (std::vector<std::string>{"stopAll", "play game515_objcn_12.mp3"}));
    d.tapNode(*en);
    EXPECT_EQ(sounds(d.takeEvents()), (std::vector<std::string>{"stopAll", "play game515_objen_12.mp3"}));
    d.tapNode(*cn);
    EXPECT_EQ(sounds(d.takeEvents()), (std::vector<std::string>{"stopAll", "play game515_objcn_12.mp3"}));
    d.wait(0.2);
    // The same gesture would have moved the object before the win; now it has to stay at the
    // bottom centre.
    d.down(400, 62.4f);
    d.move(100, 400);
    d.up(100, 400);
    EXPECT_NEAR(object(level).x, 400, 0.5);
    EXPECT_NEAR(object(level).y, 62.4, 0.5);
}

// Two fingers carrying the object onto its silhouette and letting go in the same frame win once.
TEST_F(GameSence515Test, TwoFingersDroppingInOneFrameWinOnce) {
    const int level = 5;
    open(level);
    auto row = silhouettes(d);
    const auto own = std::find_if(row.begin(), row.end(), [](const auto& s) { return s.number == level; });
    ASSERT_NE(own, row.end());
    const engine::Vec2 from(object(level).x, object(level).y), to(own->node.x, own->node.y);
    // Each finger's release could judge the drop by itself, so the second has to find the win
    // already under way.
    d.touchesInOneFrame({{from, to}, {from, to}});
    const auto heard = sounds(d.takeEvents());
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "play ef_win.mp3"), 1);
    // Long enough for the glide to finish, which shows that the second release did not disturb it.
    d.wait(1.0);
    EXPECT_NEAR(object(level).x, to.x, 0.5);
    EXPECT_NEAR(object(level).y, to.y, 0.5);
}

// The static level number changes while the old scene is still finishing its win. A name looked up
// from it at that moment would be that of level 10 instead of 9.
TEST_F(GameSence515Test, AWinCutShortByTheNextArrowStillNamesItsOwnObject) {
    const int level = 9;
    open(level);
    auto row = silhouettes(d);
    const auto own = std::find_if(row.begin(), row.end(), [](const auto& s) { return s.number == level; });
    ASSERT_NE(own, row.end());
    dragObjectTo(level, own->node.x, own->node.y);
    // Short of the one-second glide, so the name, spoken at about 1.5 s, is still to come when the
    // arrow is tapped.
    d.wait(0.8);   // gliding onto the silhouette
    d.takeEvents();
    d.tap(744, 38.4f);   // next level, while the old scene plays on under the page turn
    // Takes the win to about two seconds after the drop, past the moment of the name, and also
    // completes the page turn.
    d.wait(1.2);
    ASSERT_EQ(GameSence515::id, level + 1);
    const auto heard = sounds(d.takeEvents());
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "play game515_objcn_10.mp3"), 0)
        << "the new level's answer must not be spoken";
    // Exactly one: the interrupted win must still speak its own name, and must not do so twice.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "play game515_objcn_9.mp3"), 1);
}

// Level 1 goes back to 32 and 32 forward to 1; the step from 20 to 21 is the ordinary case, to
// show that wrapping happens only at the ends.
TEST_F(GameSence515Test, ArrowsWrapBetweenOneAndThirtyTwo) {
    struct Case {
        int from;
        float arrowX;
        int to;
        const char* transition;
    };
    const Case cases[] = {
        {1, 56, 32, "pageTurnBackward"},
        {32, 744, 1, "pageTurnForward"},
        {20, 744, 21, "pageTurnForward"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.from);
        open(c.from);
        d.tap(c.arrowX, 38.4f);
        auto events = d.takeEvents();
        const auto change = sceneChange(events);
        ASSERT_TRUE(change.has_value());
        EXPECT_EQ(*change->text("scene"), "GameSence515");
        EXPECT_EQ(*change->text("transition"), c.transition);
        EXPECT_EQ(sounds(events), (std::vector<std::string>{"stopAll", "play ef_btn.mp3"}));
        // The page turn has to finish before the new level's number and object are checked.
        d.wait(1.05);
        EXPECT_EQ(GameSence515::id, c.to);
        EXPECT_TRUE(d.findPicture("game515_obj_" + std::to_string(c.to) + ".png").has_value());
    }
}

// With eight levels to a page, level 17 is the first of page 3: (17 - 1) / 8 + 1 = 3.
TEST_F(GameSence515Test, BackOpensTheChooserPageOfTheLevel) {
    open(17);
    d.keyBack();
    auto events = d.takeEvents();
    const auto change = sceneChange(events);
    ASSERT_TRUE(change.has_value());
    EXPECT_EQ(*change->text("scene"), "Game515GateSence");
    EXPECT_EQ(*change->text("transition"), "fadeDown");
    EXPECT_NEAR(*change->number("duration"), 1.0, 1e-6);
    bool music = false;
    for (const auto& e : events) music |= e.type == "music.play";
    EXPECT_TRUE(music) << "the chooser restarts its music";
    d.wait(1.05);
    EXPECT_EQ(Game515GateSence::curentPageNo, 3);
    EXPECT_EQ(engine::Settings::getInstance()->getInteger("pageNo_game515", 0), 3);
    EXPECT_TRUE(d.findPicture("game515_obj_17.png").has_value());
}

// Where the drop is judged with the easier drops off (the first silhouette touched, in slot order)
// and on (the one overlapped most, right when it covers more than half of its own).
TEST_F(GameSence515Test, DropsBetweenTwoSilhouettesWithTheEasierDropsOffAndOn) {
    const int level = 14;
    enum Verdict { kRight, kWrong };
    struct Case {
        const char* name;
        int ownSlot;          // 1-based; the neighbour is the other of slots 2 and 3
        const char* where;    // "own": mostly on its own, "half", "neighbour": mostly on the neighbour
        Verdict off, on;
    };
    // Each geometry is listed once with both verdicts. The rows where they differ show the two
    // rules apart: the first touch ignores how much is covered, the easier rule ignores slot
    // order.
    const Case cases[] = {
        // The neighbour comes first in slot order: the first touch judges on it.
        {"own right of its neighbour, mostly own", 3, "own", kWrong, kRight},
        {"own right of its neighbour, half and half", 3, "half", kWrong, kWrong},
        {"own right of its neighbour, mostly neighbour", 3, "neighbour", kWrong, kWrong},
        // The own one comes first.
        {"own left of its neighbour, mostly own", 2, "own", kRight, kRight},
        {"own left of its neighbour, half and half", 2, "half", kRight, kWrong},
        {"own left of its neighbour, mostly neighbour", 2, "neighbour", kRight, kWrong},
    };
    for (bool easy : {false, true}) {
        d.setSetting(GameSence515::kEasyDropsKey, easy ? 1 : 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (easy ? ", easier drops" : ", first touch"));
            // ownSlot counts from 1 and the row from 0. This lambda has to capture, because c
            // changes from case to case.
            openUntil(level, [&](const auto& row) { return row[static_cast<std::size_t>(c.ownSlot - 1)].number == level; });
            auto row = silhouettes(d);
            const NodeInfo own = row[static_cast<std::size_t>(c.ownSlot - 1)].node;
            const NodeInfo other = row[static_cast<std::size_t>(c.ownSlot == 3 ? 1 : 2)].node;
            const NodeInfo start = object(level);
            const float w = start.box.size.width;
            // The sign lets one formula serve both sides. Suppose own is at 480, the neighbour at
            // 320 and every box is 140 wide: the distance of 160 less 140 plus 4 is 24, so the
            // mostly-own drop is at 456. The object then spans 386 to 526 and reaches 4 units into
            // the neighbour, which ends at 390.
            const float toward = other.x > own.x ? 1.0f : -1.0f;
            // Mostly own: 4 units into the neighbour; mostly neighbour: 4 units into its own.
            const float intoOther = own.x + toward * (std::fabs(other.x - own.x) - (w + other.box.size.width) / 2 + 4);
            const float intoOwn = other.x - toward * (std::fabs(other.x - own.x) - (w + own.box.size.width) / 2 + 4);
            const std::string where = c.where;
            // Half and half is x 400. With boxes 140 wide, a shift of 80 leaves about 43% of the
            // own one covered, below the half that the easier rule asks for.
            const float x = where == "own" ? intoOther : where == "half" ? (own.x + other.x) / 2 : intoOwn;
            if (where == "own") {
                // Guards the geometry: with pictures of another size the drop might cover too
                // little, and a wrong verdict would then be correct. In the example above, 1 - 24
                // / 140 is about 0.83.
                ASSERT_GT(1 - std::fabs(x - own.x) / w, 0.55f) << "the drop must cover most of its own";
            }

            // Dropping at the silhouette's own height leaves the sideways shift as the only
            // difference between the cases.
            dragObjectTo(level, x, own.y);
            const auto heard = sounds(d.takeEvents());
            const Verdict expected = easy ? c.on : c.off;
            // The stop of older sounds and the verdict; a drop that touched nothing would give an
            // empty list.
            ASSERT_EQ(heard.size(), 2u);
            if (expected == kRight) {
                EXPECT_EQ(heard[1], "play ef_win.mp3");
            } else {
                EXPECT_EQ(heard[1].rfind("play game515_wrong", 0), 0u) << heard[1];
                d.wait(0.35);
                // Off, a wrong drop stays where it fell; on, it flies back to where the drag began.
                EXPECT_NEAR(object(level).x, easy ? start.x : x, 0.5);
                EXPECT_NEAR(object(level).y, easy ? start.y : own.y, 0.5);
            }
            d.wait(1.0);
        }
    }
}

// With the sound off, a drop can be answered only by what is seen: the shake, the hint and the
// stars are measured here frame by frame.
TEST_F(GameSence515Test, StarsAtARightDropAShakeOfTheWrongSilhouetteAndTheHintAfterTwoMissesWithTheSoundOff) {
    GameUtil::isSoundOpen = false;
    const int level = 21;
    openUntil(level, [](const auto& row) { return row[0].number != level; });
    auto row = silhouettes(d);
    const NodeInfo wrong = row[0].node;
    const auto own = std::find_if(row.begin(), row.end(), [](const auto& s) { return s.number == level; });
    ASSERT_NE(own, row.end());
    // Looks the node up by id, so the same silhouette is followed while it moves or grows; a node
    // that is gone comes back as an empty one.
    auto nodeNow = [&](const NodeInfo& n) {
        for (const auto& now : d.tree())
            if (now.id == n.id) return now;
        return NodeInfo{};
    };
    auto stars = [&] {
        int n = 0;
        for (const auto& node : d.tree()) n += node.visible && node.picture && node.picture->rfind("feedback_star", 0) == 0;
        return n;
    };

    // A miss: the silhouette dropped on shakes sideways by up to 6 units and comes back.
    dragObjectTo(level, wrong.x, wrong.y);
    float furthest = 0, ownLargest = 0;
    // Fourteen frames of 0.025 s are 0.35 s. Largest values are kept because a single look could
    // miss the peak, and each is read before its frame runs so that the starting state counts too.
    for (int frame = 0; frame < 14; ++frame) {
        furthest = std::max(furthest, std::fabs(nodeNow(wrong).x - wrong.x));
        ownLargest = std::max(ownLargest, nodeNow(own->node).scaleX);
        d.frames(1);
    }
    EXPECT_GT(furthest, 4);
    EXPECT_LE(furthest, 6.01);
    EXPECT_NEAR(nodeNow(wrong).x, wrong.x, 1e-3);
    // Tracked during the first miss as well, so a hint that comes too soon is caught here instead
    // of being taken for the one after the second.
    EXPECT_NEAR(ownLargest, 1, 1e-4) << "no hint after one miss";
    EXPECT_EQ(stars(), 0);

    // The second miss: the own silhouette grows gently once and comes back.
    dragObjectTo(level, wrong.x, wrong.y);
    // Forty frames make a full second, enough for the silhouette to grow past 1.1 and return to
    // its size.
    for (int frame = 0; frame < 40; ++frame) {
        ownLargest = std::max(ownLargest, nodeNow(own->node).scaleX);
        d.frames(1);
    }
    EXPECT_GT(ownLargest, 1.1);
    EXPECT_NEAR(nodeNow(own->node).scaleX, 1, 1e-4);

    // Right: stars at once over the silhouette, silent.
    dragObjectTo(level, own->node.x, own->node.y);
    // Checked without running further frames, so the stars have to appear with the drop itself and
    // not after the glide.
    EXPECT_EQ(stars(), 1);
    auto burst = d.findPicture("feedback_star1.png");
    ASSERT_TRUE(burst.has_value());
    EXPECT_NEAR(burst->x, own->node.x, 0.5);
    EXPECT_NEAR(burst->y, own->node.y, 0.5);
    // Covers the right drop alone, because dragObjectTo emptied the events just before letting go.
    EXPECT_TRUE(sounds(d.takeEvents()).empty());
}

} // namespace
