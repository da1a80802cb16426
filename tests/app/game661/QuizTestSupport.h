#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/automation/HeadlessDriver.h"
#include "engine/core/Director.h"
#include "engine/core/EventLog.h"
#include "engine/scene/Scene.h"
#include "engine/services/StringTable.h"
#include "util/GameUtil.h"

namespace quiztest {

// The files of the events of one type ("effect.play", "music.play"), in order.
inline std::vector<std::string> files(const std::vector<engine::RecordedEvent>& events, const std::string& type) {
    std::vector<std::string> out;
    for (const auto& e : events)
        if (e.type == type && e.text("file")) out.push_back(*e.text("file"));
    return out;
}

inline std::vector<engine::RecordedEvent> sceneChanges(const std::vector<engine::RecordedEvent>& events) {
    std::vector<engine::RecordedEvent> out;
    for (const auto& e : events)
        if (e.type == "scene") out.push_back(e);
    return out;
}

inline bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }
inline bool isRightSound(const std::string& file) { return startsWith(file, "game661_right"); }
inline bool isWrongSound(const std::string& file) { return startsWith(file, "game661_wrong"); }

// Whether any music or effect was started.
inline bool anySound(const std::vector<engine::RecordedEvent>& events) {
    for (const auto& e : events)
        if (e.type == "effect.play" || e.type == "music.play") return true;
    return false;
}

// Exactly one scene change among `events`, to `scene` through `kind` over `duration` seconds.
inline void expectOneChange(const std::vector<engine::RecordedEvent>& events, const std::string& scene,
                            const std::string& kind, double duration) {
    auto changes = sceneChanges(events);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(*changes[0].text("scene"), scene);
    EXPECT_EQ(*changes[0].text("transition"), kind);
    EXPECT_NEAR(*changes[0].number("duration"), duration, 1e-6);
}

// Frames of the 0.1 s timer (it ticks on every fourth frame since the scene entered):
// the n-th tick counted from `frame` on, a tick on `frame` itself included — what a touch's own
// handler sets counts from the frame the touch was handled before;
inline int nthTickFrom(int frame, int n) { return ((frame + 3) / 4 + n - 1) * 4; }
// the n-th tick after `frame` — what an action sets on `frame` comes after that frame's tick.
inline int nthTickAfter(int frame, int n, int period = 4) { return (frame / period + n) * period; }

inline engine::Vec2 centre(const engine::NodeInfo& node) { return {node.box.getMidX(), node.box.getMidY()}; }

// A quiz (or the quiz chooser) run directly on the headless driver, sound on, the strings loaded.
class QuizTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameUtil::isSoundOpen = true;
        ASSERT_TRUE(d.ok());
        engine::StringTable::getInstance()->loadFile("strings.plist");
    }
    void TearDown() override { GameUtil::isSoundOpen = true; }

    // Runs `scene`; its layer is returned. The events of the build stay in the log.
    template <typename Layer>
    Layer* run(engine::Scene* scene) {
        auto* layer = dynamic_cast<Layer*>(scene->getChildren().at(0));
        d.runScene(scene);
        startFrame = engine::Director::getInstance()->getTotalFrames();
        return layer;
    }

    // After a scene change was recorded: the next scene enters with the next frame (the frames are
    // counted from there on); then the frames of the transition run.
    void enterNext() {
        d.frames(1);
        startFrame = engine::Director::getInstance()->getTotalFrames();
        while (d.inTransition()) d.frames(1);
    }

    // Frames run since the scene given to run() entered; a 0.1 s timer ticks on every fourth.
    int framesSinceStart() const {
        return static_cast<int>(engine::Director::getInstance()->getTotalFrames() - startFrame);
    }
    // Runs frames up to `frame` since the start.
    void runToFrame(int frame) {
        if (frame > framesSinceStart()) d.frames(frame - framesSinceStart());
    }

    // The object pictures ("game661_obj…") of the running scene, in creation order.
    std::vector<engine::NodeInfo> objects(bool visibleOnly = true) const {
        std::vector<engine::NodeInfo> out;
        for (const auto& n : d.tree())
            if (n.picture && startsWith(*n.picture, "game661_obj") && (n.visible || !visibleOnly)) out.push_back(n);
        return out;
    }

    // The first visible object picture tagged `tag`.
    std::optional<engine::NodeInfo> objectTagged(int tag) const {
        for (const auto& n : objects())
            if (n.tag == tag) return n;
        return std::nullopt;
    }

    // The question label.
    std::optional<engine::NodeInfo> question() const {
        for (const auto& n : d.tree())
            if (n.type == "Label") return n;
        return std::nullopt;
    }

    // Taps `object` and returns the frame (since the start) the touch was handled before; the
    // events of the tap go to `events`.
    int tapAndTell(const engine::NodeInfo& object, std::vector<engine::RecordedEvent>* events = nullptr) {
        d.down(centre(object).x, centre(object).y);
        const int frame = framesSinceStart();
        d.up(centre(object).x, centre(object).y);
        auto seen = d.takeEvents();
        if (events) *events = seen;
        return frame;
    }

    // The one right or wrong sound of a tap with the sound on; none with it off.
    static void expectVerdict(const std::vector<engine::RecordedEvent>& events, bool right, bool sound) {
        auto played = files(events, "effect.play");
        ASSERT_EQ(played.size(), sound ? 1u : 0u);
        if (sound) {
            EXPECT_TRUE(right ? isRightSound(played[0]) : isWrongSound(played[0])) << played[0];
        }
    }

    // Runs frames one by one until a scene change is recorded (at most `maxFrames`); the events
    // seen on the way are added to `seen`. Returns the number of frames run, or nullopt.
    std::optional<int> framesUntilSceneChange(int maxFrames, std::vector<engine::RecordedEvent>* seen = nullptr) {
        for (int i = 1; i <= maxFrames; ++i) {
            d.frames(1);
            auto events = d.takeEvents();
            if (seen) seen->insert(seen->end(), events.begin(), events.end());
            if (!sceneChanges(events).empty()) return i;
        }
        return std::nullopt;
    }

    // Frames until `file` is played as an effect (at most `maxFrames`): how many were run.
    std::optional<int> framesUntilEffect(const std::string& file, int maxFrames) {
        for (int i = 1; i <= maxFrames; ++i) {
            d.frames(1);
            for (const auto& f : files(d.takeEvents(), "effect.play"))
                if (f == file) return i;
        }
        return std::nullopt;
    }

    engine::HeadlessDriver d;
    std::uint64_t startFrame = 0;
};

} // namespace quiztest
