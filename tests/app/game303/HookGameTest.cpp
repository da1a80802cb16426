/*
 * Plays levels of GameSence303 through a headless driver and checks the hook's cycle of swinging,
 * shooting and pulling back, with the scoring, clock, end panel, stored progress and drawn rope
 * that hang on it. Tests read state straight from the game layer, while input and time go through
 * the driver. Events pile up until takeEvents() empties them, so where a test calls it decides
 * which stretch of play a check covers. Objects land at random, so tests hide or move them before
 * a shot whose result must be known. Screenshots are read back pixel by pixel for the rope.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/automation/HeadlessDriver.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "games/game303/Game303GateSence.h"
#include "games/game303/GameSence303.h"
#include "shell/ShellTestSupport.h"
#include "game303/HookTestSupport.h"
#include "util/GameUtil.h"

using engine::HeadlessDriver;
using engine::RecordedEvent;
using engine::Sprite;
using engine::Vec2;
using shelltest::ofType;
using shelltest::sceneChange;

namespace {

// The base at (50 %, 73 %) of an 800 × 480 window.
constexpr float kBaseX = 400;
constexpr float kBaseY = 350.4f;
// Somewhere to tap that is not the back button.
constexpr float kTapX = 400;
constexpr float kTapY = 20;

std::vector<std::string> effects(const std::vector<RecordedEvent>& events) {
    return shelltest::filesOf(events, "effect.play");
}

// Other settings may be written during play, so only writes of this game's progress key are kept.
std::vector<RecordedEvent> progressWrites(const std::vector<RecordedEvent>& events) {
    std::vector<RecordedEvent> out;
    for (const auto& e : ofType(events, "setting"))
        if (*e.text("key") == "finishGateId_game303") out.push_back(e);
    return out;
}

// The hook angle whose shot line, from the base, passes through `p`.
int angleTowards(const Vec2& p) {
    // The inverse of the hook's placement, where angle a points along -(90 + a) degrees. Straight
    // below the base atan2 gives -90, hence angle 0. The widest spot an object can get, (40, 240),
    // gives about -163, hence 73, which is still inside the swing of 80 either way. The 3.14 is
    // the same rounded pi as in the checks of the hook's position.
    const double theta = std::atan2(p.y - kBaseY, p.x - kBaseX);
    return static_cast<int>(std::lround(-theta * 180 / 3.14 - 90));
}

class HookGameTest : public hooktest::HookTest {
protected:
    // The game layer is the scene's first child, and the scene owns it, so the returned pointer is
    // good only while that scene lives. The events of starting are dropped.
    GameSence303* start(int gate) {
        engine::Scene* scene = GameSence303::createScene(gate);
        auto* layer = static_cast<GameSence303*>(scene->getChildren().at(0));
        d.runScene(scene);
        d.frames(1);
        d.takeEvents();
        return layer;
    }

    // Frames until `done`; the number run, or -1 when it never came.
    int framesUntil(const std::function<bool()>& done, int most = 400) {
        // The condition is tested before a frame is run, so 0 means it already held. A frame is
        // 0.025 s, which makes the default limit 10 s.
        for (int i = 0; i <= most; ++i) {
            if (done()) return i;
            d.frames(1);
        }
        return -1;
    }

    // Tests rely on the hook passing through hidden objects: with an empty `keep` every shot is a
    // miss.
    void hideAllBut(GameSence303* game, const std::vector<Sprite*>& keep) {
        for (Sprite* o : game->objects())
            o->setVisible(std::find(keep.begin(), keep.end(), o) != keep.end());
    }

    // Puts the newest object still in play just ahead of the swinging hook and shoots, then
    // waits until the hook is back and the catch is scored.
    void catchOne(GameSence303* game) {
        // A tap fires only while the hook swings; in any other state it would be ignored and
        // nothing caught. A failed ASSERT leaves just this helper, so callers check the score as
        // well.
        ASSERT_EQ(game->hookState(), GameSence303::kSwinging);
        Sprite* object = nullptr;
        // The list has the newest first, so the first visible object is the newest. Objects
        // already caught are hidden and passed over.
        for (Sprite* o : game->objects())
            if (o->isVisible()) {
                object = o;
                break;
            }
        ASSERT_NE(object, nullptr);
        const Vec2 hook = game->hook()->getPosition();
        // Rotation plus 90 is the direction of the shot, turning clockwise from the right:
        // rotation 0 gives 90, straight down. At 45 units ahead the object lies on the line and is
        // caught soon after the shot.
        object->setPosition(GameSence303::getCirclePoint(hook.x, hook.y, 45, game->hook()->getRotation() + 90));
        d.tap(kTapX, kTapY);
        // The tap leaves the swinging state at once, so this wait cannot end on the state from
        // before the shot.
        ASSERT_GE(framesUntil([&] { return game->hookState() == GameSence303::kSwinging; }), 0);
    }

};

TEST_F(HookGameTest, ALevelStartsWithItsRowOfTheTable) {
    struct Case {
        int gate;
        const char* time;
        const char* score;
    };
    // Gates 1, 3 and 5 give less time for a higher target each time.
    for (const Case c : {Case{1, "150", "0 / 10"}, Case{3, "110", "0 / 13"}, Case{5, "70", "0 / 15"}}) {
        SCOPED_TRACE(c.gate);
        GameSence303* game = start(c.gate);
        auto time = d.findText(c.time);
        ASSERT_TRUE(time);
        // 104 is 13 % of the width; 446.4 and 393.6 are 93 % and 82 % of the height.
        EXPECT_NEAR(time->x, 104, 0.01f);
        EXPECT_NEAR(time->y, 446.4f, 0.01f);
        auto score = d.findText(c.score);
        ASSERT_TRUE(score);
        EXPECT_NEAR(score->x, 104, 0.01f);
        EXPECT_NEAR(score->y, 393.6f, 0.01f);

        // 15 objects of kinds 1..8 in 5..95 % × 5..50 % of the window, in whole percents; the
        // list has the newest first, the tree the oldest first.
        ASSERT_EQ(game->objects().size(), 15u);
        std::vector<int> treeTags;
        // The picture's number must agree with the tag, which leaves out the other game303_
        // pictures. The picture is optional and is tested before it is read.
        for (const auto& n : d.tree())
            if (n.picture && n.picture->rfind("game303_", 0) == 0 && n.tag >= 1 && n.tag <= 8 &&
                *n.picture == "game303_" + std::to_string(n.tag) + ".png") {
                treeTags.push_back(n.tag);
                // One percent is 8 units across and 4.8 up, so these are percents again and must
                // come out whole.
                const float px = n.x / 8, py = n.y / 4.8f;
                EXPECT_GE(px, 5 - 1e-3f);
                EXPECT_LE(px, 95 + 1e-3f);
                EXPECT_GE(py, 5 - 1e-3f);
                EXPECT_LE(py, 50 + 1e-3f);
                EXPECT_NEAR(px, std::round(px), 1e-3f);
                EXPECT_NEAR(py, std::round(py), 1e-3f);
                EXPECT_NEAR(n.scaleX, 0.5f, 1e-4f);
                EXPECT_NEAR(n.scaleY, 0.5f, 1e-4f);
            }
        ASSERT_EQ(treeTags.size(), 15u);
        // Opposite orders: objects()[0] is the last one in the tree, treeTags[14].
        for (std::size_t i = 0; i < 15; ++i) EXPECT_EQ(game->objects()[i]->getTag(), treeTags[14 - i]);
    }
}

TEST_F(HookGameTest, TheHookHangsAtEightyDegreesAndSwingsOneDegreePerTick) {
    // Built without start(), which would run a frame and might already move the hook.
    engine::Scene* scene = GameSence303::createScene(1);
    auto* game = static_cast<GameSence303*>(scene->getChildren().at(0));
    // Before the first tick: 80°, to the left of and a little below the base, pointing away.
    EXPECT_EQ(game->hookAngle(), 80);
    EXPECT_FLOAT_EQ(game->hook()->getRotation(), 80);
    EXPECT_EQ(game->ropeLength(), 70);
    const Vec2 hook = game->hook()->getPosition();
    // 80 degrees points along -170, so the hook hangs at about (331.1, 338.1).
    EXPECT_NEAR(hook.x, kBaseX + 70 * std::cos(-170 * 3.14 / 180), 1e-3);
    EXPECT_NEAR(hook.y, kBaseY + 70 * std::sin(-170 * 3.14 / 180), 1e-3);
    EXPECT_LT(hook.x, kBaseX - 60);
    EXPECT_LT(hook.y, kBaseY);
    d.runScene(scene);

    // Down to -80, turning there and back up to +80.
    std::vector<int> angles{game->hookAngle()};
    while (angles.size() < 330) {
        d.frames(1);
        // Not every frame brings a tick; a frame that leaves the angle as it was adds no entry.
        if (game->hookAngle() == angles.back()) continue;
        EXPECT_EQ(std::abs(game->hookAngle() - angles.back()), 1);
        angles.push_back(game->hookAngle());
        const Vec2 p = game->hook()->getPosition();
        EXPECT_NEAR(std::hypot(p.x - kBaseX, p.y - kBaseY), 70, 1e-3);
        EXPECT_FLOAT_EQ(game->hook()->getRotation(), static_cast<float>(game->hookAngle()));
    }
    // 160 steps lead from 80 down to -80, and 160 more back up. The turning angle is not repeated:
    // entry 161 is already -79. 330 entries cover the full cycle of 320 and the start of the next.
    EXPECT_EQ(angles[160], -80);
    EXPECT_EQ(angles[161], -79);
    EXPECT_EQ(angles[320], 80);
    EXPECT_EQ(angles[321], 79);
    EXPECT_EQ(*std::min_element(angles.begin(), angles.end()), -80);
    EXPECT_EQ(*std::max_element(angles.begin(), angles.end()), 80);
}

TEST_F(HookGameTest, ACaughtObjectSpeaksAtOnceAndScoresWhenTheHookIsBack) {
    GameSence303* game = start(1);
    Sprite* target = game->objects()[3];
    // With the rest hidden, nothing else can stop the hook on its way to the target.
    hideAllBut(game, {target});
    const int kind = target->getTag();
    const int angle = angleTowards(target->getPosition());
    // A full swing is 320 ticks and some frames have none, so the default of 400 frames could fall
    // short.
    ASSERT_GE(framesUntil([&] { return game->hookAngle() == angle; }, 500), 0);
    const Vec2 from = game->hook()->getPosition();

    d.takeEvents();
    // The press alone fires, so the state is checked before the finger is lifted.
    d.down(kTapX, kTapY);
    EXPECT_EQ(effects(d.takeEvents()), std::vector<std::string>{"ef_fire.mp3"});
    EXPECT_EQ(game->hookState(), GameSence303::kShooting);
    EXPECT_FLOAT_EQ(game->shotStart().x, from.x);
    EXPECT_FLOAT_EQ(game->shotStart().y, from.y);
    d.up(kTapX, kTapY);

    ASSERT_GE(framesUntil([&] { return game->hookState() == GameSence303::kPullingBack; }), 0);
    // At the catch the object's own sound plays, but the score stays at 0 until the hook is home.
    EXPECT_EQ(game->caughtObject(), target);
    EXPECT_EQ(effects(d.takeEvents()), std::vector<std::string>{"game303_" + std::to_string(kind) + ".mp3"});
    EXPECT_EQ(game->score(), 0);
    // Measured now, at the catch, because from here on the target moves with the hook.
    const float distance = target->getPosition().distance(from);

    // Pulled back at 150 units a second, the object travelling with the hook.
    const int back = framesUntil([&] { return game->hookState() == GameSence303::kSwinging; });
    // A catch 300 units out takes 2 s, or 80 frames; three frames either way allow for whole
    // ticks.
    EXPECT_NEAR(back, distance / 150 / 0.025, 3);
    EXPECT_EQ(effects(d.takeEvents()), std::vector<std::string>{"ef_point_add.mp3"});
    EXPECT_EQ(game->score(), 1);
    EXPECT_TRUE(d.findText("1 / 10"));
    EXPECT_FALSE(target->isVisible());
    EXPECT_EQ(game->caughtObject(), nullptr);
    const Vec2 hook = game->hook()->getPosition();
    // The pull ends near the place of the shot, not exactly on it, so a few units are allowed
    // here. The swing later sets the hook back on its circle.
    EXPECT_LT(std::fabs(hook.x - from.x), 5);
    EXPECT_LT(std::fabs(hook.y - from.y), 5);
    auto burst = d.findPicture("bigboom_1.png");
    ASSERT_TRUE(burst);
    // The burst and the points picture both carry the kind of the caught object.
    EXPECT_EQ(burst->tag, kind);
    EXPECT_NEAR(burst->x, hook.x, 0.01f);
    auto points = d.findPicture("game303_add_point" + std::to_string(kind) + ".png");
    ASSERT_TRUE(points);
    EXPECT_NEAR(points->x, hook.x, 0.01f);

    // Swinging goes on from the angle of the shot, back on the circle; the points fly to the
    // score and the burst ends.
    ASSERT_GE(framesUntil([&] { return game->hookAngle() != angle; }), 0);
    // The shot does not advance the swing, so the first new angle is one degree from the old one.
    EXPECT_EQ(std::abs(game->hookAngle() - angle), 1);
    const Vec2 p = game->hook()->getPosition();
    EXPECT_NEAR(std::hypot(p.x - kBaseX, p.y - kBaseY), 70, 1e-3);
    d.wait(1.6);
    EXPECT_FALSE(d.findPicture("bigboom_1.png") || d.findPicture("bigboom_3.png"));
    EXPECT_FALSE(d.findPicture("game303_add_point" + std::to_string(kind) + ".png"));
}

TEST_F(HookGameTest, OfTwoObjectsUnderTheHookTheNewestIsCaught) {
    GameSence303* game = start(2);
    Sprite* newer = game->objects()[0];
    Sprite* older = game->objects()[1];
    hideAllBut(game, {newer, older});
    const Vec2 hook = game->hook()->getPosition();
    // Both objects go to the same spot, 100 units along the shot, so the hook reaches them
    // together and their order alone decides.
    const Vec2 ahead = GameSence303::getCirclePoint(hook.x, hook.y, 100, game->hook()->getRotation() + 90);
    older->setPosition(ahead);
    newer->setPosition(ahead);
    d.tap(kTapX, kTapY);
    ASSERT_GE(framesUntil([&] { return game->hookState() == GameSence303::kPullingBack; }), 0);
    EXPECT_EQ(game->caughtObject(), newer);
}

// The hook has barely moved from its starting 80 degrees, so the shot goes out to the left, and
// falling x values show it still under way.
TEST_F(HookGameTest, AMissComesBackInTwoSecondsOnceOffScreenAndTapsMeanwhileDoNothing) {
    GameSence303* game = start(1);
    hideAllBut(game, {});
    d.tap(kTapX, kTapY);
    const Vec2 from = game->shotStart();
    d.takeEvents();

    d.wait(0.5);
    ASSERT_EQ(game->hookState(), GameSence303::kShooting);
    const Vec2 before = game->hook()->getPosition();
    d.tap(kTapX, kTapY);   // ignored, silently: the shot goes on
    // Neither a sound nor any other event may come from a tap during the shot.
    EXPECT_TRUE(d.takeEvents().empty());
    EXPECT_EQ(game->hookState(), GameSence303::kShooting);
    // An accepted second tap would have moved the start of the shot.
    EXPECT_FLOAT_EQ(game->shotStart().x, from.x);
    EXPECT_LT(game->hook()->getPositionX(), before.x);

    ASSERT_GE(framesUntil([&] { return game->hookState() == GameSence303::kPullingBack; }), 0);
    // The hook turns back only after it has passed the left edge by more than 10 units.
    EXPECT_LT(game->hook()->getPositionX(), -10);
    d.frames(10);
    d.tap(kTapX, kTapY);   // ignored while it comes back too
    EXPECT_EQ(game->hookState(), GameSence303::kPullingBack);
    const int back = framesUntil([&] { return game->hookState() == GameSence303::kSwinging; });
    // The way back takes 2 s whatever its length, which is 80 frames. The 12 makes up for frames
    // gone by since it began, the ten waited above among them.
    EXPECT_NEAR(back + 12, 2.0 / 0.025, 3);
    // A miss comes home without a sound or a change of score.
    EXPECT_TRUE(d.takeEvents().empty());
    EXPECT_EQ(game->score(), 0);
    EXPECT_TRUE(d.findText("0 / 10"));
}

// Level 1 in a window of its own size, with no objects in the way of the hook.
struct EmptyLevelInWindow {
    // Static, because the constructor calls it to build the driver, before the object itself is
    // complete.
    static HeadlessDriver::Options window(int w, int h) {
        HeadlessDriver::Options options;
        options.width = w;
        options.height = h;
        return options;
    }
    EmptyLevelInWindow(int w, int h) : d(window(w, h)) {
        // A driver that failed to start leaves `game` null, which the tests assert on before they
        // use it.
        if (!d.ok()) return;
        engine::Scene* scene = GameSence303::createScene(1);
        game = static_cast<GameSence303*>(scene->getChildren().at(0));
        d.runScene(scene);
        for (Sprite* o : game->objects()) o->setVisible(false);
    }
    HeadlessDriver d;
    // Points into the scene run by the driver above and is not owned here.
    GameSence303* game = nullptr;
};

TEST(HookGameWindow, AShotThatEndsInsideATallWindowStillComesBack) {
    EmptyLevelInWindow level(800, 1600);
    ASSERT_TRUE(level.game);
    HeadlessDriver& d = level.d;
    GameSence303* game = level.game;
    while (game->hookAngle() != 0) d.frames(1);
    // At angle 0 the hook points straight down, so the shot leaves the frame through its bottom
    // edge.
    d.tap(400, 20);
    // Long enough for the hook to leave the frame, turn and be on its way back inside, with y
    // above 0 again.
    d.wait(2.6);
    // The tall window shows the 800 x 480 frame with bars: the shot left the frame and returns
    // as a miss, not lost in the bars.
    EXPECT_GT(game->hook()->getPositionY(), 0);
    EXPECT_EQ(game->hookState(), GameSence303::kPullingBack);
    // A miss needs 2 s to come back, so it must be home by now.
    d.wait(2.1);
    EXPECT_EQ(game->hookState(), GameSence303::kSwinging);
}

TEST_F(HookGameTest, ABadObjectTakesTenPointsButNeverGoesBelowZero) {
    GameSence303* game = start(1);
    // Four points are fewer than the ten taken, so 4 - 10 would be -6 and the floor at zero shows.
    for (int i = 0; i < 4; ++i) catchOne(game);
    ASSERT_EQ(game->score(), 4);
    Sprite* bad = nullptr;
    // No break: this keeps the last visible object in the list, which is the oldest.
    for (Sprite* o : game->objects())
        if (o->isVisible()) bad = o;
    // A new level deals kinds 1 to 8, so the test turns an object bad by giving it tag 9.
    bad->setTag(9);
    hideAllBut(game, {bad});
    d.takeEvents();
    catchOne(game);
    // The list is exact, so a bad object makes no sound when caught, only when the hook is back.
    EXPECT_EQ(effects(d.takeEvents()), (std::vector<std::string>{"ef_fire.mp3", "ef_point_remove.mp3"}));
    EXPECT_EQ(game->score(), 0);
    EXPECT_TRUE(d.findText("0 / 10"));
    EXPECT_TRUE(d.findPicture("game303_remove_point.png"));
}

TEST_F(HookGameTest, TimeRunningOutLosesWithTheClockOnTheLastTenSeconds) {
    GameSence303* game = start(5);
    hideAllBut(game, {});
    // Gate 5 gives 70 s, and 3000 frames are 75 s. The clock has to stay silent down to 11.
    ASSERT_GE(framesUntil([&] { return d.findText("11").has_value(); }, 3000), 0);
    EXPECT_TRUE(ofType(d.takeEvents(), "effect.play").empty());
    ASSERT_GE(framesUntil([&] { return d.findText("1").has_value(); }, 500), 0);
    // Half a second into the last one, so the sound for 1 is in the record too.
    d.wait(0.5);
    auto events = d.takeEvents();
    int clocks = 0;
    for (const auto& f : effects(events)) clocks += f == "ef_clock.mp3";
    // One sound for each second from 10 down to 1.
    EXPECT_EQ(clocks, 10);

    // Out on a shot when the time ends: the hook stops where it is; no clock at 0.
    d.tap(kTapX, kTapY);
    ASSERT_GE(framesUntil([&] { return game->isGameOver(); }, 60), 0);
    EXPECT_FALSE(game->isWon());
    EXPECT_TRUE(d.findText("0"));
    // Read at the moment the game ends and compared once more when the panel is up: a hook still
    // flying would have moved on.
    const Vec2 stopped = game->hook()->getPosition();
    events = d.takeEvents();
    EXPECT_EQ(effects(events), std::vector<std::string>{"ef_fire.mp3"});
    EXPECT_TRUE(progressWrites(events).empty());

    // The panel 15 ticks (half a second) later.
    const int delay = framesUntil([&] { return d.findPicture("resultbg.png").has_value(); }, 60);
    // Half a second is 20 frames of 0.025 s.
    EXPECT_NEAR(delay, 20, 1);
    EXPECT_EQ(game->hook()->getPosition(), stopped);
    EXPECT_EQ(effects(d.takeEvents()), std::vector<std::string>{"result_fail.mp3"});
    auto panel = d.findPicture("resultbg_fail.png");
    ASSERT_TRUE(panel);
    EXPECT_NEAR(panel->y, 216, 0.01f);
    EXPECT_TRUE(d.findPicture("btn_main.png"));
    // A lost level offers no way on to a next gate.
    EXPECT_FALSE(d.findPicture("btn_start.png"));
    EXPECT_TRUE(progressWrites(d.takeEvents()).empty());

    // Retry: the same gate anew.
    d.tapNode(*d.findPicture("btn_retry.png"));
    auto change = sceneChange(d.takeEvents());
    ASSERT_TRUE(change);
    EXPECT_EQ(*change->text("scene"), "GameSence303");
    EXPECT_EQ(*change->text("transition"), "splitCols");
    // Retry keeps the gate number, while a win's next button raises it.
    EXPECT_EQ(GameSence303::id, 5);
    d.wait(1.05);
    EXPECT_EQ(d.sceneName(), "GameSence303");
    EXPECT_TRUE(d.findText("0 / 15"));
    EXPECT_FALSE(d.findPicture("resultbg.png"));
}

TEST_F(HookGameTest, AWinStoresProgressOnlyUpwardAndOffersTheNextGate) {
    d.setSetting("finishGateId_game303", 1);
    GameSence303* game = start(3);
    // Gate 3 needs 13 points, and a good catch gives one.
    for (int i = 0; i < 13; ++i) catchOne(game);
    EXPECT_EQ(game->score(), 13);
    // The level ends on a whole second, so a little over one second, 45 frames, is enough.
    ASSERT_GE(framesUntil([&] { return game->isGameOver(); }, 45), 0);
    EXPECT_TRUE(game->isWon());
    auto writes = progressWrites(d.takeEvents());
    // The record reaches back to the start of the level, so the twelve catches before the winning
    // one wrote nothing.
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(*writes[0].number("value"), 3);

    ASSERT_GE(framesUntil([&] { return d.findPicture("resultbg.png").has_value(); }, 25), 0);
    EXPECT_EQ(effects(d.takeEvents()), std::vector<std::string>{"result_success.mp3"});
    EXPECT_TRUE(d.findPicture("resultbg_success.png"));
    // The scene's own back button no longer answers once the level is over.
    d.tapNode(*d.findPicture("btn_fallback.png"));
    // The panel is up, so a tap on the button beneath must not change the scene.
    EXPECT_FALSE(sceneChange(d.takeEvents()));
    auto next = d.findPicture("btn_start.png");
    ASSERT_TRUE(next);
    // 62 % of the width.
    EXPECT_NEAR(next->x, 496, 0.01f);
    d.tapNode(*next);
    auto events = d.takeEvents();
    EXPECT_EQ(effects(events), std::vector<std::string>{"ef_btn.mp3"});
    auto change = sceneChange(events);
    ASSERT_TRUE(change);
    EXPECT_EQ(*change->text("transition"), "rotoZoom");
    // The next gate is set by the tap itself, so 4 can be read without waiting for the transition.
    EXPECT_EQ(GameSence303::id, 4);

    // Winning an earlier gate afterwards leaves 3 stored.
    game = start(2);
    for (int i = 0; i < 12; ++i) catchOne(game);
    ASSERT_GE(framesUntil([&] { return game->isGameOver(); }, 45), 0);
    EXPECT_TRUE(game->isWon());
    // Gate 2 is below the stored 3, so there must be no write at all, not even of the same value.
    EXPECT_TRUE(progressWrites(d.takeEvents()).empty());
    EXPECT_EQ(d.settings().at("finishGateId_game303"), 3);
}

// The panel waits for the next whole second; the win does not. A child who leaves between the
// winning catch and that second still finds the next gate open.
TEST_F(HookGameTest, LeavingRightAfterTheWinningCatchKeepsTheWin) {
    struct Case {
        const char* how;
        std::function<void()> leave;
    };
    // The lambdas reach the driver through the fixture and run when leave() is called, so the
    // button is looked up on the scene then showing.
    const Case cases[] = {
        {"back key", [this] { d.keyBack(); }},
        {"back button", [this] { d.tapNode(*d.findPicture("btn_fallback.png")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The case before has raised the stored value to 2, so it is put back to make the win
        // count again.
        d.setSetting("finishGateId_game303", 1);
        GameSence303* game = start(2);
        for (int i = 0; i < 12; ++i) catchOne(game);
        ASSERT_EQ(game->score(), 12);
        // Makes sure the exit falls in the gap: the target is reached, but the level has not yet
        // ended.
        ASSERT_FALSE(game->isGameOver());
        // Drops the write made at the catch, so a write found later would come from leaving.
        d.takeEvents();
        c.leave();
        auto events = d.takeEvents();
        auto change = sceneChange(events);
        ASSERT_TRUE(change);
        EXPECT_EQ(*change->text("scene"), "Game303GateSence");
        EXPECT_EQ(d.settings().at("finishGateId_game303"), 2);
        // Written once, at the catch, not again on the way out.
        EXPECT_TRUE(progressWrites(events).empty());
    }
}

TEST_F(HookGameTest, TheTargetReachedInTheLastSecondWinsTheLastGate) {
    d.setSetting("finishGateId_game303", 4);
    GameSence303* game = start(5);
    // One short of the target of 15, so the level keeps running until its last second.
    for (int i = 0; i < 14; ++i) catchOne(game);
    ASSERT_GE(framesUntil([&] { return d.findText("1").has_value(); }, 3000), 0);
    catchOne(game);
    ASSERT_EQ(game->score(), 15);
    EXPECT_FALSE(game->isGameOver());
    ASSERT_GE(framesUntil([&] { return game->isGameOver(); }, 45), 0);
    EXPECT_TRUE(game->isWon());
    // The clock still shows 1, so a reached target is settled before the time can run down to 0.
    EXPECT_TRUE(d.findText("1"));
    EXPECT_EQ(d.settings().at("finishGateId_game303"), 5);

    ASSERT_GE(framesUntil([&] { return d.findPicture("resultbg.png").has_value(); }, 25), 0);
    // Gate 5 is the last, so there is a finishing panel and no button to a next gate.
    EXPECT_TRUE(d.findPicture("resultbg_finish.png"));
    EXPECT_FALSE(d.findPicture("btn_start.png"));
    d.tapNode(*d.findPicture("btn_main.png"));
    auto change = sceneChange(d.takeEvents());
    ASSERT_TRUE(change);
    EXPECT_EQ(*change->text("scene"), "Game303GateSence");
    EXPECT_EQ(*change->text("transition"), "fadeDown");
}

TEST_F(HookGameTest, BackDuringPlayReturnsToTheChooserWithItsMusic) {
    start(4);
    // The first round leaves by the key, the second by the button on the screen.
    d.keyBack();
    auto events = d.takeEvents();
    EXPECT_EQ(effects(events), std::vector<std::string>{"ef_btn.mp3"});
    auto change = sceneChange(events);
    ASSERT_TRUE(change);
    EXPECT_EQ(*change->text("scene"), "Game303GateSence");
    EXPECT_EQ(*change->text("transition"), "fadeDown");
    EXPECT_NEAR(*change->number("duration"), 1.0, 1e-6);
    EXPECT_EQ(Game303GateSence::curentPageNo, 1);
    // The chooser's music is already in the events of leaving, so it starts without waiting for
    // the transition to end.
    auto music = ofType(events, "music.play");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(*music[0].text("file"), "bgmusic_game303_gate.mp3");

    start(2);
    d.tapNode(*d.findPicture("btn_fallback.png"));
    change = sceneChange(d.takeEvents());
    ASSERT_TRUE(change);
    EXPECT_EQ(*change->text("scene"), "Game303GateSence");
}

TEST_F(HookGameTest, WithSoundOffTheGameIsSilentAndStillScores) {
    // Switched off before the level is built, so its opening is silent as well.
    GameUtil::isSoundOpen = false;
    GameSence303* game = start(1);
    for (int i = 0; i < 3; ++i) catchOne(game);
    EXPECT_EQ(game->score(), 3);
    d.keyBack();
    for (const auto& e : d.takeEvents()) EXPECT_TRUE(e.type != "effect.play" && e.type != "music.play") << e.type;
}

// A screenshot's pixels, looked up at window pixels (origin bottom-left).
class Shot {
public:
    // Whatever format the file has, the surface ends up as four bytes a pixel in the order red,
    // green, blue, alpha, which whiteAt() counts on. If loading fails, surface_ stays null and
    // ok() is false.
    explicit Shot(const std::string& png) {
        if (SDL_Surface* loaded = IMG_Load(png.c_str())) {
            surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    // SDL_FreeSurface ignores null, so a failed load needs no check.
    ~Shot() { SDL_FreeSurface(surface_); }
    // A copy would hold the same surface, and it would be freed twice.
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;
    bool ok() const { return surface_ != nullptr; }

    // Whether the pixel holding `p`, or one next to it, is pure white.
    bool whiteAt(const Vec2& p) const {
        // Must not be called unless ok(). Image rows count from the top, so y is turned over: in a
        // shot 480 high, y 350.4 falls in row 129.
        const int cx = static_cast<int>(std::floor(p.x));
        const int cy = static_cast<int>(std::floor(static_cast<float>(surface_->h) - p.y));
        for (int y = cy - 1; y <= cy + 1; ++y)
            for (int x = cx - 1; x <= cx + 1; ++x) {
                // Neighbours beyond the edge of the picture are skipped, so points on the border
                // can be asked for.
                if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) continue;
                // The pitch is the length of a row in bytes and may be more than four times the
                // width.
                const auto* px = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
                if (px[0] == 255 && px[1] == 255 && px[2] == 255) return true;
            }
        return false;
    }

private:
    SDL_Surface* surface_ = nullptr;
};

// The scene lays out on the 800 x 480 frame, which a bigger window shows scaled: the rope is
// 70 units long, 70 pixels in an 800 x 480 window and 140 in a 1600 x 960 one.
TEST(HookGameWindow, TheRopeIsDrawnAtTheWindowsScale) {
    for (auto [w, h, rope] : {std::array<int, 3>{800, 480, 70}, std::array<int, 3>{1600, 960, 140}}) {
        SCOPED_TRACE(w);
        EmptyLevelInWindow level(w, h);
        ASSERT_TRUE(level.game);
        HeadlessDriver& d = level.d;
        GameSence303* game = level.game;
        // Hiding the objects shows in the next frame, so one is run before the picture is taken.
        d.frames(1);
        EXPECT_EQ(game->ropeLength(), 70);
        const std::string png = d.dataDir() + "/rope.png";
        ASSERT_TRUE(d.screenshot(png));
        const Shot shot(png);
        ASSERT_TRUE(shot.ok());
        const float scale = static_cast<float>(w) / 800;
        // Positions stay in frame units whatever the window, so they are scaled to find their
        // pixels: by 2 in the window 1600 wide.
        const Vec2 base = game->base()->getPosition() * scale, hook = game->hook()->getPosition() * scale;
        EXPECT_NEAR(hook.distance(base), rope, 1e-2);
        // Between the base and the hook, which cover its two ends.
        for (float t : {0.7f, 0.75f, 0.8f}) EXPECT_TRUE(shot.whiteAt(base + (hook - base) * t)) << t;
    }
}

TEST_F(HookGameTest, TheRopeIsAWhiteLineFromTheBaseToTheHook) {
    GameSence303* game = start(1);
    hideAllBut(game, {});
    // A slanted rope, so the test does not depend on a line that runs along the pixel rows or
    // columns. From 80 down to 30 takes 50 ticks.
    ASSERT_GE(framesUntil([&] { return game->hookAngle() == 30; }, 200), 0);
    const std::string before = d.dataDir() + "/rope_before.png";
    ASSERT_TRUE(d.screenshot(before));
    d.tap(kTapX, kTapY);
    d.wait(1.0);
    ASSERT_EQ(game->hookState(), GameSence303::kShooting);
    const std::string during = d.dataDir() + "/rope_during.png";
    ASSERT_TRUE(d.screenshot(during));

    const Vec2 base = game->base()->getPosition(), hook = game->hook()->getPosition();
    // The samples start at 0.3 of the line, more than 75 units from the base. That is beyond the
    // 70 units of the rope at rest, so the earlier picture must show plain field there.
    ASSERT_GT(hook.distance(base), 250);
    const Shot withoutRope(before), withRope(during);
    ASSERT_TRUE(withoutRope.ok() && withRope.ok());
    // Across the line, a few pixels off it, the field shows.
    const Vec2 side = Vec2(-(hook - base).y, (hook - base).x) * (5.0f / hook.distance(base));
    for (float t : {0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f}) {
        SCOPED_TRACE(t);
        const Vec2 p = base + (hook - base) * t;
        EXPECT_TRUE(withRope.whiteAt(p));
        // Rules out field pixels that were white before the rope crossed them.
        EXPECT_FALSE(withoutRope.whiteAt(p));
        EXPECT_FALSE(withRope.whiteAt(p + side));
        EXPECT_FALSE(withRope.whiteAt(p - side));
    }
}

} // namespace
