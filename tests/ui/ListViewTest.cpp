#include "UiTest.h"

#include <algorithm>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"

using engine::Button;
using engine::Layout;
using engine::ListView;
using engine::Size;
using engine::Vec2;
using engine::Widget;

namespace {

// A horizontal list of ten 100 × 80 items 10 apart, 600 × 100 at (100, 100): item i spans
// x = 100 + 110 i .. + 100 before scrolling, and the list shows x 100..700, y 100..200.
class ListViewTest : public UiTest {
protected:
    void build(bool buttonItems) {
        writePicture("cell.png", 100, 80, kRed);
        list_ = ListView::create();
        list_->setDirection(ListView::Direction::HORIZONTAL);
        list_->setBounceEnabled(true);
        list_->setContentSize(Size(600, 100));
        list_->setItemsMargin(10);
        list_->setScrollBarPositionFromCorner(Vec2(7, 7));
        list_->setPosition(100, 100);
        list_->addEventListener([this](engine::Ref* sender, ListView::EventType type) {
            EXPECT_EQ(sender, list_);
            selections_.push_back(type);
        });
        list_->addScrollViewEventListener([this](engine::Ref*, ListView::ScrollEventType type) {
            scrolls_.push_back(type);
        });
        for (int i = 0; i < 10; ++i) {
            auto* item = Layout::create();
            item->setContentSize(Size(100, 80));
            if (buttonItems) {
                auto* button = Button::create("cell.png");
                button->setPosition(50, 40);
                button->addTouchEventListener([this](engine::Ref*, Widget::TouchEventType type) {
                    buttonEvents_.push_back(type);
                });
                item->addChild(button);
            }
            list_->pushBackCustomItem(item);
        }
        layer_->addChild(list_);
    }

    float offset() const { return list_->getInnerContainerPosition().x; }
    float itemCentreX(int index) const {
        const Widget* item = list_->getItem(index);
        return item->convertToWorldSpace(Vec2(item->getContentSize().width / 2, 0)).x;
    }
    int count(ListView::ScrollEventType type) const {
        return static_cast<int>(std::count(scrolls_.begin(), scrolls_.end(), type));
    }

    ListView* list_ = nullptr;
    std::vector<ListView::EventType> selections_;
    std::vector<ListView::ScrollEventType> scrolls_;
    std::vector<Widget::TouchEventType> buttonEvents_;
};

using Sel = ListView::EventType;

class ListViewItemsTest : public ListViewTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ListViewItemsTest, TapSelectsAndDragScrollsWithoutSelecting) {
    build(GetParam());

    driver_->tap(370, 150);   // item 2
    EXPECT_EQ(selections_, (std::vector<Sel>{Sel::ON_SELECTED_ITEM_START, Sel::ON_SELECTED_ITEM_END}));
    EXPECT_EQ(list_->getCurSelectedIndex(), 2);
    if (GetParam()) {
        EXPECT_EQ(buttonEvents_, (std::vector<Widget::TouchEventType>{Widget::TouchEventType::BEGAN,
                                                                      Widget::TouchEventType::ENDED}));
    }

    // A few pixels of wobble still count as a tap.
    selections_.clear();
    driver_->down(480, 150);   // item 3
    driver_->move(484, 152);
    driver_->up(484, 152);
    EXPECT_EQ(selections_, (std::vector<Sel>{Sel::ON_SELECTED_ITEM_START, Sel::ON_SELECTED_ITEM_END}));
    EXPECT_EQ(list_->getCurSelectedIndex(), 3);
    EXPECT_EQ(offset(), 0);

    // A drag scrolls and ends no selection; a button under the finger is cancelled.
    selections_.clear();
    buttonEvents_.clear();
    driver_->down(370, 150);
    driver_->move(340, 150);
    driver_->move(300, 150);
    EXPECT_EQ(offset(), -70);
    driver_->up(300, 150);
    EXPECT_EQ(selections_, (std::vector<Sel>{Sel::ON_SELECTED_ITEM_START}));
    EXPECT_GT(count(ListView::ScrollEventType::SCROLLING), 0);
    if (GetParam()) {
        ASSERT_FALSE(buttonEvents_.empty());
        EXPECT_EQ(buttonEvents_.back(), Widget::TouchEventType::CANCELED);
    }
    driver_->wait(2);   // inertia carries it on, never past the end
    EXPECT_LT(offset(), -70);
    EXPECT_GE(offset(), -490);

    // Items outside the list's box are neither drawn nor touchable there.
    selections_.clear();
    list_->jumpToItem(0, Vec2(0, 0), Vec2(0, 0));
    driver_->tap(780, 150);   // where item 6 would be
    EXPECT_TRUE(selections_.empty());
    if (GetParam()) {
        const std::string png = shot();
        EXPECT_EQ(pixelAt(png, 680, 330).r, 255);   // item 5 inside the list
        EXPECT_EQ(pixelAt(png, 720, 330).r, 0);     // item 5 beyond the list's right edge
    }
}

