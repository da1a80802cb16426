// Every kind of scene change draws its frames and hands over to the new scene.
#include "RenderFixture.h"
#include "engine/automation/HeadlessDriver.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"

using namespace engine;
using namespace fp_test;

namespace {

// Each entry becomes a test run of its own, so a kind left out of this list is not covered.
const TransitionKind kKinds[] = {
    TransitionKind::Fade,      TransitionKind::FadeDown,  TransitionKind::FlipX,           TransitionKind::FlipY,
    TransitionKind::SlideInL,  TransitionKind::SlideInR,  TransitionKind::MoveInL,         TransitionKind::MoveInR,
    TransitionKind::SplitCols, TransitionKind::SplitRows, TransitionKind::JumpZoom,        TransitionKind::RotoZoom,
    TransitionKind::PageTurnForward, TransitionKind::PageTurnBackward,
};

// Half of 800 x 480 is (400, 240), so a picture of that size covers the whole frame. The last
// check of the test relies on this, since a bare edge would lower its pixel count.
Scene* pictureScene(const std::string& picture) {
    Scene* scene = Scene::create();
    Sprite* background = Sprite::create(picture);
    background->setPosition(400, 240);
    scene->addChild(background);
    return scene;
}

class TransitionDrawing : public ::testing::TestWithParam<TransitionKind> {};

} // namespace

TEST_P(TransitionDrawing, DrawsBothScenesThenHandsOver) {
    TempDir dir;
    writePicture((dir.path() / "old.png").string(), 800, 480, 0xFFFF0000);
    writePicture((dir.path() / "new.png").string(), 800, 480, 0xFF0000FF);
    HeadlessDriver::Options options;
    options.assetsDir = dir.path().string();
    HeadlessDriver driver(options);
    ASSERT_TRUE(driver.ok());
    const std::string shot = (dir.path() / "shot.png").string();
    const int all = 800 * 480;

    driver.runScene(pictureScene("old.png"));
    driver.frames(1);
    Scene* next = pictureScene("new.png");
    // The change lasts half a second. The pointer is kept only to tell later which scene took
    // over.
    Director::getInstance()->replaceScene(next, GetParam(), 0.5f);

    // Some 40 % of the way: neither the old picture alone nor the new one.
    driver.frames(9);
    ASSERT_TRUE(driver.inTransition());
    ASSERT_TRUE(driver.screenshot(shot));
    Shot middle = Shot::load(shot);
    ASSERT_TRUE(middle.ok());
    // Of 384000 pixels, each pure colour must stay below 364800, so a frame showing just one of
    // the two scenes fails on one of these lines.
    EXPECT_LT(middle.count(kBlue), all * 95 / 100);
    EXPECT_LT(middle.count(kRed), all * 95 / 100);

    // Together with the nine frames above this makes 29, which runs past the end of the change.
    driver.frames(20);
    EXPECT_FALSE(driver.inTransition());
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next);
    ASSERT_TRUE(driver.screenshot(shot));
    Shot end = Shot::load(shot);
    // Every pixel has to be pure blue: a leftover strip of the old scene or an unfinished blend
    // would fail here.
    EXPECT_EQ(end.count(kBlue), all);
}

// The generator names each run after its kind. GoogleTest needs these names to be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, TransitionDrawing, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(transitionKindName(info.param)); });
