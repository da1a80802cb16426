/*
 * Checks the scene graph: draw order and inherited opacity, bounding boxes and coordinate
 * conversion, and who keeps a child alive. The drawing test calls visit directly with a renderer
 * that does nothing, then reads what the nodes logged. The ownership tests step the fixture with
 * frames(), because a newly created node is also held by the autorelease pool until a frame has
 * run, and then count the Probe objects still alive.
 */
#include <string>

#include "EngineFixture.h"
#include "engine/core/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::Probe;

namespace {

using Log = std::vector<std::string>;

// Draws nothing; the nodes below log their draw calls instead.
class NullRenderer : public Renderer {
public:
    void beginFrame() override {}
    void endFrame() override {}
    void drawTexture(const Texture&, const Rect&, const Size&, const AffineTransform&, const Color4B&) override {}
    void drawSolidRect(const Rect&, const AffineTransform&, const Color4B&) override {}
    void drawLine(const Vec2&, const Vec2&, float, const AffineTransform&, const Color4B&) override {}
    void drawSolidPolygon(const std::vector<Vec2>&, const AffineTransform&, const Color4B&) override {}
    void pushClip(const Rect&) override {}
    void popClip() override {}
    Size getSize() const override { return Size(800, 480); }
};

// Logs its name when drawn, so the log gives the order in which visit reached the nodes. The log
// is held by reference and must outlive the last visit.
class Drawn : public Node {
public:
    // The one reference the new node starts with goes to the autorelease pool, so a caller keeps
    // the node by adding it to a parent.
    static Drawn* create(const std::string& name, Log& log) {
        auto* d = new Drawn(log);
        d->setName(name);
        d->autorelease();
        return d;
    }
    explicit Drawn(Log& log) : log_(log) {}
    void draw(Renderer&, const AffineTransform& t, std::uint8_t opacity, const Color3B&) override {
        log_.push_back(getName());
        lastTransform = t;
        // This is the opacity visit passes down, with the ancestors' share already multiplied in.
        lastOpacity = opacity;
    }
    AffineTransform lastTransform;
    std::uint8_t lastOpacity = 0;

private:
    Log& log_;
};

// Compares with a tolerance, since sines and cosines of a rotation leave small rounding errors in
// the corners.
void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, 1e-4);
    EXPECT_NEAR(r.origin.y, y, 1e-4);
    EXPECT_NEAR(r.size.width, w, 1e-4);
    EXPECT_NEAR(r.size.height, h, 1e-4);
}

} // namespace

// Children below zero are drawn before their parent, the rest after; equal z keeps the order of
// insertion; hidden subtrees are skipped; opacity multiplies down.
TEST_F(EngineTest, VisitDrawsInZOrderAroundTheParent) {
    Log log;
    Drawn* root = Drawn::create("root", log);
    scene->addChild(root);
    // The insertion order differs from the expected draw order, so a visit that ignored z would
    // fail.
    root->addChild(Drawn::create("b1", log), 1);
    root->addChild(Drawn::create("under", log), -1);
    root->addChild(Drawn::create("a", log), 0);
    root->addChild(Drawn::create("b2", log), 1);
    Drawn* hidden = Drawn::create("hidden", log);
    // The child is not hidden itself; its absence from the log shows that the whole subtree is
    // skipped.
    hidden->addChild(Drawn::create("hiddenChild", log));
    hidden->setVisible(false);
    root->addChild(hidden, 5);
    NullRenderer renderer;
    scene->visit(renderer, AffineTransform::identity(), 255, Color3B::WHITE);
    EXPECT_EQ(log, (Log{"under", "root", "a", "b1", "b2"}));

    log.clear();
    root->reorderChild(root->getChildByName("b1"), 1);   // re-inserted: now after b2
    scene->visit(renderer, AffineTransform::identity(), 255, Color3B::WHITE);
    EXPECT_EQ(log, (Log{"under", "root", "a", "b2", "b1"}));

    auto* faded = static_cast<Drawn*>(root->getChildByName("a"));
    root->setOpacity(128);
    faded->setOpacity(128);
    scene->visit(renderer, AffineTransform::identity(), 255, Color3B::WHITE);
    // 128 * 128 / 255 is 64.25, stored as 64.
    EXPECT_EQ(faded->lastOpacity, 64);
}

TEST_F(EngineTest, BoundingBoxFollowsAnchorScaleAndRotation) {
    Node* node = addNode();
    node->setContentSize(Size(100, 50));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(400, 240);
    // The anchor point sits on the position: 400 - 0.5 * 100 = 350 and 240 - 0.5 * 50 = 215.
    expectRect(node->getBoundingBox(), 350, 215, 100, 50);

    node->setScale(2, 0.5f);
    // The size becomes 200 x 25 around the same anchor, so the origin is 400 - 100 and 240 - 12.5.
    expectRect(node->getBoundingBox(), 300, 227.5f, 200, 25);

    node->setScale(1);
    node->setRotation(90);
    // A quarter turn swaps the sides to 50 x 100, which gives 400 - 25 and 240 - 50.
    expectRect(node->getBoundingBox(), 375, 190, 50, 100);
    // Clockwise: the content's right edge now points down.
    const Vec2 right = node->convertToWorldSpace(Vec2(100, 25));
    // The point lies 50 to the right of the anchor; turned clockwise with y pointing up it lies 50
    // below, at 240 - 50 = 190.
    EXPECT_NEAR(right.x, 400, 1e-4);
    EXPECT_NEAR(right.y, 190, 1e-4);
}

