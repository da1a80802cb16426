/*
 * Drives a Button with simulated touches and checks the events its listener receives, the picture
 * it shows and the pixels of a rendered frame. The fixture also gives the layer behind the button
 * a listener that counts touches, so a test can tell a touch the button took from one that passed
 * it by. Events gather in events_ in order of arrival, and a test clears them before it starts a
 * new sequence.
 */
#include "UiTest.h"

#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/ui/Button.h"

using engine::Button;
using engine::Widget;
using Type = Widget::TouchEventType;

namespace {

class ButtonTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        writePicture("btn.png", 100, 60, kRed);
        writePicture("btn_down.png", 100, 60, kGreen);
        writePicture("btn_off.png", 100, 60, kBlue);
        button_ = Button::create("btn.png", "btn_down.png", "btn_off.png");
        // A fatal failure in SetUp keeps the test body from running, so no test works with a null
        // button.
        ASSERT_NE(button_, nullptr);
        button_->setPosition(400, 240);   // box 350..450 × 210..270
        button_->addTouchEventListener([this](engine::Ref* sender, Type type) {
            EXPECT_EQ(sender, button_);
            events_.push_back(type);
        });
        layer_->addChild(button_);
        // What lies behind the button: the layer claims every touch it is offered.
        auto* listener = engine::EventListenerTouchOneByOne::create();
        // Returning true claims the touch, so the count rises by one for each press that gets past
        // the button.
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) { ++layerTouches_; return true; };
        // Scene graph priority follows the drawing order: the button, a child of the layer, is
        // asked before the layer.
        layer_->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer_);
    }

    // Gives "(none)" when there is no picture to describe, which matches no file name and makes a
    // failed comparison easy to read.
    std::string picture() const {
        std::string name;
        return button_->describePicture(name) ? name : "(none)";
    }

    Button* button_ = nullptr;
    std::vector<Type> events_;
    int layerTouches_ = 0;
};

TEST_F(ButtonTest, EndedOnlyWhenReleasedOverTheButton) {
    driver_->tap(400, 240);
    EXPECT_EQ(events_, (std::vector<Type>{Type::BEGAN, Type::ENDED}));

    events_.clear();
    driver_->down(440, 240);
    EXPECT_EQ(picture(), "btn_down.png");
    const auto node = driver_->findPicture("btn_down.png");
    ASSERT_TRUE(node.has_value());
    EXPECT_EQ(node->type, "Button");
    driver_->move(500, 240);   // off the button: no longer pressed
    EXPECT_EQ(picture(), "btn.png");
    driver_->move(420, 240);   // back over it
    EXPECT_EQ(picture(), "btn_down.png");
    driver_->move(600, 100);
    driver_->up(600, 100);
    // Moves are reported on and off the button alike, so three moves give three MOVED. The release
    // at 600, 100 is outside the box and ends the touch with CANCELED instead of ENDED.
    EXPECT_EQ(events_, (std::vector<Type>{Type::BEGAN, Type::MOVED, Type::MOVED, Type::MOVED, Type::CANCELED}));
    EXPECT_EQ(picture(), "btn.png");
    EXPECT_EQ(layerTouches_, 0) << "the button swallows the touches it claims";

    events_.clear();
    driver_->tap(300, 240);   // beside the button
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(layerTouches_, 1);
}

TEST_F(ButtonTest, DisabledOrHiddenButtonIgnoresTouches) {
    button_->setEnabled(false);
    EXPECT_EQ(picture(), "btn_off.png");
    driver_->tap(400, 240);
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(layerTouches_, 1) << "the touch goes to what lies behind";

    button_->setEnabled(true);
    layer_->setVisible(false);   // an invisible ancestor hides it too
    driver_->tap(400, 240);
    EXPECT_TRUE(events_.empty());

    // Disabled while held: the release does not count.
    layer_->setVisible(true);
    driver_->down(400, 240);
    // The release below is over the button, so it is the disabling alone that turns ENDED into
    // CANCELED.
    button_->setEnabled(false);
    driver_->up(400, 240);
    EXPECT_EQ(events_, (std::vector<Type>{Type::BEGAN, Type::CANCELED}));
}

TEST_F(ButtonTest, MissingStatePicturesFallBackToNormal) {
    // The pressed picture has no name and the disabled one names a file that was never written;
    // both states must show the normal picture.
    auto* plain = Button::create("btn.png", "", "nowhere.png");
    plain->setScale9Enabled(true);   // no size set: drawn as the plain picture
    plain->setPosition(100, 100);
    layer_->addChild(plain);
    EXPECT_EQ(plain->getContentSize(), engine::Size(100, 60));
    driver_->down(100, 100);
    std::string name;
    ASSERT_TRUE(plain->describePicture(name));
    EXPECT_EQ(name, "btn.png");
    driver_->up(100, 100);
    plain->setEnabled(false);
    ASSERT_TRUE(plain->describePicture(name));
    EXPECT_EQ(name, "btn.png");

    const std::string png = shot();
    // Positions count y from the bottom but pixelAt counts from the top of the 480-pixel window,
    // hence the subtraction.
    const SDL_Color c = pixelAt(png, 100, 480 - 100);
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 0);
}

TEST_F(ButtonTest, NineSliceKeepsCornersWhenStretched) {
    writePicture("panel.png", 30, 30, kGreen, &kRed);
    auto* panel = Button::create("panel.png");
    panel->setScale9Enabled(true);
    panel->setContentSize(engine::Size(300, 90));
    // With the anchor at the lower left corner, the position is that corner and not the centre.
    panel->setAnchorPoint(engine::Vec2(0, 0));
    panel->setPosition(100, 100);   // window box x 100..400, y from the top 290..380
    layer_->addChild(panel);
    const std::string png = shot();
    auto isRed = [](SDL_Color c) { return c.r > 200 && c.g < 50; };
    EXPECT_TRUE(isRed(pixelAt(png, 104, 294))) << "top-left corner";
    // This point is 15 pixels in from the left edge. Plain scaling from 30 to 300 would stretch
    // the 10-pixel corner to 100 and make it red here; the next check does the same for the
    // height.
    EXPECT_FALSE(isRed(pixelAt(png, 115, 294))) << "the corner keeps its 10 pixels";
    EXPECT_FALSE(isRed(pixelAt(png, 104, 305)));
    EXPECT_EQ(pixelAt(png, 250, 335).g, 255) << "centre";
}

} // namespace
