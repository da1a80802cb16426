/*
 * Checks how the Director changes scenes, orders the work in a frame, and stops. Scenes that log
 * their lifecycle write into one list shared with the fixture, so a test can compare the whole
 * order of enter, exit and destruction across two or three scenes. EventLog is checked beside it
 * for the JSON record of a change or exit. replaceScene only requests a change and the next frame
 * carries it out, so tests call it, advance frames, then compare. Timer ticks and synthetic
 * touches show which scenes are live in between.
 */
#include <string>

#include "EngineFixture.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/MainThread.h"
#include "engine/core/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Transition.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

using Log = std::vector<std::string>;

// A scene that logs its lifecycle, counts the ticks of its 0.1 s timer and the touches it
// receives, and holds one app-style layer.
class LoggingScene : public Scene {
public:
    // The scene keeps a reference to log and writes to it even from its destructor, so the log
    // must outlive the scene. The fixture's member does: TearDown resets the Director before the
    // fixture is destroyed.
    static LoggingScene* create(const std::string& name, Log& log) {
        auto* s = new LoggingScene(name, log);
        s->init();
        s->autorelease();
        return s;
    }
    LoggingScene(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
    ~LoggingScene() override { log_.push_back(name_ + ".destroyed"); }

    bool init() override {
        Scene::init();
        layer = TestMenuSence::create();
        addChild(layer);
        // 0.1 s is four frames, so ticks is the number of frames the timer has counted divided by
        // 4, rounded down.
        layer->schedule([this](float) { ++ticks; }, 0.1f, "tick");
        auto* l = EventListenerTouchOneByOne::create();
        // Returning true claims the touch; the counter rises on the press alone.
        l->onTouchBegan = [this](Touch*, Event*) {
            ++touches;
            return true;
        };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, layer);
        return true;
    }
    // Each hook calls the base first and logs afterwards, so an entry means the base work for that
    // phase is done.
    void onEnter() override {
        Scene::onEnter();
        log_.push_back(name_ + ".enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        log_.push_back(name_ + ".enterDone");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        log_.push_back(name_ + ".exitStart");
    }
    void onExit() override {
        Scene::onExit();
        log_.push_back(name_ + ".exit");
    }

    // The class exists for its name: scene events and sceneLayerClassName report this layer's
    // class, without the enclosing LoggingScene.
    class TestMenuSence : public Layer {
    public:
        static TestMenuSence* create() { return createAutoreleased<TestMenuSence>(); }
    };

    Layer* layer = nullptr;
    int ticks = 0;
    int touches = 0;

private:
    std::string name_;
    Log& log_;
};

class DirectorTest : public EngineTest {
protected:
    // The change to the old scene needs one frame to happen. Both logs are emptied after it, so a
    // test sees only what it causes itself. The base TearDown switches the event log off again.
    void SetUp() override {
        EngineTest::SetUp();
        EventLog::getInstance()->setEnabled(true);
        EventLog::getInstance()->drain();
        old = LoggingScene::create("old", log);
        director()->replaceScene(old);
        frames(1);
        log.clear();
        EventLog::getInstance()->drain();
    }
    static Director* director() { return Director::getInstance(); }

    // Sends a press and its end without advancing a frame and reports whether the scene's counter
    // rose. The end is dispatched too, so no claim is left over for the next call. The touch is
    // made with new and is not in the pool, hence the release.
    bool touchReaches(LoggingScene* s) {
        Touch* touch = new Touch();
        touch->begin(0, Vec2(5, 5));
        const int before = s->touches;
        director()->getEventDispatcher()->dispatchTouchBegan(touch);
        director()->getEventDispatcher()->dispatchTouchEnded(touch);
        touch->release();
        return s->touches > before;
    }

    Log log;
    LoggingScene* old = nullptr;
};

} // namespace

TEST_F(DirectorTest, ReplaceWithoutTransitionHappensNextFrameAndReleasesTheOldScene) {
    auto* next = LoggingScene::create("new", log);
    director()->replaceScene(next);
    // The call alone changes nothing yet; the old scene runs until the next frame.
    EXPECT_EQ(director()->getRunningScene(), old);
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), next);
    EXPECT_EQ(log, (Log{"old.exitStart", "old.exit", "new.enter", "new.enterDone", "old.destroyed"}));

    auto events = EventLog::getInstance()->drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].toJson(), R"({"type":"scene","scene":"TestMenuSence","transition":"none","duration":0})");
}

