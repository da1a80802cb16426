#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "../shell/ShellTestSupport.h"
#include "app/GameRegistry.h"
#include "engine/automation/HeadlessDriver.h"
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

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(GameRegistry, EveryEntryIsOneGameWithItsOwnPictureKeyAndFolder) {
    const char* assets = std::getenv("FRUITPLAY_ASSETS");
    ASSERT_NE(assets, nullptr);
    const auto games = gameRegistry();
    ASSERT_EQ(games.size(), 7u);
    EXPECT_EQ(LoadingSence::maxObjNum(), 7);
    std::set<int> numbers;
    std::set<std::string> pictures, keys;
    for (std::size_t i = 0; i < games.size(); ++i) {
        const GameEntry& game = games[i];
        SCOPED_TRACE(game.number);
        EXPECT_EQ(gameAtEntry(static_cast<int>(i) + 1), &game);
        numbers.insert(game.number);
        pictures.insert(game.picture);
        keys.insert(game.settingsKey);
        EXPECT_TRUE(game.open);
        EXPECT_TRUE(std::filesystem::is_directory(std::string(FP_SOURCE_DIR) + "/games/game" + std::to_string(game.number)));
        // The chooser picture is generated for every game.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::string(assets) + "/" + game.picture));
    }
    EXPECT_EQ(numbers.size(), games.size());
    EXPECT_EQ(pictures.size(), games.size());
    EXPECT_EQ(keys.size(), games.size());
    for (int entry : {0, -1, 8}) EXPECT_EQ(gameAtEntry(entry), nullptr) << entry;
}

// The newcomer's notes name every game by its number and its folder.
TEST(GameRegistry, TheReadmesNameEveryGame) {
    const std::string top = readFile(std::string(FP_SOURCE_DIR) + "/README.md");
    const std::string games = readFile(std::string(FP_SOURCE_DIR) + "/games/README.md");
    ASSERT_FALSE(top.empty());
    ASSERT_FALSE(games.empty());
    for (const GameEntry& game : gameRegistry()) {
        const std::string folder = "games/game" + std::to_string(game.number) + "/";
        EXPECT_NE(top.find(folder), std::string::npos) << folder;
        EXPECT_NE(games.find("game" + std::to_string(game.number) + "/"), std::string::npos) << game.number;
        EXPECT_NE(games.find(game.name), std::string::npos) << game.name;
    }
}

using GameRegistryPlaceTest = ShellTest;

// What each chooser entry opens at the very first start (no settings written yet): the scene and
// the page, level or card it shows. Every place starts from a value it must not keep.
TEST_F(GameRegistryPlaceTest, EveryEntryOpensAtItsFirstPlaceOnAFreshStart) {
    struct Row {
        int entry;
        const char* scene;
        int* place;         // the static the scene shows its place by
        int firstPlace;
        const char* shown;  // a picture the first place shows, "" for none to check
    };
    const Row rows[] = {
        {1, "Game662GameSence", &Game662GameSence::gateId, 1, ""},
        {2, "Game515GateSence", &Game515GateSence::curentPageNo, 1, "game515_obj_1.png"},
        {3, "Game619GameSence", &Game619GameSence::itemNo, 1, ""},
        {4, "Game583GateSence", &Game583GateSence::itemNo, 1, "game583_gate_itembg.png"},
        {5, "Game661GateSence", &Game661GateSence::curentPageNo, 1, "game661_button1.png"},
        {6, "Game303GateSence", &Game303GateSence::curentPageNo, 1, "game303_gate_open.png"},
        {7, "Game410GateSence", &Game410GateSence::itemNo, 1, "game410_gateicon_1.png"},
    };
    ASSERT_EQ(std::size(rows), gameRegistry().size());
    preloadShellPictures();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.scene);
        *row.place = 9;
        auto open = GateSence::entryOpener(row.entry);
        ASSERT_TRUE(open);
        driver.runScene(open());
        driver.frames(2);
        EXPECT_EQ(driver.sceneName(), row.scene);
        EXPECT_EQ(*row.place, row.firstPlace);
        if (*row.shown) {
            auto picture = driver.findPicture(row.shown);
            ASSERT_TRUE(picture);
            // In view, near the left: the first place, not a later one scrolled to.
            EXPECT_LT(picture->box.getMinX(), 400.0f);
            EXPECT_GE(picture->box.getMaxX(), 0.0f);
        }
    }
    // The fruit cards show card 1.
    driver.runScene(GateSence::entryOpener(3)());
    driver.frames(2);
    auto* cards = dynamic_cast<Game619GameSence*>(Director::getInstance()->getRunningScene()->getChildren().at(0));
    ASSERT_NE(cards, nullptr);
    EXPECT_EQ(cards->currentCard(), 1);
}

} // namespace
