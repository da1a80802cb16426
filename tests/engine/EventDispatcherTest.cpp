#include <string>

#include "EngineFixture.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Touch.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::Probe;

namespace {

class TouchTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        touch = new Touch();
    }
    void TearDown() override {
        touch->release();
        EngineTest::TearDown();
    }

    EventDispatcher* dispatcher() const { return Director::getInstance()->getEventDispatcher(); }

    // A listener on `owner` that logs "<name>.<phase>" and claims when `claims` is set.
    EventListenerTouchOneByOne* listen(Node* owner, const std::string& name, bool claims, bool swallow = false) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claims](Touch*, Event*) {
            log.push_back(name + ".began");
            return claims;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ".moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ".ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ".cancelled"); };
        dispatcher()->addEventListenerWithSceneGraphPriority(l, owner);
        return l;
    }

    void gesture() {
        touch->begin(0, Vec2(10, 10));
        dispatcher()->dispatchTouchBegan(touch);
        touch->moveTo(Vec2(20, 10));
        dispatcher()->dispatchTouchMoved(touch);
        dispatcher()->dispatchTouchEnded(touch);
    }

    Touch* touch = nullptr;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

} // namespace

// Drawing order: back (drawn first) to front. A's child C sits below A (z −1); B is above A.
TEST_F(TouchTest, FrontMostOwnerHearsFirst) {
    Node* a = addNode(0);
    Node* b = addNode(1);
    Node* c = Node::create();
    a->addChild(c, -1);
    Node* d = addNode(1);   // same z as B, added later: in front of B
    listen(c, "C", false);
    listen(a, "A", false);
    listen(b, "B", false);
    listen(d, "D", false);
    gesture();
    EXPECT_EQ(log, (Log{"D.began", "B.began", "A.began", "C.began"}));

    log.clear();
    b->setLocalZOrder(2);   // now in front of all
    gesture();
    EXPECT_EQ(log, (Log{"B.began", "D.began", "A.began", "C.began"}));
}

TEST_F(TouchTest, OnlyClaimantsHearMovesAndTheEnd) {
    Node* back = addNode(0);
    Node* middle = addNode(1);
    Node* front = addNode(2);
    listen(back, "back", true);
    listen(middle, "middle", false);
    listen(front, "front", true);
    gesture();
    EXPECT_EQ(log, (Log{"front.began", "middle.began", "back.began", "front.moved", "back.moved", "front.ended",
                        "back.ended"}));

    // After the end, moves of that finger reach nobody.
    log.clear();
    dispatcher()->dispatchTouchMoved(touch);
    EXPECT_TRUE(log.empty());
}

TEST_F(TouchTest, SwallowingClaimantHidesTheTouchFromNodesBehind) {
    listen(addNode(0), "back", true);
    listen(addNode(1), "front", true, true);
    touch->begin(0, Vec2(1, 1));
    dispatcher()->dispatchTouchBegan(touch);
    dispatcher()->dispatchTouchCancelled(touch);
    EXPECT_EQ(log, (Log{"front.began", "front.cancelled"}));

    // Also when it closes itself on that touch, as a dialog's button does.
    log.clear();
    Node* dialog = addNode(2);
    auto* l = listen(dialog, "dialog", true, true);
    l->onTouchBegan = [this, dialog](Touch*, Event*) {
        log.push_back("dialog.began");
        dialog->removeFromParent();
        return true;
    };
    gesture();
    EXPECT_EQ(log, (Log{"dialog.began"}));
}

TEST_F(TouchTest, ListenerHearsOnlyWhileItsOwnerRuns) {
    Node* node = addNode();
    node->retain();
    listen(node, "n", true);
    node->removeFromParentAndCleanup(false);   // keeps its listener, but is not running
    gesture();
    EXPECT_TRUE(log.empty());
    scene->addChild(node);
    node->release();
    gesture();
    EXPECT_EQ(log, (Log{"n.began", "n.moved", "n.ended"}));
}

TEST_F(TouchTest, ListenerDiesWithItsNode) {
    Node* cleaned = addNode();
    auto* first = listen(cleaned, "cleaned", true);
    first->retain();
    Probe* destroyed = Probe::create();
    scene->addChild(destroyed);
    auto* second = listen(destroyed, "destroyed", true);
    second->retain();
    EXPECT_EQ(first->getOwner(), cleaned);

    cleaned->removeFromParent();                      // clean-up removes its listener
    destroyed->removeFromParentAndCleanup(false);     // the pool then destroys it
    frames(1);
    EXPECT_EQ(Probe::alive, 0);
    EXPECT_EQ(first->getOwner(), nullptr);
    EXPECT_EQ(second->getOwner(), nullptr);
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(second->getReferenceCount(), 1u);
    gesture();
    EXPECT_TRUE(log.empty());
    first->release();
    second->release();
}

// The owner removes itself when touched: it stays alive through the callback, and its
// claim ends with it.
TEST_F(TouchTest, OwnerRemovingItselfInsideItsCallback) {
    Probe* probe = Probe::create();
    scene->addChild(probe);
    frames(1);   // only the parent holds it now
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [probe, this](Touch*, Event*) {
        probe->removeFromParent();
        probe->setVisible(false);   // still alive here
        log.push_back("began");
        return true;
    };
    l->onTouchEnded = [this](Touch*, Event*) { log.push_back("ended"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, probe);
    gesture();
    EXPECT_EQ(Probe::alive, 0);
    EXPECT_EQ(log, (Log{"began"}));
}

// A claimant removed by a listener behind it, while the touch begins, hears no more of it.
TEST_F(TouchTest, ClaimantRemovedByAListenerBehindItHearsNoMore) {
    Node* back = addNode(0);
    Probe* front = Probe::create();
    scene->addChild(front, 1);
    frames(1);   // only the parent holds the front node now
    listen(front, "front", true);
    auto* l = listen(back, "back", true);
    l->onTouchBegan = [this, front](Touch*, Event*) {
        log.push_back("back.began");
        front->removeFromParent();
        return true;
    };
    gesture();
    EXPECT_EQ(Probe::alive, 0);
    EXPECT_EQ(log, (Log{"front.began", "back.began", "back.moved", "back.ended"}));
}

TEST_F(TouchTest, KeyReleasedReachesRunningOwnersFrontFirst) {
    std::vector<std::string> keys;
    for (auto [name, z] : {std::pair{"back", 0}, std::pair{"front", 1}}) {
        auto* k = EventListenerKeyboard::create();
        k->onKeyReleased = [&keys, name = std::string(name)](KeyCode code, Event*) {
            keys.push_back(name + ":" + std::to_string(code));
        };
        dispatcher()->addEventListenerWithSceneGraphPriority(k, addNode(z));
    }
    dispatcher()->dispatchKeyPressed(KEY_BACK);
    dispatcher()->dispatchKeyReleased(KEY_BACK);
    EXPECT_EQ(keys, (Log{"front:6", "back:6"}));

    keys.clear();
    dispatcher()->setEnabled(false);
    dispatcher()->dispatchKeyReleased(KEY_BACK);
    EXPECT_TRUE(keys.empty());
}
