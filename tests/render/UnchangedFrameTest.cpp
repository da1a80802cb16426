// A frame that would draw exactly what the previous one drew is neither drawn nor shown; anything
// that changes the picture, a running action, a scene change or an invalidation draws again.
#include <fstream>
#include <functional>
#include <iterator>

#include "RenderFixture.h"
#include "engine/actions/ActionInterval.h"
#include "engine/automation/HeadlessDriver.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Layout.h"

using namespace engine;
using namespace fp_test;

namespace {

// Reads in binary mode so that no byte is altered. A file that cannot be opened gives an empty
// string, which is why the screenshot test also checks that its first operand is not empty.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A headless run over a small scene: two pictures, a label, a clipped list and a shape.
class UnchangedFrames : public ::testing::Test {
protected:
    // The pictures are written before the driver and the scene are made, because buildScene()
    // loads them by name from this directory. Green has the size of red (40 x 40) and blue does
    // not (40 x 30), so the tests can swap a texture with and without a change of size.
    void SetUp() override {
        writePicture((dir.path() / "red.png").string(), 40, 40, 0xFFFF0000);
        writePicture((dir.path() / "green.png").string(), 40, 40, 0xFF00FF00);
        writePicture((dir.path() / "blue.png").string(), 40, 30, 0xFF0000FF);
        HeadlessDriver::Options options;
        options.assetsDir = dir.path().string();
        driver = std::make_unique<HeadlessDriver>(options);
        ASSERT_TRUE(driver->ok());
        renderer = Director::getInstance()->getRenderer();
        ASSERT_NE(renderer, nullptr);
        // Nothing has switched skipping on here, so this pins it as the default that the counts
        // below depend on.
        EXPECT_TRUE(renderer->isSkippingUnchangedFrames());
        driver->runScene(buildScene());
    }
    // The driver is destroyed while the directory it reads its assets from still exists.
    void TearDown() override { driver.reset(); }

    // Each call points sprite, label and shape at the nodes of the newest scene, so after a second
    // call the tests no longer reach the earlier scene through them.
    Scene* buildScene() {
        Scene* scene = Scene::create();
        sprite = Sprite::create("red.png");
        sprite->setPosition(100, 100);
        scene->addChild(sprite);
        label = Label::createWithSystemFont("fruit", "Arial", 20);
        label->setPosition(300, 300);
        scene->addChild(label);
        auto* list = ListView::create();
        list->setContentSize(Size(200, 60));
        list->setPosition(Vec2(400, 50));
        // Eight items of 40 x 40 add up to 320 in a row or a column, more than the 200 x 60 list
        // can show, so clipping takes part in the drawing.
        for (int i = 0; i < 8; ++i) {
            auto* item = Layout::create();
            item->setContentSize(Size(40, 40));
            Sprite* s = Sprite::create("blue.png");
            s->setPosition(20, 20);
            item->addChild(s);
            list->pushBackCustomItem(item);
        }
        scene->addChild(list);
        shape = DrawNode::create();
        shape->drawSolidRect(Vec2(600, 300), Vec2(650, 350), Color4F{0, 1, 0, 1});
        shape->drawSegment(Vec2(600, 400), Vec2(700, 420), 3, Color4F{1, 1, 0, 1});
        scene->addChild(shape);
        return scene;
    }

    // Frames drawn while `count` frames run.
    std::uint64_t drawnDuring(int count) {
        // Only the growth of the counter is returned, so frames drawn earlier in the test do not
        // matter.
        const std::uint64_t before = renderer->framesDrawn();
        driver->frames(count);
        return renderer->framesDrawn() - before;
    }

    TempDir dir;
    std::unique_ptr<HeadlessDriver> driver;
    Renderer* renderer = nullptr;
    Sprite* sprite = nullptr;
    Label* label = nullptr;
    DrawNode* shape = nullptr;
};

} // namespace

