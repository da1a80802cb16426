/*
 * Runs the scene effects on a bare layer in a headless driver and reads the outcome from node
 * scales and the driver's node tree. Time passes only through the driver's frames and waits, so
 * each check is made at a known moment of an effect.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/SceneEffects.h"
#include "engine/automation/HeadlessDriver.h"
#include "engine/core/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// A bare layer in a running scene.
class SceneEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(driver.ok());
        auto* scene = Scene::create();
        layer = Layer::create();
        scene->addChild(layer);
        driver.runScene(scene);
        driver.frames(1);
        win = Director::getInstance()->getWinSize();
    }
    // Visibility is not looked at, so a count of 0 means the node has left the tree, not that it
    // is hidden.
    int countPictures(const std::string& picture) {
        int n = 0;
        for (const auto& node : driver.tree()) n += node.picture && *node.picture == picture;
        return n;
    }

    HeadlessDriver driver;
    Layer* layer = nullptr;
    Size win;
};

// Given a size of another shape (1600 × 480: window scale 2 across, 1 up), the factor follows it.
TEST_F(SceneEffectsTest, TapPulseTwiceEndsAtTheFactorTimesTheWindowScale) {
    auto* node = Node::create();
    layer->addChild(node);
    const Size wide(1600, 480);
    effects::scaleOnce(node, 0.5f, wide);
    driver.frames(1);
    effects::scaleOnce(node, 0.5f, wide);
    driver.frames(1);
    // The pulses start one frame apart, yet the factor must not build up: 2 × 0.5 gives 1.0 across
    // and 1 × 0.5 gives 0.5 up.
    effects::scaleOnce(node, 0.5f, wide);
    driver.wait(0.5);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.5f);
}

TEST_F(SceneEffectsTest, SingleFrameAnimationShowsForOneDelayThenGoes) {
    TextureCache::getInstance()->addImage("star_ani1.png");
    effects::runAnimOnce(layer, win, "star_ani", 1, 50, 50, 1.0f, 0.2f);
    driver.frames(1);
    ASSERT_EQ(countPictures("star_ani1.png"), 1);
    auto star = driver.findPicture("star_ani1.png");
    // The position is given in percent: 50, 50 of an 800 × 480 window is 400, 240.
    EXPECT_NEAR(star->x, 400, 0.5);
    EXPECT_NEAR(star->y, 240, 0.5);
    driver.wait(0.125);   // 0.15 s in
    EXPECT_EQ(countPictures("star_ani1.png"), 1);
    // Now 0.25 s in, past the single 0.2 s delay.
    driver.wait(0.1);
    EXPECT_EQ(countPictures("star_ani1.png"), 0);
}

TEST(SceneEffects, RandomRangeIsInclusive) {
    std::srand(7);
    for (int i = 0; i < 200; ++i) {
        // A range of one value must still work and return it.
        EXPECT_EQ(effects::range_random(5, 5), 5);
        int r = effects::range_random(10, 90);
        EXPECT_GE(r, 10);
        EXPECT_LE(r, 90);
    }
}

} // namespace
