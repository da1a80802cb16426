/*
 * Shows the games as a horizontal list of pictures and replaces the scene with the one chosen.
 * Taps and the start of a hold arrive as list events, while watchList runs each frame and compares
 * the scroll offset with the previous one to tell a drag, a rest and a long press apart, speaking
 * entry names and updating the arrows. Entries count from 1 in the registry, the voice files and
 * the saved setting, but from 0 in the list, so the code converts at each crossing. The static
 * itemNo carries the entry to centre from createScene into init.
 */
#include "shell/GateSence.h"

#include <algorithm>
#include <cmath>

#include "app/GameRegistry.h"
#include "app/Navigation.h"
#include "app/SceneEffects.h"
#include "app/StoredPlace.h"
#include "app/SceneSupport.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Settings.h"
#include "engine/services/StringTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "shell/LoadingSence.h"

using namespace engine;

namespace {

// A press held this long on an entry, without scrolling, names it.
constexpr float kLongPressSeconds = 0.6f;
// The list has come to rest when it keeps still for this many frames after moving.
constexpr int kRestFrames = 3;
constexpr int kArrowPulseTag = 0x6a7e;

void pulseGently(Node* arrow) {
    auto* pulse = RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 1.12f), ScaleTo::create(0.5f, 1.0f)));
    pulse->setTag(kArrowPulseTag);
    arrow->runAction(pulse);
}

} // namespace

int GateSence::itemNo = 1;
bool GateSence::changeBgMusic = true;

std::function<Scene*()> GateSence::entryOpener(int entry) {
    // The opener reads the place the game remembered when the entry is chosen, and builds the
    // game's first scene there.
    const GameEntry* game = gameAtEntry(entry);
    if (!game) return {};   // no game behind this entry
    return [game] { return game->open(storedPlace(game->settingsKey, game->settingsDefault, game->firstPlace, game->lastPlace)); };
}

Scene* GateSence::createScene(int itemNo_, bool changeBgMusic_) {
    // Set before create(), because init reads itemNo while it builds the list.
    itemNo = itemNo_;
    changeBgMusic = changeBgMusic_;
    return sceneWith(create());
}

GateSence* GateSence::create() { return createAutoreleased<GateSence>(); }

