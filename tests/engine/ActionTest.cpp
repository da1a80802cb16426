/*
 * Runs actions on scene nodes and compares node state with hand-computed values at chosen frames.
 * A test attaches an action with runAction, advances the engine with the fixture's frames(), then
 * reads position, scale, visibility or the count of running actions. A frame lasts 0.025 s, so a
 * duration divided by 0.025 gives the frame an effect is due on: 0.1 s is frame 4, 0.3 s is frame
 * 12. Many checks come in pairs, one frame before the due time and one on it. Later tests cover
 * node removal, pausing outside the scene and reference counts.
 */
#include <functional>

#include "EngineFixture.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::Probe;

namespace {

// One row of the boundary table. prepare puts the node in its start state before the action runs,
// make builds the action for a given duration, and read samples one component of the result. end
// is compared with exact float equality, so it must be written with the same float arithmetic the
// result comes from.
struct BoundaryCase {
    const char* name;
    std::function<void(Node*)> prepare;
    std::function<FiniteTimeAction*(float duration)> make;
    std::function<float(const Node*)> read;
    float end;
};

} // namespace

// Every timed action reaches its end value on the step that reaches its duration, not before.
TEST_F(EngineTest, TimedActionsReachTheirEndValueExactlyAtTheirDuration) {
    // The relative actions start from a state other than the default, so their end value is start
    // combined with delta: MoveBy Y is 20 − 7.1, ScaleBy X is 0.7 × 1.1, RotateBy is 15 + 180 =
    // 195. JumpTo is read on Y because its three hops of 80 must have died out there, leaving the
    // plain target 40.9.
    const std::vector<BoundaryCase> cases = {
        {"MoveTo", [](Node* n) { n->setPosition(10, 20); },
         [](float d) { return MoveTo::create(d, Vec2(123.4f, 56.7f)); }, [](const Node* n) { return n->getPositionX(); },
         123.4f},
        {"MoveBy", [](Node* n) { n->setPosition(10, 20); },
         [](float d) { return MoveBy::create(d, Vec2(33.3f, -7.1f)); }, [](const Node* n) { return n->getPositionY(); },
         20.0f - 7.1f},
        {"JumpTo", [](Node* n) { n->setPosition(0, 0); },
         [](float d) { return JumpTo::create(d, Vec2(300.3f, 40.9f), 80, 3); },
         [](const Node* n) { return n->getPositionY(); }, 40.9f},
        {"ScaleTo", [](Node* n) { n->setScale(0.7f); }, [](float d) { return ScaleTo::create(d, 1.37f); },
         [](const Node* n) { return n->getScaleY(); }, 1.37f},
        {"ScaleBy", [](Node* n) { n->setScale(0.7f, 2.0f); }, [](float d) { return ScaleBy::create(d, 1.1f); },
         [](const Node* n) { return n->getScaleX(); }, 0.7f * 1.1f},
        {"RotateBy", [](Node* n) { n->setRotation(15); }, [](float d) { return RotateBy::create(d, 180); },
         [](const Node* n) { return n->getRotation(); }, 195.0f},
        {"RotateBy skew Y", [](Node*) {}, [](float d) { return RotateBy::create(d, 0, 180); },
         [](const Node* n) { return n->getRotationSkewY(); }, 180.0f},
        {"RotateTo", [](Node* n) { n->setRotation(10); }, [](float d) { return RotateTo::create(d, 100); },
         [](const Node* n) { return n->getRotation(); }, 100.0f},
        {"SkewBy", [](Node*) {}, [](float d) { return SkewBy::create(d, 12.5f, 0); },
         [](const Node* n) { return n->getSkewX(); }, 12.5f},
        {"FadeTo", [](Node*) {}, [](float d) { return FadeTo::create(d, 17); },
         [](const Node* n) { return static_cast<float>(n->getOpacity()); }, 17.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = addNode();
        c.prepare(node);
        // 0.3 s is 12 frames.
        node->runAction(c.make(0.3f));
        // 11 frames make 0.275 s, so the value must still differ from its end and the action must
        // still be counted.
        frames(11);
        EXPECT_NE(c.read(node), c.end);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
        frames(1);
        EXPECT_EQ(c.read(node), c.end);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        node->removeFromParent();
    }
}

// An action run inside a frame (here by a timer) starts at that frame's time: it shows its start
// value in that frame and ends exactly its duration later.
TEST_F(EngineTest, ActionRunDuringAFrameEndsItsDurationAfterThatFrame) {
    // The timer of 0.1 s fires in frame 4. The move gets no time in that frame, so X is still 0
    // after it; 11 more frames give 0.275 s, and frame 16 completes the 0.3 s. An action run
    // between frames differs: it gets the whole of the next frame as its first step.
    Node* node = addNode();
    std::uint64_t startedAt = 0;
    node->scheduleOnce(
        [&](float) {
            startedAt = frameNo();
            node->runAction(MoveBy::create(0.3f, Vec2(30, 0)));
        },
        0.1f, "start");
    frames(4);
    ASSERT_EQ(startedAt, 4u);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    frames(11);
    EXPECT_LT(node->getPositionX(), 30.0f);
    frames(1);
    EXPECT_EQ(node->getPositionX(), 30.0f);
}

// The whole sequence lasts 0.13 s. Frame 1 covers 0.025 of the first 0.03 s, so X is 30 × 25/30 =
// 25. After frame 5 (0.125 s) the second move has had 0.095 s and Y is 95; frame 6 passes the end
// and Y stops at exactly 100.
TEST_F(EngineTest, SequenceHandsLeftoverTimeToTheNextAction) {
    Node* node = addNode();
    // The closing nullptr is optional: other tests here call Sequence::create without it.
    node->runAction(Sequence::create(MoveBy::create(0.03f, Vec2(30, 0)), MoveBy::create(0.1f, Vec2(0, 100)), nullptr));
    frames(1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 25);
    frames(1);   // 0.005 s finish the first move, 0.02 s go to the second
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);
    EXPECT_FLOAT_EQ(node->getPositionY(), 20);
    frames(3);
    EXPECT_FLOAT_EQ(node->getPositionY(), 95);
    frames(1);
    EXPECT_EQ(node->getPositionY(), 100.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Both delays last 4 frames and the callback between them takes no time, so the calls land on
// frames 4 and 8.
TEST_F(EngineTest, CallbacksInASequenceFireOnTheFrameTheirTimeComes) {
    Node* node = addNode();
    std::vector<std::uint64_t> calls;
    std::vector<Node*> nodes;
    node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { calls.push_back(frameNo()); }),
                                     DelayTime::create(0.1f),
                                     CallFuncN::create([&](Node* n) {
                                         calls.push_back(frameNo());
                                         nodes.push_back(n);
                                     })));
    // Two frames more than needed, so a callback that fired again would lengthen the list.
    frames(10);
    EXPECT_EQ(calls, (std::vector<std::uint64_t>{4, 8}));
    EXPECT_EQ(nodes, std::vector<Node*>{node});
}

