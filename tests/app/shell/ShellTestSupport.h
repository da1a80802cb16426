#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "engine/automation/HeadlessDriver.h"
#include "engine/core/MainThread.h"
#include "engine/render/TextureCache.h"
#include "engine/services/StringTable.h"
#include "shell/LoadingSence.h"
#include "util/GameUtil.h"

namespace shelltest {

// Runs frames until the running scene's layer is `name` and no transition runs.
inline bool runUntilScene(engine::HeadlessDriver& driver, const std::string& name, int maxFrames = 400) {
    for (int i = 0; i < maxFrames; ++i) {
        if (driver.sceneName() == name && !driver.inTransition()) return true;
        driver.frames(1);
    }
    return driver.sceneName() == name && !driver.inTransition();
}

// Lists `count` games (as --games does) for the life of the object; the count is restored after.
class ListedGames {
public:
    explicit ListedGames(int count) : saved_(LoadingSence::objNum) { LoadingSence::objNum = count; }
    ~ListedGames() { LoadingSence::objNum = saved_; }
    ListedGames(const ListedGames&) = delete;
    ListedGames& operator=(const ListedGames&) = delete;

private:
    int saved_;
};

// What the loading scene would have put into the cache, for tests that start a scene directly.
inline void preloadShellPictures() {
    auto* cache = engine::TextureCache::getInstance();
    for (const auto& name : LoadingSence::preloadedPictures()) cache->addImageAsync(name, nullptr);
    cache->waitForAsyncDecodes();
    engine::MainThread::runPending();
    engine::StringTable::getInstance()->loadFile("strings.plist");
}

inline std::vector<engine::RecordedEvent> ofType(const std::vector<engine::RecordedEvent>& events,
                                                 const std::string& type) {
    std::vector<engine::RecordedEvent> out;
    std::copy_if(events.begin(), events.end(), std::back_inserter(out),
                 [&](const engine::RecordedEvent& e) { return e.type == type; });
    return out;
}

// The first scene change among the events.
inline std::optional<engine::RecordedEvent> sceneChange(const std::vector<engine::RecordedEvent>& events) {
    for (const auto& e : events) {
        if (e.type == "scene") return e;
    }
    return std::nullopt;
}

// The files of the events of one type ("effect.play", "music.play"), in order.
inline std::vector<std::string> filesOf(const std::vector<engine::RecordedEvent>& events, const std::string& type) {
    std::vector<std::string> out;
    for (const auto& e : events) {
        if (e.type == type && e.text("file")) out.push_back(*e.text("file"));
    }
    return out;
}

// A touch that begins at x0 and ends at x1 at the same height, moving half-way in between.
inline void drag(engine::HeadlessDriver& driver, float x0, float x1, float y) {
    driver.down(x0, y);
    driver.move((x0 + x1) / 2, y);
    driver.up(x1, y);
}

// Every node (visible or not) showing `picture`.
inline std::vector<engine::NodeInfo> nodesShowing(const engine::HeadlessDriver& driver, const std::string& picture) {
    std::vector<engine::NodeInfo> out;
    for (const auto& node : driver.tree()) {
        if (node.picture && *node.picture == picture) out.push_back(node);
    }
    return out;
}

inline engine::Vec2 centre(const engine::NodeInfo& node) { return {node.box.getMidX(), node.box.getMidY()}; }

// A driver with sound on and a fresh settings store; the sound flag is restored afterwards.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameUtil::isSoundOpen = true;
        ASSERT_TRUE(driver.ok());
    }
    void TearDown() override { GameUtil::isSoundOpen = true; }

    // Start-up as the program does it, up to the menu.
    void startAtMenu() {
        ASSERT_TRUE(driver.launch(app));
        ASSERT_TRUE(runUntilScene(driver, "MenuSence"));
    }

    engine::HeadlessDriver driver;
    AppDelegate app;
};

} // namespace shelltest