// A card turned by 180° of vertical skew keeps its box and shows its face mirrored left to right.
TEST_F(EngineTest, RotationSkewYOf180MirrorsLeftToRight) {
    Node* card = addNode();
    card->setContentSize(Size(80, 120));
    card->setAnchorPoint(Vec2(0.5f, 0.5f));
    card->setPosition(200, 100);
    card->setRotationSkewY(180);
    // The box is symmetric about the centred anchor, so it looks the same mirrored or not; the
    // corner checks below show the mirroring.
    EXPECT_EQ(card->getBoundingBox(), Rect(160, 40, 80, 120));
    const Vec2 left = card->convertToWorldSpace(Vec2(0, 0));
    // The corner is 40 left of and 60 below the anchor. Only x changes sign: 200 + 40 = 240, while
    // y stays 100 - 60 = 40.
    EXPECT_EQ(left, Vec2(240, 40));
    const Vec2 top = card->convertToWorldSpace(Vec2(0, 120));
    EXPECT_EQ(top, Vec2(240, 160));
}

TEST_F(EngineTest, WorldTransformAndTouchConversionThroughParents) {
    Node* parent = addNode();
    parent->setPosition(100, 50);
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize(Size(10, 10));
    child->setPosition(20, 30);
    // The skew mixes x and y, so the way back needs a full matrix inverse, not just undoing a
    // shift and a scale.
    child->setSkewX(10);
    parent->addChild(child);
    const Vec2 world = child->convertToWorldSpace(Vec2(3, 4));
    const Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 3, 1e-4);
    EXPECT_NEAR(back.y, 4, 1e-4);

    // Not autoreleased: the test owns this reference and gives it up with release() below.
    Touch* touch = new Touch();
    touch->begin(0, Vec2(140, 110));
    const Vec2 local = parent->convertTouchToNodeSpace(touch);
    // The parent's shift and scale are undone: (140 - 100) / 2 = 20 and (110 - 50) / 2 = 30.
    EXPECT_EQ(local, Vec2(20, 30));
    touch->release();
}

TEST_F(EngineTest, LayerFillsTheWindowFromItsCorner) {
    Layer* layer = Layer::create();
    scene->addChild(layer);
    EXPECT_EQ(layer->getContentSize(), Size(800, 480));
    EXPECT_EQ(layer->getBoundingBox(), Rect(0, 0, 800, 480));
    layer->setPosition(10, 20);
    EXPECT_EQ(layer->getBoundingBox(), Rect(10, 20, 800, 480));
    layer->setScale(0.5f);   // scales around its centre
    // The centre stays at (10 + 400, 20 + 240) = (410, 260), and half the halved size is taken
    // off: 410 - 200 = 210, 260 - 120 = 140.
    EXPECT_EQ(layer->getBoundingBox(), Rect(210, 140, 400, 240));
}

TEST_F(EngineTest, ChildrenAreRetainedFoundAndCleanedUp) {
    Probe* a = Probe::create();
    Probe* b = Probe::create();
    EXPECT_EQ(a->getReferenceCount(), 1u);
    scene->addChild(a, 0, 11);
    scene->addChild(b, 0, "bee");
    EXPECT_EQ(a->getReferenceCount(), 2u);
    // The frame empties the pool, which leaves the parent's reference as the last one. Without it
    // the removals below would not destroy the probes at once.
    frames(1);
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_EQ(scene->getChildByTag(11), a);
    EXPECT_EQ(scene->getChildByName("bee"), b);
    EXPECT_EQ(a->getScene(), scene);
    EXPECT_TRUE(a->isRunning());

    scene->removeChildByTag(11);
    EXPECT_EQ(Probe::alive, 1);
    scene->removeAllChildren();
    EXPECT_EQ(Probe::alive, 0);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// A child that removes its sibling (and itself) while the parent tells its children they leave.
TEST_F(EngineTest, RemovalFromInsideExitCallbacksIsSafe) {
    struct Remover : Node {
        static Remover* create() { return createAutoreleased<Remover>(); }
        void onExit() override {
            Node::onExit();
            // The parent check skips a sibling that has already been detached. The pointer is not
            // retained, so the sibling must still be alive when this runs.
            if (sibling && sibling->getParent()) sibling->removeFromParent();
        }
        Node* sibling = nullptr;
    };
    Node* parent = addNode();
    Remover* first = Remover::create();
    Probe* second = Probe::create();
    first->sibling = second;
    parent->addChild(first);
    parent->addChild(second);
    // Drops the pool's references, so that from here on the tree alone keeps the nodes alive.
    frames(1);
    parent->removeFromParent();
    frames(1);
    EXPECT_EQ(Probe::alive, 0);
}