// Leftover time must pass from one repetition to the next. 100 frames are 2.5 s: 41 whole passes
// give 2460, and 0.04 s of the next gives 40 more. If a pass dropped its leftover it would take 3
// whole frames, and X would be only 33 × 60 + 25 = 2005.
TEST_F(EngineTest, RepeatForeverKeepsItsPhase) {
    Node* node = addNode();
    // 60 units per 0.06 s: a pass never lines up with the 0.025 s frames.
    node->runAction(RepeatForever::create(MoveBy::create(0.06f, Vec2(60, 0))));
    frames(100);
    // The tolerance allows for float rounding that adds up over the passes.
    EXPECT_NEAR(node->getPositionX(), 2500, 0.05);

    // The pulse of the scene helpers: one cycle of 1.2 s ends at the starting scale.
    Node* pulse = addNode();
    auto* grow = ScaleBy::create(0.6f, 1.1f);
    pulse->runAction(RepeatForever::create(Sequence::create(grow, grow->reverse(), nullptr)));
    frames(24);
    EXPECT_FLOAT_EQ(pulse->getScale(), 1.1f);
    frames(24);
    EXPECT_FLOAT_EQ(pulse->getScale(), 1.0f);
    // 216 frames have now run, which is four and a half cycles of 48, so the scale is at its peak
    // again. Drift from multiplying and dividing cycle after cycle would show here.
    frames(48 * 3 + 24);
    EXPECT_FLOAT_EQ(pulse->getScale(), 1.1f);
}

