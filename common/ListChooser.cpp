/*
 * Builds a sideways-scrolling row of level buttons and replaces the scene with the level picked.
 * init() first brings the remembered level into range through the subclass's centredLevel() and
 * keepCentredLevel(), then adds the background, the back button and the list, fills the list with
 * one item per level and centres it last. After that the list's events go to selectedItemEvent()
 * and touches to onTouchEnded(). The definition is held by reference, so it must outlive the
 * layer.
 */
#include "common/ListChooser.h"

#include <vector>

#include "app/Navigation.h"
#include "app/StoredPlace.h"
#include "app/SceneSupport.h"
#include "engine/core/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/services/StringTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"

using namespace engine;

bool ListChooser::init() {
    if (!Layer::init()) return false;
    seedRandomFromClock();
    win_ = Director::getInstance()->getWinSize();
    // A level the list does not hold (a stray stored value) is the nearest one it does.
    keepCentredLevel(placeInRange(centredLevel(), 1, def_.levels.count));

    playSceneMusic(def_.music);
    if (def_.preload.size() > 0) {
        TextureCache::getInstance()->addImages(std::vector<std::string>(def_.preload.begin(), def_.preload.end()));
    }
    addBackground(this, Sprite::create(def_.background), win_);

    backButton_ = Sprite::create("btn_fallback.png");
    backButton_->setPosition(percentPosition(win_, 93, 90));
    setWindowScale(backButton_, 1.0f, win_);
    addChild(backButton_);

    // Horizontal, bouncing, 800 × 380 design units, items 10 apart, centred at (50 %, 40 %).
    list_ = ListView::create();
    list_->setDirection(ListView::Direction::HORIZONTAL);
    list_->setBounceEnabled(true);
    list_->setContentSize(Size(800, 380));
    setWindowScale(list_, 1.0f, win_);
    list_->setItemsMargin(10);
    list_->setAnchorPoint(Vec2(0.5f, 0.5f));
    list_->setPosition(Vec2(win_.width * 0.5f, win_.height / 100.0f * 40));
    list_->setScrollBarPositionFromCorner(Vec2(7, 7));
    list_->addEventListener([this](Ref* sender, ListView::EventType type) { selectedItemEvent(sender, type); });
    list_->addScrollViewEventListener([](Ref*, ListView::ScrollEventType) {});
    addChild(list_, 0);

    // Looked up once, since only the number after it changes from button to button.
    const std::string caption = def_.captionKey ? StringTable::getInstance()->getText(def_.captionKey) : "";
    for (int level = 1; level <= def_.levels.count; ++level) {
        // A nine-slice button centred in a container of its drawn size.
        auto* button = Button::create(def_.levels.picture(level), def_.levels.pressed, "");
        button->setScale(def_.levels.scale);
        button->setScale9Enabled(true);
        auto* item = Layout::create();
        const Size buttonSize = button->getContentSize();
        // The item takes the button's size times its scale, so neighbours are spaced by what is
        // drawn: a button 200 wide at scale 0.5 gives an item 100 wide with the button centred at
        // 50.
        item->setContentSize(Size(buttonSize.width * def_.levels.scale, buttonSize.height * def_.levels.scale));
        const Size itemSize = item->getContentSize();
        button->setPosition(itemSize.width * 0.5f, itemSize.height * 0.5f);
        item->addChild(button);
        list_->pushBackCustomItem(item);
        if (def_.levels.badge) {
            if (auto* badge = Sprite::create(def_.levels.badge(level))) {
                badge->setPosition(itemSize.width * 0.5f, itemSize.height * 0.26f);
                badge->setScale(def_.levels.scale);
                smoothTexture(badge);
                item->addChild(badge);
            }
        }
        // The badge is added before this exit, so a chooser without captions still gets its
        // badges.
        if (!def_.captionKey) continue;

        auto* label = Label::createWithTTF(caption + std::to_string(level), "fonts/huawenyuanti.ttf", 80);
        label->setAnchorPoint(Vec2(0.5f, 0.5f));
        label->setPosition(itemSize.width / 100.0f * 50, itemSize.height / 100.0f * 58);
        label->setTextColor(Color4B{0, 0, 0, 255});
        label->setScale(0.5f);
        item->addChild(label);
    }
    // Items count from 0 and levels from 1, so level 3 is item 2. This follows the loop because
    // the item must already be in the list.
    list_->jumpToItem(centredLevel() - 1, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));

    listenToTouchesAndBackKey(this);
    return true;
}

void ListChooser::selectedItemEvent(Ref*, ListView::EventType type) {
    if (type != ListView::EventType::ON_SELECTED_ITEM_END) return;
    // A negative index gives a level below 1 and opens nothing.
    const int level = list_->getCurSelectedIndex() + 1;
    if (level < 1) return;
    playClick();
    Director::getInstance()->replaceScene(def_.open(level), TransitionKind::Fade, 1.0f);
}

void ListChooser::onTouchEnded(Touch* touch, Event*) {
    // onTouchBegan() accepts every touch, so only the point where it ends decides; a touch that
    // slid onto the button counts too.
    if (hits(backButton_, touch->getLocation())) keyback();
}

void ListChooser::keyback() {
    playClick();
    backToGameChooser(def_.backTransition);
}