bool GateSence::init() {
    if (!Layer::init()) return false;
    seedRandomFromClock();
    playSceneMusic("bgmusic_gate.mp3");
    winSize_ = Director::getInstance()->getWinSize();
    strings_ = StringTable::getInstance();

    addBackground(this, Sprite::createFromCache("gatebg.png"), winSize_);

    backPicture_ = Sprite::create("btn_fallback.png");
    backPicture_->setPosition(percentPosition(winSize_, 93, 90));
    setWindowScale(backPicture_, 1, winSize_);
    addChild(backPicture_, 0);

    listView_ = ListView::create();
    listView_->setDirection(ListView::Direction::HORIZONTAL);
    listView_->setBounceEnabled(true);
    listView_->setContentSize(Size(800, 350));
    setWindowScale(listView_, 1, winSize_);
    listView_->setItemsMargin(20);
    listView_->setAnchorPoint(Vec2(0.5f, 0.5f));
    listView_->setPosition(percentPosition(winSize_, 50, 42));
    listView_->addEventListener([this](Ref* sender, ListView::EventType type) { selectedItemEvent(sender, type); });
    listView_->addScrollViewEventListener(
        [this](Ref* sender, ListView::ScrollEventType type) { selectedItemEventScrollView(sender, type); });
    listView_->setScrollBarPositionFromCorner(Vec2(7, 7));
    addChild(listView_, 0);

    // The result of gameAtEntry is used without a null test, so objNum must not go beyond the
    // entries that have a game.
    for (int i = 1; i <= LoadingSence::objNum; ++i) {
        auto* button = Button::create(gameAtEntry(i)->picture);
        button->setScale(0.65f, 0.8f);
        button->setScale9Enabled(true);
        // The scaled button sits in a layout of its drawn size, so the list spaces entries by what
        // is seen. A button of 400 × 400 makes an item of 260 × 320, with the button at its
        // middle.
        auto* item = Layout::create();
        Size drawn(button->getContentSize().width * 0.65f, button->getContentSize().height * 0.8f);
        item->setContentSize(drawn);
        button->setPosition(drawn.width / 2, drawn.height / 2);
        item->addChild(button);
        listView_->pushBackCustomItem(item);
    }
    // An entry the list does not hold (a stray stored value) reads as the first: the list stays at
    // its start.
    const int centred = itemNo >= 1 && itemNo <= LoadingSence::objNum ? itemNo : 1;
    // Entry 3 is item 2; the two points put the item's middle on the list's middle.
    listView_->jumpToItem(centred - 1, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));

    // More entries than the list shows: an arrow at each edge, over the list, where more lie.
    float entriesWidth = -listView_->getItemsMargin();
    for (const auto* item : listView_->getItems()) entriesWidth += item->getContentSize().width + listView_->getItemsMargin();
    if (entriesWidth > listView_->getContentSize().width + 0.5f) {
        auto arrow = [this](const char* picture, float xPercent, int step) {
            auto* sprite = Sprite::create(picture);
            sprite->setPosition(percentPosition(winSize_, xPercent, 42));
            setWindowScale(sprite, 1, winSize_);
            smoothTexture(sprite);
            addChild(sprite, 1);
            pulseGently(sprite);
            // Drawn over the list, the arrow hears a touch on it first and keeps it from the list.
            auto* touch = EventListenerTouchOneByOne::create();
            touch->setSwallowTouches(true);
            // A hidden arrow refuses the touch, so the list below can still have it.
            touch->onTouchBegan = [sprite](Touch* t, Event*) {
                return sprite->isVisible() && hits(sprite, sprite->getParent()->convertTouchToNodeSpace(t));
            };
            // The finger must also lift on the arrow; sliding off it cancels the step.
            touch->onTouchEnded = [this, sprite, step](Touch* t, Event*) {
                if (hits(sprite, sprite->getParent()->convertTouchToNodeSpace(t))) scrollByEntry(step);
            };
            Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, sprite);
            return sprite;
        };
        leftArrow_ = arrow("gate_arrow_left.png", 4, -1);
        rightArrow_ = arrow("gate_arrow_right.png", 96, 1);
    }

    listenToTouchesAndBackKey(this);
    schedule([](float) {}, 0.2f, "idle");
    schedule([this](float dt) { watchList(dt); }, 0, "watchList");
    // Run once at once, after the jump: the arrows get their visibility before the first frame,
    // and the offset noted now is the base, so only later movement counts as scrolling.
    watchList(0);
    return true;
}

std::string GateSence::entryVoice(int entry) { return numberedName("gate_name", entry, ".mp3"); }

// The distance from one entry's left edge to the next one's. It is measured on the first entry and
// so relies on equal widths. The 1 for an empty list keeps the divisions by it valid.
float GateSence::entryStride() const {
    const auto& items = listView_->getItems();
    return items.empty() ? 1 : items.front()->getContentSize().width + listView_->getItemsMargin();
}

// The container's x falls below zero as the list scrolls, so its negative is the distance
// scrolled. With a stride of 280, x = -300 gives 1.07 and so index 2, while x = -280.5 still gives
// 1 because the 0.01 absorbs small offsets. A list pulled past its start gives 0.
int GateSence::firstShownIndex() const {
    const float offset = -listView_->getInnerContainerPosition().x;
    return std::max(0, static_cast<int>(std::ceil(offset / entryStride() - 0.01f)));
}

void GateSence::scrollByEntry(int step) {
    const int count = static_cast<int>(listView_->getItems().size());
    // The inner max keeps the upper bound from being -1 in an empty list, as std::clamp needs
    // bounds in order.
    const int first = std::clamp(firstShownIndex() + step, 0, std::max(0, count - 1));
    playClick();
    listView_->jumpToItem(first, Vec2(0, 0.5f), Vec2(0, 0.5f));
    updateArrows();
}

// The half unit of slack keeps an arrow from showing for a rounding remainder at an end. With 1100
// of content in a list of 800, x = -300 puts the content's right end at exactly 800: the right
// arrow hides and the left one shows.
void GateSence::updateArrows() {
    const float offset = listView_->getInnerContainerPosition().x;
    if (leftArrow_) leftArrow_->setVisible(offset < -0.5f);
    if (rightArrow_) {
        rightArrow_->setVisible(offset + listView_->getInnerContainerSize().width > listView_->getContentSize().width + 0.5f);
    }
}

