/*
 * Checks the context attributes AppDelegate requests, and that going to the background halts
 * frames while coming back restarts them without any music event.
 */
#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "engine/automation/HeadlessDriver.h"
#include "engine/core/Director.h"

using namespace engine;

namespace {

TEST(AppDelegate, AsksForItsContextAttributes) {
    AppDelegate app;
    // Each starting value differs from the one expected below, so a field that
    // initGLContextAttrs() left alone would fail its check.
    View::setGLContextAttrs(GLContextAttrs{1, 1, 1, 1, 1, 1, 4});
    app.initGLContextAttrs();
    GLContextAttrs attrs = View::getGLContextAttrs();
    EXPECT_EQ(attrs.redBits, 8);
    EXPECT_EQ(attrs.greenBits, 8);
    EXPECT_EQ(attrs.blueBits, 8);
    EXPECT_EQ(attrs.alphaBits, 8);
    EXPECT_EQ(attrs.depthBits, 24);
    EXPECT_EQ(attrs.stencilBits, 8);
    EXPECT_EQ(attrs.multisamplingCount, 0);
}

TEST(AppDelegate, BackgroundStopsTheFrameLoopOnlyAndForegroundResumesIt) {
    HeadlessDriver driver;
    ASSERT_TRUE(driver.ok());
    AppDelegate app;
    ASSERT_TRUE(driver.launch(app));
    driver.frames(2);
    // Drops the events of the launch, so the last loop sees only those of the pause and the
    // return.
    driver.takeEvents();
    auto* director = Director::getInstance();

    app.applicationDidEnterBackground();
    EXPECT_FALSE(director->isAnimating());
    auto frames = director->getTotalFrames();
    driver.frames(5);
    EXPECT_EQ(director->getTotalFrames(), frames);

    app.applicationWillEnterForeground();
    EXPECT_TRUE(director->isAnimating());
    driver.frames(5);
    EXPECT_GT(director->getTotalFrames(), frames);
    // rfind with position 0 yields 0 only when the type begins with "music.".
    for (const auto& e : driver.takeEvents()) EXPECT_NE(e.type.rfind("music.", 0), 0u) << e.type;
}

} // namespace
