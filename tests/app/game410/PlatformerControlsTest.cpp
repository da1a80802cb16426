// Walking, jumping, landing, the camera and the desktop keys.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "PlatformerTestSupport.h"

using engine::HeadlessDriver;
using engine::Vec2;
using namespace platformertest;

namespace {

// 40 columns of flat ground, the hero in column 2 standing at y = 80 (his centre at 110).
const std::vector<std::string> kFlat = {
    "=......................................=",
    "=......................................=",
    "=......................................=",
    "=......................................=",
    "=.H....................................=",
    "=######################################=",
    "=######################################=",
};
constexpr float kStandingY = 110;

// Puts the hero on flat ground and measures him through his sprite position and his physics body.
// Positions are in screen units, while body values are in physics units of 40 screen units each.
class PlatformerControlsTest : public PlatformerTest {
protected:
    GameSence410* openFlat(int level = 1) {
        useMap(level, kFlat);
        GameSence410* scene = open(level);
        // The hero needs a moment to come to rest on the floor, otherwise the first height read
        // would not be his standing height. The events of opening are then dropped so that a test
        // sees only its own.
        driver.wait(0.2);   // settled
        driver.takeEvents();
        return scene;
    }
    // In physics units per second, so the 8.5 used below is 340 screen units per second upwards.
    float verticalSpeed() const { return running()->getHeroBody()->GetLinearVelocity().y; }