// With no duration, the move, the scaling and the callback all finish in one frame, in sequence
// order.
TEST_F(EngineTest, ZeroDurationActionsCompleteInTheirFirstStep) {
    Node* node = addNode();
    int calls = 0;
    node->runAction(Sequence::create(MoveTo::create(0, Vec2(5, 6)), ScaleTo::create(0, 3),
                                     CallFunc::create([&] { ++calls; })));
    frames(1);
    EXPECT_EQ(node->getPosition(), Vec2(5, 6));
    EXPECT_EQ(node->getScale(), 3.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // Repeated forever, a pass that takes no time runs once per frame (and never hangs).
    int passes = 0;
    // A pass of zero length uses up none of the frame's time, so handing the leftover on, as the
    // phase test expects of longer passes, would loop without end. One pass per frame is the
    // limit.
    node->runAction(RepeatForever::create(Sequence::create(CallFunc::create([&] { ++passes; }), DelayTime::create(0))));
    frames(3);
    EXPECT_EQ(passes, 3);
}

// From scale 3 the factors 2 and 4 give 6 and 12 after 20 frames, and the reverse divides them
// back to 3 and 3. These numbers are exact in binary floating point, which is why EXPECT_EQ can be
// used.
TEST_F(EngineTest, ReverseOfScaleByDividesAndRepeatRunsItsCount) {
    auto* by = ScaleBy::create(0.5f, 2.0f, 4.0f);
    auto* back = by->reverse();
    Node* node = addNode();
    // Starting at 3 instead of 1 tells multiplying the node's scale apart from setting it to the
    // factor.
    node->setScale(3);
    node->runAction(Sequence::create(by, back, nullptr));
    frames(20);
    EXPECT_EQ(node->getScaleX(), 6.0f);
    EXPECT_EQ(node->getScaleY(), 12.0f);
    frames(20);
    EXPECT_EQ(node->getScaleX(), 3.0f);
    EXPECT_EQ(node->getScaleY(), 3.0f);

    Node* mover = addNode();
    // Three passes of 4 frames. After 11 frames two passes have given 20 and the third 0.075/0.1
    // of 10, so X is 27.5.
    mover->runAction(Repeat::create(MoveBy::create(0.1f, Vec2(10, 0)), 3));
    frames(11);
    EXPECT_FLOAT_EQ(mover->getPositionX(), 27.5f);
    frames(1);
    EXPECT_FLOAT_EQ(mover->getPositionX(), 30.0f);
    // A fourth pass would take X to 40 in these frames.
    frames(4);
    EXPECT_FLOAT_EQ(mover->getPositionX(), 30.0f);
    EXPECT_EQ(mover->getNumberOfRunningActions(), 0u);
}

TEST_F(EngineTest, BlinkHidesThenShowsEachSliceAndRestoresVisibility) {
    Node* node = addNode();
    node->runAction(Blink::create(1, 2));   // slices of 0.5 s: hidden, then shown
    std::vector<bool> seen;
    // The list holds absolute frame numbers, so each round runs just the difference to the current
    // one. The changes fall at 0.25 s steps: frame 10 shows, 20 hides, 30 shows, and the
    // neighbours 9, 19 and 29 pin the switch to that very frame. The cast keeps the subtraction
    // signed.
    for (int f : {1, 9, 10, 19, 20, 29, 30, 39}) {
        frames(f - static_cast<int>(frameNo()));
        seen.push_back(node->isVisible());
    }
    EXPECT_EQ(seen, (std::vector<bool>{false, false, true, true, false, false, true, true}));
    // Frame 40 is 1 s, where another hidden slice would begin; the finished action must leave the
    // node shown.
    frames(1);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // Stopped while hidden, it shows the node again.
    node->runAction(RepeatForever::create(Blink::create(1, 2)));
    // 0.075 s lies inside the first hidden quarter second.
    frames(3);
    ASSERT_FALSE(node->isVisible());
    node->stopAllActions();
    EXPECT_TRUE(node->isVisible());
}

TEST_F(EngineTest, HideShowPlaceAndSpawn) {
    Node* node = addNode();
    // Hide takes effect in frame 1. The delay ends in frame 2, and Show and Place, having no
    // duration, both follow in that same frame.
    node->runAction(Sequence::create(Hide::create(), DelayTime::create(0.05f), Show::create(), Place::create(Vec2(7, 8))));
    frames(1);
    EXPECT_FALSE(node->isVisible());
    frames(1);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2(7, 8));

    Node* both = addNode();
    int after = 0;
    // A Spawn lasts as long as its longest member. The move is done at frame 2 and holds its value
    // while the rotation runs to frame 4, and the callback waits for that.
    both->runAction(Sequence::create(Spawn::create(MoveBy::create(0.05f, Vec2(10, 0)), RotateBy::create(0.1f, 90)),
                                     CallFunc::create([&] { ++after; })));
    frames(2);
    EXPECT_EQ(both->getPositionX(), 10.0f);
    EXPECT_EQ(after, 0);
    frames(2);
    EXPECT_EQ(both->getRotation(), 90.0f);
    EXPECT_EQ(after, 1);
}

