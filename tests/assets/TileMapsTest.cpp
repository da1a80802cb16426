// The platformer's maps, read by the engine's TMX reader: only tiles of the tile set, one hero,
// a closed world, and every fruit within reach of the hero's walk and jump.
#include <gtest/gtest.h>

#include <queue>
#include <set>

#include "Manifest.h"
#include "engine/services/TmxMap.h"

namespace fp_assets_test {
namespace {

// The tile set: 1..24 and 31..36 fruits, 25..29 ground, 30 nothing, 37 the hero.
bool isFruit(std::uint32_t g) { return (g >= 1 && g <= 24) || (g >= 31 && g <= 36); }
bool isGround(std::uint32_t g) { return g >= 25 && g <= 29; }
constexpr std::uint32_t kHero = 37;

// Movement on the cell grid (row 0 at the top) with the hero's numbers: 40-pixel tiles; the
// hero is a circle 60 pixels across (1.5 tiles), walks 100 px/s and jumps at 360 px/s against
// a gravity of 400 px/s², which rises about 156 px (3.9 tiles) and covers 4.5 tiles in the
// air. The moves below stay inside that with a margin:
//   walk to the next column; walk off an edge and fall; jump up 1 or 2 rows across up to 3
//   columns, up 3 rows across up to 2; jump across up to 4 columns to the same or a lower row.
// A standing place needs two free rows (the hero is 1.5 tiles tall) over ground.
class Level {
public:
    explicit Level(const engine::TmxLayer& layer) : layer_(layer), cols_(layer.getColumns()), rows_(layer.getRows()) {}

    bool solid(int c, int r) const {
        if (c < 0 || c >= cols_ || r >= rows_) return true;
        if (r < 0) return false;
        return isGround(layer_.getTileGIDAt(c, r));
    }
    bool free(int c, int r0, int r1) const {  // rows r0..r1 (r0 <= r1) of column c
        for (int r = r0; r <= r1; ++r)
            if (solid(c, r)) return false;
        return true;
    }
    bool standing(int c, int r) const { return r >= 1 && free(c, r - 1, r) && solid(c, r + 1); }

    std::vector<std::pair<int, int>> moves(int c, int r) const {
        std::vector<std::pair<int, int>> out;
        for (int dir : {-1, 1}) {
            int n = c + dir;
            if (standing(n, r)) out.push_back({n, r});
            if (free(n, r - 1, r) && !solid(n, r + 1)) {  // off the edge
                int f = r;
                while (!solid(n, f + 1)) ++f;
                if (f < rows_ && standing(n, f)) out.push_back({n, f});
            }
            for (int up = 1; up <= 3; ++up)
                for (int dx = 1; dx <= (up == 3 ? 2 : 3); ++dx) {
                    int tc = c + dir * dx, tr = r - up;
                    if (!standing(tc, tr)) continue;
                    bool clear = true;
                    for (int k = 0; k < dx && clear; ++k) clear = free(c + dir * k, tr - 1, r);
                    if (clear) out.push_back({tc, tr});
                }
            for (int dx = 2; dx <= 4; ++dx) {
                int tc = c + dir * dx;
                for (int tr = r; tr < rows_; ++tr) {
                    if (!standing(tc, tr)) continue;
                    bool clear = free(tc, r - 3, tr);
                    for (int k = 0; k < dx && clear; ++k) clear = free(c + dir * k, r - 3, r);
                    if (clear) out.push_back({tc, tr});
                    break;  // the first landing place below
                }
            }
        }
        return out;
    }

