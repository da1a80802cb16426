#include "UiTest.h"

#include <vector>

#include "engine/ui/EditBox.h"

using engine::EditBox;

namespace {

// Records what the box tells its delegate, one line per call.
class Recorder : public engine::EditBoxDelegate {
public:
    void editBoxEditingDidBegin(EditBox*) override { calls.push_back("begin"); }
    void editBoxEditingDidEnd(EditBox*) override { calls.push_back("end"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override { calls.push_back("changed " + text); }
    void editBoxReturn(EditBox*) override { calls.push_back("return"); }
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

class EditBoxTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        writePicture("box.png", 30, 30, kGreen);
        box_ = EditBox::create(engine::Size(400, 100), "box.png");
        ASSERT_NE(box_, nullptr);
        box_->setPosition(400, 240);   // box 200..600 × 190..290
        box_->setFont("Arial", 30);
        box_->setFontColor(engine::Color3B::BLACK);
        box_->setPlaceHolder("type here");
        box_->setPlaceholderFontColor(engine::Color3B{128, 128, 128});
        box_->setDelegate(&recorder_);
        layer_->addChild(box_);
    }

    std::string text() const {
        std::string out;
        EXPECT_TRUE(box_->describeText(out));
        return out;
    }

    Recorder recorder_;
    EditBox* box_ = nullptr;
};

TEST_F(EditBoxTest, TapFocusesAndTypedTextReachesTheDelegate) {
    driver_->text("ignored");   // nothing has the focus yet
    EXPECT_EQ(text(), "");
    EXPECT_TRUE(recorder_.calls.empty());

    driver_->tap(400, 240);
    EXPECT_TRUE(box_->isEditing());
    driver_->text("a&b=c");
    driver_->text("\b");
    EXPECT_EQ(text(), "a&b=");
    EXPECT_EQ(recorder_.calls, (Calls{"begin", "changed a&b=c", "changed a&b="}));
    const auto node = driver_->findText("a&b=");   // the automation tree sees the box itself
    ASSERT_TRUE(node.has_value());
    EXPECT_EQ(node->type, "EditBox");
    EXPECT_EQ(node->picture, "box.png");

    // Return ends the editing of a one-line box; a line break never gets into its text.
    recorder_.calls.clear();
    driver_->text("x\ny");
    EXPECT_EQ(text(), "a&b=x");
    EXPECT_FALSE(box_->isEditing());
    EXPECT_EQ(recorder_.calls, (Calls{"changed a&b=x", "end", "return"}));

    // In mode ANY Return is a line break; a touch elsewhere ends the editing.
    recorder_.calls.clear();
    box_->setInputMode(EditBox::InputMode::ANY);
    driver_->tap(400, 240);
    driver_->text("\nz");
    EXPECT_EQ(text(), "a&b=x\nz");
    driver_->tap(50, 50);
    EXPECT_FALSE(box_->isEditing());
    EXPECT_EQ(recorder_.calls.back(), "end");
}

TEST_F(EditBoxTest, MaxLengthCountsCharactersAndBackspaceDeletesWholeOnes) {
    box_->setMaxLength(4);
    driver_->tap(400, 240);
    driver_->text("苹果");            // two characters, six bytes
    driver_->text("ab");
    driver_->text("c");               // the fifth character is dropped
    EXPECT_EQ(text(), "苹果ab");
    EXPECT_EQ(recorder_.calls.size(), 3u) << "no change, no call";

    driver_->text("\b\b\b");
    EXPECT_EQ(text(), "苹");
    driver_->text("\b\b");            // the second Backspace finds nothing
    EXPECT_EQ(text(), "");
    driver_->text("香蕉梨桃李");
    EXPECT_EQ(text(), "香蕉梨桃");

    box_->setText("\xff" "ok");        // malformed bytes are not kept
    EXPECT_EQ(text(), "ok");
}

TEST_F(EditBoxTest, DisabledBoxIgnoresTapsAndInput) {
    driver_->tap(400, 240);
    driver_->text("hi");
    box_->setEnabled(false);          // ends the editing
    EXPECT_FALSE(box_->isEditing());
    driver_->text("more");
    driver_->tap(400, 240);
    driver_->text("more");
    EXPECT_EQ(text(), "hi");
    EXPECT_EQ(recorder_.calls, (Calls{"begin", "changed hi", "end"}));

    box_->setEnabled(true);
    driver_->tap(400, 240);
    driver_->text("!");
    EXPECT_EQ(text(), "hi!");
}

TEST_F(EditBoxTest, DrawsItsBackgroundAtTheBoxSize) {
    std::string picture;
    ASSERT_TRUE(box_->describePicture(picture));
    EXPECT_EQ(picture, "box.png");
    const std::string png = shot();
    EXPECT_EQ(pixelAt(png, 210, 195).g, 255) << "the background stretched to the box";
    EXPECT_EQ(pixelAt(png, 150, 240).g, 0) << "nothing beyond it";
}

} // namespace