// The node removes itself at the end of its own sequence; nothing touches it afterwards.
TEST_F(EngineTest, RemoveSelfAndRemovalFromAnActionCallbackAreSafe) {
    // The pool gives up its reference at the end of frame 1, and RemoveSelf comes due in frame 2.
    // The 1 s move behind it must not run on a node that is gone.
    Probe* probe = Probe::create();
    scene->addChild(probe);
    probe->runAction(Sequence::create(MoveBy::create(0.05f, Vec2(1, 0)), RemoveSelf::create(),
                                      MoveBy::create(1, Vec2(1, 0))));
    frames(2);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(Probe::alive, 0);

    Probe* other = Probe::create();
    scene->addChild(other);
    int after = 0;
    // The next callback would be due in the same step, yet it must not fire once the node has been
    // removed. The rotation running beside the sequence has to be dropped too.
    other->runAction(Sequence::create(CallFuncN::create([](Node* n) { n->removeFromParent(); }),
                                      CallFunc::create([&] { ++after; })));
    other->runAction(RotateBy::create(1, 90));
    frames(2);
    EXPECT_EQ(Probe::alive, 0);
    EXPECT_EQ(after, 0);
}

TEST_F(EngineTest, ActionsOfANodeOutsideTheSceneWaitUntilItEnters) {
    Node* node = Node::create();
    // The node has no parent yet, so without this reference the pool would destroy it at the end
    // of the first frame. It can be given back once the scene holds the node.
    node->retain();
    node->runAction(MoveBy::create(0.1f, Vec2(40, 0)));
    frames(8);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    scene->addChild(node);
    node->release();
    frames(2);
    EXPECT_FLOAT_EQ(node->getPositionX(), 20.0f);

    // Removed without clean-up, it pauses; put back, it goes on.
    node->retain();
    // Passing false keeps the action attached. The retain before it stands in for the parent's
    // reference, which this call drops.
    node->removeFromParentAndCleanup(false);
    frames(5);
    EXPECT_FLOAT_EQ(node->getPositionX(), 20.0f);
    scene->addChild(node);
    node->release();
    frames(2);
    EXPECT_EQ(node->getPositionX(), 40.0f);
}

TEST_F(EngineTest, ActionsAreRetainedWhileTheyRunAndTagged) {
    Node* node = addNode();
    auto* move = MoveBy::create(1, Vec2(10, 0));
    move->setTag(7);
    // Our own reference keeps the action readable after stopActionByTag; otherwise the last count
    // check would read a destroyed object.
    move->retain();
    node->runAction(move);
    EXPECT_EQ(move->getReferenceCount(), 3u);   // ours, the pool's, the action manager's
    frames(1);                                   // the frame drains the pool
    EXPECT_EQ(move->getReferenceCount(), 2u);
    EXPECT_EQ(node->getActionByTag(7), move);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(move->getReferenceCount(), 1u);
    move->release();
}