void GateSence::sayEntry(int index) {
    // The index worked out from a scroll position can lie beyond either end, and such a call says
    // nothing.
    if (index < 0 || index >= static_cast<int>(listView_->getItems().size())) return;
    // Cuts off a name still being spoken, so that two do not overlap.
    stopEffects();
    playEffect(entryVoice(index + 1));
}

void GateSence::watchList(float dt) {
    const float offset = listView_->getInnerContainerPosition().x;
    const float visible = listView_->getContentSize().width;
    const float inner = listView_->getInnerContainerSize().width;
    updateArrows();

    if (!watching_) {
        watching_ = true;
        lastOffset_ = offset;
    }
    // Movement restarts the count of still frames. The count goes up only after movement and with
    // the finger off the list, so pausing in the middle of a drag names nothing. A jump made by an
    // arrow changes the offset too and is followed by a name in the same way.
    if (std::fabs(offset - lastOffset_) > 0.01f) {
        moved_ = true;
        stillFrames_ = 0;
        heldEntry_ = -1;   // a drag is no long press
    } else if (moved_ && !listView_->isTouchHeld() && ++stillFrames_ >= kRestFrames && inner > visible + 0.5f) {
        // At rest, in a list that scrolls: the entry nearest the middle of the list is named.
        moved_ = false;
        // The list's middle in the container's coordinates. With a list of 800, x = -300, entries
        // of 260 and a stride of 280 it is 700; (700 - 130) / 280 is 2.04, which rounds to index
        // 2, the third entry.
        const float middle = visible / 2 - offset;
        sayEntry(static_cast<int>(std::lround((middle - (entryStride() - listView_->getItemsMargin()) / 2) / entryStride())));
    }
    lastOffset_ = offset;

    // Comes after the movement test, so a drag seen in this frame has already ended the hold. Once
    // named, the entry is cleared and one hold speaks once; this does not cancel the selection, so
    // a release reported as its end still opens the game.
    if (heldEntry_ >= 0) {
        if (!listView_->isTouchHeld()) {
            heldEntry_ = -1;
        } else if ((heldSeconds_ += dt) >= kLongPressSeconds) {
            sayEntry(heldEntry_);
            heldEntry_ = -1;
        }
    }
}

void GateSence::selectedItemEvent(Ref*, ListView::EventType type) {
    if (type == ListView::EventType::ON_SELECTED_ITEM_START) {
        heldEntry_ = listView_->getCurSelectedIndex();
        heldSeconds_ = 0;
        return;
    }
    if (type != ListView::EventType::ON_SELECTED_ITEM_END) return;
    heldEntry_ = -1;
    int index = listView_->getCurSelectedIndex();
    auto open = entryOpener(index + 1);
    // An entry without a game leaves the chooser as it is: no click, nothing saved.
    if (!open) return;
    playClick();
    Settings::getInstance()->setInteger("savedItemNo", index + 1);
    Director::getInstance()->replaceScene(open(), TransitionKind::Fade, 1.0f);
}

void GateSence::selectedItemEventScrollView(Ref*, ListView::ScrollEventType) {}

// Only the place where the finger lifts counts, wherever the touch began.
void GateSence::onTouchEnded(Touch* touch, Event*) {
    if (backPicture_->getBoundingBox().containsPoint(convertTouchToNodeSpace(touch))) keyback();
}

void GateSence::keyback() {
    playClick();
    backToMenu();
}

// This and the helpers below pass on to the shared effects; only the layer, its window size and
// the 0.9 for rotate are filled in here.
void GateSence::runAnimOnce(const char* prefix, int count, int xPercent, int yPercent, float scale, float frameDelay) {
    effects::runAnimOnce(this, winSize_, prefix, count, xPercent, yPercent, scale, frameDelay);
}

void GateSence::blink(Node* node) { effects::blink(node); }
void GateSence::rotate(Node* node) { effects::rotate(node, 0.9f); }
void GateSence::scaleBigToSmallRepeat(Node* node) { effects::scaleBigToSmallRepeat(node); }
int GateSence::range_random(int a, int b) { return effects::range_random(a, b); }
