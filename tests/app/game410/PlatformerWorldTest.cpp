// Building a level from its tile map: the GID table, where each cell goes, the bodies.
#include <string>
#include <vector>

#include "PlatformerTestSupport.h"
#include "engine/services/Settings.h"

using engine::HeadlessDriver;
using engine::Sprite;
using engine::Vec2;
using platformertest::PlatformerTest;

namespace {

// Box2D keeps the user data as an integer, so the cast back is valid only for bodies whose stored
// value really is a Sprite address; a stored 0 comes out as null, which the caller asserts
// against.
Sprite* spriteOf(b2Body* body) { return reinterpret_cast<Sprite*>(body->GetUserData().pointer); }

// The cast drops fractions, so window parameters should be whole numbers; every option other than
// the size keeps its default.
HeadlessDriver::Options windowOf(const Vec2& size) {
    HeadlessDriver::Options options;
    options.width = static_cast<int>(size.x);
    options.height = static_cast<int>(size.y);
    return options;
}

// Each test runs once per window size, so expected positions are written in 800 × 480 design units
// and scaled before comparison.
class PlatformerWorldTest : public PlatformerTest, public ::testing::WithParamInterface<Vec2> {
protected:
    // The window must be chosen before the driver in the base class is built. GetParam() already
    // works here because GoogleTest sets the parameter before it constructs the fixture.
    PlatformerWorldTest() : PlatformerTest(windowOf(GetParam())) {}
};

// Five columns, three rows: fruits in column 0 (row 1) and row 0 (columns 1, 2), so that the scan
// order shows; GIDs 0, 30 and 38 make nothing; the bottom row holds every ground tile.
const std::vector<std::vector<unsigned>> kFixture = {
    {0, 4, 31, 38, 0},
    {3, 37, 0, 30, 0},
    {25, 26, 27, 28, 29},
};

// Builds the fixture map and checks it from both sides: the fruit list, which has an order, and
// the world's body list, which is identified by tag. Cells are 40 design units and rows count from
// the top, so row 0 of three starts at height 80.
TEST_P(PlatformerWorldTest, EveryCellMakesWhatItsGidSaysWhereTheCellIs) {
    useMap(5, kFixture);
    auto* scene = open(5);
    ASSERT_TRUE(scene);
    const float sx = width() / 800, sy = height() / 480;
    EXPECT_EQ(scene->getColumns(), 5);
    EXPECT_EQ(scene->getRows(), 3);

    // Fruits without bodies, listed column by column, top to bottom; GID 31 is fruit 25.
    struct Fruit {
        int tag;
        Vec2 centre;   // design units: the cell's corner + half the fruit's size
    };
    // GID 4 sits in column 1, row 0, whose corner is (40, 80); its centre (55, 91.125) therefore
    // means a fruit of 30 × 22.25. A scan by rows would list 4, 25, 3, so the order 3, 4, 25
    // proves the scan by columns.
    const Fruit fruits[] = {{3, {12.75f, 55}}, {4, {55, 91.125f}}, {25, {95, 93.875f}}};
    ASSERT_EQ(scene->getFruits().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        Sprite* fruit = scene->getFruits()[i];
        SCOPED_TRACE(fruits[i].tag);
        EXPECT_EQ(fruit->getTag(), fruits[i].tag);
        EXPECT_EQ(fruit->getPictureName(), "game410_obj1_" + std::to_string(fruits[i].tag) + ".png");
        EXPECT_NEAR(fruit->getPositionX(), fruits[i].centre.x * sx, 0.01f);
        EXPECT_NEAR(fruit->getPositionY(), fruits[i].centre.y * sy, 0.01f);
        EXPECT_EQ(fruit->getLocalZOrder(), 1);
        EXPECT_GT(fruit->getNumberOfRunningActions(), 0u);   // pulsing
    }

    // One static body per ground tile, one dynamic hero; nothing else.
    const char* grounds[] = {"game410_tiles_road1.png", "game410_tiles_road2.png", "game410_tiles_road3.png",
                             "game410_tiles_road4.png", "game410_tiles_box.png"};
    int tiles = 0, heroes = 0;
    // Box2D puts new bodies at the head of its list, so nothing here may rely on creation order;
    // type and tag tell the bodies apart.
    for (b2Body* body = scene->getWorld()->GetBodyList(); body; body = body->GetNext()) {
        Sprite* sprite = spriteOf(body);
        ASSERT_TRUE(sprite);
        b2Fixture* fixture = body->GetFixtureList();
        ASSERT_TRUE(fixture);
        if (body->GetType() == b2_staticBody) {
            // The bottom row holds GIDs 25 to 29 in columns 0 to 4 and a tile's tag is its GID, so
            // tag 27 means column 2, centred at 20 + 80 = 100 design units.
            const int column = sprite->getTag() - 25;
            ASSERT_GE(column, 0);
            ASSERT_LT(column, 5);
            EXPECT_EQ(sprite->getPictureName(), grounds[column]);
            EXPECT_NEAR(sprite->getPositionX(), (20 + 40.0f * static_cast<float>(column)) * sx, 0.01f);
            EXPECT_NEAR(sprite->getPositionY(), 20 * sy, 0.01f);
            EXPECT_FLOAT_EQ(sprite->getScaleX(), 0.5f * sx);
            // Forty pixels make one world unit whatever the window. In the 1600-wide window column
            // 0 is centred at pixel 40, so its body lies at 1.0.
            EXPECT_NEAR(body->GetPosition().x, sprite->getPositionX() / 40, 1e-5f);
            EXPECT_NEAR(body->GetPosition().y, sprite->getPositionY() / 40, 1e-5f);
            EXPECT_EQ(fixture->GetFilterData().groupIndex, sprite->getTag());
            EXPECT_FLOAT_EQ(fixture->GetFriction(), 0);
            const auto* box = static_cast<const b2PolygonShape*>(fixture->GetShape());
            // Vertices 0 and 2 of a Box2D box are opposite corners, so their difference is the
            // full width and height: one unit at 800 × 480, two at 1600 × 960.
            EXPECT_NEAR(box->m_vertices[2].x - box->m_vertices[0].x, 1.0f * sx, 1e-5f);
            EXPECT_NEAR(box->m_vertices[2].y - box->m_vertices[0].y, 1.0f * sy, 1e-5f);
            ++tiles;
        } else {
            EXPECT_EQ(body, scene->getHeroBody());
            EXPECT_EQ(body->GetType(), b2_dynamicBody);
            EXPECT_TRUE(body->IsBullet());
            EXPECT_TRUE(body->IsFixedRotation());
            EXPECT_FLOAT_EQ(fixture->GetFriction(), 1);
            EXPECT_EQ(fixture->GetFilterData().groupIndex, 0);
            // 60 design pixels across whatever the window.
            EXPECT_NEAR(fixture->GetShape()->m_radius * 40 / sy, 30, 1e-4f);
            EXPECT_EQ(sprite->getLocalZOrder(), 2);
            EXPECT_FLOAT_EQ(sprite->getRotation(), 0);
            ++heroes;
        }
    }
    EXPECT_EQ(tiles, 5);
    EXPECT_EQ(heroes, 1);
    // The hero stands on the tile below his cell: sprite centred on the 45.5 × 60 cell at (40, 40).
    EXPECT_NEAR(hero().x, 62.75f, 0.01f);
    // The vertical tolerance is wider because open() has already run a frame, in which physics may
    // settle the hero slightly.
    EXPECT_NEAR(hero().y, 70, 0.5f);
}

// Both sizes have the design's 5:3 shape, giving a scale of 1 and of 2 on both axes.
INSTANTIATE_TEST_SUITE_P(Windows, PlatformerWorldTest, ::testing::Values(Vec2(800, 480), Vec2(1600, 960)),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, hence whole numbers such as 800x480.
                             return std::to_string(static_cast<int>(info.param.x)) + "x" +
                                    std::to_string(static_cast<int>(info.param.y));
                         });