    // A fruit in (c, r) is eaten from a standing place in its column at its row or one below,
    // or by jumping straight up from two or three rows below.
    bool eatsFrom(int sc, int sr, int fc, int fr) const {
        if (sc != fc) return false;
        if (fr == sr || fr == sr - 1) return true;
        return (fr == sr - 2 || fr == sr - 3) && free(fc, fr, sr);
    }

private:
    const engine::TmxLayer& layer_;
    int cols_, rows_;
};

std::unique_ptr<engine::TmxMap> loadLevel(int level) {
    return engine::TmxMap::load(assetsDir() + "game410_gate" + std::to_string(level) + ".tmx");
}

TEST(TileMaps, EveryLevelUsesOnlyTheTileSetAndHasOneHeroInA1600SquareWorld) {
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        auto map = loadLevel(level);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->getTileWidth(), 40);
        EXPECT_EQ(map->getTileHeight(), 40);
        const engine::TmxLayer* blocks = map->getLayer("blocks");
        ASSERT_NE(blocks, nullptr);
        EXPECT_LE(blocks->getColumns() * 40, 1600);
        EXPECT_LE(blocks->getRows() * 40, 1600);
        int heroes = 0, fruits = 0;
        for (int c = 0; c < blocks->getColumns(); ++c)
            for (int r = 0; r < blocks->getRows(); ++r) {
                std::uint32_t g = blocks->getTileGIDAt(c, r);
                EXPECT_TRUE(g == 0 || isFruit(g) || isGround(g) || g == kHero) << "GID " << g << " at " << c << "," << r;
                EXPECT_EQ(blocks->getTileFlagsAt(c, r), 0u);
                heroes += g == kHero;
                fruits += isFruit(g);
            }
        EXPECT_EQ(heroes, 1);
        // Eaten fruits wait in the three storage slots until the level is won.
        EXPECT_GE(fruits, 1);
        EXPECT_LE(fruits, 3);
    }
}

TEST(TileMaps, TheHeroCannotLeaveTheWorldAndReachesEveryFruit) {
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        auto map = loadLevel(level);
        ASSERT_NE(map, nullptr);
        const engine::TmxLayer& blocks = *map->getLayer("blocks");
        int cols = blocks.getColumns(), rows = blocks.getRows();
        Level grid(blocks);
        for (int r = 0; r < rows; ++r) {
            EXPECT_TRUE(grid.solid(0, r) && grid.solid(cols - 1, r) && isGround(blocks.getTileGIDAt(0, r)) &&
                        isGround(blocks.getTileGIDAt(cols - 1, r)))
                << "the side walls have a gap in row " << r;
        }
        for (int c = 0; c < cols; ++c) EXPECT_TRUE(isGround(blocks.getTileGIDAt(c, rows - 1))) << "no floor in column " << c;

        std::pair<int, int> hero{-1, -1};
        std::vector<std::pair<int, int>> fruits;
        for (int c = 0; c < cols; ++c)
            for (int r = 0; r < rows; ++r) {
                if (blocks.getTileGIDAt(c, r) == kHero) hero = {c, r};
                if (isFruit(blocks.getTileGIDAt(c, r))) fruits.push_back({c, r});
            }
        ASSERT_TRUE(grid.standing(hero.first, hero.second)) << "the hero does not start on the ground";
        // The hero's sprite reaches into the next column.
        EXPECT_TRUE(grid.free(hero.first + 1, hero.second - 1, hero.second));

        std::set<std::pair<int, int>> seen{hero};
        std::queue<std::pair<int, int>> todo;
        todo.push(hero);
        while (!todo.empty()) {
            auto [c, r] = todo.front();
            todo.pop();
            // Even from the highest place a jump stays below the top of the walls.
            EXPECT_GE(r, 3) << "a jump from " << c << "," << r << " could clear the walls";
            for (auto next : grid.moves(c, r))
                if (seen.insert(next).second) todo.push(next);
        }
        for (auto [fc, fr] : fruits) {
            bool reached = false;
            for (auto [sc, sr] : seen) reached = reached || grid.eatsFrom(sc, sr, fc, fr);
            EXPECT_TRUE(reached) << "fruit GID " << blocks.getTileGIDAt(fc, fr) << " at " << fc << "," << fr << " is out of reach";
        }
    }
}

} // namespace
} // namespace fp_assets_test