    // Highest centre reached within `seconds`, checking `eachFrame` on every frame.
    float highestWithin(double seconds, const std::function<void()>& eachFrame = {}) {
        float top = hero().y;
        // Forty frames count as one second, so 2.0 seconds runs 80 of them. The top starts at the
        // present height, so the result is never below where the hero was.
        for (int i = 0; i < static_cast<int>(seconds * 40); ++i) {
            driver.frames(1);
            top = std::max(top, hero().y);
            if (eachFrame) eachFrame();
        }
        return top;
    }
};

TEST_F(PlatformerControlsTest, TheWalkingButtonsAndArrowKeysWalkAtAHundredUnitsASecondUntilLetGo) {
    struct Control {
        const char* name;
        // The second action lifts the touch away from both walking buttons, which must not stop
        // the walk. Keys have no position, so they leave it null and it is skipped.
        std::function<void(HeadlessDriver&)> press, releaseElsewhere, release;
        float direction;
    };
    const Control controls[] = {
        {"right button", [](HeadlessDriver& d) { d.down(kRightButton.x, kRightButton.y); },
         [](HeadlessDriver& d) { d.up(400, 300); },
         [](HeadlessDriver& d) {
             // The first touch was already lifted at (400, 300), so a new one is needed to have
             // something to release. Letting it go over the left button shows that either button
             // ends a walk to the right.
             d.down(kRightButton.x, kRightButton.y);
             d.up(kLeftButton.x, kLeftButton.y);   // over either walking button
         },
         1},
        {"left button", [](HeadlessDriver& d) { d.down(kLeftButton.x, kLeftButton.y); },
         [](HeadlessDriver& d) { d.up(400, 300); },
         [](HeadlessDriver& d) {
             d.down(kLeftButton.x, kLeftButton.y);
             d.up(kLeftButton.x, kLeftButton.y);
         },
         -1},
        {"right arrow", [](HeadlessDriver& d) { d.keyDown(engine::KEY_RIGHT_ARROW); }, nullptr,
         [](HeadlessDriver& d) { d.keyUp(engine::KEY_RIGHT_ARROW); }, 1},
        {"left arrow", [](HeadlessDriver& d) { d.keyDown(engine::KEY_LEFT_ARROW); }, nullptr,
         [](HeadlessDriver& d) { d.keyUp(engine::KEY_LEFT_ARROW); }, -1},
    };
    // Every control gets a newly opened level, so no walk or touch carries over from the one
    // before.
    for (const Control& control : controls) {
        SCOPED_TRACE(control.name);
        useMap(1, kFlat);
        open(1);
        // Start from the middle so that both ways have room.
        running()->getHeroBody()->SetTransform(b2Vec2(400.0f / 40, kStandingY / 40), 0);
        driver.wait(0.2);
        driver.takeEvents();

        control.press(driver);
        EXPECT_EQ(effects(), std::vector<std::string>{"ef_btn.mp3"});
        EXPECT_EQ(running()->getMovement(), control.direction > 0 ? GameSence410::kWalkingRight : GameSence410::kWalkingLeft);
        // Done before the measurement, so the full second of walking below happens with no finger
        // on the button.
        if (control.releaseElsewhere) control.releaseElsewhere(driver);
        const float start = hero().x;
        driver.wait(1.0);
        // Multiplying by the direction makes both ways positive: a walk from 400 to 300 gives -100
        // times -1, which is 100.
        EXPECT_NEAR((hero().x - start) * control.direction, 100, 4);
        EXPECT_NEAR(hero().y, kStandingY, 0.5f);

        control.release(driver);
        // Two frames let the stop take effect before the resting position is noted.
        driver.frames(2);
        const float stopped = hero().x;
        driver.wait(0.5);
        EXPECT_NEAR(hero().x, stopped, 0.01f);
        EXPECT_EQ(running()->getMovement(), GameSence410::kStanding);
    }
}

TEST_F(PlatformerControlsTest, OneJumpRisesAbout156UnitsAndTheAirIgnoresMoreUntilLanding) {
    auto* scene = openFlat();
    for (int round = 0; round < 2; ++round) {   // the landing lets the next jump go
        SCOPED_TRACE(round);
        ASSERT_TRUE(scene->isOnGround());
        const float start = hero().y;
        driver.tap(kJumpButton.x, kJumpButton.y);
        EXPECT_EQ(effects(), std::vector<std::string>{"game410_ef_jump.mp3"});
        EXPECT_FALSE(scene->isOnGround());
        // The hero is still on his way up here, so a second push would show as a higher speed than
        // the one noted next.
        driver.wait(0.2);
        const float rising = verticalSpeed();
        driver.tap(kJumpButton.x, kJumpButton.y);
        driver.key(engine::KEY_SPACE);
        EXPECT_TRUE(effects().empty());
        EXPECT_LT(verticalSpeed(), rising);   // not pushed up again
        // Two seconds have to cover both the highest point and the way down, since the lines below
        // expect him standing at his starting height again.
        const float top = highestWithin(2.0);
        EXPECT_NEAR(top - start, 156, 3);
        EXPECT_NEAR(hero().y, start, 0.5f);
        EXPECT_TRUE(scene->isOnGround());
    }
    // The space bar and the up arrow are the jump button.
    for (engine::KeyCode key : {engine::KEY_SPACE, engine::KEY_UP_ARROW}) {
        driver.key(key);
        EXPECT_EQ(effects(), std::vector<std::string>{"game410_ef_jump.mp3"});
        EXPECT_GT(verticalSpeed(), 8.5f);
        // Waits out the flight, because the next key's jump is accepted only after a landing.
        highestWithin(2.0);
    }
}

TEST_F(PlatformerControlsTest, OnlyLandingOnATilesTopLetsTheHeroJumpAgain) {
    // Seven rows, the floor in the bottom one: standing on it, the hero's centre is at 70.
    struct Case {
        const char* name;
        std::vector<std::string> map;
        bool walkRight;
        float landing;   // the hero's centre where jumping is allowed again
        // Upper limit for the climb above the standing height. A free jump gains about 156, so 160
        // lets it through, while 70 demands that the plank cut it short.
        float maxRise;
    };
    // With 40-unit tiles the five-tile wall ends at 240, and a full jump lifts the centre only
    // from 70 to about 226, so he cannot get over it. The crate's top is at 80, which puts the
    // centre at 110.
    const Case cases[] = {
        // A wall five tiles high: its side is touched going up and sliding down.
        {"side of a wall",
         {"=.........", "=....=....", "=....=....", "=....=....", "=....=....", "=.H..=....", "=#########"}, true, 70,
         160},
        // A plank two tiles above his head: its underside stops the jump.
        {"underside of a plank",
         {"=.........", "=.........", "=.~~~.....", "=.........", "=.........", "=.H.......", "=#########"}, false,
         70, 70},
        // Standing on a crate: its top is landed on again.
        {"top of a crate",
         {"=.........", "=.........", "=.........", "=.........", "=.H.......", "=.B.......", "=#########"}, false,
         110, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useMap(3, c.map);
        auto* scene = open(3);
        driver.wait(0.2);
        const float standing = hero().y;
        driver.tap(kJumpButton.x, kJumpButton.y);
        // Pressed after the jump so that he drifts into the wall in the air and keeps pushing
        // against its side until he lands.
        if (c.walkRight) driver.down(kRightButton.x, kRightButton.y);
        float top = hero().y;
        // The condition also records the height each time it is asked, so the top is known when
        // the wait ends at the first moment jumping is allowed again.
        ASSERT_TRUE(runUntil(
            [&] {
                top = std::max(top, hero().y);
                return scene->isOnGround();
            },
            120));
        // The first contact that allowed jumping again was the landing itself.
        EXPECT_NEAR(hero().y, c.landing, 2.0f);
        EXPECT_LT(top - standing, c.maxRise);
        // A side or underside wrongly taken for ground could end the wait early; the lower limit
        // also makes sure that he really left the floor.
        EXPECT_GT(top - standing, 30);
        if (c.walkRight) driver.up(kRightButton.x, kRightButton.y);
    }
}

TEST_F(PlatformerControlsTest, WalkingOffALedgeLeavesOneJumpForTheAir) {
    useMap(1, {"=...........", "=...........", "=.H.........", "=###........", "=###........", "=###........",
               "=###########"});
    auto* scene = open(1);
    driver.wait(0.2);
    const float ledge = hero().y;
    driver.down(kRightButton.x, kRightButton.y);
    // The ledge is 120 units above the lower floor, so 20 units down he is clear of the edge and
    // still well in the air.
    ASSERT_TRUE(runUntil([&] { return hero().y < ledge - 20; }, 200));
    // True in mid-air: the flag says that a jump is available, and only jumping uses it up, not
    // walking off an edge.
    EXPECT_TRUE(scene->isOnGround());
    driver.up(kRightButton.x, kRightButton.y);
    driver.takeEvents();
    driver.tap(kJumpButton.x, kJumpButton.y);
    EXPECT_EQ(effects(), std::vector<std::string>{"game410_ef_jump.mp3"});
    // The same limit as for a jump from the ground, so the falling speed must not eat into the
    // push.
    EXPECT_GT(verticalSpeed(), 8.5f);
    driver.wait(0.1);
    driver.tap(kJumpButton.x, kJumpButton.y);
    EXPECT_TRUE(effects().empty());
}

TEST_F(PlatformerControlsTest, TheCameraFollowsPastTheMiddleWhileTheFixedPiecesStayOnScreen) {
    auto* scene = openFlat(7);
    EXPECT_EQ(scene->getScrollOffset(), Vec2(0, 0));
    const std::vector<std::string> fixed = {"btn_fallback.png",         "game410_game_gate.png",
                                            "game410_game_bottom_bg.png", "game410_gamebtn_left.png",
                                            "game410_gamebtn_right.png", "game410_gamebtn_jump.png",
                                            "game410_gamebg.png"};
    // Lists the positions in a fixed order, so the same index means the same piece in both
    // readings. The level number is found by its text, which is why the level opened here is 7.
    auto where = [&] {
        std::vector<Vec2> out;
        for (const auto& name : fixed) out.push_back({driver.findPicture(name)->x, driver.findPicture(name)->y});
        for (const auto& slot : shelltest::nodesShowing(driver, "game410_djbg.png")) out.push_back({slot.x, slot.y});
        out.push_back({driver.findText("7")->x, driver.findText("7")->y});
        return out;
    };
    const std::vector<Vec2> atStart = where();
    // The four extra entries are the three fruit slots and the level number.
    ASSERT_EQ(atStart.size(), fixed.size() + 4);

    driver.down(kRightButton.x, kRightButton.y);
    // From column 2, near x = 100, this walk ends around 350, short of the middle at 400.
    driver.wait(2.5);
    EXPECT_EQ(scene->getScrollOffset(), Vec2(0, 0));   // not yet past the middle
    ASSERT_TRUE(runUntil([&] { return hero().x > 520; }));
    driver.up(kRightButton.x, kRightButton.y);
    driver.frames(4);
    // The offset moves the world left by as much as the hero is past the middle: at 520 it is
    // -120.
    EXPECT_NEAR(scene->getScrollOffset().x, 400 - hero().x, 0.01f);
    EXPECT_EQ(scene->getScrollOffset().y, 0);
    const std::vector<Vec2> scrolled = where();
    for (std::size_t i = 0; i < atStart.size(); ++i) {
        EXPECT_NEAR(scrolled[i].x, atStart[i].x, 0.01f) << i;
        EXPECT_NEAR(scrolled[i].y, atStart[i].y, 0.01f) << i;
    }

    // Near the far edges of the 1600 × 1600 world the camera stops.
    scene->setSceneScrollPosition(Vec2(1500, 100));
    // Centring on 1500 would need -1100, but the 800-wide view reaches the world's right edge at
    // 800 - 1600 = -800. The low y stays at 0.
    EXPECT_EQ(scene->getScrollOffset(), Vec2(-800, 0));
    scene->setSceneScrollPosition(Vec2(100, 1590));
    // The view is 480 high, so the top edge is reached at 480 - 1600 = -1120.
    EXPECT_EQ(scene->getScrollOffset(), Vec2(0, -1120));
}

// Plays level 1 by a fixed script of touches and keys and hashes the hero's position on every
// frame.
std::uint64_t scriptedRunHash(std::int64_t clock) {
    HeadlessDriver::Options options;
    options.clockEpoch = clock;
    HeadlessDriver driver(options);
    // A function that returns a value cannot use the ASSERT macros, so this check reports a
    // failure without leaving.
    EXPECT_TRUE(driver.ok());
    driver.runScene(GameSence410::createScene(1, false));
    auto* scene = dynamic_cast<GameSence410*>(engine::Director::getInstance()->getRunningScene()->getChildren()[0]);
    std::uint64_t hash = 1469598103934665603ull;
    // Advances and hashes together, one frame at a time, so a path that differs only briefly still
    // changes the result.
    auto record = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            driver.frames(1);
            const Vec2 p = scene->getHeroSprite()->getPosition();
            for (float v : {p.x, p.y}) {
                std::uint32_t bits;
                // Copies the exact bits of the float, so even a difference in the last place
                // counts, which a tolerance would hide.
                std::memcpy(&bits, &v, sizeof bits);
                // Multiplying after each XOR makes the order of the values matter. Unsigned
                // overflow simply wraps, so the result is well defined.
                hash = (hash ^ bits) * 1099511628211ull;
            }
        }
    };
    driver.down(kRightButton.x, kRightButton.y);
    record(30);
    driver.tap(kJumpButton.x, kJumpButton.y);
    record(50);
    driver.up(kRightButton.x, kRightButton.y);
    // The walk changes from touch to key here, so the script covers both kinds of input.
    driver.keyDown(engine::KEY_LEFT_ARROW);
    record(20);
    driver.key(engine::KEY_SPACE);
    record(30);
    driver.keyUp(engine::KEY_LEFT_ARROW);
    driver.keyDown(engine::KEY_RIGHT_ARROW);
    record(120);   // on to the first fruit and its card
    driver.tap(kCardClose.x, kCardClose.y);
    record(60);
    // Guards against two equal hashes from a hero who never got going.
    EXPECT_GT(scene->getHeroSprite()->getPositionX(), 300);
    return hash;
}

TEST(PlatformerDeterminism, TheSameClockAndCommandsGiveTheSameHeroPathFrameByFrame) {
    // Each call builds its own driver and drops it on return, so the second run starts from a new
    // one with the same clock.
    const std::uint64_t first = scriptedRunHash(1767225600);
    const std::uint64_t second = scriptedRunHash(1767225600);
    EXPECT_EQ(first, second);
}

} // namespace