// During the change both scenes run their timers and no touch is delivered; at the end the old
// scene is gone and input comes back.
TEST_F(DirectorTest, TransitionKeepsBothScenesRunningAndBlocksInput) {
    auto* next = LoggingScene::create("new", log);
    director()->replaceScene(next, TransitionKind::Fade, 1.0f);
    // The event is written by replaceScene itself, before the change starts.
    auto events = EventLog::getInstance()->drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].toJson(), R"({"type":"scene","scene":"TestMenuSence","transition":"fade","duration":1})");

    frames(1);   // the change starts
    ASSERT_TRUE(director()->isInTransition());
    EXPECT_EQ(Director::sceneLayerClassName(director()->getRunningScene()), "TestMenuSence");
    // The old scene has begun to leave and the new one has entered, but old.exit and new.enterDone
    // wait for the end of the transition.
    EXPECT_EQ(log, (Log{"old.exitStart", "new.enter"}));
    const int oldTicks = old->ticks;
    EXPECT_FALSE(touchReaches(old));
    EXPECT_FALSE(touchReaches(next));

    // 1 s is 40 frames, so progress is 39/40. The old scene had already counted one frame before
    // the change began and reaches 40 frames, or 10 ticks; the new one starts counting a frame
    // later and has 39, or 9 ticks.
    frames(39);
    ASSERT_TRUE(director()->isInTransition());
    EXPECT_FLOAT_EQ(static_cast<TransitionScene*>(director()->getRunningScene())->getProgress(), 39.0f / 40);
    EXPECT_EQ(old->ticks, oldTicks + 10);
    EXPECT_EQ(next->ticks, 9);

    frames(1);   // one second after it started
    EXPECT_FALSE(director()->isInTransition());
    EXPECT_EQ(director()->getRunningScene(), next);
    EXPECT_EQ(log, (Log{"old.exitStart", "new.enter", "old.exit", "new.enterDone", "old.destroyed"}));
    EXPECT_TRUE(touchReaches(next));
    // The new scene has now counted 44 frames, giving 11 ticks: the end of the transition did not
    // restart its timer.
    frames(4);
    EXPECT_EQ(next->ticks, 11);
}

// The first transition needs 20 frames but is cut off after 3. It must still complete its
// lifecycle, old.exit, middle.enterDone and old.destroyed, before the next one starts; otherwise
// the second would have a transition as its outgoing scene instead of middle.
TEST_F(DirectorTest, ReplacingDuringATransitionEndsItFirst) {
    auto* middle = LoggingScene::create("middle", log);
    director()->replaceScene(middle, TransitionKind::SlideInR, 0.5f);
    frames(3);
    auto* last = LoggingScene::create("last", log);
    director()->replaceScene(last, TransitionKind::FlipX, 1.0f);
    frames(1);
    EXPECT_TRUE(director()->isInTransition());
    EXPECT_EQ(static_cast<TransitionScene*>(director()->getRunningScene())->getOutScene(), middle);
    frames(40);
    EXPECT_EQ(director()->getRunningScene(), last);
    EXPECT_EQ(log, (Log{"old.exitStart", "middle.enter", "old.exit", "middle.enterDone", "old.destroyed",
                        "middle.exitStart", "last.enter", "middle.exit", "last.enterDone", "middle.destroyed"}));
}

TEST_F(DirectorTest, FrameOrderQueueThenSceneChangeThenTimersThenActionsThenPool) {
    Log order;
    auto* next = LoggingScene::create("new", log);
    // A delay of 0 makes the timer due at the first frame it counts, which shows exactly when the
    // new scene's timers begin.
    next->layer->scheduleOnce([&](float) { order.push_back("timer"); }, 0, "once");
    // The posted function looks up the running scene: still seeing the old one proves that the
    // queue runs before the scene change.
    MainThread::post([&] {
        order.push_back("queue");
        order.push_back(director()->getRunningScene() == old ? "old scene" : "new scene");
    });
    director()->replaceScene(next);
    // The count is 2 here, the pool's reference and ours. One left after the frame shows that the
    // pool was drained.
    Ref* pooled = Node::create();
    pooled->retain();
    frames(1);
    EXPECT_EQ(order, (Log{"queue", "old scene"}));   // the new scene's timers start counting next frame
    EXPECT_EQ(pooled->getReferenceCount(), 1u);
    pooled->release();
    frames(1);
    EXPECT_EQ(order, (Log{"queue", "old scene", "timer"}));
}

// After end(), mainLoop no longer counts frames, but the scene stays until reset() lets it exit
// and destroys it. That path logs old.exit without an old.exitStart.
TEST_F(DirectorTest, EndStopsTheFrameLoopAndIsRecorded) {
    director()->end();
    EXPECT_TRUE(director()->hasEnded());
    const auto before = director()->getTotalFrames();
    frames(3);
    EXPECT_EQ(director()->getTotalFrames(), before);
    auto events = EventLog::getInstance()->drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].toJson(), R"({"type":"exit"})");

    director()->reset();
    EXPECT_FALSE(director()->hasEnded());
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(log, (Log{"old.exit", "old.destroyed"}));
}

TEST_F(DirectorTest, StoppedAnimationRunsNoFrames) {
    director()->stopAnimation();
    // Running, these 8 frames would give 2 ticks. The time is not made up later either: 4 frames
    // after the restart give just one.
    frames(8);
    EXPECT_EQ(old->ticks, 0);
    director()->startAnimation();
    frames(4);
    EXPECT_EQ(old->ticks, 1);
}

TEST(DirectorNames, TransitionKindsAndLayerClassNames) {
    EXPECT_STREQ(transitionKindName(TransitionKind::FadeDown), "fadeDown");
    EXPECT_STREQ(transitionKindName(TransitionKind::RotoZoom), "rotoZoom");
    EXPECT_STREQ(transitionKindName(TransitionKind::PageTurnBackward), "pageTurnBackward");
    Scene* empty = Scene::create();
    EXPECT_EQ(Director::sceneLayerClassName(empty), "");
    // A child that is not a Layer is passed over; the name comes from the Layer added after it.
    empty->addChild(Node::create());
    empty->addChild(Layer::create());
    EXPECT_EQ(Director::sceneLayerClassName(empty), "Layer");
    // This is a plain TEST without the fixture, so nothing else here empties the pool.
    AutoreleasePool::getInstance()->clear();
}
