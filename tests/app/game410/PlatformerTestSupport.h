#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/automation/HeadlessDriver.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "games/game410/Game410Tiles.h"
#include "games/game410/GameSence410.h"
#include "shell/ShellTestSupport.h"
#include "util/GameUtil.h"

namespace platformertest {

// Screen positions (design units) of the fixed pieces.
inline const engine::Vec2 kLeftButton(64, 38.4f), kRightButton(160, 38.4f), kJumpButton(736, 38.4f);
inline const engine::Vec2 kSlot[3] = {{360, 38.4f}, {464, 38.4f}, {568, 38.4f}};
inline const engine::Vec2 kCardFruit(288, 225.6f), kCardChinese(480, 273.6f), kCardEnglish(480, 177.6f),
    kCardClose(608, 340.8f);
inline const engine::Vec2 kMainButton(256, 172.8f), kRetryButton(400, 172.8f), kNextButton(544, 172.8f);

// A TMX map of one layer "blocks" from rows of GIDs (row 0 at the top).
inline std::string tmxOf(const std::vector<std::vector<unsigned>>& gids) {
    const std::size_t rows = gids.size(), columns = gids.empty() ? 0 : gids[0].size();
    std::ostringstream tmx;
    tmx << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\""
        << columns << "\" height=\"" << rows << "\" tilewidth=\"40\" tileheight=\"40\">\n"
        << " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"40\" tileheight=\"40\" tilecount=\"37\" columns=\"8\">"
        << "<image source=\"game410_tileset.png\" width=\"320\" height=\"200\"/></tileset>\n"
        << " <layer id=\"1\" name=\"blocks\" width=\"" << columns << "\" height=\"" << rows
        << "\">\n  <data encoding=\"csv\">\n";
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t c = 0; c < columns; ++c) tmx << gids[r][c] << (r + 1 == rows && c + 1 == columns ? "" : ",");
        tmx << "\n";
    }
    tmx << "</data>\n </layer>\n</map>\n";
    return tmx.str();
}

// Rows drawn as in the level sources: '.' empty, '#' grass, '=' stone, '~' plank, 'B' crate,
// 'H' the hero, '1'..'9' the fruits listed in `fruits`, in that order.
inline std::vector<std::vector<unsigned>> gidsOf(const std::vector<std::string>& rows, const std::vector<int>& fruits) {
    std::vector<std::vector<unsigned>> gids;
    for (const std::string& row : rows) {
        std::vector<unsigned> line;
        for (char ch : row) {
            switch (ch) {
            case '#': line.push_back(game410::kGidRoad1); break;
            case '=': line.push_back(game410::kGidRoad3); break;
            case '~': line.push_back(game410::kGidRoad4); break;
            case 'B': line.push_back(game410::kGidBox); break;
            case 'H': line.push_back(game410::kGidHero); break;
            default:
                line.push_back(ch >= '1' && ch <= '9' ? game410::gidOfFruit(fruits.at(static_cast<std::size_t>(ch - '1'))) : 0);
            }
        }
        gids.push_back(line);
    }
    return gids;
}

// A driver whose assets are found behind a folder of test maps, with sound on.
class PlatformerTest : public ::testing::Test {
protected:
    explicit PlatformerTest(engine::HeadlessDriver::Options options = {}) : driver(options) {}

    void SetUp() override {
        ASSERT_TRUE(driver.ok());
        GameUtil::isSoundOpen = true;
        shelltest::preloadShellPictures();
        maps = driver.dataDir() + "/maps";
        std::filesystem::create_directories(maps);
        auto* files = engine::FileUtils::getInstance();
        std::vector<std::string> paths{maps};
        for (const auto& p : files->getSearchPaths()) paths.push_back(p);
        files->setSearchPaths(paths);
    }
    void TearDown() override { GameUtil::isSoundOpen = true; }

    // Level `level` is this map from now on.
    void useMap(int level, const std::vector<std::vector<unsigned>>& gids) {
        std::ofstream(maps + "/game410_gate" + std::to_string(level) + ".tmx") << tmxOf(gids);
    }
    void useMap(int level, const std::vector<std::string>& rows, const std::vector<int>& fruits = {}) {
        useMap(level, gidsOf(rows, fruits));
    }

    // Builds level `level` and runs its first frame; the events of the build are kept.
    GameSence410* open(int level) {
        driver.runScene(GameSence410::createScene(level, false));
        driver.frames(1);
        return running();
    }
    GameSence410* running() const {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<GameSence410*>(scene->getChildren()[0]);
    }

    // Design units of the hero's sprite centre (layer coordinates).
    engine::Vec2 hero() const {
        const engine::Vec2 p = running()->getHeroSprite()->getPosition();
        return {p.x * 800 / width(), p.y * 480 / height()};
    }
    float width() const { return engine::Director::getInstance()->getWinSize().width; }
    float height() const { return engine::Director::getInstance()->getWinSize().height; }

    // Runs frames until `done` holds (at most `maxFrames`).
    bool runUntil(const std::function<bool()>& done, int maxFrames = 400) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            driver.frames(1);
        }
        return done();
    }

    // Closes the open card and waits for its fruit to land.
    void closeCard() {
        driver.tap(kCardClose.x, kCardClose.y);
        ASSERT_TRUE(runUntil([&] { return !running()->isCardOpen(); }, 80));
    }

    std::vector<std::string> effects() {
        std::vector<std::string> out;
        for (const auto& e : driver.takeEvents()) {
            if (e.type == "effect.play") out.push_back(*e.text("file"));
            if (e.type == "effect.stopAll") out.push_back("stopAll");
        }
        return out;
    }

    engine::HeadlessDriver driver;
    std::string maps;
};

} // namespace platformertest
