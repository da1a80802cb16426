// The desktop backend on SDL's dummy video driver: a window-less run of the real code path
// (the design frame drawn into the window at the window's resolution, fitted and centred).
#include "RenderFixture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

using namespace engine;
using namespace fp_test;

TEST(DesktopBackend, DrawsTheDesignFrameFittedIntoTheWindowWithBars) {
    TempDir dir;
    PlatformOptions options;
    options.headless = false;
    options.width = 400;
    options.height = 400;   // the 800 × 480 frame at scale 0.5: 400 × 240, bars of 80 above and below
    auto backend = createDesktopBackend(options);
    if (!backend->createSurface()) GTEST_SKIP() << "no SDL video driver here";
    EXPECT_EQ(backend->surfaceSize(), Size(400, 400));
    Renderer* renderer = backend->renderer();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(Director::getInstance()->getRenderer(), renderer);
    EXPECT_EQ(renderer->getSize(), Size(800, 480));

    Scene* scene = Scene::create();
    scene->retain();
    LayerColor* left = LayerColor::create(Color4B{255, 0, 0, 255}, 400, 480);
    scene->addChild(left);
    LayerColor* spill = LayerColor::create(Color4B{0, 255, 0, 255}, 800, 100);
    spill->setPosition(0, 430);   // half of it above the frame: clipped away
    scene->addChild(spill);
    renderer->beginFrame();
    scene->visit(*renderer, AffineTransform::identity(), 255, Color3B::WHITE);
    renderer->endFrame();
    const std::string path = (dir.path() / "shot.png").string();
    ASSERT_TRUE(backend->writeScreenshot(path));
    Shot shot = Shot::load(path);
    ASSERT_TRUE(shot.ok());
    EXPECT_EQ(shot.width(), 400);
    EXPECT_EQ(shot.height(), 400);
    const Rgb bar{options.barColor.r, options.barColor.g, options.barColor.b};
    EXPECT_TRUE(near(shot.at(100, 200), kRed));
    EXPECT_TRUE(near(shot.at(300, 200), kBlack));
    EXPECT_TRUE(near(shot.at(300, 310), kGreen));   // the strip's lower half, inside the frame
    EXPECT_TRUE(near(shot.at(100, 40), bar));       // bottom bar
    EXPECT_TRUE(near(shot.at(300, 340), bar)) << "nothing a scene draws reaches a bar";
    scene->release();
    AutoreleasePool::getInstance()->clear();
    backend.reset();
    EXPECT_EQ(Director::getInstance()->getRenderer(), nullptr);
}
