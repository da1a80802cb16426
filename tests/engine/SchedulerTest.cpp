/*
 * Checks when node timers fire, what time they are given and how they end. One fixture frame lasts
 * 0.025 s unless a test passes another step, so a 0.1 s timer is due every fourth frame. Callbacks
 * record frame numbers or count calls, and the tests compare these after running frames(). Later
 * tests change timers from inside callbacks, or remove the node that owns them, to fix what the
 * scheduler must survive in the middle of a frame.
 */
#include "EngineFixture.h"
#include "engine/core/Scheduler.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::Probe;

namespace {
using Frames = std::vector<std::uint64_t>;
}

TEST_F(EngineTest, TimersFireOnTheFramesTheirIntervalReaches) {
    struct Case {
        float interval;
        Frames expected;
    };
    // A firing lands on the first frame at or past a multiple of the interval. For 0.03333 the
    // multiples 0.033, 0.067, 0.1 and 0.133 fall on frames 2, 3, 4 and 6; an interval of 0 fires
    // on each frame.
    const std::vector<Case> cases = {
        {0.1f, {4, 8, 12, 16}},
        {0.25f, {10}},
        {0.03333f, {2, 3, 4, 6, 7, 8, 10, 11, 12, 14, 15, 16}},   // phase kept, never twice a frame
        {0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
    };
    // Sized before any callback exists, because the callbacks write to its elements by index.
    std::vector<Frames> fired(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Each case has its own node, so the shared key does not clash. The index is captured by
        // value because the loop variable changes and is gone when the timers fire.
        addNode()->schedule([&, i](float) { fired[i].push_back(frameNo()); }, cases[i].interval, "tick");
    }
    frames(16);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].interval);
        EXPECT_EQ(fired[i], cases[i].expected);
    }
}

TEST_F(EngineTest, TimerGetsTheTimeSinceItLastFired) {
    std::vector<float> seen;
    addNode()->schedule([&](float dt) { seen.push_back(dt); }, 0.1f, "tick");
    frames(8);
    // Stops the test here on a wrong count, since the lines below index both elements.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FLOAT_EQ(seen[0], 0.1f);
    EXPECT_FLOAT_EQ(seen[1], 0.1f);
}

// A long frame makes the timer late: it fires once per frame until it is back on its phase.
TEST_F(EngineTest, LateTimerFiresOncePerFrameAndKeepsItsPhase) {
    Frames fired;
    addNode()->schedule([&](float) { fired.push_back(frameNo()); }, 0.1f, "tick");
    frames(3);         // 0.075
    frames(1, 0.15);   // 0.225: owes the 0.1 and the 0.2 firings
    frames(3);         // 0.25, 0.275, 0.3
    // Frame 4 pays the firing due at 0.1 and frame 5 the one due at 0.2. The next is due at 0.3,
    // which is frame 7, not 0.1 s after frame 5.
    EXPECT_EQ(fired, (Frames{4, 5, 7}));
}

TEST_F(EngineTest, UnscheduleInsideACallback) {
    Node* node = addNode();
    int own = 0, other = 0;
    node->schedule(
        [&](float) {
            if (++own == 2) node->unschedule("own");
            // On the second call the key is already gone, so unscheduling an unknown key has to be
            // harmless.
            node->unschedule("other");   // due on the same frame, after this one
        },
        0.1f, "own");
    node->schedule([&](float) { ++other; }, 0.1f, "other");
    // One second, enough for ten firings had the timer not stopped itself.
    frames(40);
    EXPECT_EQ(own, 2);
    EXPECT_EQ(other, 0);
    EXPECT_FALSE(node->isScheduled("own"));
}

TEST_F(EngineTest, TimerScheduledByACallbackStartsCountingNextFrame) {
    Node* node = addNode();
    Frames fired;
    node->scheduleOnce(
        [&](float) {
            fired.push_back(frameNo());
            node->schedule([&](float) { fired.push_back(frameNo()); }, 0.1f, "later");
        },
        0.1f, "first");
    frames(12);
    // Counting starts with frame 5, so the new timer reaches 0.1 on frame 8. Had frame 4 counted
    // too, it would fire on frame 7.
    EXPECT_EQ(fired, (Frames{4, 8, 12}));
}

TEST_F(EngineTest, RepeatDelayAndReschedulingAKey) {
    Node* node = addNode();
    Frames fired;
    node->schedule([&](float) { fired.push_back(frameNo()); }, 0.1f, 2, 0.05f, "counted");
    frames(20);
    // The delay of 0.05 replaces the first interval, giving frame 2. The repeat count of 2 means
    // two further firings, three in all, and then the key is free again.
    EXPECT_EQ(fired, (Frames{2, 6, 10}));
    EXPECT_FALSE(node->isScheduled("counted"));

    // Scheduling an existing key only changes its interval.
    int calls = 0;
    node->schedule([&](float) { ++calls; }, 0.1f, "tick");
    // The first callback stays in place and now fires on the second and fourth frames, so calls is
    // 2; a replaced callback would add hundreds.
    node->schedule([&](float) { calls += 100; }, 0.05f, "tick");
    frames(4);
    EXPECT_EQ(calls, 2);
}

TEST_F(EngineTest, TimersRunOnlyWhileTheNodeIsInTheRunningSceneAndDieWithIt) {
    Node* node = Node::create();
    // Nothing else holds the node while it is outside the scene, and the pool would destroy it
    // during the frames below.
    node->retain();
    int calls = 0;
    node->schedule([&](float) { ++calls; }, 0.1f, "tick");
    frames(8);
    EXPECT_EQ(calls, 0);
    scene->addChild(node);
    node->release();
    frames(8);
    EXPECT_EQ(calls, 2);

    node->removeFromParent();   // with clean-up
    scene->addChild(Node::create());
    frames(8);
    EXPECT_EQ(calls, 2);

    Probe* probe = Probe::create();
    scene->addChild(probe);
    probe->schedule([&](float) { ++calls; }, 0.1f, "tick");
    // Removal without clean-up leaves the timer scheduled, and the pool still holds the probe
    // because no frame has run since it was created.
    probe->removeFromParentAndCleanup(false);
    frames(8);   // destroyed with the pool; its timer goes with it
    EXPECT_EQ(Probe::alive, 0);
    EXPECT_EQ(calls, 2);
}

// The node's timer removes the node: it stays alive until the callback returns.
TEST_F(EngineTest, NodeRemovingItselfInItsOwnTimer) {
    Probe* probe = Probe::create();
    scene->addChild(probe);
    int calls = 0;
    probe->schedule(
        [&calls, probe](float) {
            ++calls;
            probe->removeFromParent();
            probe->setPosition(1, 1);   // still alive here
        },
        0.1f, "tick");
    // The timer fires on frame 4, when the pool has long let go and the scene held the last
    // reference. Frames 8 and 12 would raise the count if the timer had survived.
    frames(12);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Probe::alive, 0);
}

TEST_F(EngineTest, UpdateEveryFrame) {
    struct Ticker : Node {
        static Ticker* create() { return createAutoreleased<Ticker>(); }
        void update(float dt) override { total += dt; }
        float total = 0;
    };
    Ticker* ticker = Ticker::create();
    scene->addChild(ticker);
    ticker->scheduleUpdate();
    frames(4);
    // Four steps of 0.025 s; the total must then stay the same once updates are unscheduled.
    EXPECT_FLOAT_EQ(ticker->total, 0.1f);
    ticker->unscheduleUpdate();
    frames(4);
    EXPECT_FLOAT_EQ(ticker->total, 0.1f);
}