INSTANTIATE_TEST_SUITE_P(ButtonsAndPlainItems, ListViewItemsTest, ::testing::Bool());

TEST_F(ListViewTest, PullPastTheStartBouncesBack) {
    build(true);
    driver_->down(370, 150);
    driver_->move(400, 150);
    driver_->move(470, 150);
    EXPECT_GT(offset(), 0);
    EXPECT_LT(offset(), 100) << "past the end the list follows at reduced speed";
    driver_->up(470, 150);
    EXPECT_EQ(count(ListView::ScrollEventType::BOUNCE_LEFT), 1);
    driver_->wait(0.5);
    EXPECT_EQ(offset(), 0);
    EXPECT_TRUE(selections_.size() == 1 && selections_[0] == Sel::ON_SELECTED_ITEM_START);

    // A finger that stops the spring back and lifts without dragging lets it finish.
    driver_->down(370, 150);
    driver_->move(470, 150);
    driver_->up(470, 150);
    driver_->frames(2);
    ASSERT_GT(offset(), 0);
    driver_->tap(400, 150);
    driver_->wait(0.5);
    EXPECT_EQ(offset(), 0);

    // Without bounce the drag stops at the end.
    list_->setBounceEnabled(false);
    driver_->down(370, 150);
    driver_->move(470, 150);
    EXPECT_EQ(offset(), 0);
    driver_->up(470, 150);
}

TEST_F(ListViewTest, JumpToItemCentresItClampedToTheEnds) {
    build(true);
    const Vec2 centre(0.5f, 0.5f);
    list_->jumpToItem(5, centre, centre);
    EXPECT_FLOAT_EQ(itemCentreX(5), 400);   // the list's centre

    list_->jumpToItem(9, centre, centre);   // the last item cannot come to the middle
    EXPECT_FLOAT_EQ(offset(), 600 - 1090);
    EXPECT_FLOAT_EQ(itemCentreX(9), 650);

    list_->jumpToItem(0, centre, centre);
    EXPECT_FLOAT_EQ(offset(), 0);

    list_->jumpToItem(5, centre, centre);
    list_->jumpToItem(10, centre, centre);   // no such item: stays
    list_->jumpToItem(-1, centre, centre);
    EXPECT_FLOAT_EQ(itemCentreX(5), 400);

    // The jump holds after frames and the tap lands on the item now shown there.
    driver_->frames(2);
    driver_->tap(400, 150);
    EXPECT_EQ(list_->getCurSelectedIndex(), 5);
}

// A list under a scale of its own (here 2), in a window twice the design size: taps and drags
// come in design units, scrolling is in the list's own units, and the picture is drawn at the
// window's resolution with the list's clip in place.
TEST_F(ListViewTest, WorksInDesignUnitsUnderAScaleInABigWindow) {
    start(1600, 960);
    writePicture("gate.png", 400, 200, kRed);
    list_ = ListView::create();
    list_->setDirection(ListView::Direction::HORIZONTAL);
    list_->setContentSize(Size(300, 175));
    list_->setScale(2, 2);
    list_->setItemsMargin(10);
    list_->setAnchorPoint(Vec2(0.5f, 0.5f));
    list_->setPosition(400, 480 * 0.42f);
    list_->addEventListener([this](engine::Ref*, ListView::EventType type) { selections_.push_back(type); });
    for (int i = 0; i < 4; ++i) {   // items 130 wide: 4 × 130 + 3 × 10 = 550
        auto* button = Button::create("gate.png");
        button->setScale(0.325f, 0.4f);
        auto* item = Layout::create();
        item->setContentSize(Size(130, 80));
        button->setPosition(65, 40);
        item->addChild(button);
        list_->pushBackCustomItem(item);
    }
    layer_->addChild(list_);

    list_->jumpToItem(1, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(itemCentreX(1), 400) << "the centre of the frame";
    // Item 1 spans design x 400 - 130 .. 400 + 130; a tap near its edge selects it.
    driver_->tap(280, 200);
    EXPECT_EQ(list_->getCurSelectedIndex(), 1);
    EXPECT_EQ(selections_.size(), 2u);

    // A drag of 40 design units moves the list 20 of its own units.
    const float before = offset();
    list_->setInertiaScrollEnabled(false);
    driver_->down(400, 200);
    driver_->move(390, 200);
    driver_->move(360, 200);
    driver_->up(360, 200);
    EXPECT_FLOAT_EQ(offset() - before, -20);
    EXPECT_EQ(selections_.size(), 3u) << "only the start of a selection";
    // Design (360, 201.6) is pixel (720, 556.8) of the 1600 × 960 window.
    const std::string png = shot();
    EXPECT_EQ(pixelAt(png, 720, 557).r, 255) << "item 1, now 40 units left of the centre";
    EXPECT_EQ(pixelAt(png, 720, 557 - 200).r, 0) << "above the items";
    EXPECT_EQ(pixelAt(png, 2 * 720, 557).r, 0) << "item 2 beyond the list's right edge (design x 700)";
}

} // namespace
