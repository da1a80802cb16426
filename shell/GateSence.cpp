#include "shell/GateSence.h"

#include "app/GameRegistry.h"
#include "app/Navigation.h"
#include "app/SceneEffects.h"
#include "app/SceneSupport.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Settings.h"
#include "engine/services/StringTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "shell/LoadingSence.h"

using namespace engine;

int GateSence::itemNo = 1;
bool GateSence::changeBgMusic = true;

std::function<Scene*()> GateSence::entryOpener(int entry) {
    // The opener reads the place the game remembered when the entry is chosen, and builds the
    // game's first scene there.
    const GameEntry* game = gameAtEntry(entry);
    if (!game) return {};   // no game behind this entry
    return [game] { return game->open(Settings::getInstance()->getInteger(game->settingsKey, game->settingsDefault)); };
}

Scene* GateSence::createScene(int itemNo_, bool changeBgMusic_) {
    itemNo = itemNo_;
    changeBgMusic = changeBgMusic_;
    auto* scene = Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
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

    for (int i = 1; i <= LoadingSence::objNum; ++i) {
        auto* button = Button::create(gameAtEntry(i)->picture);
        button->setScale(0.65f, 0.8f);
        button->setScale9Enabled(true);
        auto* item = Layout::create();
        Size drawn(button->getContentSize().width * 0.65f, button->getContentSize().height * 0.8f);
        item->setContentSize(drawn);
        button->setPosition(drawn.width / 2, drawn.height / 2);
        item->addChild(button);
        listView_->pushBackCustomItem(item);
    }
    // An entry the list does not hold (a stray stored value) leaves the list at its start.
    if (itemNo >= 1) listView_->jumpToItem(itemNo - 1, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));

    listenToTouchesAndBackKey(this);
    schedule([](float) {}, 0.2f, "idle");
    return true;
}

void GateSence::selectedItemEvent(Ref*, ListView::EventType type) {
    if (type != ListView::EventType::ON_SELECTED_ITEM_END) return;
    int index = listView_->getCurSelectedIndex();
    auto open = entryOpener(index + 1);
    if (!open) return;
    playClick();
    Settings::getInstance()->setInteger("savedItemNo", index + 1);
    Director::getInstance()->replaceScene(open(), TransitionKind::Fade, 1.0f);
}

void GateSence::selectedItemEventScrollView(Ref*, ListView::ScrollEventType) {}

void GateSence::onTouchEnded(Touch* touch, Event*) {
    if (backPicture_->getBoundingBox().containsPoint(convertTouchToNodeSpace(touch))) keyback();
}

void GateSence::keyback() {
    playClick();
    backToMenu();
}

void GateSence::runAnimOnce(const char* prefix, int count, int xPercent, int yPercent, float scale, float frameDelay) {
    effects::runAnimOnce(this, winSize_, prefix, count, xPercent, yPercent, scale, frameDelay);
}

void GateSence::blink(Node* node) { effects::blink(node); }
void GateSence::rotate(Node* node) { effects::rotate(node, 0.9f); }
void GateSence::scaleBigToSmallRepeat(Node* node) { effects::scaleBigToSmallRepeat(node); }
int GateSence::range_random(int a, int b) { return effects::range_random(a, b); }