class PlatformerBuildTest : public PlatformerTest {};

TEST_F(PlatformerBuildTest, EveryBuildRemembersTheLevelAndOnlyLevelOneSpeaksTheHint) {
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        // Drops what earlier steps recorded. open() keeps the events of the build, and those are
        // what the loop below inspects.
        driver.takeEvents();
        open(level);
        bool hint = false, music = false;
        for (const auto& e : driver.takeEvents()) {
            if (e.type == "effect.play" && *e.text("file") == "game410_tishi.mp3") hint = true;
            // This assigns rather than accumulates, so the last music started during the build has
            // to be the looping level music.
            if (e.type == "music.play") music = *e.text("file") == "bgmusic_game410.mp3" && *e.flag("loop");
        }
        EXPECT_EQ(hint, level == 1);
        EXPECT_TRUE(music);
        // The fallback 0 is no level tested here, so a setting that was not written fails the
        // check.
        EXPECT_EQ(engine::Settings::getInstance()->getInteger("itemId_game410", 0), level);
        auto number = driver.findText(std::to_string(level));
        ASSERT_TRUE(number);
        EXPECT_NEAR(number->x, 84, 0.5f);
    }
}

TEST_F(PlatformerBuildTest, EveryShippedLevelHasOneHeroStandingOnGroundAndFruitsToEat) {
    for (int level = 1; level <= GameSence410::kLastLevel; ++level) {
        SCOPED_TRACE(level);
        // No map is written in this test, so the levels come from the search paths behind the test
        // folder.
        auto* scene = open(level);
        ASSERT_TRUE(scene->getHeroBody());
        EXPECT_GE(scene->getFruits().size(), 1u);
        // With 40 units per cell, this allows at most 40 columns, and the next line at most 40
        // rows.
        EXPECT_LE(scene->getColumns() * 40, 1600);
        EXPECT_LE(scene->getRows() * 40, 1600);
        const Vec2 start = hero();
        driver.wait(0.5);
        EXPECT_NEAR(hero().y, start.y, 0.5f);   // neither falling nor sinking
        EXPECT_TRUE(scene->isOnGround());
    }
}

// Level 99 has no map, so there is no hero body. Buttons, the key and the frame updates must all
// cope with that, and Back must still leave the level.
TEST_F(PlatformerBuildTest, AMissingMapGivesAnEmptyLevelThatStillAnswers) {
    auto* scene = open(99);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->getHeroBody(), nullptr);
    EXPECT_TRUE(scene->getFruits().empty());
    driver.tap(platformertest::kRightButton.x, platformertest::kRightButton.y);
    driver.tap(platformertest::kJumpButton.x, platformertest::kJumpButton.y);
    driver.key(engine::KEY_SPACE);
    // Keeps the updates running after the input, so that code reached only in later frames also
    // meets the absent hero.
    driver.wait(1.5);
    EXPECT_FALSE(scene->isFinished());
    driver.keyBack();
    EXPECT_TRUE(shelltest::runUntilScene(driver, "Game410GateSence"));
}

} // namespace
