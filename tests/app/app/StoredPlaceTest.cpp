#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "../shell/ShellTestSupport.h"
#include "app/GameRegistry.h"
#include "app/Navigation.h"
#include "app/StoredPlace.h"
#include "engine/services/Settings.h"
#include "games/game303/Game303GateSence.h"
#include "games/game410/Game410GateSence.h"
#include "games/game515/Game515GateSence.h"
#include "games/game583/Game583GateSence.h"
#include "games/game619/Game619GameSence.h"
#include "games/game661/Game661GateSence.h"
#include "games/game662/Game662GameSence.h"
#include "shell/GateSence.h"

using namespace engine;
using namespace shelltest;

namespace {

constexpr int kMin = std::numeric_limits<int>::min();
constexpr int kMax = std::numeric_limits<int>::max();

TEST(StoredPlace, AValueOutsideTheRangeReadsAsItsNearestEnd) {
    const struct {
        int value, first, last, read;
    } cases[] = {{kMin, 1, 4, 1}, {-1, 1, 4, 1}, {0, 1, 4, 1}, {1, 1, 4, 1}, {3, 1, 4, 3},
                 {4, 1, 4, 4},    {5, 1, 4, 4},  {kMax, 1, 4, 4}, {-1, 0, 5, 0}, {kMax, 0, 5, 5}};
    for (const auto& c : cases) EXPECT_EQ(placeInRange(c.value, c.first, c.last), c.read) << c.value;
}

using StoredPlaceTest = ShellTest;

// Every game's remembered place, hand-edited to each kind of wrong value, opens the game at the
// nearest real place: the first for a value below the range, the last for one above it.
TEST_F(StoredPlaceTest, EveryGamesStoredPlaceIsKeptInItsRange) {
    struct Row {
        int entry;
        const char* scene;
        int* place;   // the place the scene shows
        int low;      // what a value below the range shows
        int high;     // what a value above it shows
    };
    const Row rows[] = {
        {1, "Game662GameSence", &Game662GameSence::gateId, 1, 8},
        {2, "Game515GateSence", &Game515GateSence::curentPageNo, 1, 4},
        {3, "Game619GameSence", &Game619GameSence::itemNo, 1, 32},
        {4, "Game583GateSence", &Game583GateSence::itemNo, 1, 15},
        {5, "Game661GateSence", &Game661GateSence::curentPageNo, 1, 1},
        {6, "Game303GateSence", &Game303GateSence::curentPageNo, 1, 1},
        {7, "Game410GateSence", &Game410GateSence::itemNo, 1, 10},
    };
    ASSERT_EQ(std::size(rows), gameRegistry().size());
    preloadShellPictures();
    for (const Row& row : rows) {
        const GameEntry& game = *gameAtEntry(row.entry);
        for (int value : {kMin, -1, 0, game.lastPlace + 1, kMax}) {
            SCOPED_TRACE(std::string(game.settingsKey) + " = " + std::to_string(value));
            const bool below = value < game.firstPlace;
            ASSERT_TRUE(driver.setSetting(game.settingsKey, value));
            driver.runScene(GateSence::entryOpener(row.entry)());
            driver.frames(2);
            EXPECT_EQ(driver.sceneName(), row.scene);
            EXPECT_EQ(*row.place, below ? row.low : row.high);
            // The choosers that write their page back write the page they show.
            if (row.entry == 2 || row.entry == 5) {
                EXPECT_EQ(driver.settings()[game.settingsKey], *row.place);
            }
            if (row.entry == 6) {
                // Gate 1 is always open; the gates open are those up to one past the gates won,
                // and no gate beyond the fifth is shown.
                const int won = placeInRange(value, 0, 5);
                EXPECT_EQ(nodesShowing(driver, "game303_gate_open.png").size(), static_cast<std::size_t>(std::min(won + 1, 5)));
                EXPECT_EQ(nodesShowing(driver, "game303_gate_open.png").size() +
                              nodesShowing(driver, "game303_gate_close.png").size(),
                          5u);
                EXPECT_TRUE(driver.findText("1"));
                EXPECT_FALSE(driver.findText("6"));
            }
        }
    }
}

// The game chooser's remembered entry, wrong in any way, shows the list from its start.
TEST_F(StoredPlaceTest, AWrongRememberedEntryShowsTheGameChooserFromItsStart) {
    preloadShellPictures();
    for (int value : {kMin, -1, 0, LoadingSence::objNum + 1, kMax}) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(driver.setSetting("savedItemNo", value));
        driver.runScene(Game410GateSence::createScene(1));
        driver.frames(1);
        backToGameChooser(TransitionKind::FlipX);
        ASSERT_TRUE(runUntilScene(driver, "GateSence"));
        auto first = driver.findPicture(gameAtEntry(1)->picture);
        ASSERT_TRUE(first);
        std::optional<NodeInfo> list;
        for (const auto& node : driver.tree())
            if (node.type == "ListView") list = node;
        ASSERT_TRUE(list);
        EXPECT_NEAR(first->box.getMinX(), list->box.getMinX(), 1.0f);
    }
}

} // namespace