TEST_F(UnchangedFrames, AStillSceneIsDrawnOnceThenOnlyWhenSomethingChanges) {
    // The first frame has no predecessor to equal, so it is drawn; the twenty after it repeat it
    // and are not.
    EXPECT_EQ(drawnDuring(1), 1u);
    EXPECT_EQ(drawnDuring(20), 0u);

    // The order matters, as each change starts from the state the previous ones left. "back to the
    // first" undoes "picture", and "same-sized picture" then goes from red to green, both 40 x 40,
    // so only the texture differs and not the size. "shown" likewise needs "hidden" before it.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"position", [&] { sprite->setPosition(101, 100); }},
        {"scale", [&] { sprite->setScale(1.5f); }},
        {"rotation", [&] { sprite->setRotation(30); }},
        {"opacity", [&] { sprite->setOpacity(128); }},
        {"colour", [&] { sprite->setColor(Color3B{10, 200, 30}); }},
        {"picture", [&] { sprite->setTexture("blue.png"); }},
        {"back to the first", [&] { sprite->setTexture("red.png"); }},
        {"same-sized picture", [&] { sprite->setTexture("green.png"); }},
        {"filtering", [&] { sprite->getTexture()->setAliasTexParameters(); }},
        {"hidden", [&] { sprite->setVisible(false); }},
        {"shown", [&] { sprite->setVisible(true); }},
        {"text", [&] { label->setString("fruits"); }},
        {"shape", [&] { shape->drawDot(Vec2(500, 400), 8, Color4F{1, 1, 1, 1}); }},
        {"parent moved", [&] { sprite->getParent()->setPosition(5, 0); }},
        {"window uncovered", [&] { renderer->invalidate(); }},
    };
    // One drawn frame shows that the change was noticed, and five undrawn ones show that it does
    // not keep the scene redrawing. The trace names the change that failed.
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change();
        EXPECT_EQ(drawnDuring(1), 1u);
        EXPECT_EQ(drawnDuring(5), 0u);
    }

    // A change undone before the next frame leaves nothing to draw.
    sprite->setPosition(300, 100);
    // (101, 100) is where the "position" change left the sprite, so the next frame equals the last
    // one drawn although two setters ran.
    sprite->setPosition(101, 100);
    EXPECT_EQ(drawnDuring(3), 0u);
}

TEST_F(UnchangedFrames, RunningActionsAndSceneChangesDrawEveryFrame) {
    // Uses up the first drawing of the scene, so that the counts below come from the action alone.
    driver->frames(2);
    // A turn of 90 degrees a second that never ends gives every frame a new angle, hence 30 drawn
    // out of 30.
    sprite->runAction(RepeatForever::create(RotateBy::create(1.0f, 90)));
    EXPECT_EQ(drawnDuring(30), 30u);
    sprite->stopAllActions();
    // This frame is left uncounted, so a last redraw after the stop is allowed.
    driver->frames(1);
    EXPECT_EQ(drawnDuring(10), 0u);

    // A fade between two scenes that look alike: every frame of it is shown.
    Director::getInstance()->replaceScene(buildScene(), TransitionKind::Fade, 0.5f);
    // One frame gets the change going, and the 18 counted ones still fall within its half second.
    // The five after them bring the total to 24, by which time it must be over.
    driver->frames(1);
    ASSERT_TRUE(driver->inTransition());
    EXPECT_EQ(drawnDuring(18), 18u);
    driver->frames(5);
    ASSERT_FALSE(driver->inTransition());
    EXPECT_EQ(drawnDuring(10), 0u);
}

TEST_F(UnchangedFrames, ScreenshotsAreTheSameWithAndWithoutSkipping) {
    // The same story twice, drawing every frame the second time.
    const auto story = [&](bool skip, const std::string& prefix) {
        // A fresh scene for each run gives both the same start, and it points sprite and label at
        // the nodes of this run. Skipping is set before the first frame, so the whole run uses one
        // mode.
        driver->runScene(buildScene());
        renderer->setSkipUnchangedFrames(skip);
        int shot = 0;
        const auto shoot = [&] {
            // The counter moves on with each shot, so equal numbers in the two runs stand for the
            // same moment. An ASSERT here leaves only this lambda, and the story goes on.
            ASSERT_TRUE(driver->screenshot((dir.path() / (prefix + std::to_string(shot++) + ".png")).string()));
        };
        driver->frames(3);
        shoot();
        sprite->runAction(MoveBy::create(0.2f, Vec2(50, 20)));
        for (int i = 0; i < 10; ++i) {
            driver->frames(1);
            shoot();
        }
        label->setString("changed");
        driver->frames(1);
        shoot();
        Director::getInstance()->replaceScene(buildScene(), TransitionKind::FlipX, 0.2f);
        for (int i = 0; i < 12; ++i) {
            driver->frames(1);
            shoot();
        }
        // One still shot, ten of the move, one of the new text and twelve of the flip make 24.
        return shot;
    };
    const int shots = story(true, "skip");
    // The runs must agree in number before their files can be compared pair by pair.
    ASSERT_EQ(story(false, "all"), shots);
    for (int i = 0; i < shots; ++i) {
        SCOPED_TRACE(i);
        const std::string a = fileBytes((dir.path() / ("skip" + std::to_string(i) + ".png")).string());
        // Two missing files would both read as empty and compare equal, so an empty one is ruled
        // out first.
        EXPECT_FALSE(a.empty());
        EXPECT_TRUE(a == fileBytes((dir.path() / ("all" + std::to_string(i) + ".png")).string()));
    }
}
