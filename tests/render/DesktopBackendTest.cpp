// The desktop backend on SDL's dummy video driver: a window-less run of the real code path
// (each frame drawn at the laid-out size, then stretched over the window).
#include "RenderFixture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

using namespace engine;
using namespace fp_test;

TEST(DesktopBackend, DrawsFramesAtTheLaidOutSize) {
    TempDir dir;
    PlatformOptions options;
    options.headless = false;
    options.width = 400;
    options.height = 240;
    auto backend = createDesktopBackend(options);
    if (!backend->createSurface()) GTEST_SKIP() << "no SDL video driver here";
    EXPECT_EQ(backend->surfaceSize(), Size(400, 240));
    Renderer* renderer = backend->renderer();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(Director::getInstance()->getRenderer(), renderer);
    EXPECT_EQ(renderer->getSize(), Size(400, 240));

    Scene* scene = Scene::create();
    scene->retain();
    LayerColor* left = LayerColor::create(Color4B{255, 0, 0, 255}, 200, 240);
    scene->addChild(left);
    renderer->beginFrame();
    scene->visit(*renderer, AffineTransform::identity(), 255, Color3B::WHITE);
    renderer->endFrame();
    const std::string path = (dir.path() / "shot.png").string();
    ASSERT_TRUE(backend->writeScreenshot(path));
    Shot shot = Shot::load(path);
    ASSERT_TRUE(shot.ok());
    EXPECT_EQ(shot.width(), 400);
    EXPECT_EQ(shot.height(), 240);
    EXPECT_TRUE(near(shot.at(100, 120), kRed));
    EXPECT_TRUE(near(shot.at(300, 120), kBlack));
    scene->release();
    AutoreleasePool::getInstance()->clear();
    backend.reset();
    EXPECT_EQ(Director::getInstance()->getRenderer(), nullptr);
}
